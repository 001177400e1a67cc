#pragma once
// File-system steps that never leave a half-written file under a real name and never replace a
// file nobody asked to replace. The file operations, backups and restores are built from these.
//
// Every function reports failure by false with errno set to the cause (never throws), and may be
// called from any thread; the write hook is process-wide and meant for tests.
#include <QString>
#include <functional>

namespace SafeFile {

// How a new file is put in place of its temporary copy.
enum class Place {
    NoReplace, // fail with EEXIST when something exists at the target
    Replace,   // atomically replace whatever file is at the target
};

// Called before each block written by CopyContents with the file being written and the offset of
// the block; returning false makes that write fail as a full disk would (ENOSPC). An empty hook
// (the default) lets every write through.
using WriteHook = std::function<bool(const QString& file, qint64 offset)>;
void SetWriteHook(WriteHook hook);

// Called before each Rename; returning false makes that rename fail (EIO) without touching either
// name. An empty hook (the default) lets every rename through.
using RenameHook = std::function<bool(const QString& source, const QString& target)>;
void SetRenameHook(RenameHook hook);

// The name of a temporary file beside target: a hidden name in target's folder, so a rename into
// place never crosses file systems.
QString TemporaryNameBeside(const QString& target);

// Creates a new file exclusively at a fresh temporary name beside target (TemporaryNameBeside) and
// opens it for writing; the descriptor, or -1 with errno set.
int CreateTemporaryBeside(const QString& target, unsigned mode, QString& temporary);

// Creates a new empty file exclusively (O_EXCL, no following of a link at path) with the given
// mode; false with EEXIST when anything exists there.
bool CreateExclusive(const QString& path, unsigned mode = 0600);

// Copies the regular file source to target through a temporary file beside target: the data are
// written, flushed to the disk and their size checked against the source before the temporary
// file is renamed into place. Permissions and modification time follow the source. On failure
// nothing is left at the temporary name and target is as it was. progress, when given, is told the
// size of each block written; returning false stops the copy (errno ECANCELED).
using CopyProgress = std::function<bool(qint64 written)>;
bool CopyFile(const QString& source, const QString& target, Place place, const CopyProgress& progress = {});

// Renames source to target. With NoReplace an existing target is never replaced (renameat2's
// no-replace flag, else link and unlink). Fails with EXDEV across file systems.
bool Rename(const QString& source, const QString& target, Place place);

// Copies a symbolic link as a link (its target text unchanged).
bool CopyLink(const QString& source, const QString& target, Place place);

// Deletes a file, a link or a whole folder tree. Links are removed themselves and never
// followed, so nothing outside the tree is touched; a folder is opened without following links
// at every level, so a folder swapped for a link while deleting is not entered.
bool RemoveTree(const QString& path);

// Nothing at all exists at path (not even a dangling link).
bool IsFree(const QString& path);

} // namespace SafeFile
