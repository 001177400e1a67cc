// Copy and move of the file list: pastes, drops and the send-to-folder panel, file by file with
// the conflict dialog, the copies registered with their sources' catalogue data. A file that
// fails is shown in one box asking Skip, Skip All or Cancel for the whole operation.
#include <QApplication>
#include <QDir>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/FileErrorBatch.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/OperationProgress.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/FileConflicts.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

// The callers use constData() of the returned temporary within the same call expression; a pointer
// kept longer would dangle.
QByteArray Native(const QString& path) {
    return EncodePath(path);
}

// Describes a link itself rather than what it points to. False covers every failure of lstat, not
// just a missing entry.
bool Lstat(const QString& path, struct stat& info) {
    return ::lstat(Native(path).constData(), &info) == 0;
}

bool Exists(const QString& path) {
    return !SafeFile::IsFree(path);
}

// A real folder, never a link to one.
bool IsRealFolder(const QString& path) {
    struct stat info {};
    return Lstat(path, info) && S_ISDIR(info.st_mode);
}

// Callers cut path prefixes by length, which works only without trailing slashes or doubled
// separators, so paths go through here first.
QString Clean(const QString& path) {
    return QDir::cleanPath(path);
}

QString ParentOf(const QString& path) {
    const QString clean = Clean(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a"; "/a", "/" and a bare name all give "/".
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

// The root already ends in a slash, so "/" and "a" give "/a" and not "//a".
QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The root and the mount points, which are never copied or moved as entries.
bool IsDriveRoot(const QString& path) {
    const QString clean = Clean(path);
    if (clean == QLatin1String("/"))
        return true;
    struct stat self {};
    struct stat parent {};
    // A folder on another device than its parent is a mount point. A link to one doesn't count, as
    // lstat sees only the link.
    return Lstat(clean, self) && S_ISDIR(self.st_mode) && Lstat(ParentOf(clean), parent) &&
           self.st_dev != parent.st_dev;
}

// folder itself or a folder inside it, by the real paths.
bool IsInsideTree(const QString& path, const QString& folder) {
    const QString real = CanonicalPath(path);
    const QString root = CanonicalPath(folder);
    // If either path can't be resolved, the answer is no.
    if (real.isEmpty() || root.isEmpty())
        return false;
    // The slash added to the root keeps "/a/bc" from counting as inside "/a/b".
    return real == root || real.startsWith(Join(root, QString()));
}

// The real sub-folders of folder at every depth, depth first, hidden ones included; links are
// never entered.
void SubFolders(const QString& folder, QStringList& out) {
    QStringList names;
    ReadFolderNames(folder, names);
    for (const QString& name : names) {
        const QString path = Join(folder, name);
        if (!IsRealFolder(path))
            continue;
        // Each folder is added before its own sub-folders. Creating targets in list order and
        // removing empty folders in reverse order both depend on this.
        out << path;
        SubFolders(path, out);
    }
}

// The entries of folder that are no real folders (files and links), hidden ones included, so that
// a moved tree leaves nothing behind.
QStringList FilesOf(const QString& folder) {
    QStringList files;
    QStringList names;
    ReadFolderNames(folder, names);
    for (const QString& name : names) {
        const QString path = Join(folder, name);
        if (!IsRealFolder(path))
            files << path;
    }
    return files;
}

// After a folder move: the folders of the source tree that are empty now go, deepest first. A
// folder that still holds anything (a skipped file, hidden or not) stays with it.
void RemoveEmptyFolders(const QString& folder) {
    QStringList folders{folder};
    SubFolders(folder, folders);
    // For /a, /a/b and /a/b/c the order is c, b, a. rmdir refuses a folder that isn't empty, and
    // ignoring that result is what keeps folders with skipped files.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        ::rmdir(Native(*it).constData());
}

// The progress of the operation running (one at a time, on the user-interface thread).
OperationProgress* g_progress = nullptr;

// Lets CopyMoveFolderInto run on its own or inside a larger operation. The outermost scope creates
// the progress and publishes it in g_progress; a nested one reuses it, so the totals add up in one
// place and only the creator clears the pointer.
class ProgressScope {
public:
    ProgressScope(QWidget* owner, bool move) {
        if (!g_progress) {
            m_own.emplace(owner, move ? QStringLiteral("Moving") : QStringLiteral("Copying"));
            g_progress = &*m_own;
        }
    }
    ~ProgressScope() {
        // This runs before m_own is destroyed, so g_progress doesn't outlive the object it points
        // to.
        if (m_own)
            g_progress = nullptr;
    }
    OperationProgress& Get() { return *g_progress; }

private:
    // Empty in a nested scope, which marks the progress as belonging to someone else.
    std::optional<OperationProgress> m_own;
};

} // namespace

// Runs one file through the shared helper as an operation of its own: initialise, prepare the
// source, execute, end. The source must be prepared before the target is given.
bool CShellListCtrl::TransferFile(const QString& source, const QString& target, bool move, bool replace) {
    if (!g_oShellHelper.InitFileOperation(1) || !g_oShellHelper.PrepareFileOperation(source)) {
        QBStopMsgBox(GetLangText(QStringLiteral("ID_MEMORY_ALLOC"), QStringLiteral("ERR"),
                                 QStringLiteral("There is not enough memory for the file operation.")));
        return false;
    }
    // Only a replace the user chose may overwrite; anything that appeared at the target since it
    // was checked is asked about.
    const int result = g_oShellHelper.DoFileOperation(target, move ? FO_MOVE : FO_COPY, parentWidget(), false,
                                                      false, !replace);
    g_oShellHelper.EndFileOperation();
    // A zero result alone isn't enough; the target must also be there before callers record the
    // file as transferred.
    return result == 0 && Exists(target);
}

// Copies an entry into its own folder. The target passed on is the parent folder, so the helper
// settles the copy's name, which is read back before the operation ends.
bool CShellListCtrl::DuplicateInPlace(const QString& source, QString& target) {
    if (!g_oShellHelper.InitFileOperation(1) || !g_oShellHelper.PrepareFileOperation(source)) {
        QBStopMsgBox(GetLangText(QStringLiteral("ID_MEMORY_ALLOC"), QStringLiteral("ERR"),
                                 QStringLiteral("There is not enough memory for the file operation.")));
        return false;
    }
    const int result =
        g_oShellHelper.DoFileOperation(ParentOf(source), FO_COPY, parentWidget(), false, true, false);
    const bool named = g_oShellHelper.GetOperatedTarget(0, target);
    g_oShellHelper.EndFileOperation();
    if (result != 0 || !named) {
        // Callers take an empty target as "nothing was made".
        target.clear();
        return false;
    }
    return true;
}

bool CShellListCtrl::RenameExistingFile(const QString& existing, const QString& newPath) {
    // In the list's own folder the item renames it, so that its catalogue entry and the list
    // follow; the exact name only, never a namesake of another case.
    if (m_pSource && IsSameFolderPath(ParentOf(existing), m_strPath)) {
        // The lookup can return an entry whose name differs only in case, hence the exact
        // comparison before renaming through it.
        CItemFile* item = m_pSource->FindItemByName(_GetNoPathName(existing));
        if (item && item->GetFileName() == _GetNoPathName(existing)) {
            // Cleared so that a value found after a failed Rename comes from that call; if it left
            // none, EIO stands in and the caller still has an error to report.
            errno = 0;
            if (item->Rename(_GetNoPathName(newPath)))
                return true;
            if (errno == 0)
                errno = EIO;
            return false;
        }
    }
    return SafeFile::Rename(existing, newPath, SafeFile::Place::NoReplace);
}

// Returns true only if the file was transferred, with its final path in target. To stop the whole
// batch it sets the dialog's choice to cancel, which the callers' loops test after each entry.
bool CShellListCtrl::CopyMoveFileInto(CFileReplaceDlg& dialog, const QString& destination,
                                      const QString& source, QString& target, bool move) {
    WaitCursor wait;
    target.clear();
    const QString folder = Clean(destination);
    // Moving a file into the folder it is already in does nothing and returns false; copying it
    // there makes a duplicate.
    if (IsSameFolderPath(ParentOf(source), folder))
        return !move && DuplicateInPlace(Clean(source), target);
    QString path = Join(folder, _GetNoPathName(Clean(source)));
    if (!CheckTargetLength(path))
        return false;
    // Stays false unless the conflict is settled in favour of replacing, and TransferFile then
    // asks about a target that turns up later.
    bool replace = false;
    if (Exists(path)) {
        ConflictOptions options;
        options.renameExisting = [this](const QString& existing, const QString& newPath) {
            return RenameExistingFile(existing, newPath);
        };
        switch (SettleFileConflict(dialog, source, path, replace, options)) {
        case ConflictOutcome::Proceed:
            break;
        case ConflictOutcome::Failed:
            // Separates a real failure from a cancel: both stop the batch, but CopyMoveItemsTo
            // returns false only for this flag.
            m_bCopyFailed = true;
            dialog.m_nChoice = kChoiceCancel;
            return false;
        // Other outcomes just leave this file out; whether the batch goes on depends on the choice
        // the dialog holds.
        default:
            return false;
        }
    }
    if (!TransferFile(source, path, move, replace))
        return false;
    target = path;
    // A cancel noticed here comes after the file has arrived, so the function still returns true
    // and the file gets registered.
    if (g_progress && !g_progress->Step(path))
        dialog.m_nChoice = kChoiceCancel;
    return true;
}

// Transfers a tree file by file, merging into an existing folder of the same name. It registers
// its files itself, and on a move it leaves the emptied source folders for the caller to remove.
// target is filled only when the run reaches its end, though files skipped on the way don't
// prevent that.
bool CShellListCtrl::CopyMoveFolderInto(CFileReplaceDlg& dialog, QString& target, const QString& destination,
                                        const QString& source, bool move) {
    WaitCursor wait;
    target.clear();
    const QString from = Clean(source);
    const QString into = Clean(destination);
    const QString parent = ParentOf(from);
    QStringList sources;
    QStringList targets;
    if (IsSameFolderPath(parent, into)) {
        // A folder can't be moved to where it already is, while copying it there duplicates the
        // whole tree in one operation.
        if (move || !DuplicateInPlace(from, target))
            return false;
        // The copy's files keep their catalogue data, found by their place in the tree.
        QStringList folders{from};
        SubFolders(from, folders);
        for (const QString& folder : folders) {
            for (const QString& file : FilesOf(folder)) {
                sources << file;
                // With from "/p/a" and target "/p/b", the file "/p/a/x/f" pairs with "/p/b/x/f".
                targets << target + file.mid(from.size());
            }
        }
        RegisterCopies(sources, targets, false);
        return true;
    }
    // A folder never goes into itself: a copy would copy its own copy, a move would push the
    // user's files a level down.
    if (IsInsideTree(into, from))
        return false;

    ProgressScope progress(this, move);
    // Folders and files are listed in full before the first transfer, so moving files out doesn't
    // disturb the walk and the progress total is known from the start.
    QStringList folders{from};
    SubFolders(from, folders);
    QList<QStringList> files;
    for (const QString& folder : folders) {
        files << FilesOf(folder);
        progress.Get().AddTotal(int(files.last().size()));
    }
    bool completed = true;
    for (int i = 0; i < folders.size() && completed; ++i) {
        // For "/p/a/x" from parent "/p" into "/t" the rest is "/a/x", giving "/t/a/x". Under the
        // root nothing is cut, because the parent's single character is the slash the result
        // needs.
        const QString targetFolder = into + folders[i].mid(parent == QLatin1String("/") ? 0 : parent.size());
        // An existing target folder is reused. Parents come earlier in the list, so they are in
        // place before their sub-folders.
        if (!IsFolder(targetFolder) && !CreatePath(targetFolder)) {
            completed = false;
            break;
        }
        for (const QString& file : files[i]) {
            QString path = Join(targetFolder, _GetNoPathName(file));
            // A file that fails is skipped unless the user cancels the whole operation.
            if (!CheckTargetLength(path)) {
                if (!FileErrorBatch::Cancelled())
                    continue;
                dialog.m_nChoice = kChoiceCancel;
                completed = false;
                break;
            }
            // Declared per file, so permission to replace one doesn't carry over to the next.
            bool replace = false;
            if (Exists(path)) {
                // No rename callback is passed here, unlike for a single file in CopyMoveFileInto.
                const ConflictOutcome outcome =
                    SettleFileConflict(dialog, file, path, replace, ConflictOptions{true, {}});
                if (outcome == ConflictOutcome::Skip && !FileErrorBatch::Cancelled())
                    continue;
                // Reached by a failure, by a cancel, and by a skip after the error box was
                // cancelled; only the first sets m_bCopyFailed.
                if (outcome != ConflictOutcome::Proceed) {
                    m_bCopyFailed = outcome == ConflictOutcome::Failed;
                    dialog.m_nChoice = kChoiceCancel;
                    completed = false;
                    break;
                }
            }
            if (!TransferFile(file, path, move, replace)) {
                if (!FileErrorBatch::Cancelled())
                    continue;
                dialog.m_nChoice = kChoiceCancel;
                completed = false;
                break;
            }
            // Recorded before the progress is asked, so a cancel there doesn't lose the file just
            // transferred.
            sources << file;
            targets << path;
            if (!progress.Get().Step(path)) {
                dialog.m_nChoice = kChoiceCancel;
                completed = false;
                break;
            }
        }
    }
    // Runs after an early stop too: files already transferred keep their catalogue data.
    RegisterCopies(sources, targets, move);
    if (completed)
        target = into + from.mid(parent == QLatin1String("/") ? 0 : parent.size());
    return completed;
}

// Recreates only the folders of source, without files, under a free name in destination. newFolder
// is set last, so it stays empty if any step fails.
bool CShellListCtrl::CopyFolderStructure(const QString& destination, const QString& source,
                                         QString& newFolder) {
    newFolder.clear();
    const QString from = Clean(source);
    const QString folder = FreeFolderName(Clean(destination), _GetNoPathName(from));
    // mkdir comes last in the condition, so nothing is created when no free name was found or the
    // destination lies inside the source.
    if (folder.isEmpty() || IsInsideTree(Clean(destination), from) ||
        ::mkdir(Native(folder).constData(), 0777) != 0)
        return false;
    QStringList subFolders;
    SubFolders(from, subFolders);
    for (const QString& sub : subFolders) {
        if (!CreatePath(folder + sub.mid(from.size())))
            return false;
    }
    newFolder = folder;
    return true;
}

// The two lists run in parallel: targets[i] is the new place of sources[i].
void CShellListCtrl::RegisterCopies(const QStringList& sources, const QStringList& targets, bool move) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    if (!catalogue || sources.isEmpty())
        return;
    // The catalogue may add the copies to the list's source, which the thumbnail pass reads.
    StopThumbnails();
    // Null when the list shows another kind of source; the catalogue is still updated then.
    auto* viewed = dynamic_cast<CItemFolderSQL*>(m_pSource);
    if (move)
        catalogue->MoveItems(sources, targets, viewed);
    else
        catalogue->AddItems(sources, targets, viewed);
}

