// The EXIF record of a file item and the metadata flags made from it. The record is read on first
// use by whichever thread asks (the list's columns, the sort, the task pane, the workers) and kept
// under the item's lock: it is read outside the lock and stored only when no other thread stored
// one meanwhile.
#include "Quorbel/catalogue/CItemFile.h"

#include <QFile>

#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/image/ExifReader.h"
#include "Quorbel/image/ExifTexts.h"
#include "Quorbel/image/ExifWriter.h"

ExifInfo* CItemFile::ReadExif() {
    {
        QMutexLocker locker(&m_lock);
        if (m_exifData)
            return &m_exifData->info;
    }
    if (!IsJpeg())
        return nullptr;
    std::unique_ptr<ExifData> data = ExifReader::ReadFile(GetTargetPath());
    // IPTC or XMP alone is no EXIF record.
    if (!data || !data->info.isExif)
        return nullptr;
    QMutexLocker locker(&m_lock);
    if (!m_exifData)
        m_exifData = data.release();
    return &m_exifData->info;
}

ExifData* CItemFile::GetExifInfo() {
    {
        QMutexLocker locker(&m_lock);
        if (m_exifData)
            return m_exifData;
    }
    ReadExif();
    QMutexLocker locker(&m_lock);
    return m_exifData;
}

QString CItemFile::GetCameraText() {
    QMutexLocker locker(&m_lock);
    return m_exifData ? FormatCameraSummary(m_exifData->info) : QString();
}

bool CItemFile::HasExifRecord() {
    QMutexLocker locker(&m_lock);
    return m_exifData != nullptr;
}

int CItemFile::ComputeMetadataFlags() {
    int flags = 0;
    {
        QMutexLocker locker(&m_lock);
        flags = int(::GetMetadataFlags(m_exifData));
    }
    SetMetadataFlags(flags);
    return flags;
}

int CItemFile::ReplaceExifThumbnail(CxImage* picture) {
    if (!HasExifRecord() || !picture)
        return 0;
    QString thumbnailPath;
    if (!GetItemPictureServices()->WriteThumbnailTempFile(picture, this, thumbnailPath) ||
        !QFile::exists(thumbnailPath))
        return 0;
    const bool replaced = ReplaceExifThumbnailInFile(GetTargetPath(), thumbnailPath);
    QFile::remove(thumbnailPath);
    return replaced ? 1 : 0;
}

void CItemFile::ClearExifOrientation() {
    if (HasExifRecord())
        ResetExifOrientationInFile(GetTargetPath());
}
