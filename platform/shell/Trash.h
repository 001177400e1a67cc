#pragma once
// The desktop's trash, in the freedesktop.org layout every desktop shares: the home trash
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) for files on the home file system, and
// ".Trash/<uid>" or ".Trash-<uid>" at the top of any other file system. Each trashed file sits in
// the trash's "files" folder with a "<name>.trashinfo" beside it in "info" telling where it came
// from and when. Files are only ever renamed into and out of a trash, never copied, so trashing
// cannot lose data; a file whose file system offers no trash is refused. A name too long to take
// the info file's ending is shortened in the trash to a free "<start>~<n>.<ext>"; its info file
// keeps the whole original path, so a restore gives the full name back. Any thread.
#include <QDateTime>
#include <QList>
#include <QString>

struct TrashEntry {
    QString trashedPath;  // the file in the trash's "files" folder
    QString infoPath;     // its ".trashinfo" file
    QString originalPath; // where it was before it was trashed
    QDateTime deletionDate;
};

namespace Trash {

// The home trash folder (it may not exist yet).
QString HomeTrash();

// Moves path (a file, a link or a folder tree, never followed) into the trash of its file system.
// entry, when given, receives where it went. False with errno set when it cannot be trashed; path
// is then untouched.
bool MoveToTrash(const QString& path, TrashEntry* entry = nullptr);

// The trashed entries that came from originalPath, newest first, from every trash that may hold it.
QList<TrashEntry> EntriesFor(const QString& originalPath);

// Puts a trashed entry back at its original path (its folder is made again when missing); an
// existing file there is never replaced (errno EEXIST). The info file is removed afterwards.
bool Restore(const TrashEntry& entry);

} // namespace Trash