// Only entries directly in the list's folder can be selected, so other targets are dropped first.
void CShellListCtrl::SelectNewItems(const QStringList& targets) {
    QStringList here;
    for (const QString& path : targets) {
        if (IsSameFolderPath(ParentOf(path), m_strPath))
            here << path;
    }
    StopThumbnails();
    QList<CItemFile*> items;
    ItemsFromPaths(here, items);
    ResetItemCountAndSelect(items, true, false);
}

// Common path of a paste or drop. True means the operation was started, not that every file
// arrived; what arrived is in m_pastedSources and m_pastedTargets, which are reset only after the
// arguments pass the check.
bool CShellListCtrl::TransferFilesInto(const QStringList& files, const QString& destination, bool move) {
    WaitCursor wait;
    if (files.isEmpty() || destination.isEmpty() || !IsRealFolder(destination))
        return false;
    m_pastedSources.clear();
    m_pastedTargets.clear();
    m_bCopyFailed = false;
    // One dialog serves all entries, so a choice it holds carries over from one to the next.
    CFileReplaceDlg dialog(this);
    CMonitor guard(this);
    ProgressScope progress(this, move);
    progress.Get().AddTotal(int(files.size()));
    // A single plain file is no batch; several entries or one folder are.
    FileErrorBatch errors(files.size() > 1 || IsRealFolder(Clean(files.first())));
    QStringList fileSources;
    QStringList fileTargets;
    for (const QString& entry : files) {
        const QString path = Clean(entry);
        if (IsDriveRoot(path))
            continue;
        QString target;
        const bool folder = IsRealFolder(path);
        const bool done = folder ? CopyMoveFolderInto(dialog, target, destination, path, move)
                                 : CopyMoveFileInto(dialog, destination, path, target, move);
        if (done && Exists(target)) {
            m_pastedSources << path;
            m_pastedTargets << target;
            // A folder's files were registered by CopyMoveFolderInto, so only single files are
            // collected for the call after the loop.
            if (!folder) {
                fileSources << path;
                fileTargets << target;
            }
        }
        // Files are moved one at a time, which leaves the source's folders standing; those now
        // empty go here, even if the user cancelled partway.
        if (folder && move && Exists(path))
            RemoveEmptyFolders(path);
        if (dialog.m_nChoice == kChoiceCancel || m_bCopyFailed || FileErrorBatch::Cancelled())
            break;
    }
    RegisterCopies(fileSources, fileTargets, move);
    return true;
}

