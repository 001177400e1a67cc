#pragma once
// The drop target of a picture window: files dragged from the file manager or from the program's
// own lists open in new image tabs, each picture in its own tab, in drop order. Every drag over
// the window offers the copy action, whatever keys are held.
//
// The window forwards Qt's drag events to it; the dragged files come as "text/uri-list". Qt draws
// the drag picture itself, so there is no drag-image object. User-interface thread only.
#include <QPoint>
#include <QStringList>

#include "platform/WinTypes.h"

class CImageWnd;
class QMimeData;

inline constexpr quint32 DROPEFFECT_NONE = 0;
inline constexpr quint32 DROPEFFECT_COPY = 1;

class IImageWndDropTarget {
public:
    explicit IImageWndDropTarget(CImageWnd* owner) : m_pOwner(owner) {}

    // Each answers the effect to show: always the copy.
    quint32 DragEnter(const QMimeData* data, quint32 keyState, QPoint point);
    quint32 DragOver(quint32 keyState, QPoint point);
    void DragLeave();
    // Opens the dropped pictures through the owner; the effect stays the copy.
    quint32 Drop(const QMimeData* data, quint32 keyState, QPoint point);

    // The local files of the drop, in order ("text/uri-list"; other URLs are no files).
    static QStringList DroppedFiles(const QMimeData* data);

    quint32 KeyState() const { return m_dwKeyState; }
    bool CanDrop() const { return m_bCanDrop; }

private:
    CImageWnd* m_pOwner;
    quint32 m_dwKeyState = 0;
    bool m_bCanDrop = false;
};
