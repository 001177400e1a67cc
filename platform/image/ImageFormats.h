#pragma once
// The picture format ids: small integers that name a format everywhere in the program (format
// table, settings, thumbnail rows, codec options). 0 is "not a picture". The numbers are stored in
// settings and databases, so they never change.
#include <QString>

enum ImageFormatId : int {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
    CXIMAGE_FORMAT_TIF = 6,
    CXIMAGE_FORMAT_TGA = 7,
    CXIMAGE_FORMAT_PCX = 8,
    CXIMAGE_FORMAT_WBMP = 9,
    CXIMAGE_FORMAT_WMF = 10,
    CXIMAGE_FORMAT_JP2 = 11,
    CXIMAGE_FORMAT_JPC = 12,
    CXIMAGE_FORMAT_PGX = 13,
    CXIMAGE_FORMAT_PNM = 14,
    CXIMAGE_FORMAT_RAS = 15,
    CXIMAGE_FORMAT_JBG = 16,
    CXIMAGE_FORMAT_MNG = 17,
    CXIMAGE_FORMAT_SKA = 18,
    CXIMAGE_FORMAT_RAW = 19,
    CXIMAGE_FORMAT_PSD = 20,
    CXIMAGE_FORMAT_WEBP = 21,
    CMAX_IMAGE_FORMATS = 22,
};

// JPEG codec option bits (SetCodecOption with CXIMAGE_FORMAT_JPG). Without a subsampling bit the
// encoder uses 4:2:0.
enum JpegCodecOption : unsigned {
    ENCODE_OPTIMIZE = 8,
    ENCODE_PROGRESSIVE = 16,
    ENCODE_SUBSAMPLE_422 = 4096,
    ENCODE_SUBSAMPLE_444 = 8192,
};

// Lossless and whole-picture transform codes, shared by lossless JPEG transforms, quick rotate and
// the picture transforms.
enum ImageTransformCode : int {
    TRANSFORM_MIRROR = 1,     // flip horizontal
    TRANSFORM_FLIP = 2,       // flip vertical
    TRANSFORM_TRANSPOSE = 3,  // mirror, then rotate 90 degrees left
    TRANSFORM_TRANSVERSE = 4, // mirror, then rotate 90 degrees right
    TRANSFORM_ROTATE_RIGHT = 5,
    TRANSFORM_ROTATE_180 = 6,
    TRANSFORM_ROTATE_LEFT = 7,
};

// The format id of a file extension (without the dot, any case); 0 when no format reads it.
int ImageFormatIdFromExtension(const QString& extension);
