#pragma once
// Splitting paths and file names as text. Nothing here but IsSameEntry touches the disk, and
// nothing normalises case or resolves "." and "..".
//
// Paths use "/". The root "/" plays the part of a drive root: it keeps its separator where a
// bare drive did. A network path is the text form "//server/share"; Linux itself reaches shares
// through mount points, so only the splitters give "//" a meaning. The program's virtual paths
// ("Category:\...", "Tag:\...") and shell parsing names ("::...") keep their own "\" separator.
#include <QChar>
#include <QString>

// Removes one trailing "/" in place; returns 1. A non-const argument picks this form: for a copy
// of a variable, pass std::as_const(variable).
int DelLastBackslash(QString& text);
// The text without one trailing "/".
QString DelLastBackslash(const QString& text);

// The text after the last "/"; the whole text when there is none.
QString _GetNoPathName(const QString& path);
// The folder of a path: the text before its last "/" ("/" for a file in the root, "" for a bare
// name). A last "/" at index 1 ("//server", "a/b") leaves the whole text.
QString _GetPathName(const QString& path);
// folder and name joined with one "/" (folder may already end with it).
QString JoinedPath(const QString& folder, const QString& name);
// The parent folder without a trailing "/": "/a/b/" gives "/a", "/a" gives "/", "/" and ""
// stay as they are.
QString _GetParentPath(const QString& path);

// The text before the last "." of the whole text; the whole text when there is none.
QString _GetNoExtName(const QString& path);
// The text after the last "."; "" when there is none.
QString _GetExtName(const QString& path);
// The text from the last "." on, dot included; "" when there is none.
QString _GetDotExtName(const QString& path);
// The extension of the last component, dot included, as a path splitter with parts of at most
// 255 characters gives it: "" when there is none or the folder, name or extension is longer.
QString _GetFileExtName(const QString& path);

// The drive part of a path. Linux paths have none, so this is always "" and _GetNoRootPath gives
// the text back unchanged.
QString _GetRootPath(const QString& path);
QString _GetNoRootPath(const QString& path);

// The root of a path as the folder records split it:
// "::name\rest" gives "::name"; a virtual path "Tag:\x" (a colon before any "/") gives "Tag:";
// "//server/share" gives "//server"; an ordinary path gives "".
QString _GetRootPathEx(const QString& path);
// The text after the characters that _GetRootPathEx returns.
QString _GetNoRootPathEx(const QString& path);

// Splits the first component off a path into `first` and returns the rest:
// "a/b/c" gives "a/" and "b/c"; "/a/b" gives "a" and "/b"; "/a" gives "a" and ""; "/" gives "/"
// and ""; a text without a separator gives "" and "". Virtual paths are split at "\".
QString _GetSubPath(const QString& path, QString& first, QChar separator = u'/');

// True for the network form "//server/...".
bool IsFileInServer(const QString& path);

// False when the name begins with a blank or holds one of \ / : * ? " < > | (names stay valid on
// every file system the pictures may be copied to); true otherwise, also for "".
bool _IsValidFileName(const QString& name);
// True for "" and for a name that begins with a dot.
bool _IsEmptyFileName(const QString& name);
// True for a name a file of a folder may be given: not _IsEmptyFileName (so not "", "." or ".."),
// _IsValidFileName, no NUL, and at most NAME_MAX (255) bytes as the system writes it (a byte
// the text stands for counts one). Built names (batch rename, a name typed in a conflict) are
// checked here before any file takes them, so that none leaves its folder.
bool IsValidRenameTarget(const QString& name);

// Whether two paths name one directory entry (the same device and inode, links not followed):
// a hard link, or the other spelling of a name on a volume that folds case. False when either
// cannot be read.
bool IsSameEntry(const QString& a, const QString& b);
