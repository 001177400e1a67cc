// The send-to-folder panel's copy and move through the tab's view.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"

// Image mode sends the one picture shown, other modes the list's selected files. Both go through
// the tab's list, so the result is false without a list or with nothing to send.
bool CWorkView::CopyOrMoveToFolder(const QString& destination, bool move, int preset) {
    CShellListCtrl* list = GetFileList();
    if (!list)
        return false;
    QList<CItemFile*> items;
    if (m_nMode == 2) {
        if (CItemFile* shown = m_pImageWnd ? m_pImageWnd->GetCurrentItem() : nullptr)
            items << shown;
    } else {
        list->GetSelectedFiles(items);
    }
    if (items.isEmpty())
        return false;
    return list->CopyMoveItemsTo(items, destination, move, preset);
}
