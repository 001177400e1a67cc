// The folder tree's file transfer: files and folders dropped or pasted on a node are linked,
// trashed, or copied or moved into its folder file by file through the file operation, every name
// conflict settled with the user in one conflict dialog per drop.
//
// Nothing is lost: a file that fails stays at its source, and a folder emptied by a move goes
// only when not a single entry is left anywhere in it (hidden files count, and stay).
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/FileConflicts.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

bool Lstat(const QString& path, struct stat& info) {
    return ::lstat(EncodePath(path).constData(), &info) == 0;
}

// A real folder, never a link to one: a link is transferred as the entry it is.
bool IsRealFolder(const QString& path) {
    struct stat info {};
    return Lstat(path, info) && S_ISDIR(info.st_mode);
}

bool Exists(const QString& path) {
    return !SafeFile::IsFree(path);
}

QString ParentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// folder itself or a folder inside it, by the real paths.
bool IsInsideTree(const QString& path, const QString& folder) {
    const QString real = CanonicalPath(path);
    const QString root = CanonicalPath(folder);
    return !real.isEmpty() && !root.isEmpty() && (real == root || real.startsWith(Join(root, QString())));
}

// Whether anything but folders is left in the tree: files, links, hidden entries.
bool HoldsAnyEntry(const QString& folder) {
    QStringList names;
    if (!ReadFolderNames(folder, names))
        return true;
    for (const QString& name : names) {
        const QString path = Join(folder, name);
        if (!IsRealFolder(path) || HoldsAnyEntry(path))
            return true;
    }
    return false;
}

// The empty folders of a moved tree, deepest first; rmdir never takes a folder that holds anything.
void RemoveEmptiedTree(const QString& folder) {
    if (HoldsAnyEntry(folder))
        return;
    QStringList folders{folder};
    CShellTreeCtrl::ListSubFolders(folder, folders);
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        ::rmdir(EncodePath(*it).constData());
}

// The catalogue learns of the files copied or moved (their rows go along) to the destinations.
void RegisterCopies(const QStringList& sources, const QStringList& destinations, int effect) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    if (!catalogue || sources.isEmpty())
        return;
    if (effect == kDropEffectMove)
        catalogue->MoveItems(sources, destinations, nullptr);
    else
        catalogue->AddItems(sources, destinations, nullptr);
}

bool ReportNoMemory() {
    QBStopMsgBox(GetLangText(QStringLiteral("ID_MEMORY_ALLOC"), QStringLiteral("ERR"),
                             QStringLiteral("There is not enough memory for the file operation.")));
    return false;
}

} // namespace

void CShellTreeCtrl::ListSubFolders(const QString& folder, QStringList& out) {
    MakeAllSubFolderToList(folder, out, 0);
}

void CShellTreeCtrl::ListFiles(const QString& folder, QStringList& out, bool recurse, bool fullPath) {
    QStringList files;
    MakeAllFileToList(folder, files, recurse, 0, fullPath);
    for (const QString& file : files)
        if (!file.isEmpty() && EncodePath(file.section(QLatin1Char('/'), -1)).size() <= 255)
            out << file;
}

bool CShellTreeCtrl::DuplicateInPlace(const QString& source, QString& newPath) {
    newPath.clear();
    if (!g_oShellHelper.InitFileOperation(1) || !g_oShellHelper.PrepareFileOperation(source))
        return ReportNoMemory();
    const int result =
        g_oShellHelper.DoFileOperation(ParentOf(source), FO_COPY, parentWidget(), false, true, false);
    const bool named = g_oShellHelper.GetOperatedTarget(0, newPath);
    g_oShellHelper.EndFileOperation();
    if (result == 0 && named)
        return true;
    newPath.clear();
    return false;
}

bool CShellTreeCtrl::MoveOrCopyFile(const QString& source, const QString& destination, int effect,
                                    bool replace) {
    if (!g_oShellHelper.InitFileOperation(1) || !g_oShellHelper.PrepareFileOperation(source))
        return ReportNoMemory();
    // Only a replace the user chose overwrites; anything that appeared since is asked about.
    const int result = g_oShellHelper.DoFileOperation(
        destination, effect == kDropEffectMove ? FO_MOVE : FO_COPY, parentWidget(), false, false, !replace);
    g_oShellHelper.EndFileOperation();
    return result == 0 && Exists(destination);
}

bool CShellTreeCtrl::TransferFile(CFileReplaceDlg& dialog, QString& newPath, const QString& target,
                                  const QString& source, int effect) {
    newPath.clear();
    if (IsSameFolderPath(ParentOf(source), target)) {
        // A file moved onto its own folder stays where it is.
        if (effect == kDropEffectMove)
            return true;
        return DuplicateInPlace(source, newPath);
    }
    QString destination = Join(target, _GetNoPathName(source));
    if (!CheckTargetLength(destination))
        return false;
    bool replace = false;
    if (Exists(destination)) {
        switch (SettleFileConflict(dialog, source, destination, replace)) {
        case ConflictOutcome::Proceed:
            break;
        case ConflictOutcome::Skip:
            return true;
        case ConflictOutcome::Failed:
            dialog.m_nChoice = kChoiceCancel;
            return false;
        case ConflictOutcome::Cancel:
            return false;
        }
    }
    if (!MoveOrCopyFile(source, destination, effect, replace))
        return false;
    newPath = destination;
    return true;
}

