/*
 * Accepts drags over the photo window with the copy effect and, on a drop, passes the first
 * openable picture to the owner; a drop without one changes nothing.
 */
#include "QuorbelEye/IPhotoWndDropTarget.h"

#include <QFileInfo>

#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/IImageWndDropTarget.h"
#include "QuorbelEye/PhotoWnd.h"

namespace QuorbelEye {

quint32 IPhotoWndDropTarget::DragEnter(quint32 keyState) {
    m_dwKeyState = keyState;
    m_bAccepted = true;
    return DROPEFFECT_COPY;
}

quint32 IPhotoWndDropTarget::DragOver() {
    m_bAccepted = true;
    return DROPEFFECT_COPY;
}

quint32 IPhotoWndDropTarget::Drop(const QMimeData* data) {
    WaitCursor wait;
    const QString path = FirstPicture(ReadClipboardFiles(data));
    if (!path.isEmpty())
        m_owner.OpenDroppedPicture(path);
    return DROPEFFECT_COPY;
}

// List order decides: for a folder, a text file, a.jpg and b.jpg the result is a.jpg. The file
// test comes first, so a folder named like a picture is passed over.
QString IPhotoWndDropTarget::FirstPicture(const QStringList& paths) {
    for (const QString& path : paths)
        if (QFileInfo(path).isFile() && ImageTypeFromPath(path) != 0)
            return path;
    return QString();
}

} // namespace QuorbelEye
