// The picture window's zoom input (Control with the wheel, the zoom tool's clicks), its context
// menu request and its drops.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Quorbel/browser/CMouseGesture.h"
#include "Quorbel/image/CImageWnd.h"
#include "Quorbel/image/CursorTable.h"
#include "Quorbel/image/IImageWndDropTarget.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageWndHost.h"
#include "platform/image/CxImage.h"

namespace {

// The key state of a drag (MK_* bits) from Qt's buttons and modifiers.
quint32 KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    quint32 state = 0;
    if (buttons & Qt::LeftButton)
        state |= 0x01;
    if (buttons & Qt::RightButton)
        state |= 0x02;
    if (modifiers & Qt::ShiftModifier)
        state |= 0x04;
    if (modifiers & Qt::ControlModifier)
        state |= 0x08;
    if (buttons & Qt::MiddleButton)
        state |= 0x10;
    if (modifiers & Qt::AltModifier)
        state |= 0x20;
    return state;
}

// What a drop may open: a regular file (not a folder, a mount point or a device) of a picture
// format, by its extension.
bool IsDroppablePicture(const QString& path) {
    return QFileInfo(path).isFile() && ImageTypeFromPath(path) != 0;
}

} // namespace

void CImageWnd::wheelEvent(QWheelEvent* event) {
    // Without Control the wheel steps through the pictures, which the input of the tab brings.
    if (event->modifiers() & Qt::ControlModifier)
        ZoomStep(event->angleDelta().y() > 0);
    event->accept();
}

void CImageWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton && m_pGesture->OnRButtonDown(point))
        return;
    const bool shown = m_pImage && m_pImage->IsValid();
    if (event->button() == Qt::RightButton) {
        // The context menu that follows this click must not show.
        m_bContextMenuSuppressed = shown && m_nInteractionMode == kModeZoom && IsPointInContent(point);
        if (m_bContextMenuSuppressed)
            GetImageWndHost()->PostViewCommand(this, ID_ZOOM_OUT);
    } else if (event->button() == Qt::LeftButton) {
        EndDragState();
        if (shown && m_nInteractionMode == kModeSelect) {
            bool handled = false;
            OnToolLButtonDown(KeyStateOf(event->buttons(), event->modifiers()), point, &handled);
            if (handled)
                return;
        }
        if (shown && m_nInteractionMode == kModeZoom) {
            GetImageWndHost()->PostViewCommand(this, ID_ZOOM_IN);
            SetAppCursor(this, kCursorZoom);
        }
    }
    CSimpleScrollWnd::mousePressEvent(event);
}

void CImageWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_pGesture->OnMouseMove(event->buttons(), event->modifiers(), event->position().toPoint()))
        return;
    if (OnToolMouseMove(KeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint()))
        return;
    CSimpleScrollWnd::mouseMoveEvent(event);
}

void CImageWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && m_pGesture->OnRButtonUp(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton &&
        OnToolLButtonUp(KeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint()))
        return;
    CSimpleScrollWnd::mouseReleaseEvent(event);
}

void CImageWnd::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The window system asks for a menu on the press that starts a gesture.
    if (!m_pGesture->TakeContextMenu())
        return;
    if (m_bContextMenuSuppressed) {
        m_bContextMenuSuppressed = false;
        return;
    }
    const QPoint content = event->pos() + GetScrollPosition();
    GetImageWndHost()->ShowContextMenu(this, event->globalPos(),
                                       m_selection.m_position.PtInRect(content.x(), content.y()));
}

bool CImageWnd::OpenDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& path : paths)
        if (IsDroppablePicture(path))
            GetImageWndHost()->OpenInNewTab(path);
    QApplication::restoreOverrideCursor();
    return true;
}

void CImageWnd::dragEnterEvent(QDragEnterEvent* event) {
    m_pDropTarget->DragEnter(event->mimeData(), KeyStateOf(event->buttons(), event->modifiers()),
                             event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CImageWnd::dragMoveEvent(QDragMoveEvent* event) {
    m_pDropTarget->DragOver(KeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CImageWnd::dragLeaveEvent(QDragLeaveEvent* event) {
    m_pDropTarget->DragLeave();
    event->accept();
}

void CImageWnd::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_pDropTarget->Drop(event->mimeData(), KeyStateOf(event->buttons(), event->modifiers()),
                        event->position().toPoint());
}
