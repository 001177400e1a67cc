// The file list's selected folders, the catalogue summary of its selection for the properties
// panel, and the list items of files just written into the folder shown.
#include "QBCommon/Paths.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/SelectionInfo.h"

bool CShellListCtrl::GetSelectedFolderPaths(QStringList& paths) const {
    paths.clear();
    WalkSelectedItems(*this, StackWalk::Members, [&](CItemFile* item) {
        if (item->IsFolder())
            paths.append(item->GetTargetPath());
        return true;
    });
    return !paths.isEmpty();
}

bool CShellListCtrl::GetSelectionCatalogInfo(SelectionCatalogInfo& info) const {
    info.Reset();
    WalkSelectedItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        item->MergeCatalogInfo(&info);
        info.items.append(item);
        return true;
    });
    return !info.items.isEmpty();
}

bool CShellListCtrl::ItemsFromPaths(const QStringList& paths, QList<CItemFile*>& items) {
    if (paths.isEmpty())
        return false;
    items.clear();
    for (const QString& path : paths)
        ItemFromPath(items, path);
    return true;
}

bool CShellListCtrl::ItemFromPath(QList<CItemFile*>& items, const QString& path) {
    CItemFile* item = FindOrMakeItem(_GetNoPathName(path));
    if (item)
        items.append(item);
    return item != nullptr;
}

CItemFile* CShellListCtrl::FindOrMakeItem(const QString& name) {
    if (!m_pSource || name.isEmpty())
        return nullptr;
    CItemFile* listed = nullptr;
    WalkAllItems(*this, StackWalk::Members, [&](CItemFile* item) {
        if (item->GetFileName() != name)
            return true;
        listed = item;
        return false;
    });
    if (listed)
        return listed;
    // The source may add an item, and the thumbnail pass reads the source on its worker: it stops
    // first and starts again.
    StopThumbnailJob();
    CItemFile* item = m_pSource->FindItemByName(name);
    PostThumbnailPass();
    return item;
}
