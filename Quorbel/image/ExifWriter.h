#pragma once
// Edits of the EXIF block of a picture. The file forms read the whole file, change the block in
// memory and write the file whole through a temporary file beside it, renamed over it only once
// complete: a failure leaves the file as it was. Re-entrant; damaged input gives false, never an
// exception.
#include <QByteArray>
#include <QString>

// Replaces the embedded thumbnail with the JPEG file at thumbnailPath; false on any failure.
bool ReplaceExifThumbnailInFile(const QString& path, const QString& thumbnailPath);
// Sets the orientation tag to 1 (upright) where the block has one; false on failure or when the
// file has no orientation tag.
bool ResetExifOrientationInFile(const QString& path);
// Puts the EXIF block of the JPEG file at sourcePath into the JPEG file at destinationPath in
// place of its own, keeping every other section of the destination; false when the source has no
// EXIF block or either file is no JPEG.
bool CopyExifBlockToFile(const QString& sourcePath, const QString& destinationPath);

// The same on a whole file held in memory; picture is changed only on success.
bool ReplaceExifThumbnailInData(QByteArray& picture, const QByteArray& thumbnailJpeg);
bool ResetExifOrientationInData(QByteArray& picture);
