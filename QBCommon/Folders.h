#pragma once
// Existence tests, folder creation, recursive deletion and recursive listing.
//
// A "folder" met while walking a tree is a real directory: a symbolic link is an entry of its own,
// listed with the files and deleted as a link, never followed, so no walk can leave the tree or
// loop. Hidden means a name that begins with a dot; Linux has no system attribute.
//
// The walks and creations accept paths up to Linux's own limit (PATH_MAX), not the short limits
// of the program's first platform, so deep folders of long names are listed and deleted whole.
#include <QString>
#include <QStringList>

// The path exists (links followed) and is a directory.
bool IsFolder(const QString& path);
// The path exists; with `writable`, this user may also write it.
bool _IsFileExist(const QString& path, bool writable = false);
// The path exists; with `checkWritable` it must be a folder this user can create files in. The
// check asks the system (access) and writes nothing into the folder.
bool _IsPathExist(const QString& path, bool checkWritable = false);
// The path is a directory (links followed).
bool _IsDirectory(const QString& path);

// Creates every missing folder of an absolute path; false for a relative or over-long path or
// when one level cannot be created. A network path ("//server/share/x") gets only its last
// folder made. Nothing created is removed again on failure.
bool CreateFullPath(const QString& path);
bool MakeFullDirPath(const QString& path);
// Creates a folder and, first, its missing parents; true at once when the path exists.
bool CreatePath(const QString& path);
// out = the parent of path with its trailing "/" ("/a/b" gives "/a/"; "" when there is no "/");
// false (out = path) for a path too short to have a parent.
bool GetParentPath(const QString& path, QString& out);

// Deletes a folder tree, or with `keepRoot` only what it holds. Refuses "", "/", relative paths,
// network paths and paths with "." or ".." parts. Links are deleted, not their targets, and folders on
// another file system (mount points) are left alone. A link given as `folder` is itself deleted (refused with
// `keepRoot`). True when the folder is gone, or with `keepRoot` empty.
bool DelWholeDir(const QString& folder, bool keepRoot);
// Removes every sub-tree that holds no file other than hidden ones (which go with it), then the
// folder itself when it is such a tree. Refuses what DelWholeDir refuses. True when the folder
// holds files (and stays), else whether its removal succeeded.
bool DelEmptyDir(const QString& folder);

// Appends the full path of every sub-folder, depth first, each followed by its own sub-folders,
// in the order the file system lists them. `passedOn` has no effect; callers pass 0.
void MakeAllSubFolderToList(const QString& folder, QStringList& out, int passedOn = 0);
// Appends every file that is not hidden (its full path or its name), with a sub-folder's files
// where the sub-folder is met when `recursive`; hidden folders are not entered. `passedOn` has
// no effect.
void MakeAllFileToList(const QString& folder, QStringList& out, bool recursive, int passedOn = 0,
                       bool fullPath = true);
