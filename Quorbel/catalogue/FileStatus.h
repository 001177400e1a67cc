#pragma once
// The file-system status of one path, in the terms of a file item.
//
// Attribute byte: 0x01 when the owner's write bit is clear, 0x02 for a name that begins with a
// dot, 0x10 for a directory; Linux has no system, archive or volume bit, so those stay clear.
// Times are signed seconds since 1970-01-01 UTC; the creation time is the birth time where the
// file system keeps one, else 0. Any thread.
#include <QString>
#include <QtGlobal>

struct FileStatus {
    quint8 attributes = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 created = 0;
    qint64 accessed = 0;
    bool IsDirectory() const { return attributes & 0x10; }
};

struct ShellChild;

// Reads the status of path, links followed; false when it cannot be read.
bool ReadFileStatus(const QString& path, FileStatus& status);
// The status ReadFileStatus reads of a listed child's path, from what the folder's walk read of
// it (the size is 0 for a folder); false when the path names nothing.
bool ChildFileStatus(const ShellChild& child, FileStatus& status);
