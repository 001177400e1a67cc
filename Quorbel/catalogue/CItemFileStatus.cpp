// Type name, size and dates of a file item, and their texts.
#include "QBCommon/Formatting.h"
#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/FileFindData.h"
#include "Quorbel/catalogue/FileStatus.h"
#include "Quorbel/catalogue/LocalTimeText.h"
#include "platform/shell/ShellIcons.h"

// Holds a file item's type name, size and times, with the display texts made from them. Values
// arrive from the disk through RefreshFileStatus or from a folder listing's record through
// SetFromFindData, and both end in the same setters. Setting a size or a time clears the text made
// from it, and the text getters make a new one on demand. The size and time setters take m_lock
// themselves, so code here lets go of the lock before it calls them.
void CItemFile::SetTypeName(const QString& text) {
    WriteLocked(m_typeName, text);
}

QString CItemFile::GetTypeName() {
    if (ReadLocked(m_typeName).isEmpty())
        ReadTypeName();
    return ReadLocked(m_typeName);
}

// Returns 1 when a name was stored, 0 when the path or the name is empty. After a 0 the stored
// name is unchanged, so an empty one makes GetTypeName try again on its next call.
int CItemFile::ReadTypeName() {
    const QString path = GetPath();
    if (path.isEmpty())
        return 0;
    // By the name, as the folder listing does, so that no file is opened for its type.
    const QString name = ShellTypeName(_GetNoPathName(path), IsFolder());
    if (name.isEmpty())
        return 0;
    SetTypeName(name);
    return 1;
}

void CItemFile::SetFileTypeId(int id) {
    m_fileTypeId = id;
}

int CItemFile::GetFileTypeId() {
    return m_fileTypeId;
}

void CItemFile::SetFileSize(quint64 size) {
    // Size and both texts change under one lock, so no text of the old size outlives it.
    QMutexLocker locker(&m_lock);
    m_fileSize = size;
    m_sizeText.clear();
    m_sizeTextEx.clear();
}

QString CItemFile::GetSizeText() {
    return CachedTextOf(m_sizeText, m_fileSize, [](quint64 size) {
        QString text;
        if (size != kUnknownSize)
            FormatFileSize(qint64(size), text);
        return text;
    });
}

QString CItemFile::GetSizeTextEx() {
    return CachedTextOf(m_sizeTextEx, m_fileSize, [](quint64 size) {
        QString text;
        if (size != kUnknownSize)
            FormatFileSizeEx(qint64(size), text);
        return text;
    });
}

quint64 CItemFile::GetFileSize() {
    QMutexLocker locker(&m_lock);
    return m_fileSize;
}

// The status is read before anything is changed: when the read fails, the item keeps its old
// values and the result is 0.
int CItemFile::RefreshFileStatus() {
    FileStatus status;
    if (!ReadFileStatus(GetPath(), status))
        return 0;
    {
        QMutexLocker locker(&m_lock);
        m_driveType = -1;
    }
    // The block above has released m_lock by now, as the setters called from here lock it again.
    SetFileStatus(status);
    return 1;
}

void CItemFile::SetFileStatus(const FileStatus& status) {
    // A directory keeps the size it had; only its times and attributes are taken over.
    if (!status.IsDirectory())
        SetFileSize(quint64(status.size));
    SetModifiedTime(status.modified);
    SetCreatedTime(status.created);
    SetAccessedTime(status.accessed);
    SetAttributes(status.attributes);
}

// A later successful RefreshFileStatus overwrites this mark with -1.
void CItemFile::SetNoDrive() {
    QMutexLocker locker(&m_lock);
    m_driveType = kDriveNoRoot;
}

// The record's times are UTC seconds and stay so: the catalogue compares them with what
// RefreshFileStatus stored, whatever the time zone was when either was read.
int CItemFile::SetFromFindData(const FileFindData* record) {
    if (!record)
        return 0;
    SetShellAttributes(record->attributes);
    // Only the low eight bits are kept here, so 0x2010 is stored as 0x10; the line before passes
    // on the full value.
    SetAttributes(quint8(record->attributes & 0xFF));
    SetModifiedTime(record->lastWriteTime);
    SetCreatedTime(record->creationTime);
    SetAccessedTime(record->lastAccessTime);
    // The high half is widened before the shift, which would otherwise lose it: high 1 and low 5
    // give 4294967301.
    SetFileSize((quint64(record->sizeHigh) << 32) | record->sizeLow);
    return 1;
}

int CItemFile::RefreshModifiedTime() {
    FileStatus status;
    if (ReadFileStatus(GetPath(), status))
        SetModifiedTime(status.modified);
    return 0;
}

// Asks the disk and leaves the stored time alone; 0 stands for a failed read.
qint64 CItemFile::ReadModifiedTime() {
    FileStatus status;
    return ReadFileStatus(GetPath(), status) ? status.modified : 0;
}

// A time of 0 means that none is known and gives an empty text.
QString CItemFile::TimeText(QString& cache, const qint64& field) {
    return CachedTextOf(cache, field,
                        [](qint64 time) { return time == 0 ? QString() : FormatLocalTime(time); });
}

void CItemFile::SetTime(QString& cache, qint64& field, qint64 time) {
    QMutexLocker locker(&m_lock);
    field = time;
    cache.clear();
}

void CItemFile::SetModifiedTime(qint64 time) {
    SetTime(m_modifiedText, m_modifiedTime, time);
}

QString CItemFile::GetModifiedText() {
    return TimeText(m_modifiedText, m_modifiedTime);
}

qint64 CItemFile::GetModifiedTime() {
    QMutexLocker locker(&m_lock);
    return m_modifiedTime;
}

void CItemFile::SetCreatedTime(qint64 time) {
    SetTime(m_createdText, m_createdTime, time);
}

QString CItemFile::GetCreatedText() {
    return TimeText(m_createdText, m_createdTime);
}

qint64 CItemFile::GetCreatedTime() {
    QMutexLocker locker(&m_lock);
    return m_createdTime;
}

void CItemFile::SetAccessedTime(qint64 time) {
    SetTime(m_accessedText, m_accessedTime, time);
}

QString CItemFile::GetAccessedText() {
    return TimeText(m_accessedText, m_accessedTime);
}

qint64 CItemFile::GetAccessedTime() {
    QMutexLocker locker(&m_lock);
    return m_accessedTime;
}

QString CItemFile::GetCatalogueDateText() {
    return TimeText(m_catalogueText, m_catalogueTime);
}

qint64 CItemFile::GetCatalogueTime() {
    QMutexLocker locker(&m_lock);
    return m_catalogueTime;
}

QString CItemFile::GetExifDateText() {
    return TimeText(m_exifText, m_exifTime);
}

qint64 CItemFile::GetExifTime() {
    QMutexLocker locker(&m_lock);
    return m_exifTime;
}
