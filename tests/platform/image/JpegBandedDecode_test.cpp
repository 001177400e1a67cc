/*
 * Compares JpegCodec::DecodeBanded, which works through a picture in bands and can be stopped
 * between them, with the plain JpegCodec::Decode. Banded and Whole run the two with the same
 * arguments and return all outputs in one Decoded, so the tests can set them side by side. The
 * tests cover equal results, the stop callback, and damaged or unusual input.
 */
#include <gtest/gtest.h>

#include "platform/image/JpegBandedDecode.h"
#include "platform/image/JpegCodec.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

// Everything a decode gives back; ok starts as false and the other fields mean what the decoder
// left in them, also after a failure.
struct Decoded {
    bool ok = false;
    QImage pixels;
    ImageCodecInfo info;
    QSize full;
    QString error;
};

// The default callback never asks to stop, so a test passes its own only when stopping is its
// subject.
Decoded Banded(
    const QByteArray& jpeg, int denom, bool fast, const std::function<bool()>& stop = [] { return false; }) {
    Decoded d;
    d.ok = JpegCodec::DecodeBanded(jpeg, denom, fast, d.pixels, d.info, d.full, d.error, stop);
    return d;
}

Decoded Whole(const QByteArray& jpeg, int denom, bool fast) {
    Decoded d;
    d.ok = JpegCodec::Decode(jpeg, denom, fast, d.pixels, d.info, d.full, d.error);
    return d;
}

QImage Grey(int w, int h) {
    return Gradient(w, h).convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

TEST(JpegBandedDecode, GivesWhatTheWholeDecodeGives) {
    // Neither picture has sides that are both multiples of 8, so partial blocks at the edges take
    // part in the comparison as well.
    const QByteArray colour = WithExif(EncodeJpeg(Gradient(300, 200)), ExifSegment(6, {300, 200}));
    const QByteArray grey = EncodeJpeg(Grey(130, 70));
    for (const QByteArray& jpeg : {colour, grey}) {
        for (int denom : {1, 2, 4, 8}) {
            for (bool fast : {false, true}) {
                const Decoded banded = Banded(jpeg, denom, fast);
                const Decoded whole = Whole(jpeg, denom, fast);
                ASSERT_TRUE(banded.ok) << qPrintable(banded.error);
                ASSERT_TRUE(whole.ok);
                EXPECT_EQ(banded.pixels.format(), whole.pixels.format());
                EXPECT_EQ(banded.pixels.size(), whole.pixels.size()) << denom;
                // Both sides are brought to RGB32 so that grey and colour pictures are measured
                // alike. The fast mode trades accuracy for speed, hence 24 levels of tolerance
                // instead of 2.
                EXPECT_LE(MaxDifference(banded.pixels.convertToFormat(QImage::Format_RGB32),
                                        whole.pixels.convertToFormat(QImage::Format_RGB32)),
                          fast ? 24 : 2)
                    << denom;
                EXPECT_EQ(banded.full, whole.full);
                EXPECT_EQ(banded.info.bpp, whole.info.bpp);
                EXPECT_EQ(banded.info.orientation, whole.info.orientation);
            }
        }
    }
}

TEST(JpegBandedDecode, AsksToStopBetweenBands) {
    const QByteArray jpeg = EncodeJpeg(Gradient(64, JpegCodec::kBandRows * 4));
    int asked = 0;
    // The counter never falls below zero, so this callback only counts: four bands of kBandRows
    // rows give four questions.
    const Decoded all = Banded(jpeg, 1, false, [&] { return ++asked < 0; });
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(asked, 4) << "once before each band";
    asked = 0;
    // Stops at the second question, when one band has been decoded. The picture keeps its full
    // size although the rest of it was not decoded.
    const Decoded stopped = Banded(jpeg, 1, false, [&] { return ++asked == 2; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(asked, 2) << "no band is decoded after the stop";
    EXPECT_EQ(stopped.pixels.size(), QSize(64, JpegCodec::kBandRows * 4)) << "the buffer stays the caller's";
    EXPECT_FALSE(stopped.error.isEmpty());
}

TEST(JpegBandedDecode, DamagedDataFailsAsInTheWholeDecode) {
    const QByteArray good = EncodeJpeg(Gradient(64, 48), ENCODE_PROGRESSIVE);
    // The cuts fall before any data, near the start, in the middle and just before the end; the
    // last removes the two-byte end marker and one byte more. Unlike a stop, each of these must
    // leave no picture at all.
    for (qsizetype length : {qsizetype(0), qsizetype(40), good.size() / 2, good.size() - 3}) {
        const Decoded cut = Banded(good.left(length), 1, false);
        EXPECT_FALSE(cut.ok) << length;
        EXPECT_TRUE(cut.pixels.isNull());
        EXPECT_FALSE(cut.error.isEmpty());
    }
    // Bytes between the markers are what cameras write: accepted.
    QByteArray padded = EncodeJpeg(Gradient(64, 48));
    // FF DA is the marker that opens the scan; the zeros go directly in front of it, between two
    // segments.
    const qsizetype sos = padded.indexOf(QByteArray("\xFF\xDA", 2));
    padded.insert(sos, QByteArray(3, '\0'));
    EXPECT_TRUE(Banded(padded, 1, false).ok);
    // The data is intact here; the scale 1/3 is what gets refused, as the steps are 1, 2, 4 and 8.
    EXPECT_FALSE(Banded(good, 3, false).ok);
}
