#pragma once
// The application-wide tooltip: a text block, and beside it a picture of the item it describes (the
// item's list picture fitted into the picture size, else its shell icon centred there); with no
// item or a picture size of 0 by 0 the tip is text only.
//
// The main frame makes one and installs it as the thread's tooltip; windows that give their tools'
// texts on request ask for it there. The item is read when the tip is shown and not kept: the tip
// draws the picture it took then. User-interface thread only.
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class CItemFile;

class CQBTooltipCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CQBTooltipCtrl(QWidget* parent = nullptr);
    ~CQBTooltipCtrl() override;

    // The thread's tooltip (null: none); the tooltip leaves the slot when it goes.
    static CQBTooltipCtrl* ThreadTooltip();
    static void SetThreadTooltip(CQBTooltipCtrl* tooltip);

    // The described item (not owned) and the picture size, which is also the icon size.
    void SetItem(CItemFile* item) { m_pItem = item; }
    CItemFile* GetItem() const { return m_pItem; }
    void SetIconSize(const QSize& size) { m_iconSize = size; }
    QSize GetIconSize() const { return m_iconSize; }

    // Shows the text (and the picture) near the global point for the tool's area of the owner
    // (owner coordinates); the tip goes when the pointer leaves the area, a button or key is
    // pressed, or the wheel turns.
    void ShowTip(const QPoint& at, const QString& text, QWidget* owner, const QRect& area);
    void HideTip();
    const QString& Text() const { return m_strText; }
    // The picture shown beside the text (null: none).
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap TakePicture() const;
    QRect TextRect() const;

    CItemFile* m_pItem = nullptr;
    QSize m_iconSize;
    QString m_strText;
    QPixmap m_picture;
    QPointer<QWidget> m_pOwner;
    QRect m_area;
};
