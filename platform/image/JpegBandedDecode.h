#pragma once
// A JPEG decode that can be stopped while it runs: libjpeg's scanline interface decodes the
// picture in bands of rows and asks between bands whether to go on. The thumbnail worker decodes
// through it, so that a new request stops a full-size decode of a large picture at once instead
// of after it.
//
// The result is what JpegCodec::Decode gives (the same formats, scales and facts, the pixel buffer
// reused as there); damaged data fails as there, libjpeg's "extraneous bytes" warning excepted.
// Re-entrant; `stop` is called on the decoding thread.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

#include "platform/image/ImageCodec.h"

namespace JpegCodec {

// Rows decoded between two questions to stop: one row group of a subsampled picture, a few
// milliseconds of a full-size camera photo.
inline constexpr int kBandRows = 16;

// Decodes at 1/scaleDenom (1, 2, 4 or 8); false with a reason, also when stop answered true. A
// stopped decode leaves pixels holding its buffer (no picture); any other failure leaves it null.
bool DecodeBanded(const QByteArray& data, int scaleDenom, bool fast, QImage& pixels, ImageCodecInfo& info,
                  QSize& fullSize, QString& error, const std::function<bool()>& stop);

} // namespace JpegCodec
