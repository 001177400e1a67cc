#pragma once
// JPEG through libjpeg-turbo: TurboJPEG decodes (full size or reduced to 1/2, 1/4, 1/8 inside the
// decoder, so a reduced decode never holds the full-size picture) and transforms losslessly;
// libjpeg encodes, because only its API sets Huffman optimisation and the JFIF resolution.
// exiv2 updates the EXIF block after a lossless transform.
//
// All functions are re-entrant; each call makes its own decoder.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/image/ImageCodec.h"
#include "platform/image/ImageFormats.h"

class QIODevice;

namespace JpegCodec {

const ImageCodec* Codec();

// Header facts from the markers up to the frame header, reading nothing beyond it.
bool ReadHeader(QIODevice& in, QSize& size, ImageCodecInfo& info, QString& error);
bool ReadHeader(const QByteArray& data, QSize& size, ImageCodecInfo& info, QString& error);

// The largest reduction 1/1, 1/2, 1/4 or 1/8 whose result still covers a box of w x h (both > 0).
int ScaleDenomForBox(int fullWidth, int fullHeight, int boxWidth, int boxHeight);
// The largest reduction whose factor is at least zoom (zoom >= 1 or <= 0: 1).
int ScaleDenomForZoom(double zoom);

// The checks every decode makes before it allocates (the header, the pixel count, data that can
// hold the picture) and what a decode at 1/scaleDenom then needs: the file, the pixels, CMYK's
// inks and, for a progressive file at any scale, every coefficient. A decode holds that much as
// its DecodeMemoryReservation (DecodeMemoryBudget.h) while it runs.
bool CheckDecode(const QByteArray& data, int scaleDenom, QSize& fullSize, ImageCodecInfo& info,
                 qint64& needed, QString& error);

// Decodes at 1/scaleDenom (1, 2, 4 or 8). `pixels` is reused when it already has the result's
// size and format and is not shared, so a caller that decodes many pictures of one size allocates
// once. fullSize is the stored size at full scale. fast trades a little quality for speed (fast
// DCT and upsampling).
bool Decode(const QByteArray& data, int scaleDenom, bool fast, QImage& pixels, ImageCodecInfo& info,
            QSize& fullSize, QString& error);

// Encodes RGB32/ARGB32 (alpha dropped) or 8-bit grey palette pixels. option: JpegCodecOption bits.
bool Encode(const QImage& pixels, float quality, quint32 option, int xDpi, int yDpi, QByteArray& out,
            QString& error);

// Lossless transform (code 1..7, ImageTransformCode) of a whole JPEG file in memory. Every marker
// is kept; the EXIF pixel dimensions and embedded thumbnail are updated to match, and the EXIF
// orientation so that the picture as shown turns as the stored one did. Code 0 turns the stored
// picture upright by its EXIF orientation and sets the orientation to 1 (nothing to do: out = in).
// Partial blocks at the right and bottom edges that the transform cannot move are trimmed.
bool Transform(const QByteArray& in, int code, QByteArray& out, QString& error);

// The pixels turned as the lossless transform of that code (1..7) turns them; other codes give the
// picture unchanged.
QImage TransformPixels(const QImage& image, int code);

// The thumbnail embedded in the EXIF block of a JPEG file (JPEG bytes); false when there is none.
bool ReadExifThumbnail(const QByteArray& jpeg, QByteArray& thumbnail);

// The orientation tag of an APP1 EXIF payload (starting with "Exif\0\0"); 0 when absent.
int OrientationFromExif(const QByteArray& payload);

// The EXIF orientation that shows the transformed picture as the original was shown transformed.
int OrientationAfterTransform(int orientation, int code);

} // namespace JpegCodec
