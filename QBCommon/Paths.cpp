/*
 * Cuts paths apart by searching the text for separators, dots and colons, and checks file names.
 * The plain extension helpers take the last dot of the whole path, while _GetFileExtName accepts a
 * dot only in the last component. IsValidRenameTarget joins the two simpler name checks and adds
 * the limits of the file system.
 */
#include "QBCommon/Paths.h"

#include <climits>
#include <sys/stat.h>

#include "platform/shell/PathEncoding.h"

namespace {

constexpr QChar kSeparator = u'/';
// The part sizes of the path splitter that _GetFileExtName follows.
constexpr qsizetype kMaxSplitPart = 255;

} // namespace

int DelLastBackslash(QString& text) {
    if (text.endsWith(kSeparator))
        text.chop(1);
    return 1;
}

QString DelLastBackslash(const QString& text) {
    return text.endsWith(kSeparator) ? text.chopped(1) : text;
}

QString _GetNoPathName(const QString& path) {
    return path.mid(path.lastIndexOf(kSeparator) + 1);
}

QString _GetPathName(const QString& path) {
    const qsizetype i = path.lastIndexOf(kSeparator);
    if (i == 1)
        return path;
    // The text before index 0 is empty, so the root is returned by name: "/a" gives "/".
    if (i == 0)
        return QString(kSeparator);
    return i < 0 ? QString() : path.left(i);
}

QString JoinedPath(const QString& folder, const QString& name) {
    return folder.endsWith(kSeparator) ? folder + name : folder + kSeparator + name;
}

QString _GetParentPath(const QString& path) {
    // Must come before the trimming, which would turn "/" into "".
    if (path.size() <= 1)
        return path;
    const QString trimmed = DelLastBackslash(path);
    const qsizetype i = trimmed.lastIndexOf(kSeparator);
    if (i == 0)
        return QString(kSeparator);
    return i < 0 ? QString() : trimmed.left(i);
}

QString _GetNoExtName(const QString& path) {
    const qsizetype i = path.lastIndexOf(u'.');
    return i < 0 ? path : path.left(i);
}

QString _GetExtName(const QString& path) {
    const qsizetype i = path.lastIndexOf(u'.');
    return i < 0 ? QString() : path.mid(i + 1);
}

QString _GetDotExtName(const QString& path) {
    const qsizetype i = path.lastIndexOf(u'.');
    return i < 0 ? QString() : path.mid(i);
}

QString _GetFileExtName(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(kSeparator) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // In "/a.b/c" the name starts at 5 and the dot is at 2, so the dot belongs to the folder. A
    // missing dot (-1) fails the same test.
    if (nameStart > kMaxSplitPart || dot < nameStart)
        return QString();
    const qsizetype nameLength = dot - nameStart;
    const qsizetype extLength = path.size() - dot;
    if (nameLength > kMaxSplitPart || extLength > kMaxSplitPart)
        return QString();
    return path.mid(dot);
}

QString _GetRootPath(const QString&) {
    return QString();
}

QString _GetNoRootPath(const QString& path) {
    return path;
}

QString _GetRootPathEx(const QString& path) {
    // Tested before the single colon, which would otherwise match at index 0 and return just ":".
    if (path.startsWith(u"::")) {
        const qsizetype end = path.indexOf(u'\\', 2);
        return end < 0 ? path : path.left(end);
    }
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0) {
        const qsizetype slash = path.indexOf(kSeparator);
        // A colon after the first "/" is part of an ordinary name, as in "/a:b".
        if (slash < 0 || colon < slash)
            return path.left(colon + 1);
    }
    if (path.startsWith(u"//")) {
        const qsizetype end = path.indexOf(kSeparator, 2);
        return end < 0 ? path : path.left(end);
    }
    return QString();
}

QString _GetNoRootPathEx(const QString& path) {
    // Cutting by length makes the two parts add up to the path again: "//server/share" gives
    // "//server" and "/share".
    return path.mid(_GetRootPathEx(path).size());
}

// `first` must not be the same string as `path`, because it is written before the rest is cut. A
// loop over components has to take the last one itself, since a text without a separator yields
// nothing.
QString _GetSubPath(const QString& path, QString& first, QChar separator) {
    const qsizetype i = path.indexOf(separator);
    if (i < 0) {
        first.clear();
        return QString();
    }
    if (i > 0) {
        first = path.left(i + 1);
        return path.mid(i + 1);
    }
    // With a leading separator `first` comes without one and the rest keeps its own: in "/a/b" the
    // second is at 2, giving "a" and "/b".
    const qsizetype j = path.indexOf(separator, 1);
    if (j > 0) {
        first = path.mid(1, j - 1);
        return path.mid(j);
    }
    first = path.size() > 1 ? path.mid(1) : QString(separator);
    return QString();
}

bool IsFileInServer(const QString& path) {
    return path.startsWith(u"//");
}

bool _IsValidFileName(const QString& name) {
    if (name.startsWith(u' '))
        return false;
    for (QChar c : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

bool _IsEmptyFileName(const QString& name) {
    return name.isEmpty() || name.startsWith(u'.');
}

bool IsValidRenameTarget(const QString& name) {
    if (_IsEmptyFileName(name) || !_IsValidFileName(name) || name.contains(QChar(u'\0')))
        return false;
    // A text that names no file exactly encodes to nothing.
    const QByteArray bytes = EncodePath(name);
    // The limit counts encoded bytes, not characters: 128 times "é" is 256 bytes in UTF-8 and is
    // refused.
    return !bytes.isEmpty() && bytes.size() <= NAME_MAX;
}

bool IsSameEntry(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    // The fields are compared only after both lstat calls succeed. Device and inode are both
    // needed, because inode numbers repeat across file systems.
    return ::lstat(EncodePath(a).constData(), &first) == 0 &&
           ::lstat(EncodePath(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
