#pragma once
// Helpers shared by the codec tests: damaged copies of a good file, and pixel comparison.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

struct CodecPicture;

using DecodeBytes = std::function<bool(const QByteArray&, CodecPicture&, QString*)>;

// Feeds truncated and bit-flipped copies of `good` to `decode`. Every call must return without a
// crash or a sanitizer report; a call that reports success must hand back a picture, one that fails
// must give a reason. Cuts to at most `mustFailBelow` bytes must fail (the whole picture cannot be
// there yet). Slow decoders take fewer flips: a flipped size field can make a big, valid picture.
// Returns how many damaged copies were rejected.
int FeedDamagedCopies(const QByteArray& good, const DecodeBytes& decode, qsizetype mustFailBelow,
                      int flipCount = 400);

// True when both pictures have the same size and the same colour (and alpha) at every pixel.
bool SamePixels(const QImage& a, const QImage& b);
