#pragma once
// Naming, loading, saving, converting, transforming and measuring picture files.
//
// Free functions without state, called from any thread (the user-interface thread, the thumbnail
// worker, the processing and save workers and their parallel loops). A picture object is used by
// one thread at a time; the callers see to that. Nothing here talks to the user: failures come
// back as null or false, with the reason in the picture's GetLastError where there is a picture.
//
// Every file written here is written whole or not at all (SafeFileWrite.h): a failed save,
// conversion or transform leaves the file that was there byte for byte.
#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/Rect.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

class CxExifInfo;
class QPainter;

// The user's codec options, as the settings hold them; the defaults are the settings' defaults.
struct ImageSaveOptions {
    float jpegQuality = 90.0f;
    quint32 jpegOptions = 0;     // JpegCodecOption bits: progressive, optimise, subsampling
    quint32 gifCompression = 0;  // the GIF codec's method value
    quint32 pngInterlace = 0;    // 0 or 1
    quint32 tiffCompression = 0; // a TIFF compression tag value; 3 and 4 are the bilevel CCITT codecs

    // The options as theSettings holds them now (its codec loaders map the user's keys).
    static ImageSaveOptions FromSettings();
};

// --- names ---
// The format id of the path's extension, 0 when no format reads it.
int ImageTypeFromPath(const QString& path);
// True for BMP, GIF, JPEG, PNG and TIFF (what printing handles directly).
bool IsBasicImageFormat(const QString& path);
// The path without the extension of its last component ("a.b/c" stays "a.b/c").
QString StripExtension(const QString& name);

// --- loading (a new picture for the caller, or null) ---
std::unique_ptr<CxImage> LoadImageFile(const QString& path);
// Whole picture, except a JPEG, which decodes reduced to cover the box and comes out upright;
// fullWidth/fullHeight receive the size of the whole picture as shown.
std::unique_ptr<CxImage> LoadImageFileFitted(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                             int* fullHeight);
std::unique_ptr<CxImage> LoadImageFileScaled(const QString& path, double zoom, int* fullWidth,
                                             int* fullHeight);

// Reduced JPEG decodes, turned upright by the EXIF orientation; null unless the path is a JPEG.
// When both size pointers are given they receive the full size as shown (sides exchanged for
// orientations 5 to 8).
std::unique_ptr<CxImage> LoadJpegFitted(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                        int* fullHeight);
std::unique_ptr<CxImage> LoadJpegScaled(const QString& path, double zoom, double* scale, int* fullWidth,
                                        int* fullHeight);
// The fast pair decodes into fill when one is given and returns fill; with no fill it returns a
// new picture that the caller owns. Null on failure.
CxImage* LoadJpegFittedFast(const QString& path, int boxWidth, int boxHeight, int* fullWidth, int* fullHeight,
                            CxImage* fill);
CxImage* LoadJpegScaledFast(const QString& path, double zoom, double* scale, int* fullWidth, int* fullHeight,
                            CxImage* fill);

// The size from the file's header alone; true when both are non-zero.
bool ReadImageSize(const QString& path, int* width, int* height);

// A copy shrunk to fit width x height keeping the aspect; a picture that already fits is copied
// as it is. Null only for a null source.
std::unique_ptr<CxImage> ShrinkImageToFit(CxImage* source, int width, int height);

// Draws the picture centred in rect, shrunk to fit and never enlarged; 0 when nothing was drawn.
long DrawImageFitted(QPainter* painter, const CxImage* image, const QBRect& rect);

// --- saving ---
// The forms without options take ImageSaveOptions::FromSettings(); the others serve callers that
// hold options of their own.
// Sets the picture's JPEG quality and its codec options for JPEG, TIFF, GIF and PNG.
void ApplySaveOptions(CxImage* image);
void ApplySaveOptions(CxImage* image, const ImageSaveOptions& options);
// Saves with the user's codec options; a bilevel TIFF is written from a copy so that the
// caller's picture keeps its colours.
bool SaveImageWithOptions(const QString& path, CxImage* image);
bool SaveImageWithOptions(const QString& path, CxImage* image, const ImageSaveOptions& options);
// The file SaveImageWithOptions would write, in memory, for the caller to put in place itself.
bool EncodeImageWithOptions(int formatId, CxImage* image, const ImageSaveOptions& options, QByteArray& out);
// Saves with the picture's own options.
bool SaveImagePlain(CxImage* image, const QString& path);
// Saves as JPEG with the EXIF section of the record (read from the file before it was edited).
bool SaveJpegWithExif(CxImage* image, const QString& path, CxExifInfo* exif);
bool SaveJpegWithExif(CxImage* image, const QString& path, CxExifInfo* exif, const ImageSaveOptions& options);
void DeleteExifInfo(CxExifInfo* exif);

// True when the picture must lose colours to be written in that format.
bool NeedsColorReduction(int formatId, const CxImage* image);
// Reduces the picture as the format needs; true when done or nothing was needed.
bool ReduceColorsForFormat(int formatId, CxImage* image);

// --- converting and transforming files ---
// Converts source to target's format (a plain copy when both have the same one). Further pages of
// a multi-page TIFF source become "<target without extension>-<n>.<extension>"; when one of them
// cannot be read or written the conversion stops there and fails, and error says which pages were
// written (the pages already written stay).
bool ConvertImageFile(const QString& target, const QString& source);
bool ConvertImageFile(const QString& target, const QString& source, const ImageSaveOptions& options,
                      QString* error = nullptr);
// The same without options for the viewer's Save As: picture (the caller's, none: the source
// decoded whole) is written, reduced in a copy where the format needs fewer colours.
bool ConvertImageFileWithPicture(const QString& target, const QString& source, CxImage* picture);
// Transform code 1..7 of the file at path, written to outPath (empty: the file itself).
// JPEG is transformed losslessly.
bool TransformImageFile(const QString& outPath, const QString& path, int code);
// Transform code 1..7 of a picture in memory.
bool ApplyTransform(CxImage* image, int code);
// Turns a picture upright by an EXIF orientation 1..8 (other values do nothing); false for a
// null picture or when the turn failed.
bool ApplyExifOrientation(CxImage* image, int orientation);

// Whole megabytes that the decoded picture holds, frames included; 0 for null.
qint64 GetImageMemorySize(const CxImage* image);
