#pragma once
// The viewer's film strip ("PhotoListWnd"): one 50-pixel cell per picture of the folder list, the
// current one framed and centred. A click shows that picture (UM_STRIP_SHOW_ITEM to the view), a
// drag scrolls the cells, a drag beyond the last cell moves the frame. Its thumbnail worker fills
// the cells, those it shows first. User-interface thread only; the worker's thumbnails arrive by
// UM_SET_ITEM_THUMB (sent) and UM_ITEM_UPDATED (posted).
#include <QPointer>
#include <QRect>

#include <memory>

#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/ui/CSimpleScrollWnd.h"

namespace QuorbelEye {

class CSimpleThumbManager;
class PhotoFolder;

// To the view, posted: lParam the item to show.
inline constexpr UINT UM_STRIP_SHOW_ITEM = 0x18B5;

class CPhotoListWnd : public CSimpleScrollWnd, public ItemOwner {
public:
    // view receives UM_STRIP_SHOW_ITEM (may be null).
    explicit CPhotoListWnd(QObject* view, QWidget* parent = nullptr);
    ~CPhotoListWnd() override;

    // Shows the list (or none) with position current, and starts a thumbnail pass over it.
    void SetFolder(PhotoFolder* folder, int position);
    // Centres and frames position; nothing without a list, for the current one or outside it.
    void SelectPosition(int position);
    // The strip's opacity, 0 to 1: below 1 an opacity effect of the strip, at 1 none.
    void SetAlpha(double alpha);
    double GetAlpha() const { return m_alpha; }
    // Stops the thumbnail pass; before the list changes or goes.
    void StopWorker();
    int GetCurrentPosition() const { return m_current; }
    CSimpleThumbManager* GetManager() const { return m_manager.get(); }

    virtual void SetContentSize(int cx, int cy);
    void ClampScrollPosition() override;
    void OnDraw(QPainter* painter) override;
    // Invalidates the cell of position when it shows.
    void InvalidateCell(int position);

    bool event(QEvent* event) override;
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    bool IsItemFocused(int) override { return false; }
    bool IsListControl() const override { return false; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The scroll x that centres position.
    int CentredScrollX(int position) const;
    void CentreCurrent();
    // The frame that the strip moves (its top-level window), unless maximised or full screen.
    QWidget* MovableFrame() const;

    QPointer<QObject> m_view;
    std::unique_ptr<CSimpleThumbManager> m_manager;
    PhotoFolder* m_folder = nullptr;
    int m_current = -1;
    double m_alpha = 1.0;
    // The frame-move drag beyond the last cell.
    bool m_bFrameDrag = false;
    bool m_bFrameMoved = false;
    QPoint m_ptFrameStart;
    QRect m_rcFrameStart;
};

} // namespace QuorbelEye
