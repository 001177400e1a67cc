#pragma once
// One entry of a folder listing, as the folder enumeration hands it to a file item.
//
// Times are signed seconds since 1970-01-01 00:00 UTC (0 = unknown); they are never converted to
// local time, so that catalogue rows compare equal in every time zone.
#include <QString>
#include <QtGlobal>

struct FileFindData {
    // Attribute bits as CItemFile keeps them: 0x01 read-only, 0x02 hidden, 0x10 directory.
    quint32 attributes = 0;
    qint64 creationTime = 0;
    qint64 lastAccessTime = 0;
    qint64 lastWriteTime = 0;
    quint32 sizeHigh = 0;
    quint32 sizeLow = 0;
    QString name;
};

// Fills the record from the status of path (links followed). False, record unchanged, when the
// status cannot be read.
bool ReadFileFindData(const QString& path, FileFindData& record);
