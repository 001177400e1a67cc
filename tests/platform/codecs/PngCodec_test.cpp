// The interlaced PNG writer: Adam7 in the header, the same pixels back, the colour type kept.
#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include "platform/codecs/Codec.h"

namespace {

// -1 means not found and equals none of the expected values, so bytes without an IHDR chunk fail
// the comparison.
struct Header {
    int colorType = -1;
    int interlace = -1;
};

// An 8-byte signature and a 4-byte chunk length put the chunk name at 12 and its data at 16.
// Width, height and bit depth take nine bytes, so the colour type is byte 25; after compression
// and filter, interlace is byte 28.
Header HeaderOf(const QByteArray& png) {
    Header header;
    if (png.size() > 28 && png.mid(12, 4) == "IHDR") {
        header.colorType = quint8(png[25]);
        header.interlace = quint8(png[28]);
    }
    return header;
}

QImage Decoded(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "png").read();
}

// The largest channel values, at x = 28 and y = 16, are 224, 240, 176 and 228, so nothing wraps.
// 29 x 17 is no multiple of Adam7's 8 x 8 tile, which leaves partial tiles at the right and bottom
// edges.
QImage Pattern(QImage::Format format) {
    QImage image(29, 17, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 8, y * 15, (x + y) * 4, 60 + x * 6));
    return format == QImage::Format_Indexed8 ? image.convertToFormat(format, Qt::ThresholdDither)
                                             : image.convertToFormat(format);
}

TEST(PngCodec, EveryKindOfPictureIsWrittenInterlacedAndReadsBackTheSame) {
    const struct {
        QImage::Format format;
        int colorType;
    } cases[] = {{QImage::Format_ARGB32, 6},
                 {QImage::Format_RGB32, 2},
                 {QImage::Format_Grayscale8, 0},
                 {QImage::Format_Indexed8, 3},
                 {QImage::Format_Mono, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        const QImage image = Pattern(c.format);
        CodecOptions options;
        options.interlaced = true;
        QByteArray png;
        QString error;
        ASSERT_TRUE(EncodePng(image, options, png, &error)) << error.toStdString();
        EXPECT_EQ(HeaderOf(png).interlace, 1);
        EXPECT_EQ(HeaderOf(png).colorType, c.colorType);
        // The reader may pick another format than the source had, so both sides go to ARGB32
        // before they are compared.
        EXPECT_EQ(Decoded(png).convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(PngCodec, TheResolutionGoesIntoPhys) {
    CodecOptions options;
    options.interlaced = true;
    options.dpiX = options.dpiY = 300;
    QByteArray png;
    ASSERT_TRUE(EncodePng(Pattern(QImage::Format_RGB32), options, png, nullptr));
    // PNG stores whole pixels per metre: 300 / 0.0254 is about 11811.02, so 11811 is expected.
    EXPECT_EQ(Decoded(png).dotsPerMeterX(), qRound(300 / 0.0254));
}

TEST(PngCodec, WithoutInterlacingTheHeaderSaysNone) {
    QByteArray png;
    // Default options are passed untouched, so this also pins interlacing as off unless asked for.
    ASSERT_TRUE(EncodePng(Pattern(QImage::Format_RGB32), CodecOptions(), png, nullptr));
    EXPECT_EQ(HeaderOf(png).interlace, 0);
}

TEST(PngCodec, ANullPictureIsRefusedWithAReason) {
    QByteArray png;
    QString error;
    EXPECT_FALSE(EncodePng(QImage(), CodecOptions(), png, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
