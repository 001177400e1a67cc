// What the file list does when its items change and when the focus or the selection moves.
#include <QAbstractItemView>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"

void CShellListCtrl::OnItemUpdated(int position) {
    if (CItemFile* item = GetItemAt(position); m_nViewMode == kFilestrip && item)
        emit stripShowItem(item);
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
    AppServices* services = GetAppServices();
    QWidget* view = ActiveView();
    // A focus that moves while another window has the keyboard (a selection made by a command)
    // clears the panes and is shown again once the list has the focus and moves it.
    if (!view || !view->hasFocus()) {
        services->UpdatePreviewPane(nullptr);
        services->UpdateHistogramPane(nullptr);
        return;
    }
    m_nLastFocused = position;
    CItemFile* item = GetItemAt(position);
    services->UpdatePreviewPane(item);
    services->UpdateHistogramPane(item);
    if (m_nViewMode == kFilestrip && item)
        emit stripShowItem(item);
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