bool CShellTreeCtrl::TransferFolder(QString& newPath, const QString& target, const QString& source,
                                    int effect, CFileReplaceDlg& dialog) {
    newPath.clear();
    const QString parent = ParentOf(source);
    QStringList sources;
    QStringList destinations;
    if (IsSameFolderPath(parent, target)) {
        if (effect == kDropEffectMove || !DuplicateInPlace(source, newPath))
            return false;
        // The copy's files keep their catalogue data, found by their place in the tree.
        QStringList files;
        ListFiles(source, files, true, true);
        for (const QString& file : files) {
            sources << file;
            destinations << newPath + file.mid(source.size());
        }
        RegisterCopies(sources, destinations, kDropEffectCopy);
        return true;
    }
    if (IsInsideTree(target, source))
        return false;
    const QString destinationFolder = Join(target, _GetNoPathName(source));
    const qsizetype cut = parent == QLatin1String("/") ? 1 : parent.size() + 1;
    QStringList folders{source};
    ListSubFolders(source, folders);
    bool anyDone = false;
    for (const QString& folder : folders) {
        const QString into = Join(target, folder.mid(cut));
        if (!IsFolder(into) && !CreatePath(into)) {
            RegisterCopies(sources, destinations, effect);
            return false;
        }
        QStringList files;
        ListFiles(folder, files, false, true);
        for (const QString& file : files) {
            QString destination = Join(target, file.mid(cut));
            if (!CheckTargetLength(destination))
                continue;
            bool replace = false;
            if (Exists(destination)) {
                const ConflictOutcome outcome =
                    SettleFileConflict(dialog, file, destination, replace, ConflictOptions{true, {}});
                if (outcome == ConflictOutcome::Skip)
                    continue;
                if (outcome != ConflictOutcome::Proceed) {
                    dialog.m_nChoice = kChoiceCancel;
                    RegisterCopies(sources, destinations, effect);
                    return anyDone;
                }
            }
            if (!MoveOrCopyFile(file, destination, effect, replace)) {
                RegisterCopies(sources, destinations, effect);
                return false;
            }
            sources << file;
            destinations << destination;
            anyDone = true;
        }
    }
    newPath = destinationFolder;
    RegisterCopies(sources, destinations, effect);
    return true;
}

bool CShellTreeCtrl::DropFiles(CShellTreeItem* node, const QStringList& files, int effect) {
    if (!node || !node->Record() || files.isEmpty())
        return false;
    const QString target = NodeFolderPath(node);
    if (target.isEmpty())
        return false;
    WaitCursor wait;
    if (effect != kDropEffectMove && effect != kDropEffectLink)
        effect = kDropEffectCopy;

    if (effect == kDropEffectLink) {
        for (const QString& file : files)
            CShellHelper::CreateShortcut(QDir::cleanPath(file), target, nullptr, nullptr);
        return true;
    }
    if (IsTrashNode(node)) {
        if (!g_oShellHelper.InitFileOperation(UINT(files.size())))
            return ReportNoMemory();
        for (const QString& file : files)
            g_oShellHelper.PrepareFileOperation(QDir::cleanPath(file));
        const int result =
            g_oShellHelper.DoFileOperation(QString(), FO_DELETE, parentWidget(), true, false, true);
        g_oShellHelper.EndFileOperation();
        if (result != 0)
            return false;
        if (effect == kDropEffectMove)
            SelectAfterMove();
        return true;
    }

    QStringList sources;
    QStringList destinations;
    QStringList movedFolders;
    bool anyDone = false;
    // A folder dropped on itself or on a folder inside it refuses the whole drop, before anything
    // is transferred: files moved before it would otherwise lose their catalogue data.
    for (const QString& entry : files) {
        const QString source = QDir::cleanPath(entry);
        if (IsRealFolder(source) && (IsSameFolderPath(source, target) || IsInsideTree(target, source)))
            return false;
    }
    {
        CFileReplaceDlg dialog(this);
        for (const QString& entry : files) {
            const QString source = QDir::cleanPath(entry);
            QString newPath;
            bool done = false;
            if (IsRealFolder(source)) {
                done = TransferFolder(newPath, target, source, effect, dialog);
                if (done && effect == kDropEffectMove)
                    movedFolders << source;
            } else {
                done = TransferFile(dialog, newPath, target, source, effect);
                if (done && !newPath.isEmpty() && Exists(newPath)) {
                    sources << source;
                    destinations << newPath;
                }
            }
            anyDone = anyDone || done;
            if (dialog.m_nChoice == kChoiceCancel)
                break;
        }
    }
    RegisterCopies(sources, destinations, effect);
    if (effect == kDropEffectMove)
        SelectAfterMove();
    if (!anyDone)
        return true;
    RefreshNode(node);
    for (const QString& folder : movedFolders) {
        m_strMovedFolderPath = folder;
        CShellTreeItem* moved = FindItemByPath(folder);
        RemoveEmptiedTree(folder);
        if (moved && moved->parent())
            RefreshNode(static_cast<CShellTreeItem*>(moved->parent()));
    }
    return true;
}

void CShellTreeCtrl::SelectAfterMove() {
    if (!m_pMovedItem)
        return;
    for (QTreeWidgetItem* item = currentItem(); item; item = item->parent()) {
        if (item == m_pMovedItem) {
            if (QTreeWidgetItem* parent = m_pMovedItem->parent())
                setCurrentItem(parent);
            break;
        }
    }
    m_pMovedItem = nullptr;
}
