#pragma once
// The status bar's own elements: command buttons with tooltips from the language file, the
// press-and-hold compare buttons, the zoom slider that tells a final change from a drag, and the
// pane that draws a picture in place of its icon. User-interface thread only.
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <memory>

#include "platform/WinTypes.h"

class CxImage;
class QAction;
class QSlider;

// The tooltip and the description of a command from its language text: the description is the part
// before the first line feed, the tooltip the part after it (the whole text without one); in the
// tooltip a single "&" goes and "&&" becomes "&". Ids 0 and -1 have neither.
void UpdateTooltipInfo(UINT id, QString& tooltip, QString& description);

// A button following its command's action (picture, enabled and checked state, click) with its own
// tooltip: the tooltip (the command's name when the language file has none), and the description
// as a second line.
class CQBRibbonButton : public QToolButton {
    Q_OBJECT
public:
    // A null picture takes the action's.
    CQBRibbonButton(UINT id, QAction* command, const QIcon& picture = QIcon(), QWidget* parent = nullptr);

    UINT GetID() const { return m_nID; }
    QAction* Command() const { return m_pCommand; }
    const QString& GetToolTipText() const { return m_strToolTip; }
    const QString& GetDescription() const { return m_strDescription; }
    // A picture of its own in place of the action's.
    void SetPicture(const QIcon& picture);

private:
    void FollowCommand();

    UINT m_nID;
    QPointer<QAction> m_pCommand;
    bool m_bOwnPicture;
    QString m_strToolTip;
    QString m_strDescription;
};

// A compare button: while the left button holds it the window that holds it is sent 33625 (show the
// original, when m_bShowPrevious) or 33714 (show the saved picture) as WM_COMMAND; the release, or
// the button's hiding, its window's deactivation or the loss of the mouse while held, sends 33626.
class CQBOriRibbonButton : public CQBRibbonButton {
    Q_OBJECT
public:
    static constexpr UINT kShowPrevious = 33625;
    static constexpr UINT kShowSaved = 33714;
    static constexpr UINT kShowCurrent = 33626;

    CQBOriRibbonButton(UINT id, QAction* command, bool showPrevious, QWidget* parent = nullptr);

    bool IsHeldPrevious() const { return m_bHeldPrevious; }
    bool IsHeldSaved() const { return m_bHeldSaved; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SendCommand(UINT id);
    // Sends 33626 when a compare command is held.
    void ShowCurrentIfHeld();

    bool m_bShowPrevious;
    bool m_bHeldPrevious = false;
    bool m_bHeldSaved = false;
};

// The zoom slider: a slider of 100 pixels between a zoom-out and a zoom-in button (a page each).
// changed() comes on every change of the position and once more when the mouse lets the slider go;
// a press on the track or a zoom button makes the change at the release final.
class CQBMFCRibbonSlider : public QWidget {
    Q_OBJECT
public:
    explicit CQBMFCRibbonSlider(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetPageSize(int page);
    // Sets the position without a change notice.
    void SetPos(int position);
    int GetPos() const;
    QSlider* Slider() const { return m_pSlider; }
    QToolButton* ZoomButton(bool zoomIn) const { return zoomIn ? m_pZoomIn : m_pZoomOut; }

    bool IsReleasedOffThumb() const { return m_bReleasedOffThumb; }
    // A change is only intermediate while the thumb is dragged: the left button is down and the
    // last release was not off the thumb.
    bool IsChangeFinal() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int pages);
    void OnPress(QObject* watched, const QPoint& at);

    QSlider* m_pSlider;
    QToolButton* m_pZoomOut;
    QToolButton* m_pZoomIn;
    bool m_bReleasedOffThumb = false;
    bool m_bPressedOnThumb = false;
};

// A pane whose picture (owned) is drawn fitted into its icon box in place of its icon.
class CQBMFCRibbonStatusBarPane : public QLabel {
    Q_OBJECT
public:
    explicit CQBMFCRibbonStatusBarPane(const QString& text = QString(), QWidget* parent = nullptr);
    ~CQBMFCRibbonStatusBarPane() override;

    void SetImage(CxImage* picture);
    void ClearImage();
    const CxImage* GetImage() const { return m_pPicture.get(); }
    // The icon shown without a picture.
    void SetIcon(const QPixmap& icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    QRect ImageRect() const;

    std::unique_ptr<CxImage> m_pPicture;
    QPixmap m_icon;
};
