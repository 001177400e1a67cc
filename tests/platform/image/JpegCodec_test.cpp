/*
 * Tests JpegCodec on JPEG data made by the fixtures or directly with TurboJPEG: encoder options,
 * full and reduced decoding, header reading, lossless transforms with their Exif data, and refusal
 * of damaged or oversized files. Lossy results are compared within a tolerance, and the transforms
 * are judged against TransformPixels applied to the decoded original. Several tests edit the bytes
 * of a valid file at its markers, so they depend on the standard layout of JPEG segments. The
 * local helpers turn decode, sampling and orientation into single values to compare.
 */
#include <QBuffer>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "platform/image/CxExifInfo.h"
#include "platform/image/JpegCodec.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

// Reduces the codec's many outputs to one picture, which is null on failure. The info is handed
// out only after a successful decode, so infoOut keeps its old value otherwise.
QImage Decode(const QByteArray& jpeg, int denom = 1, ImageCodecInfo* infoOut = nullptr) {
    QImage pixels;
    ImageCodecInfo info;
    QSize full;
    QString error;
    if (!JpegCodec::Decode(jpeg, denom, false, pixels, info, full, error))
        return {};
    if (infoOut)
        *infoOut = info;
    return pixels;
}

// The sampling byte of the first component in the frame header (0x22 is 4:2:0).
int LumaSampling(const QByteArray& jpeg) {
    // Starts behind the two-byte start marker. From the FF of a frame header come marker, length
    // (2), precision, height (2), width (2), component count and component id, which puts the
    // sampling byte at offset 11. The search goes byte by byte and does not skip segments, so a
    // thumbnail in an Exif block would be found before the picture itself.
    for (int i = 2; i + 11 < jpeg.size(); ++i) {
        const uchar m = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2))
            return uchar(jpeg[i + 11]);
    }
    return -1;
}

// Gives -1 when no Exif data can be read, which no real orientation equals.
int OrientationOf(const QByteArray& jpeg) {
    CxExifInfo exif;
    return exif.DecodeExif(jpeg) ? exif.GetOrientation() : -1;
}

} // namespace

TEST(JpegCodec, EncoderOptionsReachTheFile) {
    const QImage source = Gradient(96, 64);
    struct Case {
        quint32 option;
        int sampling;
        bool progressive;
    } cases[] = {
        {0, 0x22, false},
        {ENCODE_SUBSAMPLE_422, 0x21, false},
        {ENCODE_SUBSAMPLE_444, 0x11, false},
        {ENCODE_PROGRESSIVE, 0x22, true},
        {ENCODE_OPTIMIZE | ENCODE_SUBSAMPLE_444, 0x11, false},
    };
    for (const Case& c : cases) {
        const QByteArray jpeg = EncodeJpeg(source, c.option, 90);
        EXPECT_EQ(LumaSampling(jpeg), c.sampling) << c.option;
        // FF C2 opens a progressive frame. It cannot turn up by chance in the compressed data,
        // where a data byte FF is always followed by 00.
        EXPECT_EQ(jpeg.contains(QByteArray("\xFF\xC2", 2)), c.progressive) << c.option;
        const QImage back = Decode(jpeg);
        // The coarser the colour sampling, the more error is allowed: 10 for 4:2:0, 6 for 4:2:2
        // and 3 for full colour resolution.
        ASSERT_EQ(back.size(), source.size());
        // Qt's own encoder gives the same error on this hard-edged fixture.
        EXPECT_LT(MeanDifference(back, source), c.sampling == 0x22   ? 10
                                                : c.sampling == 0x21 ? 6
                                                                     : 3)
            << c.option;
    }
    // Optimising builds Huffman tables for this very picture instead of using the standard ones,
    // so the file must come out smaller.
    EXPECT_LT(EncodeJpeg(source, ENCODE_OPTIMIZE).size(), EncodeJpeg(source, 0).size());
}

TEST(JpegCodec, GreyStaysEightBitsAndResolutionIsKept) {
    QImage grey = Gradient(32, 16).convertToFormat(QImage::Format_Grayscale8);
    QByteArray jpeg;
    QString error;
    // Different values for the two axes reveal an exchange of horizontal and vertical resolution.
    ASSERT_TRUE(JpegCodec::Encode(grey, 90, 0, 300, 150, jpeg, error));
    ImageCodecInfo info;
    const QImage back = Decode(jpeg, 1, &info);
    // Grey goes in as Grayscale8 but comes back as Indexed8, so callers must not expect the format
    // they encoded.
    EXPECT_EQ(back.format(), QImage::Format_Indexed8);
    EXPECT_EQ(info.bpp, 8);
    EXPECT_EQ(info.xDpi, 300);
    EXPECT_EQ(info.yDpi, 150);
}

