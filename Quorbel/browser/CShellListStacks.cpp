// The file list's stack commands: which items each one gathers, how the grouping commands split
// them, and the list kept in step with its source.
//
// The source makes and dissolves the stacks (only a catalogue folder keeps them). The thumbnail
// pass reads the source on its worker without a lock, so it is stopped before the source is asked
// to change; the reset that shows the result starts it again, and a command that stopped it and
// changed nothing starts it again itself.
#include <algorithm>
#include <functional>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"

namespace {

constexpr int kMarkValues = 6; // ratings and colour labels 0 to 5

// Items by a mark value 0 to 5; a value outside joins no group.
QList<QList<CItemFile*>> GroupByValue(const QList<CItemFile*>& items, int (CItemFile::*value)()) {
    QList<QList<CItemFile*>> groups(kMarkValues);
    for (CItemFile* item : items) {
        const int mark = (item->*value)();
        if (mark >= 0 && mark < kMarkValues)
            groups[mark].append(item);
    }
    return groups;
}

} // namespace

bool CShellListCtrl::GatherItems(QList<CItemFile*>& items,
                                 const std::function<bool(CItemFile*)>& test) const {
    items.clear();
    for (int position = 0; position < GetItemCount(); ++position)
        if (CItemFile* item = GetItemAt(position); item && (!test || test(item)))
            items.append(item);
    return !items.isEmpty();
}

CItemFile* CShellListCtrl::StackGathered(const QList<CItemFile*>& items) {
    if (items.isEmpty() || !m_pSource)
        return nullptr;
    StopThumbnailJob();
    CItemFile* stack = m_pSource->StackItems(items, -1);
    if (!stack) {
        PostThumbnailPass();
        return nullptr;
    }
    ResetItemCountAndSelectItem(stack);
    return stack;
}

bool CShellListCtrl::StackGroups(const QList<QList<CItemFile*>>& groups) {
    if (!m_pSource ||
        std::all_of(groups.begin(), groups.end(), [](const auto& group) { return group.size() < 2; }))
        return false;
    StopThumbnailJob();
    QList<CItemFile*> stacks;
    // A group of one item stays as it is: the source makes no stack of one.
    for (const QList<CItemFile*>& group : groups)
        if (group.size() > 1)
            if (CItemFile* stack = m_pSource->StackItems(group, -1))
                stacks.append(stack);
    if (stacks.isEmpty()) {
        PostThumbnailPass();
        return false;
    }
    ResetItemCountAndSelect(stacks, true, false);
    return true;
}

bool CShellListCtrl::StackSelected() {
    QList<CItemFile*> items;
    GetSelectedItems(items);
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackAll() {
    QList<CItemFile*> items;
    GatherItems(items, {});
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackAllFiles() {
    QList<CItemFile*> items;
    GatherItems(items, [](CItemFile* item) { return item->IsFile(); });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackAllFolders() {
    QList<CItemFile*> items;
    GatherItems(items, [](CItemFile* item) { return item->IsFolder(); });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackAllImages() {
    QList<CItemFile*> items;
    GatherItems(items, [](CItemFile* item) { return item->IsImage(); });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackAllStacks() {
    QList<CItemFile*> items;
    GatherItems(items, [](CItemFile* item) { return item->IsStack(); });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackTagged() {
    QList<CItemFile*> items;
    GatherItems(items, [](CItemFile* item) { return item->GetTagged() != 0; });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackByRating(int rating) {
    QList<CItemFile*> items;
    GatherItems(items, [rating](CItemFile* item) { return item->GetRating() == rating; });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackByColorLabel(int colour) {
    QList<CItemFile*> items;
    GatherItems(items, [colour](CItemFile* item) { return item->GetColor() == colour; });
    return StackGathered(items) != nullptr;
}

bool CShellListCtrl::StackAllByRating() {
    QList<CItemFile*> items;
    GatherItems(items, {});
    return StackGroups(GroupByValue(items, &CItemFile::GetRating));
}

bool CShellListCtrl::StackAllByColorLabel() {
    QList<CItemFile*> items;
    GatherItems(items, {});
    return StackGroups(GroupByValue(items, &CItemFile::GetColor));
}

bool CShellListCtrl::StackByExtension(const QString& extension) {
    if (extension.isEmpty())
        return false;
    QList<CItemFile*> items;
    GatherItems(items, [&extension](CItemFile* item) {
        return !item->IsFolder() && item->GetExt().compare(extension, Qt::CaseInsensitive) == 0;
    });
    StackGathered(items);
    return true;
}

bool CShellListCtrl::StackAllByExtension() {
    QList<CItemFile*> items;
    GatherItems(items, {});
    QList<CItemFile*> folders;
    QStringList extensions; // in the order first met
    QList<QList<CItemFile*>> groups;
    for (CItemFile* item : items) {
        // A folder is never stacked with files, also when its name has an extension.
        if (item->IsFolder()) {
            folders.append(item);
            continue;
        }
        const QString extension = item->GetExt().toLower();
        if (extension.isEmpty())
            continue;
        qsizetype group = extensions.indexOf(extension);
        if (group < 0) {
            group = extensions.size();
            extensions.append(extension);
            groups.append(QList<CItemFile*>());
        }
        groups[group].append(item);
    }
    if (folders.size() > 1)
        groups.prepend(folders);
    return StackGroups(groups);
}

bool CShellListCtrl::UnstackSelection(bool currentPage) {
    QList<CItemFile*> selected;
    GetSelectedItems(selected);
    QList<CItemFile*> result;
    bool stopped = false;
    for (CItemFile* item : selected) {
        if (!item->IsStack() || !m_pSource) {
            result.append(item);
            continue;
        }
        if (!stopped) {
            StopThumbnailJob();
            stopped = true;
        }
        // Whatever the source gave back is taken; a dissolved stack item is gone with it.
        QList<CItemFile*> freed;
        if (currentPage)
            m_pSource->UnstackCurrentPage(item, freed, nullptr, true);
        else
            m_pSource->UnstackItems(item, freed);
        result.append(freed);
    }
    if (result.isEmpty()) {
        if (stopped)
            PostThumbnailPass();
        return false;
    }
    ResetItemCountAndSelect(result, true, false);
    return true;
}

bool CShellListCtrl::UnstackSelected() {
    return UnstackSelection(false);
}

bool CShellListCtrl::UnstackSelectedCurrentPage() {
    return UnstackSelection(true);
}
