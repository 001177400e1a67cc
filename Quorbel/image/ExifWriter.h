#pragma once
// Edits of the EXIF block of a picture file in place. Each reads the whole file, changes the
// block in memory and writes the file whole through a temporary file beside it, renamed over it
// only once complete: a failure leaves the file as it was. Re-entrant.
#include <QString>

// Replaces the embedded thumbnail with the JPEG file at thumbnailPath; false on any failure.
bool ReplaceExifThumbnailInFile(const QString& path, const QString& thumbnailPath);
// Sets the orientation tag to 1 (upright) where the block has one; false on failure or when the
// file has no orientation tag.
bool ResetExifOrientationInFile(const QString& path);