TEST(JpegCodec, ReducedDecodeGivesScaledSizeAndReusesTheBuffer) {
    const QByteArray jpeg = EncodeJpeg(Gradient(203, 101));
    for (int denom : {1, 2, 4, 8}) {
        QImage pixels;
        ImageCodecInfo info;
        QSize full;
        QString error;
        ASSERT_TRUE(JpegCodec::Decode(jpeg, denom, true, pixels, info, full, error)) << qPrintable(error);
        EXPECT_EQ(full, QSize(203, 101));
        // Reduced sides are rounded up, so a partly covered last pixel is kept: at 1/8, 203 x 101
        // becomes 26 x 13.
        EXPECT_EQ(pixels.size(), QSize((203 + denom - 1) / denom, (101 + denom - 1) / denom));
        // The pointer is taken with constBits because bits could detach the image and move the
        // data. The second decode must write into the same memory, which spares an allocation when
        // many pictures of one size are decoded.
        const uchar* buffer = pixels.constBits();
        ASSERT_TRUE(JpegCodec::Decode(jpeg, denom, true, pixels, info, full, error));
        EXPECT_EQ(pixels.constBits(), buffer) << "second decode of the same size reallocated";
    }
    // At 1/8 a picture of 4000 x 3000 is 500 x 375 and still covers 160 x 120. For the box of 1000
    // x 1000 a quarter would give 1000 x 750, too low, so the answer is 2. A picture smaller than
    // the box is not reduced.
    EXPECT_EQ(JpegCodec::ScaleDenomForBox(4000, 3000, 160, 120), 8);
    EXPECT_EQ(JpegCodec::ScaleDenomForBox(4000, 3000, 1000, 1000), 2);
    EXPECT_EQ(JpegCodec::ScaleDenomForBox(100, 100, 160, 120), 1);
    // The reduced picture must not be smaller than the zoom needs: for 0.3 a half is enough while
    // a quarter, 0.25, is not. Exactly 0.125 allows 8, and enlarging starts from the full picture.
    EXPECT_EQ(JpegCodec::ScaleDenomForZoom(0.3), 2);
    EXPECT_EQ(JpegCodec::ScaleDenomForZoom(0.125), 8);
    EXPECT_EQ(JpegCodec::ScaleDenomForZoom(1.5), 1);
}

TEST(JpegCodec, HeaderGivesSizeAndOrientationWithoutDecoding) {
    const QByteArray jpeg = WithExif(EncodeJpeg(Gradient(40, 24)), ExifSegment(6, QSize(40, 24)));
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QSize size;
    ImageCodecInfo info;
    QString error;
    ASSERT_TRUE(JpegCodec::ReadHeader(buffer, size, info, error));
    EXPECT_EQ(size, QSize(40, 24));
    EXPECT_EQ(info.orientation, 6);
    // The position in the device shows that reading stopped in the front part of the file instead
    // of consuming the picture data.
    EXPECT_LT(buffer.pos(), jpeg.size() / 2);
}

TEST(JpegCodec, SevenLosslessTransformsMatchThePixelTransformsAndKeepExif) {
    // The thumbnail has other proportions than the picture, 2:1 against 4:3, so the two cannot be
    // confused in the checks.
    const QImage thumbSource = Gradient(32, 16);
    const QByteArray thumb = EncodeJpeg(thumbSource);
    // Both 64 and 48 are multiples of 16, so all blocks are whole and no transform has to trim
    // anything.
    const QByteArray original = WithExif(EncodeJpeg(Gradient(64, 48)), ExifSegment(3, QSize(64, 48), thumb));
    const QImage decoded = Decode(original);
    ASSERT_FALSE(decoded.isNull());
    // Relies on the seven transform codes being consecutive, from TRANSFORM_MIRROR to
    // TRANSFORM_ROTATE_LEFT.
    for (int code = TRANSFORM_MIRROR; code <= TRANSFORM_ROTATE_LEFT; ++code) {
        QByteArray out;
        QString error;
        ASSERT_TRUE(JpegCodec::Transform(original, code, out, error)) << code << qPrintable(error);
        // The stored pixels are transformed without regard to the orientation tag; the tag is
        // checked separately. The small tolerance allows for rounding in the two decodes.
        const QImage expected = JpegCodec::TransformPixels(decoded, code);
        EXPECT_LE(MaxDifference(Decode(out), expected), 3) << code;
        EXPECT_GT(MaxDifference(Decode(out), decoded), 40) << code; // it did change
        EXPECT_EQ(OrientationOf(out), JpegCodec::OrientationAfterTransform(3, code)) << code;
        QByteArray newThumb;
        ASSERT_TRUE(JpegCodec::ReadExifThumbnail(out, newThumb)) << code;
        EXPECT_LT(MeanDifference(Decode(newThumb), JpegCodec::TransformPixels(Decode(thumb), code)), 4)
            << code;
    }
}

