// Fuzz target of the metadata readers: any bytes, as a picture file on disk and held in memory,
// must give the EXIF, IPTC and XMP flags and record, the JPEG sections and the embedded thumbnail,
// or nothing, and never a crash, a hang or a leak. (The library's file and memory readers differ:
// given bytes of no format it knows, one gives no image and the other throws.)
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QTemporaryFile>

#include "Quorbel/image/ExifReader.h"
#include "Quorbel/image/ExifTexts.h"
#include "platform/image/CxExifInfo.h"
#include "platform/image/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTemporaryFile file;
    if (file.open() && file.write(bytes) == bytes.size() && file.flush())
        ExifReader::ReadFile(file.fileName());
    if (const auto exif = ExifReader::ReadBuffer(bytes)) {
        // Whatever the reader filled in must also be safe to show.
        FormatCameraSummary(exif->info);
        FormatExifExposureBias(exif->info);
        FormatExifFocalLength(exif->info);
        GetExifDateTimeText(exif->info);
        GetExifExtraDateText(exif->info);
        GetMetadataFlags(exif.get());
    }
    for (int mode : {CxExifInfo::EXIF_READ_EXIF, CxExifInfo::EXIF_READ_IMAGE, CxExifInfo::EXIF_READ_ALL}) {
        CxExifInfo sections;
        if (sections.DecodeExif(bytes, mode)) {
            sections.GetOrientation();
            QByteArray written;
            sections.EncodeExif(written);
        }
    }
    QByteArray thumbnail;
    JpegCodec::ReadExifThumbnail(bytes, thumbnail);
    return 0;
}
