// What the file list does when its items change and when the focus or the selection moves.
#include <QAbstractItemView>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"

void CShellListCtrl::OnItemUpdated(int position) {
    if (CItemFile* item = GetItemAt(position); m_nViewMode == kFilestrip && item)
        emit stripShowItem(item);
    FollowRenameInPanes(position);
    RedrawPosition(position);
}

void CShellListCtrl::RedrawPosition(int position) {
    // The folder may have shrunk since the item asked.
    if (position < 0 || position >= GetItemCount())
        return;
    if (ActiveView() == m_pReport)
        m_pReport->viewport()->update(m_pReport->RowBounds(position));
    else
        m_pGrid->viewport()->update(ItemRect(position).translated(-m_pGrid->Origin()));
}

void CShellListCtrl::OnFocusChanged(int position) {
    if (position < 0 || position == m_nLastFocused)
        return;
    QWidget* view = ActiveView();
    // A focus that moves while another window has the keyboard (a selection made by a command)
    // clears the panes and is shown again once the list has the focus and moves it.
    if (!view || !view->hasFocus()) {
        ShowInPanes(nullptr);
        return;
    }
    m_nLastFocused = position;
    CItemFile* item = GetItemAt(position);
    ShowInPanes(item);
    if (m_nViewMode == kFilestrip && item)
        emit stripShowItem(item);
}

void CShellListCtrl::ShowInPanes(CItemFile* item) {
    m_strPanesPath = item ? item->GetPath() : QString();
    AppServices* services = GetAppServices();
    services->UpdatePreviewPane(item);
    services->UpdateHistogramPane(item);
}

bool CShellListCtrl::ShowFocusedInPanes() {
    CItemFile* item = GetFocusedItem();
    if (item)
        ShowInPanes(item);
    return item != nullptr;
}

void CShellListCtrl::DropGoneFromPanes() {
    // The panes are the frame's: another tab's list may have filled them since.
    if (m_strPanesPath.isEmpty() || GetAppServices()->GetActiveFileList() != this)
        return;
    const int count = GetItemCount();
    for (int position = 0; position < count; ++position)
        if (CItemFile* item = GetItemAt(position); item && item->GetPath() == m_strPanesPath)
            return;
    ShowInPanes(nullptr);
    // The position last shown is one of the entries before the change: whatever entry takes the
    // focus next is shown, even at that position.
    m_nLastFocused = -1;
}

void CShellListCtrl::FollowRenameInPanes(int position) {
    CItemFile* item = GetItemAt(position);
    if (!item || !IsItemFocused(position) || m_strPanesPath.isEmpty() || item->GetPath() == m_strPanesPath ||
        GetAppServices()->GetActiveFileList() != this)
        return;
    ShowInPanes(item);
}

void CShellListCtrl::OnSelectionStateChanged() {
    m_bSelectionChanged = true;
    // A click on the entry that held the focus while another window had the keyboard moves no
    // focus, yet the panes were cleared then and must show it now.
    const QModelIndex current = m_pSelection->currentIndex();
    QWidget* view = ActiveView();
    if (current.isValid() && current.row() != m_nLastFocused && view && view->hasFocus())
        OnFocusChanged(current.row());
    if (m_bClickInProgress)
        m_bSelectionDuringClick = true;
    else
        emit selectionTextsChanged();
}
