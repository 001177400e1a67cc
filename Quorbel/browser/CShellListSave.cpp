// The file list's own saving of edited pictures, which the question before leaving a folder runs
// while the user waits, and the list's refresh when the tab's save worker has written files.
//
// The folders written into have their watches paused for the whole save: the list refreshes
// itself with what it wrote. Every picture is written beside its target and renamed into place,
// so a failed save leaves whatever was at the target, and nothing is deleted after one; a box
// says which picture was not saved and why.

#include <memory>

#include "QBCommon/Backups.h"
#include "QBCommon/Paths.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/shell/CDlgSaveCtl.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/ProcessProcedures.h"
#include "platform/Messages.h"
#include "platform/image/ImageFormats.h"

namespace {

// The last save folder, "/" and the file name without its extension.
QString ProposedPath(CItemFile* item) {
    QString folder = theApp.GetLastFolder(true);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/') + StripExtension(item->GetFileName());
}

// The Save As dialog from the proposal and the remembered format, which it updates.
bool AskSavePath(QString& path, QWidget* parent) {
    int format = theApp.DocType();
    if (!theApp.DoSaveAsDialog(path, format, parent))
        return false;
    theApp.SetDocType(format);
    return true;
}

} // namespace

int CShellListCtrl::PromptSaveChanges() {
    if (!HasModifiedItems())
        return CDlgSaveCtl::kDiscard;
    // The prompt stores its answer itself; without it the stored answer applies.
    const int choice = CDlgSaveCtl::Ask(this);
    if (choice != CDlgSaveCtl::kSave && choice != CDlgSaveCtl::kSaveAs)
        return choice;
    QList<CItemFile*> items;
    if (!GetModifiedImages(items))
        return choice;
    const bool saved = choice == CDlgSaveCtl::kSave ? SaveItemsInPlace(items) : SaveItemsAs(items);
    return saved ? choice : CDlgSaveCtl::kCancel;
}

bool CShellListCtrl::SaveItemsInPlace(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    QStringList watched;
    CollectWatchPaths(items, watched);
    CMultiMonitor pause(watched);
    m_newPaths.clear();
    bool result = true;
    for (CItemFile* item : items) {
        const QString path = item->GetTargetPath();
        const bool writable = !item->IsReadOnly() && IsWritableImageFormat(GetItemImageType(item));
        // The backup keeps the file as it was before the first save; later saves keep it. An
        // original that cannot be backed up is never written over.
        const bool needsBackup = writable && !item->GetImageEdited();
        QString error;
        const bool backedUp = needsBackup && BackupFile(path, &error);
        if (needsBackup && !backedUp) {
            ShowSaveFailures({{path, error}}, this);
            result = false;
            break;
        }
        const QString target = writable ? path : QString();
        result = SaveItem(item, &target);
        if (result && backedUp) {
            MarkImageEdited(item, 1);
            RedrawItemList({item});
        } else if (!result && backedUp) {
            RemoveBackup(path);
        }
        if (!result)
            break;
    }
    SelectSavedFiles(m_newPaths);
    m_newPaths.clear();
    return result;
}

bool CShellListCtrl::SaveItemsAs(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    QStringList watched;
    CollectWatchPaths(items, watched);
    CMultiMonitor pause(watched);
    m_newPaths.clear();
    bool result = true;
    if (items.size() > 1) {
        QString path = ProposedPath(items.first());
        if (!AskSavePath(path, this))
            return false;
        if (theApp.DocType() == CXIMAGE_FORMAT_TIF && theApp.GetSaveMultiple()) {
            WaitCursor wait;
            if (!SaveListAsMultiPageTiff(path, items)) {
                ShowSaveFailures({{path, QString()}}, this);
                return false;
            }
            m_newPaths.append(path);
        } else {
            {
                WaitCursor wait;
                items.first()->GetFullImage();
                if (!SaveItemPicture(items.first(), path, true))
                    return false;
            }
            m_newPaths.append(path);
            theApp.WriteLastFolder(true, _GetPathName(path));
            for (qsizetype next = 1; next < items.size() && result; ++next)
                result = SaveItem(items[next], nullptr);
        }
    } else {
        result = SaveItem(items.first(), nullptr);
    }
    SelectSavedFiles(m_newPaths);
    m_newPaths.clear();
    return result;
}

bool CShellListCtrl::SaveItem(CItemFile* item, const QString* target) {
    const int format = GetItemImageType(item);
    if (format == 0)
        return false;
    bool refresh = true;
    QString path = target ? *target : QString();
    if (path.isEmpty() || !IsWritableImageFormat(format)) {
        refresh = false;
        if (path.isEmpty())
            path = ProposedPath(item);
        if (theApp.DocType() == 0)
            theApp.SetDocType(format);
        if (!AskSavePath(path, this))
            return false;
    }
    bool saved;
    {
        WaitCursor wait;
        saved = SaveItemPicture(item, path, refresh);
    }
    if (!saved)
        return false;
    m_newPaths.append(path);
    theApp.WriteLastFolder(true, _GetPathName(path));
    return true;
}

bool CShellListCtrl::SaveItemPicture(CItemFile* item, const QString& path, bool refresh) {
    // The item's picture with its edits, also when only a reduced copy of it is shown; one that
    // cannot be written keeps them, and the user is told why.
    QString error;
    const bool saved = SaveEditedItem(item, path, &error);
    if (!saved)
        ShowSaveFailures({{path, error}}, this);
    else if (refresh)
        OnItemSaved(item);
    return saved;
}

void CShellListCtrl::OnItemSaved(CItemFile* item) {
    item->ClearEditHistory();
    item->SetCommand(nullptr);
    item->FreeBackupImage();
    const int position = item->GetPosition();
    OnItemUpdated(position);
    // A reduced copy shown in a cell would record its own size: only a full one gives the facts.
    if (item->IsCurrentImageFullSize())
        item->SetImageInfoFromImage(item->GetCurrentImage());
    item->RefreshFileStatus();
    if (position >= 0 && GetFocusedSelectedPosition() == position)
        NotifyTaskPane();
    const QList<int> selected = GetSelectedPositions();
    if (selected.size() == 1 && selected.first() == position)
        if (CWorkView* view = GetTabActiveView())
            PostMessage(view, UM_SYNC_IMAGE_WINDOW, 0, 0);
}

bool CShellListCtrl::CollectWatchPaths(const QList<CItemFile*>& items, QStringList& paths) {
    if (items.isEmpty())
        return !paths.isEmpty();
    const int kind = m_pSource ? m_pSource->GetKind() : 0;
    if (kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder) {
        const QString folder = GetFolderPath();
        if (!folder.isEmpty())
            paths.append(folder);
    } else {
        // A virtual folder's items live in many folders.
        for (CItemFile* item : items) {
            const QString folder = item->GetFolder();
            if (!folder.isEmpty() && !paths.contains(folder))
                paths.append(folder);
        }
    }
    return !paths.isEmpty();
}

LRESULT CShellListCtrl::OnSaveAskFileName(QString* path) {
    return path && AskSavePath(*path, this) ? 1 : 0;
}

LRESULT CShellListCtrl::OnSaveDone(QStringList* paths) {
    const std::unique_ptr<QStringList> owned(paths);
    if (paths)
        SelectSavedFiles(*paths);
    return 1;
}

void CShellListCtrl::SelectSavedFiles(const QStringList& paths) {
    // Of the files written, those in the list's folder are found or made and end selected.
    if (!paths.isEmpty())
        SelectNewItems(paths);
}
