// The file list's selection in the shapes other code asks for, and the notices to the views around
// the list.
#include <QItemSelectionModel>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/Messages.h"

namespace {

// The item, or a stack's members in member order.
void AppendExpanded(CItemFile* item, QList<CItemFile*>& items) {
    // Items are appended to whatever the caller's list already holds. A stack itself is never
    // added, only its members, so an empty stack adds nothing.
    if (!item->IsStack()) {
        items.append(item);
        return;
    }
    MemberPosition position = item->GetFirstMemberPosition();
    // GetNextMember moves the position on, and the walk ends when it becomes null. A null member
    // is skipped without ending the walk.
    while (position)
        if (CItemFile* member = item->GetNextMember(position))
            items.append(member);
}

} // namespace

bool CShellListCtrl::GetSelectedItems(QList<CItemFile*>& items) const {
    // A selected stack stays one entry here, which GetSelectedFileCount relies on to add up its
    // members itself.
    items = CollectSelectedItems(*this, StackWalk::AsOne, [](CItemFile*) { return true; });
    return !items.isEmpty();
}

bool CShellListCtrl::GetSelectedFiles(QList<CItemFile*>& items) const {
    // The walk is asked for a stack's members in place of the stack, so the result can hold more
    // entries than there are selected rows.
    items = CollectSelectedItems(*this, StackWalk::Members, [](CItemFile*) { return true; });
    return !items.isEmpty();
}

bool CShellListCtrl::GetSelectedFileItems(QList<CItemFile*>& items) const {
    GetSelectedFiles(items);
    // Folders are dropped after the stacks have been opened, so a selection of folders only ends
    // empty and returns false.
    items.removeIf([](CItemFile* item) { return item->IsFolder(); });
    return !items.isEmpty();
}

bool CShellListCtrl::GetSelectedPaths(QStringList& paths) const {
    QList<CItemFile*> files;
    GetSelectedFiles(files);
    paths.clear();
    for (CItemFile* item : files)
        paths.append(item->GetPath());
    return !paths.isEmpty();
}

bool CShellListCtrl::GetSelectedIndexes(QList<int>& indexes) const {
    indexes.clear();
    // A selected position that no longer has an item behind it is left out, so the result can be
    // false although rows are selected.
    for (int position : GetSelectedPositions())
        if (GetItemAt(position))
            indexes.append(position);
    return !indexes.isEmpty();
}

int CShellListCtrl::GetSelectedFileCount() const {
    QList<CItemFile*> selected;
    GetSelectedItems(selected);
    // A folder counts as one, like a file. Two single files and a stack of five members give 1 + 1
    // + 5 = 7.
    int count = 0;
    for (CItemFile* item : selected)
        count += item->IsStack() ? item->GetMemberCount() : 1;
    return count;
}

bool CShellListCtrl::GetSelectionFileInfo(SelectionFileInfo& info) const {
    info.Reset();
    QList<CItemFile*> selected;
    GetSelectedItems(selected);
    // Each item merges its own data into the info that Reset has just emptied. A stack is merged
    // and listed as one item, because GetSelectedItems does not open it.
    for (CItemFile* item : selected) {
        item->MergeFileInfo(&info);
        info.items.append(item);
    }
    return !info.items.isEmpty();
}

bool CShellListCtrl::SelectItem(int index, bool show) {
    if (index < 0 || index >= GetItemCount())
        return false;
    // This replaces the whole selection and also moves the current index, whereas
    // SelectMatchingItem adds a row and leaves the current index alone.
    m_pSelection->setCurrentIndex(m_pModel->index(index), QItemSelectionModel::ClearAndSelect);
    if (show)
        EnsureVisible(index);
    return true;
}

