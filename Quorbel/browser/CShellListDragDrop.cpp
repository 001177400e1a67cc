// Drag and drop of the file list: the selection dragged out as a file list, and the operations the
// list's drop target calls: files or items into a folder item, a stack made on a file item, and
// items moved to the insertion point.
//
// A drag carries the same URL list as Cut and Copy, from every kind of source, and the picture of
// the dragged entries (CShellListDragImage.cpp). The drag loop runs behind a hook so that tests can
// play the target; the dragging flag is up only while it runs.
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <algorithm>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "platform/shell/SafeFile.h"

namespace {

CShellListCtrl::DragHook g_dragHook;

} // namespace

void CShellListCtrl::SetDragHook(DragHook hook) {
    g_dragHook = std::move(hook);
}

bool CShellListCtrl::HasDroppedFiles(const QMimeData* data) {
    return !ReadClipboardFiles(data).isEmpty();
}

// --- Drag start ---

void CShellListCtrl::OnBeginDrag(const QPoint& point) {
    BeginFileListDrag(point);
}

bool CShellListCtrl::BeginFileListDrag(const QPoint& point) {
    // The picture first: the files of a large selection take longer to gather than it.
    QPixmap picture;
    QPoint hotSpot;
    const bool pictured = FillDragImage(point, picture, hotSpot);
    QPointer<QDrag> drag = new QDrag(this);
    if (pictured) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    std::unique_ptr<QMimeData> data(MakeDropFilesSource(point));
    if (!data) {
        delete drag;
        return false;
    }
    drag->setMimeData(data.release());
    // The paths of the entries with a shell identity, found before the drag: a file moved away has
    // none. Not the items: a drop onto this list or a refresh inside the drag loop may free them.
    QSet<QString> dragged;
    WalkSelectedItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        if (item->CreatePidl())
            dragged.insert(item->GetPath());
        return true;
    });
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    m_bDragging = true;
    const Qt::DropAction result = g_dragHook ? g_dragHook(drag, offered) : drag->exec(offered);
    m_bDragging = false;
    // Qt frees a drag that ran; one the hook played goes the same way.
    if (drag)
        drag->deleteLater();
    if (result != Qt::MoveAction)
        return true;
    // The target moved the files: an entry dragged whose path now holds nothing leaves the list.
    QList<CItemFile*> gone;
    WalkAllItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        if (dragged.contains(item->GetPath()) && SafeFile::IsFree(item->GetPath()))
            gone.append(item);
        return true;
    });
    RemoveMovedItems(gone);
    return true;
}

// --- Drop operations ---

namespace {

// The path of the folder item at index; empty when there is none.
QString FolderItemPath(const CShellListCtrl& list, int index) {
    CItemFile* item = list.GetItemAt(index);
    return item && item->IsFolder() ? item->GetPath() : QString();
}

} // namespace

bool CShellListCtrl::DropItemsOnFolder(bool move, const QList<CItemFile*>& items, int index) {
    const QString folder = FolderItemPath(*this, index);
    if (folder.isEmpty() || items.isEmpty())
        return false;
    return CopyMoveItemsTo(items, folder, move, kChoiceNone);
}

bool CShellListCtrl::DropFilesOnFolder(bool move, int index, const QStringList& files) {
    const QString folder = FolderItemPath(*this, index);
    return !folder.isEmpty() && TransferFilesInto(files, folder, move);
}

bool CShellListCtrl::StackItemsOnItem(int index, const QList<CItemFile*>& items) {
    CItemFile* target = GetItemAt(index);
    if (!target || items.isEmpty())
        return false;
    QList<CItemFile*> stacked{target};
    for (CItemFile* item : items)
        if (item != target)
            stacked.append(item);
    CItemFile* stack = StackGathered(stacked);
    if (!stack)
        return false;
    SetFocusedPosition(stack->GetPosition());
    NotifyTaskPane();
    return true;
}

bool CShellListCtrl::MoveItemsToInsertionPoint(const QList<CItemFile*>& items) {
    const int count = GetItemCount();
    if (!m_pSource || items.isEmpty() || count == 0)
        return false;
    int target = qBound(0, m_nInsertionIndex, count);
    const bool after = target == count;
    if (after)
        target = count - 1;
    // The positions the move changes: the dragged items' span, stretched to the target.
    int first = count;
    int end = 0;
    for (CItemFile* item : items) {
        first = std::min(first, item->GetPosition());
        end = std::max(end, item->GetPosition() + 1);
    }
    if (target < first)
        first = target + (after ? 1 : 0);
    else if (target >= end)
        end = target + (after ? 1 : 0);
    // The source moves its list from the last item to the first, each to the same target: items
    // coming from before the target are handed over in reverse so that they keep their order too.
    QList<CItemFile*> ordered;
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if ((*it)->GetPosition() < target)
            ordered.append(*it);
    for (CItemFile* item : items)
        if (item->GetPosition() >= target)
            ordered.append(item);
    StopThumbnails();
    if (!m_pSource->MoveItems(&ordered, target, after)) {
        StartThumbnails();
        return false;
    }
    if (m_pSource->GetSortColumn() > 0) {
        m_pSource->SaveOrder(false);
        if (auto* folder = dynamic_cast<CItemFolderSQL*>(m_pSource))
            folder->SetSortKey(0, true);
        else
            m_pSource->SetSortKey(0);
        SetHeaderSortMark(0, true);
    } else {
        m_pSource->SaveOrderRange(first, end);
    }
    ResetItemCountAndSelect(items, true, false);
    return true;
}
