// The picture window's mouse, wheel and keys by interaction mode (the hand pans and toggles the
// zoom, the selection tools draw, the zoom tool zooms), its cursors, its context menu request and
// its drops.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWheelEvent>

#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CDrawTool.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/IImageWndDropTarget.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "Quorbel/ui/CursorTable.h"
#include "platform/image/CxImage.h"

namespace {

// Qt reports wheel turns in eighths of a degree, so 120 is one 15-degree notch of an ordinary
// wheel.
constexpr int kWheelNotch = 120;
constexpr int kKeyScrollStep = 20;
// The work view's picture steps.
constexpr UINT kCommandNext = 32936;
constexpr UINT kCommandPrevious = 32937;
constexpr UINT kCommandFirst = 32938;
constexpr UINT kCommandLast = 32939;

// What a drop may open: a regular file (not a folder, a mount point or a device) of a picture
// format, by its extension.
bool IsDroppablePicture(const QString& path) {
    // isFile() follows symbolic links, so a link to a regular file passes. ImageTypeFromPath gives
    // 0 for a path whose type it does not know.
    return QFileInfo(path).isFile() && ImageTypeFromPath(path) != 0;
}

} // namespace

// With Ctrl held the wheel zooms. Without it, a turn away from the user shows the previous
// filmstrip picture and a turn towards them the next. A fast turn reported as a single delta of
// 240 still moves one picture.
void CImageWnd::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        ZoomStep(delta > 0);
        return;
    }
    // One notch or more steps once; smaller deltas (fine-grained wheels) are not added up.
    if (delta >= kWheelNotch)
        GetImageWndHost()->ShowFilmstripItem(this, CFilmstripListCtrl::kMovePrevious);
    else if (delta <= -kWheelNotch)
        GetImageWndHost()->ShowFilmstripItem(this, CFilmstripListCtrl::kMoveNext);
}

// Returns true for an arrow key whenever the picture is scrollable, even if that axis has nowhere
// to go. With 1200x500 content in an 800x600 window, Right scrolls by 20 pixels, while Down has
// its step set to 0 and still counts as used, so keyPressEvent does not jump to the next picture.
bool CImageWnd::ScrollByKey(int key) {
    if (!IsScrollable())
        return false;
    QPoint step;
    switch (key) {
    case Qt::Key_Left:
        step.setX(-kKeyScrollStep);
        break;
    case Qt::Key_Right:
        step.setX(kKeyScrollStep);
        break;
    case Qt::Key_Up:
        step.setY(-kKeyScrollStep);
        break;
    case Qt::Key_Down:
        step.setY(kKeyScrollStep);
        break;
    default:
        return false;
    }
    // Only a scrollable axis moves; ScrollBy keeps the position within the range.
    const QSize content = GetContentSize();
    if (content.width() <= width())
        step.setX(0);
    if (content.height() <= height())
        step.setY(0);
    ScrollBy(step);
    return true;
}

void CImageWnd::keyPressEvent(QKeyEvent* event) {
    // Scrolling is tried first: arrow keys step between pictures only while the shown one is not
    // scrollable.
    if (ScrollByKey(event->key())) {
        event->accept();
        return;
    }
    UINT command = 0;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
        command = kCommandPrevious;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
        command = kCommandNext;
        break;
    case Qt::Key_Home:
        command = kCommandFirst;
        break;
    case Qt::Key_End:
        command = kCommandLast;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Zoom In and Zoom Out are the keypad's keys, which the window takes itself: on X11 Qt
        // matches no shortcut of a keypad key.
        if (event->modifiers() != Qt::KeypadModifier) {
            // The comparison is exact, so plus or minus from the main keys, or from the keypad
            // with Ctrl or Shift held, goes to the base class.
            CSimpleScrollWnd::keyPressEvent(event);
            return;
        }
        command = event->key() == Qt::Key_Plus ? ID_ZOOM_IN : ID_ZOOM_OUT;
        break;
    default:
        CSimpleScrollWnd::keyPressEvent(event);
        return;
    }
    GetImageWndHost()->PostViewCommand(this, command);
    event->accept();
}