// The match is by display name without regard to case, not by pointer, so an item of another
// source can find its counterpart here. The first match in source order wins.
bool CShellListCtrl::SelectMatchingItem(CItemFile* item) {
    if (!item || !m_pSource)
        return false;
    const QString name = item->GetDisplayName();
    auto matches = [&name](CItemFile* candidate) {
        return candidate && candidate->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0;
    };
    for (int position = 0; position < m_pSource->GetCount(); ++position) {
        CItemFile* candidate = m_pSource->GetItemAt(position);
        bool found = matches(candidate);
        // Members have no position of their own in this loop, so a match inside a stack selects
        // the stack's row.
        if (!found && candidate && candidate->IsStack()) {
            QList<CItemFile*> members;
            AppendExpanded(candidate, members);
            found = std::any_of(members.begin(), members.end(), matches);
        }
        if (found) {
            m_pSelection->select(m_pModel->index(position), QItemSelectionModel::Select);
            EnsureVisible(position);
            return true;
        }
    }
    return false;
}

void CShellListCtrl::EnsureSelectionVisible() {
    const QList<int> selected = GetSelectedPositions();
    // With nothing selected the scroll position stays as it is.
    if (!selected.isEmpty())
        EnsureVisible(selected.first());
}

void CShellListCtrl::EnsureFocusVisible() {
    EnsureVisible(GetFocusedPosition());
}

CItemFile* CShellListCtrl::GetNeighbourPicture() const {
    auto* strip = qobject_cast<CFilmstripListCtrl*>(GetAppServices()->GetFilmStripWindow());
    CItemFolder* source = strip ? strip->GetStripSource() : nullptr;
    // The strip's own selection is the starting point, not this list's. Without a strip the index
    // becomes -1 and the check below returns null.
    const int selected = strip ? strip->GetSelectedIndex() : -1;
    if (!source || selected < 0)
        return nullptr;
    // An item whose image type is 0 is passed over as not being a picture.
    auto picture = [source](int position) {
        CItemFile* item = source->GetItemAt(position);
        return item && item->GetImageType() != 0 ? item : nullptr;
    };
    // Later positions are tried before earlier ones. With position 4 selected out of 10, the order
    // is 5 to 9, then 3 down to 0, and the selected picture itself is never returned.
    for (int position = selected + 1; position < source->GetCount(); ++position)
        if (CItemFile* item = picture(position))
            return item;
    for (int position = selected - 1; position >= 0; --position)
        if (CItemFile* item = picture(position))
            return item;
    return nullptr;
}

void CShellListCtrl::NotifyFolderTree() {
    QObject* tree = GetAppServices()->GetFolderTreeWindow();
    // Sent, not posted: the list is the source's, which the next browse or reload frees.
    if (tree && m_pSource && m_pSource->GetFolderList())
        SendMessage(tree, UM_TREE_REFRESH_FOLDER, WPARAM(m_pSource->GetFolderList()), 0);
}

void CShellListCtrl::NotifyTaskPane() {
    // Posted, so this returns before the pane handles the message. It carries no pointer that
    // could outlive its item.
    if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(pane, UM_ITEMS_CHANGED);
}

// The bits are independent and several can be set in one call. The item matters only to the
// preview, the histogram and the film strip; the other updates ignore it.
void CShellListCtrl::UpdateViews(UINT mask, CItemFile* item) {
    AppServices* services = GetAppServices();
    if (mask & UPDATE_VIEWS_TASK_PANE)
        NotifyTaskPane();
    if (mask & UPDATE_VIEWS_PREVIEW)
        services->UpdatePreviewPane(item);
    if (mask & UPDATE_VIEWS_HISTOGRAM)
        services->UpdateHistogramPane(item);
    if (mask & UPDATE_VIEWS_FOLDER_TREE)
        NotifyFolderTree();
    if (mask & UPDATE_VIEWS_STATUS)
        if (CWorkView* view = GetWorkView())
            view->UpdateStatusBar();
    if (mask & UPDATE_VIEWS_THUMB_SIZE)
        UpdateThumbSizeStatus();
    if (mask & UPDATE_VIEWS_TITLE)
        UpdateWindowTitle();
    if (mask & UPDATE_VIEWS_FILM_STRIP)
        emit stripShowItem(item);
}

CWorkView* CShellListCtrl::GetWorkView() const {
    // The search starts at the parent and takes the nearest work view above the list. A list
    // outside one gets null, which UpdateViews checks before using it.
    for (QObject* up = parent(); up; up = up->parent())
        if (auto* view = qobject_cast<CWorkView*>(up))
            return view;
    return nullptr;
}
