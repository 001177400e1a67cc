/*
 * Answers each drag event with the copy effect without looking at the data. The work happens in
 * Drop, which reads the file list and hands it to the owner window.
 */
#include "Quorbel/picture/IImageWndDropTarget.h"

#include <QMimeData>

#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/picture/CImageWnd.h"

quint32 IImageWndDropTarget::DragEnter(const QMimeData*, quint32 keyState, QPoint) {
    m_dwKeyState = keyState;
    m_bCanDrop = true;
    return DROPEFFECT_COPY;
}

quint32 IImageWndDropTarget::DragOver(quint32, QPoint) {
    m_bCanDrop = true;
    return DROPEFFECT_COPY;
}

void IImageWndDropTarget::DragLeave() {}

quint32 IImageWndDropTarget::Drop(const QMimeData* data, quint32, QPoint) {
    // Without data or an owner nothing is opened.
    if (data && m_pOwner)
        m_pOwner->OpenDroppedFiles(DroppedFiles(data));
    return DROPEFFECT_COPY;
}

QStringList IImageWndDropTarget::DroppedFiles(const QMimeData* data) {
    return ReadClipboardFiles(data);
}
