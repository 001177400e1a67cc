#include "Quorbel/browser/IShellListDropTarget.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QStringList>
#include <QWidget>

#include "QBCommon/Folders.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/TreeDropTarget.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "platform/Messages.h"
#include "platform/shell/ShellFolder.h"

namespace {

Qt::DropAction ActionOf(int effect) {
    return effect == kDropEffectCopy   ? Qt::CopyAction
           : effect == kDropEffectMove ? Qt::MoveAction
                                       : Qt::IgnoreAction;
}

// A drag event answers the effect: taken with its action, or refused here.
void Report(QDropEvent* event, int effect) {
    event->setDropAction(ActionOf(effect));
    if (effect == kDropEffectNone)
        event->ignore();
    else
        event->accept();
}

QPoint ScreenPoint(const QDropEvent* event, const QWidget* viewport) {
    return viewport->mapToGlobal(event->position().toPoint());
}

quint32 KeyState(const QDropEvent* event) {
    return KeyStateOf(event->buttons(), event->modifiers());
}

// A folder on disk: the entry's own path, not what its item says of itself.
bool IsDirectoryEntry(CItemFile* item) {
    return item && _IsDirectory(item->GetPath());
}

} // namespace

QPoint IShellListDropTarget::ToViewport(const QPoint& screen) const {
    return static_cast<QAbstractScrollArea*>(m_pList->ActiveView())->viewport()->mapFromGlobal(screen);
}

void IShellListDropTarget::DragEnter(QDragEnterEvent* event, QWidget* viewport) {
    // Data without a local file is refused for the whole drag: Qt then sends no moves.
    m_bOffersFiles = !ReadClipboardFiles(event->mimeData()).isEmpty();
    if (!m_bOffersFiles) {
        event->ignore();
        return;
    }
    Report(event, GetDropEffect(KeyState(event), ScreenPoint(event, viewport)));
    // A refused enter would stop the moves too, which may yet find a place that takes the drop.
    event->accept();
}

void IShellListDropTarget::DragOver(QDragMoveEvent* event, QWidget* viewport) {
    const QPoint screen = ScreenPoint(event, viewport);
    const int effect = m_bOffersFiles ? GetDropEffect(KeyState(event), screen) : kDropEffectNone;
    Report(event, effect);
    if (effect != kDropEffectNone)
        m_pList->UpdateDropFeedback(ToViewport(screen));
    else
        m_pList->EraseDropFeedback();
}

void IShellListDropTarget::DragLeave() {
    m_pList->EraseDropFeedback();
}

void IShellListDropTarget::Drop(QDropEvent* event, QWidget* viewport) {
    Report(event, Drop(event->mimeData(), ScreenPoint(event, viewport)));
}

int IShellListDropTarget::GetDropEffect(quint32 keyState, const QPoint& screen) {
    CItemFolder* source = m_pList->GetItemSource();
    if (!source)
        return kDropEffectNone;
    // A catalogue list (a category, a tag, a rating) is no folder to write into: it takes only
    // its own entries, to rearrange them, and only when it keeps entries of its own.
    if (!(source->GetShellAttributes() & SFGAO_FILESYSTEM) &&
        !(m_pList->IsDragging() && source->IsContainer()))
        return kDropEffectNone;
    const QPoint point = ToViewport(screen);
    const int under = m_pList->HitTestIconOrLabel(point);
    if (!IsDirectoryEntry(under >= 0 ? m_pList->GetItemAt(under) : nullptr)) {
        // Nothing is dropped onto the dragged entries themselves.
        const auto [first, last] = m_pList->PositionsMeeting(QRect(point, QSize(1, 1)));
        for (int i = first; i <= last; ++i)
            if (m_pList->IsPositionSelected(i) && m_pList->PaintedBounds(i).contains(point))
                return kDropEffectNone;
    }
    // The effects the source offers and the drives involved play no part.
    m_nLastEffect = (keyState & MK_CONTROL) ? kDropEffectCopy : kDropEffectMove;
    return m_nLastEffect;
}

int IShellListDropTarget::Drop(const QMimeData* data, const QPoint& screen) {
    m_pList->EraseDropFeedback();
    const int index = m_pList->HitTestIconOrLabel(ToViewport(screen));
    CItemFile* target = index >= 0 ? m_pList->GetItemAt(index) : nullptr;
    if (index >= 0 && (!m_pList->GetItemSource() || !target))
        return kDropEffectNone;
    const QStringList files = ReadClipboardFiles(data);
    if (files.isEmpty())
        return kDropEffectNone;
    const bool move = m_nLastEffect == kDropEffectMove;
    if (target)
        DropOnEntry(index, target, files, move);
    else
        DropOnBackground(files, move);
    return m_nLastEffect;
}

void IShellListDropTarget::DropOnEntry(int index, CItemFile* target, const QStringList& files, bool move) {
    WaitCursor wait;
    CMonitor guard(m_pList);
    const bool directory = IsDirectoryEntry(target);
    if (m_pList->IsDragging()) {
        QList<CItemFile*> items;
        if (directory) {
            m_pList->GetSelectedFiles(items);
            m_pList->DropItemsOnFolder(move, items, index);
            m_pList->NotifyFolderTree();
        } else if (move) {
            m_pList->GetSelectedItems(items);
            m_pList->StackItemsOnItem(index, items);
        } else {
            PasteAndStack(target, files, false);
        }
    } else if (directory) {
        m_pList->DropFilesOnFolder(move, index, files);
    } else {
        PasteAndStack(target, files, move);
    }
    m_pList->StartThumbnails();
}

void IShellListDropTarget::PasteAndStack(CItemFile* target, const QStringList& files, bool move) {
    QList<CItemFile*> copies;
    // The paste selects what it wrote and leaves the target where it was.
    if (m_pList->PasteDroppedFiles(files, move) &&
        m_pList->ItemsFromPaths(m_pList->GetPastedTargets(), copies))
        m_pList->StackItemsOnItem(target->GetPosition(), copies);
}

void IShellListDropTarget::DropOnBackground(const QStringList& files, bool move) {
    if (m_pList->IsDragging() && move) {
        // A rearrangement of the list's own entries: nothing is written to disk.
        QList<CItemFile*> items;
        m_pList->GetSelectedItems(items);
        m_pList->MoveItemsToInsertionPoint(items);
        return;
    }
    WaitCursor wait;
    OtherListsPause pause(m_pList, {m_pList->GetCurrentPath()});
    QList<CItemFile*> copies;
    if (!m_pList->PasteDroppedFiles(files, move) ||
        !m_pList->ItemsFromPaths(m_pList->GetPastedTargets(), copies))
        return;
    m_pList->MoveItemsToInsertionPoint(copies);
    m_pList->NotifyFolderTree();
}
