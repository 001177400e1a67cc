// What the file lists' folder watches and view notifications ask of the frame: the pause guards'
// walk over every tab's list (only the frame knows them all) and the folder tree's window.
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"

namespace {

bool IsAmong(const QString& folder, const QStringList& folders) {
    for (const QString& path : folders)
        if (IsSameFolderPath(folder, path))
            return true;
    return false;
}

} // namespace

QList<CShellListCtrl*> CMainFrame::TabFileLists() const {
    QList<CShellListCtrl*> lists;
    if (!m_pTabArea)
        return lists;
    for (CChildFrame* tab : m_pTabArea->Tabs()) {
        CWorkView* view = tab ? tab->GetActiveView() : nullptr;
        if (CShellListCtrl* list = view ? view->GetFileList() : nullptr)
            lists.append(list);
    }
    return lists;
}

void CMainFrame::PauseFolderWatch(const QStringList& folders) {
    if (folders.isEmpty())
        return;
    for (CShellListCtrl* list : TabFileLists())
        if (list->HasFolderWatchThread() && IsAmong(list->GetWatchedFolder(), folders))
            list->StopFolderWatch();
}

void CMainFrame::ResumeFolderWatch(const QStringList& folders, bool refresh) {
    if (folders.isEmpty())
        return;
    CShellListCtrl* active = ActiveFileList();
    for (CShellListCtrl* list : TabFileLists()) {
        // Catalogue result lists (tags, categories, searches) have no folder to watch.
        CItemFolder* source = list->GetItemSource();
        if (list->HasFolderWatchThread() || !source || source->GetKind() > CItemFolder::kCatalogueFolder)
            continue;
        if (!IsAmong(list->GetCurrentPath(), folders))
            continue;
        list->StartFolderWatch();
        list->SetReloadMark(true);
        if (refresh && list == active)
            list->ReloadFolder();
    }
}

QObject* CMainFrame::GetFolderTreeWindow() {
    return GetShellTreeCtrl();
}
