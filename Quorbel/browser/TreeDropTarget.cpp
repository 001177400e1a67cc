/*
 * Turns Qt drag events into requests for whichever of three tree classes owns the target, and the
 * tree's numeric answer back into a Qt drop action. Enter, move and drop events are packed by
 * RequestOf, a leave is filled in by hand, and all go through Dispatch, which finds the tree by
 * its type. DragEnter must come first, since it stores the data pointer that DragOver and
 * DragLeave reuse; Drop reads its own event instead.
 */
#include "Quorbel/browser/TreeDropTarget.h"

#include <QAbstractScrollArea>
#include <QDropEvent>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/ClipboardFiles.h"

namespace {

Qt::DropAction ActionOf(int effect) {
    switch (effect) {
    case kDropEffectCopy:
        return Qt::CopyAction;
    case kDropEffectMove:
        return Qt::MoveAction;
    case kDropEffectLink:
        return Qt::LinkAction;
    default:
        return Qt::IgnoreAction;
    }
}

// A drop event answers the effect: taken with its action, or refused here.
void Report(QDropEvent* event, int effect) {
    if (effect == kDropEffectNone) {
        event->ignore();
        return;
    }
    // The action is set before accept(), which keeps it; acceptProposedAction() would put the
    // proposed action back.
    event->setDropAction(ActionOf(effect));
    event->accept();
}

TreeDropRequest RequestOf(int kind, const QDropEvent* event, const QWidget* owner, const QStringList* files) {
    TreeDropRequest request;
    request.kind = kind;
    request.keyState = KeyStateOf(event->buttons(), event->modifiers());
    request.data = event->mimeData();
    // Only a pointer to the caller's list is kept, so that list must outlive the dispatch. An
    // empty list becomes null, so a tree has one case to test.
    request.dropList = files && !files->isEmpty() ? files : nullptr;
    // A tree's events come in its viewport's coordinates.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(owner);
    const QWidget* origin = area ? area->viewport() : owner;
    const QPoint screen = origin->mapToGlobal(event->position().toPoint());
    request.x = screen.x();
    request.y = screen.y();
    return request;
}

} // namespace

// A null owner switches the target off again. The owner is held in a QPointer, so a destroyed tree
// also reads as null.
void ITreeDropTarget::Register(QWidget* owner) {
    m_pOwner = owner;
    m_bEnabled = owner != nullptr;
}

int ITreeDropTarget::KeyRule(quint32 keyState) {
    const bool control = keyState & MK_CONTROL;
    const bool shift = keyState & MK_SHIFT;
    if (control && shift)
        return kDropEffectLink;
    return control ? kDropEffectCopy : kDropEffectMove;
}

namespace {

template <class Tree> int DispatchTo(Tree* tree, const TreeDropRequest& request, bool drop) {
    // The effect is taken before the drop runs, so it reflects the tree's state before any files
    // are handled. OnDropFiles is called even when that effect is none.
    const int effect = tree->GetDropEffect(request);
    if (drop)
        tree->OnDropFiles(request);
    return effect;
}

} // namespace

int ITreeDropTarget::Dispatch(const TreeDropRequest& request, bool drop) {
    if (auto* tree = qobject_cast<CFavTreeCtrl*>(m_pOwner.data()))
        return DispatchTo(tree, request, drop);
    if (auto* tree = qobject_cast<CCategoryTreeCtrl*>(m_pOwner.data()))
        return DispatchTo(tree, request, drop);
    if (auto* tree = qobject_cast<CShellTreeCtrl*>(m_pOwner.data()))
        return DispatchTo(tree, request, drop);
    return -1;
}

void ITreeDropTarget::DragEnter(QDragEnterEvent* event) {
    m_pData = event->mimeData();
    if (!m_pOwner || !m_bEnabled) {
        Report(event, KeyRule(KeyStateOf(event->buttons(), event->modifiers())));
        return;
    }
    Dispatch(RequestOf(TreeDropRequest::kEnter, event, m_pOwner, nullptr), false);
    // The effect is decided by the first move; a drag offering no files gets no moves at all.
    if (!ReadClipboardFiles(m_pData).isEmpty())
        event->accept();
    else
        event->ignore();
}

void ITreeDropTarget::DragOver(QDragMoveEvent* event) {
    if (!m_pOwner || !m_bEnabled) {
        Report(event, KeyRule(KeyStateOf(event->buttons(), event->modifiers())));
        return;
    }
    const QStringList files = ReadClipboardFiles(m_pData);
    const int effect = Dispatch(RequestOf(TreeDropRequest::kOver, event, m_pOwner, &files), false);
    // With -1 the event keeps the accepted state it arrived with.
    if (effect >= 0)
        Report(event, effect);
}

void ITreeDropTarget::DragLeave() {
    if (!m_pOwner || !m_bEnabled)
        return;
    // A leave brings no position, keys or data of its own, so the pointer stored on entering is
    // passed on.
    TreeDropRequest request;
    request.kind = TreeDropRequest::kLeave;
    request.data = m_pData;
    Dispatch(request, false);
}

void ITreeDropTarget::Drop(QDropEvent* event) {
    if (!event->mimeData()) {
        event->ignore();
        return;
    }
    if (!m_pOwner) {
        Report(event, KeyRule(KeyStateOf(event->buttons(), event->modifiers())));
        return;
    }
    const QStringList files = ReadClipboardFiles(event->mimeData());
    const int effect = Dispatch(RequestOf(TreeDropRequest::kDrop, event, m_pOwner, &files), true);
    // An undecided -1 becomes 0, kDropEffectNone, so here the event is refused, unlike in
    // DragOver.
    Report(event, qMax(effect, 0));
}