void CImageWnd::mousePressEvent(QMouseEvent* event) {
    WakePointer();
    const QPoint point = event->position().toPoint();
    // The gesture sees the right button first; when it takes the press, neither the zoom nor the
    // base class gets it.
    if (event->button() == Qt::RightButton && m_pGesture->OnRButtonDown(point))
        return;
    const bool shown = IsValidPicture(m_pImage);
    if (event->button() == Qt::RightButton) {
        // The context menu that follows this click must not show.
        m_bContextMenuSuppressed = shown && m_nInteractionMode == kModeZoom && IsPointInContent(point);
        if (m_bContextMenuSuppressed)
            GetImageWndHost()->PostViewCommand(this, ID_ZOOM_OUT);
    } else if (event->button() == Qt::LeftButton) {
        // A new press tells a click from a drag afresh.
        m_bDragArmed = false;
        // These flags must be reset before OnLButtonDown, which may set m_bZoomedOnPress again
        // through ZoomActualSizeAt. OnLButtonUp reads them to decide what the click meant.
        m_bDragScrolled = false;
        m_bZoomedOnPress = false;
        if (shown) {
            OnLButtonDown(KeyStateOf(event->buttons(), event->modifiers()), point);
            return;
        }
    }
    CSimpleScrollWnd::mousePressEvent(event);
}

// Zooms to actual size around the picture pixel under the mouse. The pixel is worked out with the
// old m_dZoom, so this has to come before the zoom changes: at zoom 0.5, content point (150, 80)
// is pixel (300, 160). The flag tells the release that this press has already zoomed.
void CImageWnd::ZoomActualSizeAt(QPoint point) {
    const QPoint content = ClientToDoc(point);
    const QPoint pixel(int(content.x() / m_dZoom), int(content.y() / m_dZoom));
    ZoomActualSize(&pixel);
    m_bZoomedOnPress = true;
}

// In hand mode one press can both zoom and start a pan. A picture fitted at 0.25 goes to 1.0 and,
// if it is now larger than the window, the same press goes on to the base class's scrolling. A
// small picture shown at 2.0 also goes to 1.0 but stays unscrollable, and m_bZoomedOnPress then
// keeps the press from starting a drawing.
void CImageWnd::OnLButtonDown(UINT flags, QPoint point) {
    const bool onPicture = IsPointInContent(point);
    bool handled = false;
    switch (m_nInteractionMode) {
    case kModeHand:
        if (!onPicture)
            break;
        if (!IsScrollable() && m_dZoom != 1.0) {
            ZoomActualSizeAt(point);
            UpdateMoveCursor(flags, point, false);
        }
        // Asked again because the zoom above may have changed the answer.
        if (IsScrollable()) {
            SetAppCursor(this, kCursorHandClosed);
            CSimpleScrollWnd::OnLButtonDown(flags, point);
        } else if (m_dZoom == 1.0 && !m_bZoomedOnPress)
            OnToolLButtonDown(flags, point, &handled);
        break;
    case kModeSelect:
        OnToolLButtonDown(flags, point, &handled);
        break;
    case kModeZoom:
        GetImageWndHost()->PostViewCommand(this, ID_ZOOM_IN);
        SetAppCursor(this, kCursorZoom);
        break;
    default:
        break;
    }
}

void CImageWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (const QPoint at = event->globalPosition().toPoint(); at != m_lastPointerPos) {
        m_lastPointerPos = at;
        WakePointer();
    } else if (m_bPointerHidden) {
        // The window system repeats a move without one: the pointer stays hidden.
        return;
    }
    if (!IsValidPicture(m_pImage)) {
        CSimpleScrollWnd::mouseMoveEvent(event);
        return;
    }
    if (m_pGesture->OnMouseMove(event->buttons(), event->modifiers(), point))
        return;
    UpdateMoveCursor(KeyStateOf(event->buttons(), event->modifiers()), point,
                     (event->buttons() & Qt::LeftButton) != 0);
    // Panning follows the mouse within the scroll range.
    const QPoint scroll = GetScrollPosition();
    // The position is taken before the move is handled, so that a repaint follows only if the
    // picture really scrolled.
    OnMouseMove(KeyStateOf(event->buttons(), event->modifiers()), point);
    RepaintIfScrolled(scroll);
}

void CImageWnd::RepaintIfScrolled(QPoint before) {
    // repaint() draws before it returns, unlike update(), so the picture keeps up with the mouse
    // during a pan.
    if (GetScrollPosition() != before)
        repaint();
}

// Does more than choose a cursor: it also passes the move to the drawing tool, so a selection drag
// depends on this call. When OnToolMouseMove returns true, the cursor is left as the tool has it.
void CImageWnd::UpdateMoveCursor(UINT flags, QPoint point, bool leftDown) {
    const bool onPicture = IsPointInContent(point);
    int cursor = kCursorArrow;
    bool toolCursor = false;
    if (leftDown) {
        if (m_nInteractionMode == kModeHand && m_bDragArmed) {
            cursor = kCursorHandClosed;
        } else if (m_nInteractionMode == kModeHand || m_nInteractionMode == kModeSelect) {
            // The tool gets the move even off the picture, so a drag can carry on past its edge;
            // only the cross cursor is limited to the picture.
            toolCursor = OnToolMouseMove(flags, point);
            if (onPicture)
                cursor = kCursorCross;
        } else if (m_nInteractionMode == kModeZoom && onPicture) {
            cursor = kCursorZoom;
        }
    } else if (onPicture) {
        switch (m_nInteractionMode) {
        case kModeHand:
            // The cursor announces what a press would do in OnLButtonDown: pan when scrollable,
            // otherwise zoom to 1.0, which is inwards from 0.5 and outwards from 2.0. At exactly
            // 1.0 a press draws a selection.
            if (IsScrollable())
                cursor = kCursorHandOpen;
            else if (m_dZoom < 1.0)
                cursor = kCursorZoomIn;
            else if (m_dZoom > 1.0)
                cursor = kCursorZoomOut;
            else {
                toolCursor = OnToolMouseMove(flags, point);
                cursor = kCursorSelect;
            }
            break;
        case kModeSelect:
            toolCursor = OnToolMouseMove(flags, point);
            cursor = kCursorSelect;
            break;
        case kModeZoom:
            cursor = kCursorZoom;
            break;
        default:
            break;
        }
    }
    if (!toolCursor)
        SetAppCursor(this, cursor);
}

void CImageWnd::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton && m_pGesture->OnRButtonUp(point))
        return;
    if (event->button() == Qt::LeftButton && IsValidPicture(m_pImage)) {
        OnLButtonUp(KeyStateOf(event->buttons(), event->modifiers()), point);
        return;
    }
    CSimpleScrollWnd::mouseReleaseEvent(event);
}

