#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

#include "Quorbel/image/ExifInfo.h"

namespace Exiv2 {
class Image;
}

// Reads the metadata blocks of a picture file (any format the metadata library knows) or of a
// picture held in memory. Reentrant: several threads may read different pictures at once.
//
// The result is null when the picture carries no EXIF, IPTC or XMP block, and when the file is
// missing, no regular file (PictureFile.h), unreadable, of no format the library knows, truncated
// or damaged in a way the library refuses; a damaged picture never gives an error to the caller,
// only no data.
class ExifReader {
public:
    static std::unique_ptr<ExifData> ReadFile(const QString& path);
    static std::unique_ptr<ExifData> ReadBuffer(const QByteArray& bytes);

private:
    // image: the factory's result, null for content it does not recognise.
    static std::unique_ptr<ExifData> Read(Exiv2::Image* image);
};
