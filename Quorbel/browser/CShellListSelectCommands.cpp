// The selection commands of a browser tab and the selection of a file by name. Every command
// writes the selected state of every entry in one change of the selection model (runs of
// selected entries as ranges), so the views, the status bar and the task pane hear of it once.
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMap>
#include <QSignalBlocker>
#include <functional>
#include <vector>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"

namespace {

// The entries that pass, as ranges of whole rows; a position without an item is left out.
QItemSelection SelectionOf(const CShellListCtrl& list, const QAbstractItemModel& model,
                           const std::function<bool(int position, CItemFile* item)>& test) {
    QItemSelection selection;
    const int count = list.GetItemCount();
    const int lastColumn = qMax(0, model.columnCount() - 1);
    int runStart = -1;
    auto closeRun = [&](int end) {
        if (runStart >= 0)
            selection.append(QItemSelectionRange(model.index(runStart, 0), model.index(end, lastColumn)));
        runStart = -1;
    };
    for (int position = 0; position < count; ++position) {
        CItemFile* item = list.GetItemAt(position);
        if (item && test(position, item)) {
            if (runStart < 0)
                runStart = position;
        } else {
            closeRun(position - 1);
        }
    }
    closeRun(count - 1);
    return selection;
}

// Whole rows of the ascending positions, consecutive ones as one range.
QItemSelection RowsOf(const QAbstractItemModel& model, const QList<int>& positions) {
    QItemSelection selection;
    const int lastColumn = qMax(0, model.columnCount() - 1);
    for (qsizetype i = 0; i < positions.size();) {
        qsizetype end = i;
        while (end + 1 < positions.size() && positions[end + 1] == positions[end] + 1)
            ++end;
        selection.append(
            QItemSelectionRange(model.index(positions[i], 0), model.index(positions[end], lastColumn)));
        i = end + 1;
    }
    return selection;
}

// A stack's own name or one of its members' names.
bool NameMatches(CItemFile* item, const QString& name, Qt::CaseSensitivity sensitivity) {
    if (!item->IsStack())
        return item->GetFileName().compare(name, sensitivity) == 0;
    MemberPosition position = item->GetFirstMemberPosition();
    while (position)
        if (CItemFile* member = item->GetNextMember(position);
            member && member->GetFileName().compare(name, sensitivity) == 0)
            return true;
    return false;
}

} // namespace

void CShellListCtrl::SelectMatching(const std::function<bool(CItemFile*)>& test) {
    ReplaceSelection(SelectionOf(*this, *m_pModel, [&](int, CItemFile* item) { return test(item); }));
}

void CShellListCtrl::ReplaceSelection(const QItemSelection& selection) {
    if (selection.isEmpty() || !m_pSelection->hasSelection()) {
        m_pSelection->select(selection, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // A ClearAndSelect makes Qt split the old ranges at every new one to tell what was deselected,
    // which takes minutes for 25,000 scattered entries. The old selection goes unannounced instead
    // (no listener reads the ranges of the change) and the views repaint whole, so the change is
    // still heard of once.
    {
        const QSignalBlocker quiet(m_pSelection);
        m_pSelection->clearSelection();
    }
    m_pSelection->select(selection, QItemSelectionModel::Select);
    m_pGrid->viewport()->update();
    m_pReport->viewport()->update();
}

void CShellListCtrl::SelectAllFiles() {
    SelectMatching([](CItemFile* item) { return item->IsFile(); });
}

void CShellListCtrl::SelectAllImages() {
    SelectMatching(IsPictureItem);
}

void CShellListCtrl::SelectAllFolders() {
    SelectMatching([](CItemFile* item) { return item->IsFolder(); });
}

void CShellListCtrl::SelectAllStacks() {
    SelectMatching([](CItemFile* item) { return item->IsStack(); });
}

void CShellListCtrl::SelectTagged() {
    SelectMatching([](CItemFile* item) { return item->GetTagged() != 0; });
}

void CShellListCtrl::SelectByRating(int rating) {
    SelectMatching([rating](CItemFile* item) { return item->GetRating() == rating; });
}

void CShellListCtrl::SelectByColorLabel(int color) {
    SelectMatching([color](CItemFile* item) { return item->GetColor() == color; });
}

void CShellListCtrl::SelectByExtension(const QString& extension) {
    if (extension.isEmpty())
        return;
    SelectMatching([&extension](CItemFile* item) {
        return !item->IsFolder() && item->GetExt().compare(extension, Qt::CaseInsensitive) == 0;
    });
}

void CShellListCtrl::InvertSelection() {
    // Read once: asking the model entry by entry costs a walk of its ranges each time.
    std::vector<bool> selected(size_t(qMax(0, GetItemCount())), false);
    for (int position : GetSelectedPositions())
        if (position < int(selected.size()))
            selected[size_t(position)] = true;
    ReplaceSelection(SelectionOf(
        *this, *m_pModel, [&selected](int position, CItemFile*) { return !selected[size_t(position)]; }));
}

bool CShellListCtrl::SelectItemByName(const QString& name) {
    ClearSelection();
    if (name.isEmpty())
        return false;
    const int found =
        PositionOfEntry([&name](CItemFile* item) { return NameMatches(item, name, Qt::CaseSensitive); });
    const int position = found >= 0 ? found : PositionOfEntry([&name](CItemFile* item) {
        return NameMatches(item, name, Qt::CaseInsensitive);
    });
    return position >= 0 && SelectItem(position, true);
}

bool CShellListCtrl::SelectNamedItem(const QString& name) {
    CItemFile* item = FindOrMakeItem(name);
    if (!item)
        return false;
    // A file the source has just made an item for stands past the count the views show; the new
    // count resets the model, so the selection and the focus are put back.
    if (m_pSource->GetCount() != GetItemCount()) {
        const QList<int> selected = GetSelectedPositions();
        const int focused = GetFocusedPosition();
        SetItemCountFromSource();
        m_pSelection->select(RowsOf(*m_pModel, selected), QItemSelectionModel::Select);
        if (focused >= 0)
            SetFocusedPosition(focused);
    }
    // A member found by its name stands in the list as its stack.
    const int position = PositionOfEntry([item](CItemFile* entry) {
        if (entry == item)
            return true;
        if (!entry->IsStack())
            return false;
        MemberPosition member = entry->GetFirstMemberPosition();
        while (member)
            if (entry->GetNextMember(member) == item)
                return true;
        return false;
    });
    if (position < 0)
        return false;
    m_pSelection->select(m_pModel->index(position, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EnsureVisible(position);
    return true;
}

int CShellListCtrl::PositionOfEntry(const std::function<bool(CItemFile*)>& test) const {
    const int count = GetItemCount();
    for (int position = 0; position < count; ++position)
        if (CItemFile* item = GetItemAt(position); item && test(item))
            return position;
    return -1;
}

QStringList CShellListCtrl::BuildExtensionList() {
    // Ordered by the map, so the select-by-type menu and its commands number the entries alike.
    QMap<QString, QString> extensions;
    WalkAllItems(*this, StackWalk::Members, [&](CItemFile* item) {
        // A folder's name has no file type; selecting by type never takes a folder either.
        if (item->IsFolder())
            return true;
        const QString extension = item->GetExt().toLower();
        if (extension.isEmpty())
            return true;
        const QString type = item->GetTypeName();
        extensions.insert(extension, type);
        m_extensionTypes.insert(extension, type);
        return true;
    });
    m_extensions = extensions.keys();
    return m_extensions;
}
