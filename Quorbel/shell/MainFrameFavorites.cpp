// The frame's side of the favourites pane: adding the current folder, and the scheme's colours.
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/MainFrame.h"

bool CMainFrame::AddFavorite(const QString& path) {
    CFavTreeCtrl* tree = m_pFavBar ? m_pFavBar->GetTreeCtrl() : nullptr;
    if (!tree)
        return false;
    HTREEITEM selected = tree->currentItem();
    const CFavTreeItem* node = CFavTreeCtrl::NodeOf(selected);
    return tree->AddFavorite(path, node && node->IsGroup() ? selected : nullptr) != 0;
}
