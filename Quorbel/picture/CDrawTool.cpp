/*
 * Turns mouse presses, moves and releases on an image window into changes of its selection
 * rectangle. Each tool enters itself in one list when constructed, and FindTool picks from that
 * list by kind. A press stores the mode, handle and last content point in Shared(); the select
 * tool's moves read them there, and its release clears the mode. The overrides also call the base
 * handlers, which keep the client-coordinate part of that state, so a press must come before the
 * moves that drag.
 */
#include "Quorbel/picture/CDrawTool.h"

#include <QList>

#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"

namespace {

// The first tool to register creates the list. Its construction is complete before that tool's
// constructor ends, so it is destroyed after the tools, whose destructors can still remove
// themselves from it.
QList<CDrawTool*>& Tools() {
    static QList<CDrawTool*> tools;
    return tools;
}

// Registered in this order at start-up: the selection tool first.
CSelectTool s_selectTool;
CRectTool s_rectTool;

// Offsets a moved rectangle back inside the content area; one larger than the area starts at its
// top-left.
QBRect KeptInside(QBRect rect, QSize content) {
    if (rect.bottom > content.height())
        rect.OffsetRect(0, content.height() - rect.bottom);
    // Testing the top after the bottom lets the top edge win: with a content height of 100, a
    // rectangle from 20 to 150 first moves to -30..100, then to 0..130.
    if (rect.top < 0)
        rect.OffsetRect(0, -rect.top);
    if (rect.right > content.width())
        rect.OffsetRect(content.width() - rect.right, 0);
    if (rect.left < 0)
        rect.OffsetRect(-rect.left, 0);
    return rect;
}

} // namespace

CDrawTool::CDrawTool(int kind) : m_kind(kind) {
    Tools().append(this);
}

CDrawTool::~CDrawTool() {
    Tools().removeAll(this);
}

CDrawTool::State& CDrawTool::Shared() {
    static State state;
    return state;
}

CDrawTool* CDrawTool::FindTool(int kind) {
    for (CDrawTool* tool : Tools())
        if (tool->m_kind == kind)
            return tool;
    return nullptr;
}

void CDrawTool::OnLButtonDown(CImageWnd*, UINT flags, QPoint point) {
    State& state = Shared();
    state.captured = true;
    state.down = point;
    state.downFlags = flags;
    state.last = point;
}

void CDrawTool::OnLButtonUp(CImageWnd*, UINT, QPoint point) {
    State& state = Shared();
    state.captured = false;
    // Both points are client coordinates, so a release on the very pixel of the press counts as a
    // click and puts drawShape back to selection.
    if (point == state.down)
        state.drawShape = kSelection;
}

void CDrawTool::OnMouseMove(CImageWnd*, UINT, QPoint point, bool*) {
    Shared().last = point;
}

void CDrawTool::OnCancel() {
    Shared().drawShape = kSelection;
}

void CSelectTool::OnLButtonDown(CImageWnd* view, UINT flags, QPoint point) {
    State& state = Shared();
    const QPoint content = view->ClientToDoc(point);
    state.selectMode = kNone;
    const QList<CDrawObj*>& selected = view->GetSelectionList();
    CDrawRect& selection = view->SelectionRect();
    // A handle wins over the rectangle's inside, and handles are tested with exactly one object
    // selected.
    if (selected.size() == 1) {
        if (const int handle = selected.first()->HitTest(content, view, true)) {
            state.selectMode = kSize;
            state.dragHandle = handle;
        }
    }
    // The one-pixel rectangle makes Intersects a point test.
    if (state.selectMode == kNone && !selection.IsEmpty() &&
        selection.Intersects(QBRect(content.x(), content.y(), content.x() + 1, content.y() + 1))) {
        state.selectMode = kMove;
        if (!view->IsSelected(&selection))
            view->Select(&selection, (flags & kShiftKey) != 0);
    }
    state.lastContent = content;
    CDrawTool::OnLButtonDown(view, flags, point);
}

void CSelectTool::OnMouseMove(CImageWnd* view, UINT flags, QPoint point, bool* cursorSet) {
    *cursorSet = false;
    State& state = Shared();
    const QPoint content = view->ClientToDoc(point);
    const QList<CDrawObj*> selected = view->GetSelectionList();
    if (!state.captured) {
        if (selected.size() == 1) {
            CDrawObj* obj = selected.first();
            int handle = obj->HitTest(content, view, true);
            if (handle == 0 && !obj->IsEmpty() && obj->Contains(content))
                handle = CDrawObj::kInside;
            if (handle != 0) {
                view->setCursor(obj->GetHandleCursor(handle));
                *cursorSet = true;
                return;
            }
        }
        CDrawTool::OnMouseMove(view, flags, point, cursorSet);
        return;
    }
    // The step runs from the previous move in content coordinates: (10,10) to (14,7) gives (4,-3).
    // lastContent advances even when KeptInside holds the rectangle at an edge, so turning back
    // moves it at once.
    const QPoint step = content - state.lastContent;
    if (state.selectMode == kMove) {
        for (CDrawObj* obj : selected) {
            QBRect rect = obj->NormalizedRect();
            rect.OffsetRect(step.x(), step.y());
            obj->MoveTo(KeptInside(rect, view->GetContentSize()), view);
        }
    } else if (state.selectMode == kSize) {
        for (CDrawObj* obj : selected)
            obj->MoveHandleTo(state.dragHandle, content, view);
    }
    state.lastContent = content;
    if (state.selectMode == kSize && !selected.isEmpty())
        view->setCursor(selected.first()->GetHandleCursor(state.dragHandle));
    *cursorSet = true;
    CDrawTool::OnMouseMove(view, flags, point, cursorSet);
}

void CSelectTool::OnLButtonUp(CImageWnd* view, UINT flags, QPoint point) {
    State& state = Shared();
    // A rectangle dragged up or left of its start has crossed corners: it ends in order, so that
    // every later move, hit test and crop sees the area it covers.
    if (state.captured && state.selectMode != kNone)
        for (CDrawObj* obj : view->GetSelectionList())
            obj->MoveTo(obj->NormalizedRect(), view);
    state.selectMode = kNone;
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CRectTool::OnLButtonDown(CImageWnd* view, UINT flags, QPoint point) {
    CDrawTool::OnLButtonDown(view, flags, point);
    const QPoint content = view->ClientToDoc(point);
    CDrawRect& selection = view->SelectionRect();
    // An elliptic selection stays an ellipse when the user draws a new one.
    selection.m_nShape = view->IsEllipticSelection() ? CDrawRect::kEllipse : CDrawRect::kRectangle;
    // Both corners start at the press point. The mode, handle and lastContent set below are what
    // CSelectTool::OnMouseMove reads to stretch the rectangle, since this class has no move
    // handler of its own.
    selection.MoveTo(QBRect(content.x(), content.y(), content.x(), content.y()), view);
    selection.m_rcSizeBounds = QBRect();
    view->Select(&selection, false);
    State& state = Shared();
    state.selectMode = kSize;
    state.dragHandle = 1;
    state.lastContent = content;
}
