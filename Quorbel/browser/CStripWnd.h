#pragma once
// The upper part of a tab's Filestrip view ("FilestripWnd", control 2): the current item large
// above the one-row list. A picture shows in a hidden-until-needed preview window
// ("PrevImageWnd", 59649) that leaves a 24-pixel band free at the bottom; anything else leaves
// the window an even grey.
//
// The strip keeps a copy of the item it was last given (no picture, no thumbnail), so the list
// may free its item at once; the preview window makes a copy of its own. Showing the strip again
// after start-up takes the active tab's focused item; with none the last item stays.
// User-interface thread only.
#include <QWidget>
#include <memory>

class CItemFile;
class CPrevImageWnd;

class CStripWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 2;
    static constexpr int kPreviewId = 59649;
    static constexpr int kBottomBand = 24;
    static inline const QColor kBackground{229, 229, 229};

    explicit CStripWnd(QWidget* parent = nullptr);
    ~CStripWnd() override;

    // Shows a copy of the item (not taken over; null: nothing): 1 for an item, 0 for none.
    int ShowItem(CItemFile* item);
    CItemFile* GetShownItem() const { return m_pShownItem.get(); }
    bool IsShowingPicture() const { return m_bShowingPicture; }
    CPrevImageWnd* GetPreview() const { return m_pPreview; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowGrey();

    CPrevImageWnd* m_pPreview;
    std::unique_ptr<CItemFile> m_pShownItem;
    bool m_bShowingPicture = false;
};
