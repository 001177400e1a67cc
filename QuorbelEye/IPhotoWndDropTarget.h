#pragma once
// The photo window's drop target: of the files dragged onto the window, the first picture (a
// regular file of a picture format, by its extension) opens in the window, its frame brought to the
// front; the other files are ignored. Every drag over the window offers the copy action.
//
// The window forwards Qt's drag events to it; the dragged files come as "text/uri-list". Qt draws
// the drag picture itself, so there is no drag-image object. User-interface thread only.
#include <QStringList>

#include "platform/WinTypes.h"

class QMimeData;

namespace QuorbelEye {

class CPhotoWnd;

class IPhotoWndDropTarget {
public:
    explicit IPhotoWndDropTarget(CPhotoWnd& owner) : m_owner(owner) {}

    // Each answers the effect to show: always the copy (DROPEFFECT_COPY).
    quint32 DragEnter(quint32 keyState);
    quint32 DragOver();
    void DragLeave() {}
    // Opens the first picture of the drop through the owner.
    quint32 Drop(const QMimeData* data);

    // The first file of the list that the window can open: a regular file (no folder, mount
    // point or device) whose extension names a picture format; empty when there is none.
    static QString FirstPicture(const QStringList& paths);

    quint32 KeyState() const { return m_dwKeyState; }
    bool IsAccepted() const { return m_bAccepted; }

private:
    CPhotoWnd& m_owner;
    quint32 m_dwKeyState = 0;
    bool m_bAccepted = false;
};

} // namespace QuorbelEye
