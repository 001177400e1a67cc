#include "Quorbel/image/ExifWriter.h"

#include <QFile>

#include <functional>

#include "platform/image/SafeFileWrite.h"

// The library's 0.27 interface hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

QByteArray ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Opens the file's bytes, lets edit change the metadata (false: leave the file alone) and writes
// the result back whole.
bool EditExif(const QString& path, const std::function<bool(Exiv2::ExifData&)>& edit) {
    const QByteArray bytes = ReadWhole(path);
    if (bytes.isEmpty())
        return false;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
        image->readMetadata();
        if (!edit(image->exifData()))
            return false;
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf buffer = io.read(long(io.size()));
        if (buffer.size_ <= 0)
            return false;
        return WriteFileReplacing(path,
                                  QByteArray(reinterpret_cast<const char*>(buffer.pData_), buffer.size_));
    } catch (...) {
        // Damaged blocks and unsupported files make the library throw; the file stays untouched.
        return false;
    }
}

} // namespace

bool ReplaceExifThumbnailInFile(const QString& path, const QString& thumbnailPath) {
    const QByteArray thumbnail = ReadWhole(thumbnailPath);
    if (thumbnail.isEmpty())
        return false;
    return EditExif(path, [&](Exiv2::ExifData& exif) {
        if (exif.empty())
            return false;
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                                long(thumbnail.size()));
        return true;
    });
}

bool ResetExifOrientationInFile(const QString& path) {
    return EditExif(path, [](Exiv2::ExifData& exif) {
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it == exif.end())
            return false;
        it->setValue("1");
        return true;
    });
}

#pragma GCC diagnostic pop
