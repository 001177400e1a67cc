/*
 * Carries out a move, copy, delete or rename request on the file system. Run checks the sources,
 * then hands over to Transfer, Delete or RenameOne. A transfer plans its targets before it changes
 * anything and takes the sources one by one through TransferOne, which recurses by way of Merge
 * when two folders meet and turns to CopyItem when a rename cannot do the work. False from a step
 * ends the current source: Fail records an error in m_result, while a cancel leaves the error at
 * 0. m_stopped ends the remaining transfer without an error.
 */
#include "platform/shell/FileOperation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/MessageBox.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

QByteArray Native(const QString& path) {
    return EncodePath(path);
}

// Describes a link itself, not what it points to, so links are moved, copied and deleted as links
// and a broken link still counts as existing.
bool Lstat(const QString& path, struct stat& info) {
    return ::lstat(Native(path).constData(), &info) == 0;
}

// Expects the result of Lstat; a link to a folder is then not a real folder, unlike in IsFolder,
// which follows links.
bool IsRealFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode);
}

// A folder or a link to one.
bool IsFolder(const QString& path) {
    struct stat info {};
    return ::stat(Native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The root already ends in a slash, so "/" and "a" give "/a" and not "//a".
QString Join(const QString& folder, const QString& name) {
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "/a/b" gives "/a". For "/a" the slash is at 0 and the part before it would be empty, so the root
// is returned.
QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The names in a folder, links and broken links included, in no particular order.
bool ListNames(const QString& folder, QStringList& names) {
    DIR* dir = ::opendir(Native(folder).constData());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = DecodePath(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    ::closedir(dir);
    return true;
}

// Bytes a copy of path has to write: the sizes of its regular files, links never followed.
qint64 BytesIn(const QString& path) {
    struct stat info {};
    if (!Lstat(path, info))
        return 0;
    if (S_ISREG(info.st_mode))
        return info.st_size;
    if (!S_ISDIR(info.st_mode))
        return 0;
    qint64 total = 0;
    QStringList names;
    // A folder that cannot be listed adds nothing: the total serves the progress window, and the
    // copy itself reports the error.
    ListNames(path, names);
    for (const QString& name : names)
        total += BytesIn(Join(path, name));
    return total;
}

// A free name for target: "stem (2).ext", "stem (3).ext" ... in target's folder. A dot at the
// start of a name does not begin an extension (".profile" gives ".profile (2)").
QString CollisionName(const QString& target, bool isFolder) {
    const QString folder = FolderOf(target);
    const QString name = NameOf(target);
    // The last dot counts: "a.tar.gz" gives "a.tar (2).gz". A folder has no extension, so "v1.2"
    // gives "v1.2 (2)". An empty result means that no number up to 9999 was free.
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int counter = 2; counter < 10000; ++counter) {
        const QString candidate = Join(folder, stem + QStringLiteral(" (%1)").arg(counter) + extension);
        if (SafeFile::IsFree(candidate))
            return candidate;
    }
    return QString();
}

bool IsAbsolute(const QString& path) {
    return path.startsWith(QLatin1Char('/'));
}

// The progress window, shown only when the work has already taken a while.
class Progress {
public:
    // The total is raised to at least 1 because Advance divides by it; a request of empty files or
    // links has 0 bytes.
    Progress(const FileOperationRequest& request, qint64 total)
        : m_request(request), m_total(qMax<qint64>(total, 1)) {
        m_clock.start();
    }

    // Counts done work; false once the user has cancelled.
    bool Advance(qint64 units, const QString& path) {
        m_done += units;
        // The clock is looked at only here, so the window can appear no earlier than the first
        // call after 700 ms; a long step without calls shows nothing.
        if (!m_dialog && m_clock.elapsed() > 700 && CanShow()) {
            m_dialog = std::make_unique<QProgressDialog>(m_request.owner);
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setRange(0, 1000);
            m_dialog->setWindowTitle(Title());
        }
        if (m_dialog) {
            if (!(m_request.flags & FOF_SIMPLEPROGRESS))
                m_dialog->setLabelText(NameOf(path));
            // Progress is scaled to the range 0 to 1000: 3 MB of 12 MB gives 250. The cap covers
            // sources that have grown since they were counted.
            m_dialog->setValue(int(qMin<qint64>(1000, m_done * 1000 / m_total)));
            // Once set, the flag stays set, so later calls to Advance keep returning false.
            if (m_dialog->wasCanceled())
                m_cancelled = true;
        }
        return !m_cancelled;
    }
    bool Cancelled() const { return m_cancelled; }

private:
    static bool CanShow() {
        // A widget needs a QApplication, not just a QCoreApplication, and may be created only in
        // the thread of that object. Elsewhere the work runs without a window and cannot be
        // cancelled through it.
        return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
               QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    QString Title() const {
        switch (m_request.operation) {
        case FO_MOVE:
            return QStringLiteral("Moving");
        case FO_COPY:
            return QStringLiteral("Copying");
        default:
            return QStringLiteral("Deleting");
        }
    }

    // Held by reference, so the request must outlive this object.
    const FileOperationRequest& m_request;
    qint64 m_total;
    qint64 m_done = 0;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};

class Operation {
public:
    explicit Operation(const FileOperationRequest& request) : m_request(request) {}

    // Meant for one call per object, since m_sources and m_result are filled as it goes.
    // m_progress is still null here after a rename, a refused request or a declined delete.
    FileOperationResult Run() {
        if (CheckSources()) {
            switch (m_request.operation) {
            case FO_MOVE:
            case FO_COPY:
                Transfer(m_request.operation == FO_MOVE);
                break;
            case FO_DELETE:
                Delete();
                break;
            case FO_RENAME:
                RenameOne();
                break;
            default:
                Fail(FOE_BAD_REQUEST, QString(), EINVAL);
            }
        }
        if (m_progress && m_progress->Cancelled())
            m_result.anyAborted = true;
        return m_result;
    }

private:
    // Skip leaves one item alone and goes on; Stop also ends the rest of the request.
    enum class Answer { Replace, Skip, Stop };

    bool Confirm() const { return !(m_request.flags & FOF_NOCONFIRMATION); }
    bool Undo() const { return m_request.flags & FOF_ALLOWUNDO; }

    // The default for systemError is read at the call, so errno must still be the one of the
    // failed step: callers that clean up first save it and pass it in. The false returned lets a
    // caller write "step || Fail(...)".
    bool Fail(int error, const QString& path, int systemError = errno) {
        m_result.error = error;
        m_result.systemError = systemError;
        m_result.failedPath = path;
        return false;
    }
    // After a source failed (or the user stopped it): whether the next source is to be worked on.
    bool GoOnAfterFailure() {
        // An error of 0 here means the user cancelled, so there is nothing to ask about. Without a
        // callback the first failure ends the request and stays in the result.
        if (m_result.error == 0 || !m_request.askToGoOn)
            return false;
        const bool goOn = m_request.askToGoOn(m_result);
        // The callback has been given the failure, so it is cleared whatever the answer;
        // afterwards anyAborted is what tells the caller that not everything was done.
        m_result.error = 0;
        m_result.systemError = 0;
        m_result.failedPath.clear();
        m_result.anyAborted = true;
        return goOn;
    }
    // A step stopped by the user's cancel is not an error.
    bool FailUnlessCancelled(int error, const QString& path) {
        if (m_progress && m_progress->Cancelled())
            return false;
        return Fail(error, path);
    }

    bool CheckSources() {
        if (m_request.sources.isEmpty())
            return Fail(FOE_BAD_REQUEST, QString(), EINVAL);
        for (const QString& given : m_request.sources) {
            // Cleaning drops a trailing slash, which NameOf relies on: "/a/b/" becomes "/a/b" and
            // gives "b", where the uncleaned path would give an empty name.
            const QString source = QDir::cleanPath(given);
            if (!IsAbsolute(source) || source == QLatin1String("/"))
                return Fail(FOE_BAD_REQUEST, given, EINVAL);
            struct stat info {};
            if (!Lstat(source, info))
                return Fail(FOE_SOURCE_MISSING, given);
            m_sources << source;
        }
        return true;
    }

    // Where each source goes; checks every target before anything is changed.
    bool PlanTargets(QStringList& targets) {
        const QString destination = QDir::cleanPath(m_request.destination);
        if (!IsAbsolute(destination))
            return Fail(FOE_BAD_REQUEST, m_request.destination, EINVAL);
        // An existing folder takes the sources under their own names. Otherwise a single source
        // may get destination as its new path: "/a/x.txt" to "/b/y.txt" works when "/b" is a
        // folder. Several sources need an existing folder.
        if (IsFolder(destination)) {
            for (const QString& source : m_sources)
                targets << Join(destination, NameOf(source));
        } else if (m_sources.size() == 1 && IsFolder(FolderOf(destination))) {
            targets << destination;
        } else {
            return Fail(FOE_DESTINATION_MISSING, m_request.destination, ENOENT);
        }
        for (int i = 0; i < m_sources.size(); ++i) {
            struct stat info {};
            // Links and plain files cannot contain their target, so only real folders are checked.
            if (!Lstat(m_sources[i], info) || !IsRealFolder(info))
                continue;
            const QString source = CanonicalPath(m_sources[i]);
            const QString folder = CanonicalPath(FolderOf(targets[i]));
            // A folder put into itself would be copied while it grows. The added slash keeps
            // siblings apart: "/a/b" may not go to "/a/b/c", but "/a/bc" is allowed. Canonical
            // paths also catch a destination that leads back inside through a link.
            if (folder == source || folder.startsWith(source + QLatin1Char('/')))
                return Fail(FOE_INTO_OWN_SUBTREE, m_sources[i], EINVAL);
        }
        return true;
    }

    void Transfer(bool move) {
        QStringList targets;
        if (!PlanTargets(targets))
            return;
        qint64 total = 0;
        for (const QString& source : m_sources)
            total += BytesIn(source);
        // TransferOne and CopyItem use m_progress without a null check, so it has to exist before
        // the first item. The total is in bytes, the unit in which they call Advance.
        m_progress = std::make_unique<Progress>(m_request, total);
        // One empty entry per source keeps targets in step with the sources; an entry stays empty
        // for a source that was skipped or failed.
        for (int i = 0; i < m_sources.size(); ++i)
            m_result.targets << QString();
        for (int i = 0; i < m_sources.size() && !m_stopped; ++i) {
            m_topTarget.clear();
            const bool done = TransferOne(m_sources[i], targets[i], move, true);
            // TransferOne may have changed m_topTarget to a collision name or cleared it on a
            // skip, so the planned target is not used here. The check on disk leaves out a target
            // that is not there in the end.
            if (done && !m_topTarget.isEmpty() && !SafeFile::IsFree(m_topTarget))
                m_result.targets[i] = m_topTarget;
            if (!done && !GoOnAfterFailure())
                return;
        }
    }

    Answer AskReplace(const QString& target) {
        if (!Confirm())
            return Answer::Replace;
        const QString text =
            QStringLiteral("\"%1\" already exists in this folder.\n\nDo you want to replace it?")
                .arg(DisplayPath(NameOf(target)));
        switch (ShowMessageBox(m_request.owner, text, QStringLiteral("Replace File"),
                               MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Answer::Replace;
        case IDNO:
            return Answer::Skip;
        default:
            return Answer::Stop;
        }
    }

    // Moves or copies one item. topLevel: a source of the request (only those are renamed on a
    // collision; the contents of a merged folder keep their names).
    bool TransferOne(const QString& source, QString target, bool move, bool topLevel) {
        if (topLevel)
            m_topTarget = target;
        struct stat from {};
        if (!Lstat(source, from))
            return Fail(FOE_SOURCE_MISSING, source);
        struct stat to {};
        // NoReplace is the rule even when Lstat finds nothing: a file that appears between the
        // check and the rename is then not overwritten.
        SafeFile::Place place = SafeFile::Place::NoReplace;
        if (Lstat(target, to)) {
            const bool sameFile = from.st_dev == to.st_dev && from.st_ino == to.st_ino;
            if (sameFile && move && source != target) {
                // Another spelling of the same file (a case change on a case-insensitive volume).
                return SafeFile::Rename(source, target, SafeFile::Place::Replace) ||
                       Fail(FOE_MOVE_FAILED, source);
            }
            // A copy onto itself gets a free name here, such as "a (2).txt" beside "a.txt". A move
            // onto itself is kept out and ends as FOE_SAME_FILE below, since renaming it would
            // change a name nobody asked to change.
            if (topLevel && (m_request.flags & FOF_RENAMEONCOLLISION) && !(sameFile && move)) {
                target = CollisionName(target, IsRealFolder(from));
                if (target.isEmpty())
                    return Fail(FOE_TARGET_EXISTS, source, EEXIST);
                m_topTarget = target;
            } else if (sameFile) {
                return Fail(FOE_SAME_FILE, source, EINVAL);
            } else if (IsRealFolder(from) && IsRealFolder(to)) {
                return Merge(source, target, move);
            } else if (IsRealFolder(from) || IsRealFolder(to)) {
                // A folder and a file never replace each other, even when the user wants no
                // questions.
                return Fail(FOE_TARGET_EXISTS, target, EEXIST);
            } else {
                switch (AskReplace(target)) {
                case Answer::Skip:
                    m_result.anyAborted = true;
                    m_topTarget.clear();
                    return true;
                case Answer::Stop:
                    m_result.anyAborted = true;
                    // True is returned although nothing was done, because the user's choice is not
                    // a failure; m_stopped is what ends the loops in Merge and Transfer.
                    m_stopped = true;
                    m_topTarget.clear();
                    return true;
                case Answer::Replace:
                    break;
                }
                if (Undo())
                    return ReplaceThroughTrash(source, target, move);
                place = SafeFile::Place::Replace;
            }
        }
        if (move) {
            // A rename moves a whole folder in one step, so its bytes are counted at once, and at
            // the target because the source path is gone. A cancel noticed here does not undo the
            // move; it stops what follows.
            if (SafeFile::Rename(source, target, place))
                return m_progress->Advance(BytesIn(target), source) || Cancel();
            if (errno != EXDEV)
                return Fail(FOE_MOVE_FAILED, source);
            // Another file system: the source goes only once its copy is complete and checked.
            if (!CopyItem(source, target, place))
                return false;
            return SafeFile::RemoveTree(source) || Fail(FOE_DELETE_FAILED, source);
        }
        return CopyItem(source, target, place);
    }

    // Replaces target, keeping the old one in the trash. The new content is complete beside the
    // target before the old one goes, and the source of a move goes last.
    bool ReplaceThroughTrash(const QString& source, const QString& target, bool move) {
        const QString temporary = SafeFile::TemporaryNameBeside(target);
        // Within one file system the move is a rename to the temporary name and needs no copy. The
        // value of renamed then decides how a failure is undone: rename back or remove the copy.
        const bool renamed = move && SafeFile::Rename(source, temporary, SafeFile::Place::NoReplace);
        if (!renamed) {
            // For a copy no rename was tried, so errno says nothing and is not looked at.
            if (move && errno != EXDEV)
                return Fail(FOE_MOVE_FAILED, source);
            if (!CopyItem(source, temporary, SafeFile::Place::NoReplace))
                return false;
        }
        TrashEntry entry;
        if (!Trash::MoveToTrash(target, &entry)) {
            // The undo steps below may change errno, so the trash's own cause is saved for Fail.
            const int cause = errno;
            if (renamed)
                SafeFile::Rename(temporary, source, SafeFile::Place::NoReplace);
            else
                SafeFile::RemoveTree(temporary);
            return Fail(FOE_TRASH_FAILED, target, cause);
        }
        // The target's name should be free now that the old file is in the trash; NoReplace
        // protects a file that has taken the name in between.
        if (!SafeFile::Rename(temporary, target, SafeFile::Place::NoReplace)) {
            // Everything goes back where it was: the old file out of the trash, the moved one to
            // its source; a copy is dropped.
            const int cause = errno;
            Trash::Restore(entry);
            if (renamed)
                SafeFile::Rename(temporary, source, SafeFile::Place::NoReplace);
            else
                SafeFile::RemoveTree(temporary);
            return Fail(FOE_MOVE_FAILED, target, cause);
        }
        // Recorded only after the new file is in place, so an entry that was restored above is not
        // reported as trashed.
        m_result.trashed << entry;
        if (move && !renamed)
            return SafeFile::RemoveTree(source) || Fail(FOE_DELETE_FAILED, source);
        // CopyItem has already counted its bytes as it went, so Advance is called here just for
        // the renamed case.
        return !renamed || m_progress->Advance(BytesIn(target), source) || Cancel();
    }

    // Returns false without calling Fail, so the error stays 0 and GoOnAfterFailure ends the
    // request without asking.
    bool Cancel() {
        m_stopped = true;
        return false;
    }

    // Moves or copies the contents of source into a target folder that already exists. Each name
    // goes back through TransferOne, so nested folders merge in turn and each file that collides
    // is asked about.
    bool Merge(const QString& source, const QString& target, bool move) {
        QStringList names;
        if (!ListNames(source, names))
            return Fail(move ? FOE_MOVE_FAILED : FOE_COPY_FAILED, source);
        // ListNames gives no order, so sorting makes the questions to the user come in a
        // predictable one.
        names.sort();
        for (const QString& name : names) {
            if (m_stopped)
                return true;
            if (!TransferOne(Join(source, name), Join(target, name), move, false))
                return false;
        }
        // Skipped items keep the source folder; it is removed only when it has been emptied.
        if (move)
            ::rmdir(Native(source).constData());
        return true;
    }

    // Copies one item of any supported type. place matters for links and files; a folder is put in
    // place with NoReplace, as TransferOne has by then merged or refused a folder whose target
    // exists.
    bool CopyItem(const QString& source, const QString& target, SafeFile::Place place) {
        struct stat info {};
        if (!Lstat(source, info))
            return Fail(FOE_SOURCE_MISSING, source);
        if (S_ISLNK(info.st_mode))
            return SafeFile::CopyLink(source, target, place) || Fail(FOE_COPY_FAILED, target);
        if (S_ISREG(info.st_mode)) {
            const bool copied = SafeFile::CopyFile(source, target, place, [this, &source](qint64 bytes) {
                return m_progress->Advance(bytes, source);
            });
            // A cancel makes the progress callback return false, so a failed copy is first checked
            // for that before it counts as an error.
            return copied || FailUnlessCancelled(FOE_COPY_FAILED, target);
        }
        // Pipes, sockets and devices have no contents that could be copied like a file's.
        if (!S_ISDIR(info.st_mode))
            return Fail(FOE_UNSUPPORTED_TYPE, source, EINVAL);
        // A folder is built under a temporary name, so an interrupted copy never looks complete.
        const QString temporary = SafeFile::TemporaryNameBeside(target);
        // CopyTree has already recorded its failure, or the user has cancelled, so the partial
        // folder is removed without another call to Fail.
        if (!CopyTree(source, temporary, info)) {
            SafeFile::RemoveTree(temporary);
            return false;
        }
        if (!SafeFile::Rename(temporary, target, SafeFile::Place::NoReplace)) {
            // Fail comes before RemoveTree because it reads errno, which the removal may change.
            Fail(FOE_COPY_FAILED, target);
            SafeFile::RemoveTree(temporary);
            return false;
        }
        return true;
    }

    // Copies the folder source into the new folder target.
    bool CopyTree(const QString& source, const QString& target, const struct stat& info) {
        // Owner-only access lets the folder be filled and keeps others out until it has its final
        // permissions.
        if (::mkdir(Native(target).constData(), 0700) != 0)
            return Fail(FOE_COPY_FAILED, target);
        QStringList names;
        if (!ListNames(source, names))
            return Fail(FOE_COPY_FAILED, source);
        for (const QString& name : names) {
            // Subfolders come back to CopyTree through CopyItem. The first failure ends the whole
            // tree, and the CopyItem that started it removes what was built.
            if (!CopyItem(Join(source, name), Join(target, name), SafeFile::Place::NoReplace))
                return false;
        }
        // The folder's own permissions last, so that a read-only folder can still be filled.
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        // The times are set after the contents, because each entry created in a folder updates its
        // modification time.
        if (::chmod(Native(target).constData(), info.st_mode & 07777) != 0 ||
            ::utimensat(AT_FDCWD, Native(target).constData(), times, 0) != 0)
            return Fail(FOE_COPY_FAILED, target);
        return true;
    }

    void Delete() {
        if (Confirm()) {
            const QString what = m_sources.size() == 1
                                     ? QStringLiteral("\"%1\"").arg(DisplayPath(NameOf(m_sources.first())))
                                     : QStringLiteral("these %1 items").arg(m_sources.size());
            const QString text = Undo() ? QStringLiteral("Do you want to move %1 to the trash?").arg(what)
                                        : QStringLiteral("Do you want to delete %1 for good?").arg(what);
            if (ShowMessageBox(m_request.owner, text, QStringLiteral("Delete"), MB_YESNO | MB_ICONQUESTION) !=
                IDYES) {
                m_result.anyAborted = true;
                return;
            }
        }
        // Progress counts sources here, not bytes: with 4 sources, each one moves the bar by 250
        // of 1000.
        m_progress = std::make_unique<Progress>(m_request, m_sources.size());
        for (const QString& source : m_sources) {
            TrashEntry entry;
            const bool done = Undo() ? Trash::MoveToTrash(source, &entry) || Fail(FOE_TRASH_FAILED, source)
                                     : SafeFile::RemoveTree(source) || Fail(FOE_DELETE_FAILED, source);
            if (done && Undo())
                m_result.trashed << entry;
            if (!done && !GoOnAfterFailure())
                return;
            // Reached for a source that failed as well, if the user chose to go on. A cancel takes
            // effect between sources, and what is already deleted or in the trash stays there.
            if (!m_progress->Advance(1, source))
                return;
        }
    }

    // For a rename the destination is a bare name, not a path, and exactly one source is allowed.
    void RenameOne() {
        const QString name = m_request.destination;
        if (m_sources.size() != 1) {
            Fail(FOE_BAD_REQUEST, QString(), EINVAL);
            return;
        }
        // The new name stays in the source's folder: no separator, no way up.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)) ||
            name == QLatin1String(".") || name == QLatin1String("..") || Native(name).size() > 255) {
            Fail(FOE_BAD_NEW_NAME, name, EINVAL);
            return;
        }
        const QString source = m_sources.first();
        QString target = Join(FolderOf(source), name);
        // An unchanged name counts as success, with nothing done.
        if (target == source)
            return;
        struct stat from {};
        struct stat to {};
        SafeFile::Place place = SafeFile::Place::NoReplace;
        if (Lstat(source, from) && Lstat(target, to)) {
            if (from.st_dev == to.st_dev && from.st_ino == to.st_ino) {
                // Both names lead to the same file, as in a change from "a.txt" to "A.txt" on a
                // volume that ignores case. NoReplace would see the file as its own obstacle.
                place = SafeFile::Place::Replace;
            } else if (m_request.flags & FOF_RENAMEONCOLLISION) {
                target = CollisionName(target, IsRealFolder(from));
            } else {
                Fail(FOE_TARGET_EXISTS, target, EEXIST);
                return;
            }
        }
        // An empty target means CollisionName found no free name, which is reported as a collision
        // and not as a failed move.
        if (target.isEmpty() || !SafeFile::Rename(source, target, place))
            Fail(target.isEmpty() ? FOE_TARGET_EXISTS : FOE_MOVE_FAILED, source);
    }

    const FileOperationRequest& m_request;
    QStringList m_sources;
    FileOperationResult m_result;
    std::unique_ptr<Progress> m_progress;
    // Set by the Stop answer and by Cancel; the loops in Transfer and Merge test it before each
    // item.
    bool m_stopped = false;
    // The final target of the request's source being transferred.
    QString m_topTarget;
};

} // namespace

FileOperationResult RunFileOperation(const FileOperationRequest& request) {
    return Operation(request).Run();
}
