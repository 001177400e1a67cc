// Renaming the list's items: one in its cell (the label editor), or a batch whose new names the
// rename panel worked out. The names are checked first, the folder watchers of the folders
// concerned are paused while the entries move, and the catalogue learns every new name.
#include <QFileInfo>
#include <climits>
#include <sys/stat.h>

#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CollectItemFolders.h"
#include "Quorbel/catalogue/RenameJournal.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"

namespace {

QString JoinName(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void ShowRenameError(const char* key) {
    QBClamMsgBox(GetLangText(QString::fromLatin1(key), QStringLiteral("ERR")));
}

// The name check both renames share; false (after its message) for a name no file may take in
// folder: the file system takes names of at most NAME_MAX bytes and paths below PATH_MAX.
bool IsAcceptableName(const QString& name, const QString& folder) {
    if (_IsEmptyFileName(name)) {
        ShowRenameError("ID_RENAME_EMTPYNAME");
        return false;
    }
    if (!_IsValidFileName(name)) {
        ShowRenameError("ID_RENAME_CHAR");
        return false;
    }
    const qsizetype bytes = EncodePath(name).size();
    if (bytes > NAME_MAX) {
        QBClamMsgBox(GetLangText(QStringLiteral("ID_RENAME_LONG"), QStringLiteral("ERR"),
                                 QStringLiteral("A file name may have at most %1 bytes; this one has %2."))
                         .arg(NAME_MAX)
                         .arg(bytes));
        return false;
    }
    if (EncodePath(JoinName(folder, name)).size() >= PATH_MAX) {
        QBClamMsgBox(GetLangText(QStringLiteral("ID_RENAME_LONGPATH"), QStringLiteral("ERR"),
                                 QStringLiteral("With this name the path would be longer than the %1 bytes "
                                                "the system allows."))
                         .arg(PATH_MAX - 1));
        return false;
    }
    return true;
}

bool Lstat(const QString& path, struct stat& info) {
    return ::lstat(EncodePath(path).constData(), &info) == 0;
}

bool Exists(const QString& path) {
    struct stat info {};
    return Lstat(path, info);
}

} // namespace

void CShellListCtrl::RenameSelected() {
    WaitCursor wait;
    const QList<int> selected = GetSelectedPositions();
    if (GetSelectedFileCount() == 1 && !selected.isEmpty()) {
        EditLabel(selected.first());
        return;
    }
    GetAppServices()->ShowTaskPane();
}

bool CShellListCtrl::CanRename() const {
    const QList<int> selected = GetSelectedPositions();
    CItemFile* item = selected.isEmpty() ? nullptr : GetItemAt(selected.first());
    ShellLocation* location = item ? item->CreatePidl() : nullptr;
    if (!location || !location->parentFolder)
        return false;
    const quint32 wanted = SFGAO_CANRENAME | SFGAO_FILESYSTEM;
    return (location->parentFolder->GetAttributesOf(location->relative, wanted) & wanted) == wanted;
}

bool CShellListCtrl::RenameItem(int position, const QString& typedName) {
    CItemFile* item = GetItemAt(position);
    if (!item)
        return false;
    const QString name = typedName.trimmed();
    if (!IsAcceptableName(name, item->GetFolder()))
        return false;
    const QString newPath = JoinName(item->GetFolder(), name);
    if (newPath == item->GetPath())
        return false;
    OtherListsPause pause(this, {item->GetFolder()});
    CDBManager2* catalogue = CDBManager2::GetInstance();
    catalogue->AssignFolderIds(item);
    if (!RenameItemFile(item, newPath))
        return false;
    OnItemUpdated(position);
    emit entriesChanged();
    NotifyTaskPane();
    // The folder tree shows the folder's old name until it reads the parent again.
    if (item->IsFolder())
        NotifyFolderTree();
    catalogue->RenameFileItem(item);
    catalogue->RenameFolderItem(item);
    return true;
}

bool CShellListCtrl::RenameItemFile(CItemFile* item, const QString& newPath) {
    if (!item)
        return false;
    // Linux keeps "a.jpg" and "A.JPG" side by side, so the only name that may be taken is the
    // item's own entry (a change of case on a volume that folds it).
    if (Exists(newPath) && !IsSameEntry(newPath, item->GetPath())) {
        ShowRenameError("ID_RENAME_EXIST");
        return false;
    }
    return item->Rename(QFileInfo(newPath).fileName()) != 0;
}

bool CShellListCtrl::RenameItems(const QList<CItemFile*>& items, const QStringList& names) {
    if (items.size() != names.size())
        return false;
    // Every name is checked before any file moves: a batch is renamed whole or not at all.
    QStringList trimmed;
    for (qsizetype i = 0; i < items.size(); ++i) {
        trimmed.append(names[i].trimmed());
        if (items[i] && !IsAcceptableName(trimmed.last(), items[i]->GetFolder()))
            return false;
    }
    QStringList folders;
    const int kind = m_pSource ? m_pSource->GetKind() : 0;
    if (kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder)
        folders.append(m_pSource->GetFolderPath());
    else
        CollectItemFolders(items, folders);
    OtherListsPause pause(this, folders);

    RenameJournal journal(GetAppServices()->SettingsFolder());
    QList<CItemFile*> changed;
    RenameFailure failure;
    const bool renamed = journal.Apply(items, trimmed, CDBManager2::GetInstance(), changed, failure);
    bool folderRenamed = false;
    for (CItemFile* item : changed) {
        folderRenamed = folderRenamed || item->IsFolder();
        if (QObject* owner = item->GetOwner())
            PostMessage(owner, UM_ITEM_UPDATED, WPARAM(item->GetPosition()), 0);
    }
    if (folderRenamed)
        NotifyFolderTree();
    if (!changed.isEmpty())
        emit entriesChanged();
    if (!renamed && !failure.reason.isEmpty())
        QBClamMsgBox(GetLangText(QStringLiteral("ID_RENAME_BATCH_FAILED"), QStringLiteral("ERR"),
                                 QStringLiteral("No file was renamed: %1\n%2"))
                         .arg(DisplayPath(failure.path), failure.reason));
    return renamed;
}