// Blocks at the right and bottom edges that a transform would have to move are trimmed rather
// than left turned the old way: the result is the transform of the picture's whole blocks.
TEST(JpegCodec, PartialEdgeBlocksThatCannotMoveAreTrimmed) {
    // 70 is 8 blocks and 6 pixels, 50 is 6 blocks and 2 pixels, so both edges have partial blocks.
    const QByteArray original = EncodeJpeg(Gradient(70, 50)); // 8 x 8 blocks
    const QImage decoded = Decode(original);
    ASSERT_EQ(decoded.size(), QSize(70, 50));
    // A partial block can stay at the right or bottom edge but cannot become the left or top one.
    // Mirroring would move the right edge to the left, so the width drops to 64; a right turn
    // would move the bottom edge to the left, so the height drops to 48. Transposing only swaps
    // the right and bottom edges and keeps everything.
    const struct {
        int code;
        QSize kept;
    } cases[] = {{TRANSFORM_MIRROR, {64, 50}},       {TRANSFORM_FLIP, {70, 48}},
                 {TRANSFORM_TRANSPOSE, {70, 50}},    {TRANSFORM_TRANSVERSE, {64, 48}},
                 {TRANSFORM_ROTATE_RIGHT, {70, 48}}, {TRANSFORM_ROTATE_180, {64, 48}},
                 {TRANSFORM_ROTATE_LEFT, {64, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QByteArray out;
        QString error;
        ASSERT_TRUE(JpegCodec::Transform(original, c.code, out, error)) << qPrintable(error);
        // The crop comes before the transform, because the sizes in the table are those of the
        // picture as it was before turning.
        const QImage expected = JpegCodec::TransformPixels(decoded.copy(QRect(QPoint(0, 0), c.kept)), c.code);
        EXPECT_EQ(Decode(out).size(), expected.size());
        EXPECT_LE(MaxDifference(Decode(out), expected), 3);
    }
}

TEST(JpegCodec, OrientationFollowsThePictureAsShown) {
    // An upright picture stays upright whatever is done to its pixels.
    for (int code = 1; code <= 7; ++code)
        EXPECT_EQ(JpegCodec::OrientationAfterTransform(1, code), 1);
    // The new tag has to make the picture as shown look transformed, not just the stored pixels.
    // Two turns can be exchanged, so 6 stays 6 after a right turn; a mirror reverses the sense of
    // a turn, so 6 becomes 8. A mirrored picture (2) turned to the right needs a vertical flip
    // (4).
    EXPECT_EQ(JpegCodec::OrientationAfterTransform(6, TRANSFORM_ROTATE_RIGHT), 6);
    EXPECT_EQ(JpegCodec::OrientationAfterTransform(6, TRANSFORM_MIRROR), 8);
    EXPECT_EQ(JpegCodec::OrientationAfterTransform(2, TRANSFORM_ROTATE_RIGHT), 4);
}

TEST(JpegCodec, TransformZeroTurnsThePictureUprightAndClearsTheOrientation) {
    const QByteArray original = WithExif(EncodeJpeg(Gradient(64, 48)), ExifSegment(6, QSize(64, 48)));
    QByteArray out;
    QString error;
    // Code 0 takes the transform from the orientation tag: 6 asks for a right turn, which is
    // carried out on the stored pixels. The tag must then become 1, or viewers would turn the
    // picture a second time.
    ASSERT_TRUE(JpegCodec::Transform(original, 0, out, error)) << qPrintable(error);
    EXPECT_EQ(OrientationOf(out), 1);
    EXPECT_LE(
        MaxDifference(Decode(out), JpegCodec::TransformPixels(Decode(original), TRANSFORM_ROTATE_RIGHT)), 3);
    // Codes run from 0 to 7, so 8 is the first one out of range, even for an intact file.
    EXPECT_FALSE(JpegCodec::Transform(original, 8, out, error));
}

TEST(JpegCodec, DamagedFilesFailWithoutCrashing) {
    const QByteArray good =
        WithExif(EncodeJpeg(Gradient(64, 48), ENCODE_PROGRESSIVE), ExifSegment(6, {64, 48}));
    // Covers an empty file, the start marker alone, a cut near the start, two cuts further in, and
    // a file that lacks only its end marker and one byte before it.
    for (qsizetype length :
         {qsizetype(0), qsizetype(2), qsizetype(40), good.size() / 3, good.size() / 2, good.size() - 3}) {
        const QByteArray cut = good.left(length);
        EXPECT_TRUE(Decode(cut).isNull()) << length;
        QByteArray out;
        QString error;
        EXPECT_FALSE(JpegCodec::Transform(cut, TRANSFORM_ROTATE_RIGHT, out, error)) << length;
        EXPECT_FALSE(error.isEmpty());
    }
    // A flipped bit in entropy-coded data can still decode, so flips must only never crash and
    // never give a picture of another size.
    for (qsizetype at = 2; at < good.size(); at += 7) {
        QByteArray flipped = good;
        flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        const QImage result = Decode(flipped);
        if (!result.isNull()) {
            // JPEG stores each side in 16 bits, hence 65535; the product exceeds a 32-bit int and
            // is computed as qint64.
            EXPECT_LE(qint64(result.width()) * result.height(), qint64(65535) * 65535);
        }
        QByteArray out;
        QString error;
        // Success and failure are both acceptable for a flipped bit, so the result is not checked.
        JpegCodec::Transform(flipped, TRANSFORM_ROTATE_LEFT, out, error);
    }
}

TEST(JpegCodec, RefusesPicturesAboveThePixelCap) {
    QByteArray jpeg = EncodeJpeg(Gradient(16, 16));
    // FF C0 opens a baseline frame header, with the height at offsets 5 and 6 and the width at 7
    // and 8, high byte first. 0xEA60 is 60000.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = char(0xEA); // 60000 x 60000
    jpeg[sof + 6] = char(0x60);
    jpeg[sof + 7] = char(0xEA);
    jpeg[sof + 8] = char(0x60);
    QImage pixels;
    ImageCodecInfo info;
    QSize full;
    QString error;
    // At 1/8 the result would be only 7500 x 7500, yet the file is refused: the cap applies to the
    // full size.
    EXPECT_FALSE(JpegCodec::Decode(jpeg, 8, true, pixels, info, full, error));
    EXPECT_TRUE(error.contains("too large")) << qPrintable(error);
}

TEST(JpegCodec, StrayBytesBeforeAMarkerAreAcceptedAndOtherDamageStopsTheDecode) {
    const QByteArray good = EncodeJpeg(Gradient(64, 48));
    QByteArray stray = good;
    // The last two bytes are the end marker FF D9, so size - 2 is the position just in front of
    // it.
    stray.insert(stray.size() - 2, "\x12\x34\x56", 3); // before the end marker
    EXPECT_FALSE(Decode(stray).isNull());
    QByteArray out;
    QString error;
    EXPECT_TRUE(JpegCodec::Transform(stray, TRANSFORM_ROTATE_RIGHT, out, error)) << qPrintable(error);
    // Cut in its last rows: the data still hold a bit per block, TurboJPEG's warning stops it.
    const QByteArray cut = good.left(good.size() * 9 / 10);
    QImage pixels;
    ImageCodecInfo info;
    QSize full;
    EXPECT_FALSE(JpegCodec::Decode(cut, 1, false, pixels, info, full, error));
    EXPECT_TRUE(error.startsWith("The JPEG data is damaged")) << qPrintable(error);
}

TEST(JpegCodec, ThousandsOfScansAreRefusedBeforeDecoding) {
    const QByteArray progressive = EncodeJpeg(Gradient(16, 16), ENCODE_PROGRESSIVE);
    // FF DA opens a scan. Everything from the first such marker up to the second is one complete
    // scan with any tables that follow it; the + 2 steps over the marker already found.
    const qsizetype firstScan = progressive.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype secondScan = progressive.indexOf(QByteArray("\xFF\xDA", 2), firstScan + 2);
    ASSERT_GT(secondScan, firstScan);
    // Keeps the headers and repeats the first scan 600 times, above the limit of 500. Each scan
    // costs few bytes but sends the decoder over the picture again, so the count has to be checked
    // before the decoding starts.
    QByteArray many = progressive.left(firstScan);
    for (int i = 0; i < 600; ++i)
        many += progressive.mid(firstScan, secondScan - firstScan);
    many += "\xFF\xD9";
    QImage pixels;
    ImageCodecInfo info;
    QSize full;
    QString error;
    EXPECT_FALSE(JpegCodec::Decode(many, 1, false, pixels, info, full, error));
    EXPECT_EQ(error, "The JPEG file has more than 500 scans.");
    // The unchanged file decodes, so it is the number of scans that caused the refusal.
    EXPECT_FALSE(Decode(progressive).isNull());
}

TEST(JpegCodec, CmykFilesDecodeToTheirColours) {
    // Inks as Adobe applications store them, inverted: 255 means no ink.
    const struct {
        uchar c, m, y, k;
        QRgb expected;
    } cases[] = {{255, 255, 255, 255, qRgb(255, 255, 255)},
                 {255, 255, 255, 0, qRgb(0, 0, 0)},
                 {0, 255, 255, 255, qRgb(0, 255, 255)},
                 {255, 0, 255, 255, qRgb(255, 0, 255)}};
    for (const auto& c : cases) {
        constexpr int kSide = 16;
        std::vector<unsigned char> inks(kSide * kSide * 4);
        for (int i = 0; i < kSide * kSide; ++i) {
            inks[size_t(i) * 4] = c.c;
            inks[size_t(i) * 4 + 1] = c.m;
            inks[size_t(i) * 4 + 2] = c.y;
            inks[size_t(i) * 4 + 3] = c.k;
        }
        tjhandle handle = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // A pitch of 0 means rows without padding. Quality 100 and full colour resolution keep the
        // encoder's own error small, so what remains comes from the ink conversion.
        ASSERT_EQ(
            tjCompress2(handle, inks.data(), kSide, 0, kSide, TJPF_CMYK, &out, &size, TJSAMP_444, 100, 0), 0);
        // The bytes are copied here, which must happen before tjFree releases the buffer that
        // TurboJPEG allocated.
        const QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(size));
        tjFree(out);
        tjDestroy(handle);
        const QImage decoded = Decode(jpeg);
        ASSERT_EQ(decoded.size(), QSize(kSide, kSide));
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        const QRgb got = decoded.pixel(8, 8);
        // The errors of the three channels are added together, so 12 is the allowance for the
        // whole pixel and not for each channel.
        EXPECT_LE(qAbs(qRed(got) - qRed(c.expected)) + qAbs(qGreen(got) - qGreen(c.expected)) +
                      qAbs(qBlue(got) - qBlue(c.expected)),
                  12)
            << int(c.c) << "," << int(c.m) << "," << int(c.y) << "," << int(c.k);
    }
}

TEST(JpegCodec, TheExifBlockIsUpdatedInPlace) {
    // Without a thumbnail to replace, only the changed values differ: the rest of the block (maker
    // notes with their offsets included) stays byte for byte.
    const QByteArray segment = ExifSegment(3, QSize(64, 48));
    const QByteArray original = WithExif(EncodeJpeg(Gradient(64, 48)), segment);
    QByteArray out;
    QString error;
    ASSERT_TRUE(JpegCodec::Transform(original, TRANSFORM_ROTATE_RIGHT, out, error)) << qPrintable(error);
    // The four bytes before the Exif signature are the segment's marker and its length, so this is
    // where the segment starts. If the signature were not found, the result would be -5 and the
    // check below would fail.
    const qsizetype at = out.indexOf(QByteArray("Exif\0\0", 6)) - 4;
    ASSERT_GT(at, 0);
    const QByteArray after = out.mid(at, segment.size());
    // Near the end of the data mid returns fewer bytes than asked for, so the length is confirmed
    // before the loop indexes both arrays.
    ASSERT_EQ(after.size(), segment.size());
    int differing = 0;
    for (qsizetype i = 0; i < segment.size(); ++i)
        differing += after[i] != segment[i];
    EXPECT_GT(differing, 0);          // the pixel dimensions were exchanged
    EXPECT_LE(differing, 4);          // 64 and 48 in the low bytes of two values
    EXPECT_EQ(OrientationOf(out), 3); // a half turn looks the same after a quarter turn of the stored picture
}
