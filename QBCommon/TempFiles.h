#pragma once
// Temporary files and free names. Free functions; any thread.
#include <QString>

// The program's private temporary folder, with a trailing "/": "Quorbel-<uid>" in the system's
// temporary folder, created with mode 0700. A folder found there that is a link, belongs to
// someone else or is open to others is never used; a fresh private folder is made instead (once
// per process). Empty only when no private folder can be made at all.
QString QBTempPath();

// A new file for name in the temporary folder: name itself, else name with "_" and a counter
// before its extension. The file is created empty and exclusively (mode 0600), so no other
// process can be handed the same path or slip a link under it. Only the last component of name
// is used. Empty when no file can be created.
QString QBTempFile(const QString& name);

// A path for name in folder (which ends with "/") where nothing exists yet: folder + name, else
// folder + stem + "_" + the counter in at least five digits + extension, counting from 1. Creates
// nothing, so two callers may be given the same path; use QBTempFile where that matters. Empty
// when the folder cannot be searched.
QString _GetNewName(const QString& folder, QString name);