bool CShellListCtrl::PasteDroppedFiles(const QStringList& files, bool move) {
    if (!TransferFilesInto(files, m_strPath, move))
        return false;
    SelectNewItems(m_pastedTargets);
    return true;
}

// With no neighbour, or one the list can't select, the image window is left closed instead of
// showing a moved picture.
void CShellListCtrl::ShowNeighbourAfterMove(CItemFile* neighbour) {
    CWorkView* view = GetWorkView();
    CImageWnd* window = view ? view->GetImageWnd() : nullptr;
    if (!window)
        return;
    if (neighbour && SelectMatchingItem(neighbour)) {
        window->ShowItem(neighbour);
        return;
    }
    window->CloseImage(false);
    window->update();
}

// Copies or moves the list's own items. Skipping or cancelling still returns true after the loop;
// false there means a conflict ended in failure.
bool CShellListCtrl::CopyMoveItemsTo(const QList<CItemFile*>& items, const QString& destination, bool move,
                                     int initialChoice) {
    if (items.isEmpty())
        return false;
    const QString into = Clean(destination);
    const bool ownFolder = !m_strPath.isEmpty() && IsSameFolderPath(into, m_strPath);
    // The items are already in that folder, so a move has nothing to do.
    if (ownFolder && move)
        return false;
    std::optional<CMonitor> guard;
    // Needed only when the listed folder itself changes: a move takes entries out of it, and a
    // copy into it adds some.
    if (move || ownFolder)
        guard.emplace(this);
    if (!_IsPathExist(into, true) || !IsFolder(into))
        return false;
    m_bCopyFailed = false;
    CFileReplaceDlg dialog(this);
    dialog.m_nChoice = initialChoice;
    ProgressScope progress(this, move);
    progress.Get().AddTotal(int(items.size()));
    FileErrorBatch errors(items.size() > 1 || items.first()->IsFolder());
    QStringList fileSources;
    QStringList fileTargets;
    QStringList targets;
    QList<CItemFile*> removed;
    for (CItemFile* item : items) {
        const QString path = Clean(item->GetPath());
        if (path.isEmpty() || IsDriveRoot(path))
            continue;
        QString target;
        const bool folder = IsRealFolder(path);
        const bool done = folder ? CopyMoveFolderInto(dialog, target, into, path, move)
                                 : CopyMoveFileInto(dialog, into, path, target, move);
        if (done && !folder) {
            fileSources << path;
            fileTargets << target;
        }
        if (done)
            targets << target;
        if (folder && move && Exists(path))
            RemoveEmptyFolders(path);
        // A folder leaves the list only once it is gone from disk; one that kept a skipped file
        // stays listed. For a single file the successful move is enough.
        if (move && (folder ? !Exists(path) : done))
            removed << item;
        if (dialog.m_nChoice == kChoiceCancel || m_bCopyFailed || FileErrorBatch::Cancelled())
            break;
    }
    // Comes before RemoveMovedItems, so the catalogue is told of the moves while the items are
    // still in the source.
    RegisterCopies(fileSources, fileTargets, move);

    if (move)
        RemoveMovedItems(removed);
    // Only a copy gets here with ownFolder set, as a move into the same folder returned earlier.
    if (ownFolder)
        SelectNewItems(targets);
    return !m_bCopyFailed;
}

