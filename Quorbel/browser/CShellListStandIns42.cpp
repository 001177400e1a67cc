// Until the list's own lookups and count refresh land: the least that copying and moving need.
#include <QItemSelectionModel>

#include "QBCommon/Paths.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/WaitCursor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"

bool CShellListCtrl::ItemsFromPaths(const QStringList& paths, QList<CItemFile*>& items) {
    // An empty path list returns false and leaves the caller's items untouched.
    if (paths.isEmpty())
        return false;
    items.clear();
    for (const QString& path : paths) {
        // A name the list does not have is skipped, yet the result is still true, so the caller
        // must look at the items to know whether one was found.
        if (CItemFile* item = FindItemByName(_GetNoPathName(path)))
            items << item;
    }
    return true;
}

void CShellListCtrl::ResetItemCountAndSelect(const QList<CItemFile*>& items, bool select, bool noRestart) {
    WaitCursor wait;
    // The count comes first, because the positions below are checked against it and turned into
    // model indexes.
    SetItemCountFromSource();
    GetSelectionModel()->clearSelection();
    if (select && !noRestart) {
        int last = -1;
        for (CItemFile* item : items) {
            const int position = item->GetPosition();
            // An item without a place in the refreshed list is skipped, so the scroll below goes
            // to the last item really selected.
            if (position < 0 || position >= GetItemCount())
                continue;
            GetSelectionModel()->select(GetSelectionModel()->model()->index(position, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
            last = position;
        }
        if (last >= 0)
            EnsureVisible(last);
    }
    if (!noRestart)
        StartThumbnails();
}
