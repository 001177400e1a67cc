#pragma once
// The JPEG extras of the picture object: reduced-scale decoding for thumbnails and previews, and
// lossless rotation and flipping of JPEG files.
//
// The reduced loaders decode at 1/1, 1/2, 1/4 or 1/8 inside the decoder (the full-size picture is
// never held), report the stored full-size width and height, and leave the pixels as stored: the
// EXIF orientation is in GetOrientation of the result for the caller to apply.
#include <QString>

class CxImage;

class CxImageJPG {
public:
    // The smallest decode that still covers a box of boxWidth x boxHeight as the picture is shown.
    // A new picture for the caller, or null.
    static CxImage* LoadImageW(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                               int* fullHeight);
    // The smallest decode whose scale is at least zoom; scale receives the scale used.
    static CxImage* LoadImageW(const QString& path, double zoom, double* scale, int* fullWidth,
                               int* fullHeight);
    // The same through the fast decoding path (fast DCT and upsampling); when fill is given the
    // picture is decoded into it, reusing its pixel buffer when the size matches, and fill is
    // returned (null on failure, fill then holds no picture).
    static CxImage* LoadImage4Raw(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                  int* fullHeight, CxImage* fill = nullptr);
    static CxImage* LoadImage4Raw(const QString& path, double zoom, double* scale, int* fullWidth,
                                  int* fullHeight, CxImage* fill = nullptr);
    // A decode into fill that its escape flag stopped keeps its pixel buffer on the decoding
    // thread, so that the stop is not held up by freeing it: this frees it.
    static void ReleaseStoppedBuffer();

    // Lossless transform code 1..7 of the file at path, written to outPath (empty: the file
    // itself), or code 0: turn the picture upright by its EXIF orientation and reset it to 1.
    // EXIF and other markers are kept, with orientation, pixel dimensions and thumbnail updated.
    // The result replaces the target only once it is complete; on failure nothing is changed.
    static bool LosslessTranforms(const QString& path, int code, const QString& outPath,
                                  QString* error = nullptr);
};
