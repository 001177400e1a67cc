// Keeping the file list in step with its source: sorting by a column key, the header's sort mark,
// re-reading the count after the source's items changed, and the tab and folder tree that show
// the folder.
#include <QHeaderView>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CSelRecorder.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/shell/ChildFrame.h"

// --- Sorting ---

void CShellListCtrl::OnColumnClick(int column) {
    // The stored mark, not the header's: a click has flipped the header's own before it reports.
    const bool sorted = m_nSortColumn >= 0 && m_nSortColumn == column;
    // A sorted column flips; an unsorted one starts descending.
    const bool ascending = sorted && !m_bSortAscending;
    // The header sorts by one column only, so Shift adds nothing.
    Sort(column, ascending, false);
}

void CShellListCtrl::Sort(int column, bool ascending, bool /*add*/) {
    const tagColumnData* record = m_columns.value(column);
    if (!record || !m_pSource)
        return;
    WaitCursor wait;
    QHeaderView* header = m_pReport->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    SortSource(record->id, ascending);
}

void CShellListCtrl::SortByColumn(int key, bool ascending) {
    if (!m_pSource)
        return;
    WaitCursor wait;
    SortSource(key, ascending);
    SetHeaderSortMark(key, ascending);
}

void CShellListCtrl::SortSource(int key, bool ascending) {
    // The thumbnail pass and the film strip read the source's order.
    const std::optional<QString> strip = ReleaseFilmstrip();
    StopThumbnailJob();
    {
        CSelRecorder recorder(this, false);
        m_pSource->Sort(key, ascending);
    }
    RefillFilmstrip(strip);
    PostThumbnailPass();
    (ActiveView() == m_pReport ? m_pReport->viewport() : m_pGrid->viewport())->repaint();
}

void CShellListCtrl::SetHeaderSortMark(int key, bool ascending) {
    QHeaderView* header = m_pReport->header();
    int column = -1;
    if (key > 0) {
        // The header has a section per record, also while it is hidden.
        for (int i = 0; i < m_columns.size() && column < 0; ++i)
            if (m_columns[i]->id == key)
                column = i;
    }
    m_nSortColumn = column;
    // A key of 0 or less leaves the direction ascending; a key not shown keeps the one asked for.
    m_bSortAscending = key > 0 ? ascending : true;
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, column >= 0 && !ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// --- The count after the source's items changed ---

void CShellListCtrl::ResetItemCountAndSelect(const QList<CItemFile*>& items, bool select, bool noRestart) {
    WaitCursor wait;
    SetItemCountFromSource();
    if (m_pSelection->hasSelection())
        ClearSelection();
    if (select && !noRestart) {
        QItemSelection chosen;
        for (CItemFile* item : items)
            if (item && item->GetPosition() != -1)
                chosen.select(m_pModel->index(item->GetPosition()), m_pModel->index(item->GetPosition()));
        m_pSelection->select(chosen, QItemSelectionModel::Select);
        if (!items.isEmpty() && items.last() && items.last()->GetPosition() != -1)
            EnsureVisible(items.last()->GetPosition());
    }
    if (!noRestart)
        StartThumbnails();
}

void CShellListCtrl::ResetItemCountAndSelectItem(CItemFile* item) {
    WaitCursor wait;
    SetItemCountFromSource();
    if (m_pSelection->hasSelection())
        ClearSelection();
    if (item && item->GetPosition() != -1) {
        m_pSelection->select(m_pModel->index(item->GetPosition()), QItemSelectionModel::Select);
        EnsureVisible(item->GetPosition());
    }
    StartThumbnails();
}

void CShellListCtrl::RestartThumbnails() {
    WaitCursor wait;
    SetItemCountFromSource();
    StartThumbnails();
}

void CShellListCtrl::RedrawItemList(const QList<CItemFile*>& items) {
    for (CItemFile* item : items)
        if (item)
            RedrawPosition(item->GetPosition());
}

// --- Tab and folder tree ---

void CShellListCtrl::UpdateTabTitle() {
    CChildFrame* tab = nullptr;
    for (QObject* up = parent(); up && !tab; up = up->parent())
        tab = qobject_cast<CChildFrame*>(up);
    if (!tab)
        return;
    if (!m_pSource) {
        tab->SetTabTitle(GetLangText(QStringLiteral("ID_NO_FOLDER"), QStringLiteral("LIST")));
        tab->SetTabIcon(GetAppServices()->GetDefaultTabIcon());
        return;
    }
    tab->SetTabTitle(m_pSource->GetDisplayName());
    const int kind = m_pSource->GetKind();
    if (kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder)
        tab->SetTabIconIndex(m_pSource->GetIconIndex());
    else
        tab->SetTabIcon(m_pSource->GetKindIcon());
}

void CShellListCtrl::SyncFolderTree() {
    AppServices* services = GetAppServices();
    if (!m_bNoTreeSync && m_pSource && m_pSource->GetFolderList())
        services->SelectFolderTreePidl(m_pSource->GetFolderList());
}

QString CShellListCtrl::GetFolderPath() {
    if (m_strPath.isEmpty() && m_pSource)
        m_strPath = m_pSource->GetFolderPath();
    return m_strPath;
}
