// Items of the active list dragged onto the category tree: a node's property to them.
#include <QDateTime>
#include <QDropEvent>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"

namespace {

// A collapsed node hovered this long opens.
constexpr qint64 kHoverExpandMs = 2000;

} // namespace

void CCategoryTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    m_dropTarget.DragEnter(event);
}

void CCategoryTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    m_dropTarget.DragOver(event);
}

void CCategoryTreeCtrl::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropTarget.DragLeave();
}

void CCategoryTreeCtrl::dropEvent(QDropEvent* event) {
    m_dropTarget.Drop(event);
}

// Besides answering the effect, this moves the highlight and opens hovered nodes, so its result
// depends on the requests arriving steadily during a drag.
int CCategoryTreeCtrl::GetDropEffect(const TreeDropRequest& request) {
    if (!m_bDragDrop)
        return kDropEffectNone;
    if (request.kind == TreeDropRequest::kLeave) {
        SelectDropTarget(nullptr);
        return kDropEffectNone;
    }
    if (!request.dropList || request.dropList->isEmpty())
        return kDropEffectNone;
    HTREEITEM node = itemAt(viewport()->mapFromGlobal(QPoint(request.x, request.y)));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Another node restarts the clock. Entered at 10000, a node stays closed for a request at
    // 12000 and opens for one at 12001; the clock then starts anew.
    if (node != m_pHoverItem) {
        m_pHoverItem = node;
        m_nHoverSince = now;
    } else if (node && now - m_nHoverSince > kHoverExpandMs) {
        node->setExpanded(true);
        m_nHoverSince = now;
    }
    // A drop leaves the highlight alone here; OnDropFiles clears it.
    if (request.kind != TreeDropRequest::kDrop)
        SelectDropTarget(node);
    return node && !IsRoot(node) ? kDropEffectLink : kDropEffectNone;
}

// The drop list only has to be non-empty: what gets the property is the active list's selection,
// fetched by AssignItems. True is answered on every path, so it does not tell whether anything was
// assigned.
bool CCategoryTreeCtrl::OnDropFiles(const TreeDropRequest& request) {
    HTREEITEM node = itemAt(viewport()->mapFromGlobal(QPoint(request.x, request.y)));
    SelectDropTarget(nullptr);
    m_pHoverItem = nullptr;
    if (!node || IsRoot(node) || !request.dropList || request.dropList->isEmpty())
        return true;
    // Only the active list's own items: files from elsewhere have no catalogue rows to mark.
    auto* list = qobject_cast<CShellListCtrl*>(GetAppServices()->GetActiveFileList());
    if (list && list->IsDragging())
        AssignItems(node);
    return true;
}