void CImageWnd::OnLButtonUp(UINT flags, QPoint point) {
    const QPoint content = ClientToDoc(point);
    // Tested before the tool handles the release, because that may change the selection.
    const bool inSelection = m_selection.m_position.PtInRect(content.x(), content.y());
    if (m_nInteractionMode == kModeSelect) {
        // Only a click zooms: a drag that moved or resized the selection ends inside it too, and
        // zooming then would take away the selection just placed.
        const bool clicked = point == CDrawTool::Shared().down;
        OnToolLButtonUp(flags, point);
        if (clicked && inSelection && !m_bCropOverlay && !m_bTextOverlay && !m_bEllipticSelection)
            ZoomToSelection();
    } else if (m_nInteractionMode == kModeHand && !m_bDragScrolled && !m_bZoomedOnPress) {
        // Reached only by a click that neither dragged nor zoomed on its press. Inside the
        // selection it zooms to it; otherwise a scrollable picture toggles between fit and actual
        // size. So a press on a fitted picture zooms to 1.0, its own release does nothing here,
        // and the next click goes back to fit.
        if (inSelection)
            ZoomToSelection();
        else if (!IsScrollable())
            OnToolLButtonUp(flags, point);
        else if (IsFitMode())
            ZoomActualSize(nullptr);
        else
            SetZoomMode(kZoomFit);
    } else {
        // A drawing started before the picture became scrollable still ends.
        OnToolLButtonUp(flags, point);
    }
    m_bZoomedOnPress = false;
    // Taken after any zoom above, so only scrolling done by the base class's release causes this
    // repaint.
    const QPoint scroll = GetScrollPosition();
    CSimpleScrollWnd::OnLButtonUp(flags, point);
    RepaintIfScrolled(scroll);
}

void CImageWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the first click's press and release before the double click, so that click has
    // already had its effect, such as a zoom, by now.
    if (event->button() == Qt::LeftButton && IsValidPicture(m_pImage) && ReturnToBrowser()) {
        event->accept();
        return;
    }
    CSimpleScrollWnd::mouseDoubleClickEvent(event);
}

void CImageWnd::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The window system asks for a menu on the press that starts a gesture.
    if (!m_pGesture->TakeContextMenu())
        return;
    // Holds back one menu only: the flag is cleared as it is used.
    if (m_bContextMenuSuppressed) {
        m_bContextMenuSuppressed = false;
        return;
    }
    // The selection is kept in content coordinates, so the scroll position is added: with the
    // picture scrolled 300 pixels right, a click at x 50 is tested at 350.
    const QPoint content = event->pos() + GetScrollPosition();
    GetImageWndHost()->ShowContextMenu(this, event->globalPos(),
                                       m_selection.m_position.PtInRect(content.x(), content.y()));
}

// Returns true for any list that is not empty, even if none of its files qualified; those that do
// not are skipped silently. The wait cursor goes on Qt's override stack, so each set needs its
// restore, and an early return added between the two would leave it showing.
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
    // The drag is accepted whatever it carries, since Qt sends no move or drop events to a widget
    // that refuses the enter. The copy action tells the source to keep its files, where a move
    // could let it delete them.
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

// --- The pointer in full screen ---------------------------------------------------------------

bool CImageWnd::PointerMayHide() const {
    // Checked both when the timer is started and when it fires, as full screen or the setting may
    // have changed in between.
    return theSettings.m_nHideCursor && isVisible() && GetImageWndHost()->IsFullScreen();
}

// Brings back a hidden pointer and restarts the idle wait, or stops it where the pointer may not
// hide. Presses, real moves, showing and hiding all come through here.
void CImageWnd::WakePointer() {
    if (m_bPointerHidden) {
        m_bPointerHidden = false;
        setCursor(m_cursorBeforeHiding);
    }
    if (PointerMayHide())
        m_pointerTimer.start();
    else
        m_pointerTimer.stop();
}

void CImageWnd::OnPointerIdle() {
    // A second run while hidden would save the blank cursor as the one to restore, and the pointer
    // would never come back.
    if (m_bPointerHidden || !PointerMayHide())
        return;
    m_cursorBeforeHiding = cursor();
    m_bPointerHidden = true;
    setCursor(Qt::BlankCursor);
}

void CImageWnd::showEvent(QShowEvent* event) {
    CSimpleScrollWnd::showEvent(event);
    // A tab brought forward in full screen.
    WakePointer();
}

void CImageWnd::hideEvent(QHideEvent* event) {
    CSimpleScrollWnd::hideEvent(event);
    // A widget that has been hidden is no longer visible to PointerMayHide, so this restores the
    // cursor and stops the timer.
    WakePointer();
}