void CShellListCtrl::RemoveMovedItems(const QList<CItemFile*>& removed) {
    if (removed.isEmpty() || !m_pSource)
        return;
    const bool imageMode = WorkViewMode() == 2;
    // Picked before the removal, while the current picture still has its position in the list.
    CItemFile* neighbour = imageMode ? GetNeighbourPicture() : nullptr;
    // A neighbour that was moved as well is about to be freed, so it must not be shown or
    // selected.
    if (neighbour && removed.contains(neighbour))
        neighbour = nullptr;
    if (imageMode) {
        // The image window gives up its picture before the item behind it is freed.
        if (CWorkView* view = GetWorkView())
            if (CImageWnd* window = view->GetImageWnd())
                window->CloseImage(false);
    }
    // The frame's film strip holds the list's items: it lets go of them before they are freed and
    // comes back on the neighbour shown next.
    const std::optional<QString> strip = ReleaseFilmstrip();
    // The thumbnail pass reads the source's items, so it has to stop before RemoveItems frees
    // them.
    StopThumbnails();
    m_pSource->RemoveItems(removed);
    ResetItemCountAndSelect({}, false, true);
    // Refilled only if there was a strip to release; without a neighbour it gets an empty name.
    if (strip)
        RefillFilmstrip(neighbour ? neighbour->GetFileName() : QString());
    if (imageMode)
        ShowNeighbourAfterMove(neighbour);
}
