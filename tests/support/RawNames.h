#pragma once
// Files whose names are bytes that are no valid UTF-8, for the tests of such names: written, read
// and listed by their bytes, since Qt's file classes cannot name them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <unistd.h>

#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace rawnames {

// "bad\xff.jpg" and the name its text would be encoded to by plain UTF-8.
inline const QByteArray kRawName = "bad\xff.jpg";
inline const QByteArray kTextName = "bad\xef\xbf\xbd.jpg";

inline bool Write(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, content.constData(), content.size()) == content.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

// The content of the file, or "<missing>".
inline QByteArray Read(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray content;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

// The names in the folder as the system holds them, in the order of their bytes.
inline QList<QByteArray> NamesIn(const QString& folder) {
    QStringList names;
    ReadFolderNames(folder, names);
    QList<QByteArray> bytes;
    for (const QString& name : names)
        bytes << EncodePath(name);
    return bytes;
}

// Removes the tree at its end, which Qt's own removal of a temporary folder cannot do.
struct TreeRemover {
    ~TreeRemover() { SafeFile::RemoveTree(path); }
    QString path;
};

} // namespace rawnames
