#pragma once
// Helpers shared by the codec tests: test pictures, damaged copies of a good file, and pixel
// comparison.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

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

// A colour gradient in RGB32; with `alpha`, ARGB32 whose alpha at column x is alpha(x).
QImage Colour(int w, int h, int (*alpha)(int x) = nullptr);
// A 256-entry palette picture, a grey ramp or a colour table, of index (3x + 7y) mod 256.
QImage Indexed(int w, int h, bool grey);
// White and black in Format_Mono: stripes `stripe` columns wide, shifted on every row.
QImage Bilevel(int w, int h, int stripe = 2);

// One metafile record: its function number and its parameter words.
struct MetafileRecord {
    int function;
    std::vector<int> params;
};
// A placeable metafile of the records (an EOF record added) over a window of extent x extent
// units at 1440 units per inch, its header's figures worked out from the records.
QByteArray PlaceableMetafile(int extent, const std::vector<MetafileRecord>& records);
// The metafile of the crash on OpenMP threads: 162 bytes, a red rectangle, a green ellipse and a
// four-sided polygon filled with the green brush.
QByteArray FilledShapesWmf();
