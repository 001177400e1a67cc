// Fuzz target of the EXIF reader: any bytes, as a picture file held in memory, must give a record
// or nothing, and never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "Quorbel/image/ExifReader.h"
#include "Quorbel/image/ExifTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto exif = ExifReader::ReadBuffer(bytes)) {
        // Whatever the reader filled in must also be safe to show.
        FormatCameraSummary(exif->info);
        FormatExifExposureBias(exif->info);
        FormatExifFocalLength(exif->info);
        GetExifDateTimeText(exif->info);
        GetExifExtraDateText(exif->info);
        GetMetadataFlags(exif.get());
    }
    return 0;
}
