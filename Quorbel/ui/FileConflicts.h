#pragma once
// Settling a name conflict of a copy or move with the user, for the file list and the folder
// tree: the conflict dialog is asked unless its remembered answer settles the conflict, and the
// answer becomes the target the file goes to. The callers differ only by the options.
// User-interface thread only.
#include <QString>
#include <functional>

class CFileReplaceDlg;

// The names a conflict gives ("/" for the separator). stem is the name before its last ".", the
// extension the text after it; a name without a dot keeps the formats as they stand, so the
// number is followed by a lone dot.
// "folder/stem (n).ext", n = 1, 2 ... the first free.
QString RenameNewName(const QString& target);
// "folder/stem (Original) (n).ext"; inside a copied folder "folder/stem (Original).ext" first.
QString RenameOldName(const QString& target, bool insideCopiedFolder);
// The first free "folder/name", then "folder/name (n)".
QString FreeFolderName(const QString& folder, const QString& name);

// folder + base + extension, else with " (n)" before the extension for n from 2 to 98 (the names
// of pasted pictures and texts); empty when every one exists.
QString FreeNumberedName(const QString& folder, const QString& base, const QString& extension);

// Whether path can be written as a target: at most PATH_MAX bytes, its name at most NAME_MAX;
// otherwise the "ID_FILENAME_LONG" warning is shown (asking Skip, Skip All or Cancel in a batch,
// FileErrorBatch.h) and false returned.
bool CheckTargetLength(const QString& path);

enum class ConflictOutcome {
    Proceed, // go on with target (replace tells whether the existing file is to be replaced)
    Skip,    // leave this file
    Cancel,  // the whole operation stops
    Failed,  // renaming the existing file failed: shown, and the operation ends
};

struct ConflictOptions {
    // A file inside a copied folder (the Rename Old name without number is tried first).
    bool insideCopiedFolder = false;
    // Gives the existing file its new name; the default renames on disk, never onto a file.
    // Returns false with errno set on failure.
    std::function<bool(const QString& existing, const QString& newPath)> renameExisting;
};

// Settles the conflict of source with the existing target. On Proceed, target may have changed
// (a typed or numbered name) and replace is set when the existing file is to be overwritten.
ConflictOutcome SettleFileConflict(CFileReplaceDlg& dialog, const QString& source, QString& target,
                                   bool& replace, const ConflictOptions& options = {});
