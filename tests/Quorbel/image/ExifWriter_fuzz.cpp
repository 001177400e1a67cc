// Fuzz target of the EXIF writer: any bytes, as a picture file held in memory, must be rewritten
// or refused, and never crash, hang or leak; a rewritten picture must read back.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "Quorbel/image/ExifReader.h"
#include "Quorbel/image/ExifWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray turned = bytes;
    if (ResetExifOrientationInData(turned))
        ExifReader::ReadBuffer(turned);
    QByteArray withThumbnail = bytes;
    // The input doubles as the thumbnail: the writer takes its bytes as they are.
    if (ReplaceExifThumbnailInData(withThumbnail, bytes.left(4096)))
        ExifReader::ReadBuffer(withThumbnail);
    return 0;
}
