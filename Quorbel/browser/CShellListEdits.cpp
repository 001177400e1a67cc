// The file list's side of the edit history: which pictures carry unsaved edits, undo and redo of
// the selection, and the commit that lets go of the backups of edited files.
#include "QBCommon/Backups.h"
#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "platform/MessageBox.h"

namespace {

bool IsPictureWithEdits(CItemFile* item) {
    return item && !item->IsFolder() && item->IsImage() && item->CanUndo();
}

} // namespace

bool CShellListCtrl::GetSelectedModifiedImages(QList<CItemFile*>& items) const {
    GetSelectedImageArray(items);
    items.removeIf([](CItemFile* item) { return !item->IsModified(); });
    return !items.isEmpty();
}

bool CShellListCtrl::GetModifiedImages(QList<CItemFile*>& items) const {
    items.clear();
    for (int position = 0; position < GetItemCount(); ++position) {
        CItemFile* item = GetItemAt(position);
        if (item && item->IsStack()) {
            for (int member = 0; member < item->GetMemberCount(); ++member)
                if (IsPictureWithEdits(item->GetMember(member)))
                    items.append(item->GetMember(member));
        } else if (IsPictureWithEdits(item)) {
            items.append(item);
        }
    }
    return !items.isEmpty();
}

void CShellListCtrl::UndoSelected() {
    QList<CItemFile*> items;
    GetSelectedItems(items);
    for (CItemFile* item : items)
        if (item->CanUndo())
            item->Undo();
    NotifyTaskPane();
}

void CShellListCtrl::RedoSelected() {
    QList<CItemFile*> items;
    GetSelectedItems(items);
    for (CItemFile* item : items)
        if (item->CanRedo())
            item->Redo();
    NotifyTaskPane();
}

bool CShellListCtrl::CanUndoSelected() const {
    return WalkSelectedItems(*this, StackWalk::AsOne, [](CItemFile* item) { return !item->CanUndo(); });
}

bool CShellListCtrl::CanRedoSelected() const {
    return WalkSelectedItems(*this, StackWalk::AsOne, [](CItemFile* item) { return !item->CanRedo(); });
}

bool CShellListCtrl::CommitSelectedChanges() {
    const QString question = GetLangText(
        QStringLiteral("ID_COMMIT_IMAGES"), QStringLiteral("LIST"),
        QStringLiteral("Committing changes will remove original files and remove the ability to restore "
                       "these images back to their original state.\n\nDo you want to continue?"));
    if (QBAfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION, window()) != IDOK)
        return false;
    QList<CItemFile*> items;
    if (!GetSelectedImagesWithOriginal(items))
        return false;
    // The backups sit in a folder of the list's own folder: the watch must not see them go.
    CMonitor guard(this);
    for (CItemFile* item : items) {
        // A backup that is already gone, or cannot be deleted, is passed over.
        RemoveBackup(item->GetTargetPath());
        item->FreeBackupImage();
    }
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SetItemsImageEdited(items);
    // An item the catalogue does not hold keeps its mark in memory only.
    for (CItemFile* item : items)
        if (item->GetImageEdited() != 0)
            item->SetImageEdited(0);
    RedrawItemList(items);
    return true;
}
