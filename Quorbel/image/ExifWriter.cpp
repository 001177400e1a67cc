/*
 * Changes EXIF data inside a whole picture held in memory, with file forms wrapped around that.
 * The thumbnail and orientation edits are callbacks that EditExif runs between reading and writing
 * the metadata; EditFile adds loading and saving. The block copy goes another way and lets a
 * single CxExifInfo record gather the parts of both files.
 */
#include "Quorbel/image/ExifWriter.h"

#include <functional>

#include "platform/image/CxExifInfo.h"
#include "platform/image/PictureFile.h"
#include "platform/image/SafeFileWrite.h"

// The library's 0.27 interface hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

// Opens the picture's bytes, lets edit change the metadata (false: leave them alone) and puts the
// rewritten picture in place of the bytes.
bool EditExif(QByteArray& picture, const std::function<bool(Exiv2::ExifData&)>& edit) {
    if (picture.isEmpty())
        return false;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(picture.constData()), long(picture.size()));
        // No image for bytes of no format the library knows.
        if (!image.get())
            return false;
        image->readMetadata();
        // The tags can be seen only after readMetadata. When edit returns false, nothing has been
        // written and picture keeps its bytes.
        if (!edit(image->exifData()))
            return false;
        image->writeMetadata();
        // The library writes into its own memory, not into picture, so the result is read back
        // from there, from the start.
        Exiv2::BasicIo& io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf buffer = io.read(long(io.size()));
        if (buffer.size_ <= 0)
            return false;
        // Copies the bytes, because buffer frees its own on return. This is the only assignment to
        // picture and the last step that can fail, so an earlier failure or exception leaves it as
        // it was.
        picture = QByteArray(reinterpret_cast<const char*>(buffer.pData_), buffer.size_);
        return true;
    } catch (...) {
        // Damaged blocks and formats the library cannot write make it throw.
        return false;
    }
}

bool EditFile(const QString& path, const std::function<bool(QByteArray&)>& edit) {
    QByteArray picture = ReadWholePictureFile(path);
    // The file is written only after the edit has succeeded.
    return edit(picture) && WriteFileReplacing(path, picture);
}

} // namespace

bool ReplaceExifThumbnailInData(QByteArray& picture, const QByteArray& thumbnailJpeg) {
    if (thumbnailJpeg.isEmpty())
        return false;
    return EditExif(picture, [&](Exiv2::ExifData& exif) {
        // A picture without EXIF data is refused rather than given a new block just for the
        // thumbnail.
        if (exif.empty())
            return false;
        Exiv2::ExifThumb(exif).setJpegThumbnail(
            reinterpret_cast<const Exiv2::byte*>(thumbnailJpeg.constData()), long(thumbnailJpeg.size()));
        return true;
    });
}

bool ResetExifOrientationInData(QByteArray& picture) {
    return EditExif(picture, [](Exiv2::ExifData& exif) {
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it == exif.end())
            return false;
        // The text is parsed into the value type that the tag already has.
        it->setValue("1");
        return true;
    });
}

bool ReplaceExifThumbnailInFile(const QString& path, const QString& thumbnailPath) {
    const QByteArray thumbnail = ReadWholePictureFile(thumbnailPath);
    return EditFile(path,
                    [&](QByteArray& picture) { return ReplaceExifThumbnailInData(picture, thumbnail); });
}

bool ResetExifOrientationInFile(const QString& path) {
    return EditFile(path, ResetExifOrientationInData);
}

#pragma GCC diagnostic pop

bool CopyExifBlockToFile(const QString& sourcePath, const QString& destinationPath) {
    CxExifInfo record;
    if (!record.DecodeExif(ReadWholePictureFile(sourcePath), CxExifInfo::EXIF_READ_EXIF) || !record.HasExif())
        return false;
    QByteArray picture;
    // The order matters, since the record still holds the source's EXIF data when the destination
    // is decoded into it; encoding then joins the two.
    return record.DecodeExif(ReadWholePictureFile(destinationPath), CxExifInfo::EXIF_READ_IMAGE) &&
           record.EncodeExif(picture) && WriteFileReplacing(destinationPath, picture);
}
