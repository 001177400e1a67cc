// Animations read frame by frame as they are shown: the same pictures and delays as the decode of
// every frame at once, round and round, and a damaged frame that ends the animation.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/codecs/Codec.h"
#include "platform/image/AnimationReader.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

namespace {

using fixtures::GifFrameSpec;

const QList<QRgb> kPalette = {qRgb(200, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 220), qRgb(250, 250, 250)};
constexpr QSize kScreen(8, 6);

QList<int> Pattern(const QRect& rect, int seed) {
    QList<int> pixels;
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            pixels.append((x * 3 + y + seed) % 4);
    return pixels;
}

GifFrameSpec Frame(QRect rect, int seed, int delayCs, int disposal, int transparent) {
    return {rect, Pattern(rect, seed), delayCs, disposal, transparent};
}

// Every disposal over frames of every extent, with and without a transparent colour, and the
// delays that are shown longer than they say. A first frame without a transparent colour makes a
// screen without alpha; one with it a screen with alpha.
QList<GifFrameSpec> Frames(bool transparentFirst = false) {
    return {
        Frame(QRect(1, 1, 5, 4), 0, 10, 1, transparentFirst ? 3 : -1), // leaves the screen around it
        Frame(QRect(0, 0, 8, 6), 1, 0, 2, 0),  // transparent red; its area goes transparent
        Frame(QRect(2, 2, 4, 3), 2, 25, 3, 1), // what was under it comes back
        Frame(QRect(3, 0, 3, 6), 3, 1, 2, -1), // its area goes to the background colour
        Frame(QRect(0, 3, 8, 3), 0, 7, 0, 2),
    };
}

// Pixels as they are seen: any fully transparent pixel is the same as any other.
QImage Seen(const CxImage* picture) {
    return picture->ToQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class AnimationReaderTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::WriteFile(path, data));
        return path;
    }
    QTemporaryDir dir;
};

class AnimationFramesTest : public AnimationReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnimationFramesTest, AreTheAllFramesDecodesPicturesRoundAndRound) {
    const QByteArray gif = fixtures::GifAnimation(kScreen, kPalette, 3, Frames(GetParam()));
    const QString path = Write("moving.gif", gif);
    CxImage all;
    all.SetRetreiveAllFrames(true);
    ASSERT_TRUE(all.Load(path, CXIMAGE_FORMAT_GIF)) << qPrintable(all.GetLastError());
    ASSERT_EQ(all.Frames().size(), 5u);

    QString error;
    const std::unique_ptr<AnimationReader> reader = AnimationReader::Open(path, CXIMAGE_FORMAT_GIF, &error);
    ASSERT_TRUE(reader) << qPrintable(error);
    EXPECT_EQ(reader->GetCurrent(), nullptr);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5; ++i) {
            const CxImage* frame = reader->Next();
            ASSERT_NE(frame, nullptr) << qPrintable(reader->GetLastError());
            EXPECT_EQ(reader->GetIndex(), i);
            EXPECT_EQ(Seen(frame), Seen(all.GetFrame(i))) << "frame " << i << ", round " << round;
            EXPECT_EQ(frame->GetFrameDelay(), all.GetFrame(i)->GetFrameDelay()) << "frame " << i;
            EXPECT_EQ(frame->GetNumFrames(), 5);
            if (i == 0)
                continue;
            // A single frame decoded alone is the same picture: one way of building frames up.
            CodecPicture alone;
            ASSERT_TRUE(DecodeGif(gif, i, alone, &error)) << qPrintable(error);
            EXPECT_EQ(alone.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), Seen(frame));
        }
    }
    // What the frames say, as they are shown: hundredths, and below two a tenth of a second.
    const int shown[] = {100, 100, 250, 100, 70};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(all.GetFrame(i)->GetFrameDelay(), shown[i]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(FirstFrames, AnimationFramesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Transparent" : "Opaque"; });

TEST_F(AnimationReaderTest, ADamagedFrameEndsTheAnimationThere) {
    QList<GifFrameSpec> frames = Frames();
    frames[2].pixels.resize(5); // its data ends after five of its twelve pixels
    const QString path = Write("damaged.gif", fixtures::GifAnimation(kScreen, kPalette, 3, frames));
    CxImage still;
    ASSERT_TRUE(still.Load(path, CXIMAGE_FORMAT_GIF)) << "the first frame reads, and the count";
    EXPECT_EQ(still.GetNumFrames(), 5);

    const std::unique_ptr<AnimationReader> reader = AnimationReader::Open(path, CXIMAGE_FORMAT_GIF);
    ASSERT_TRUE(reader);
    ASSERT_NE(reader->Next(), nullptr);
    const CxImage* second = reader->Next();
    ASSERT_NE(second, nullptr);
    const QImage shown = Seen(second);
    EXPECT_EQ(reader->Next(), nullptr);
    EXPECT_FALSE(reader->GetLastError().isEmpty());
    EXPECT_EQ(reader->GetIndex(), 1);
    EXPECT_EQ(Seen(reader->GetCurrent()), shown) << "the frame shown last stays whole";
    EXPECT_EQ(reader->Next(), nullptr) << "and the reader reads no further";
}

TEST_F(AnimationReaderTest, OnlyReadableGifsOpen) {
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    const QString pngPath = dir.filePath("still.png");
    ASSERT_TRUE(png.save(pngPath));
    const QString notGif = Write("fake.gif", QByteArray("no picture at all"));
    struct Case {
        QString path;
        int format;
    } cases[] = {{dir.filePath("missing.gif"), CXIMAGE_FORMAT_GIF},
                 {notGif, CXIMAGE_FORMAT_GIF},
                 {pngPath, CXIMAGE_FORMAT_PNG}};
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(AnimationReader::Open(c.path, c.format, &error)) << qPrintable(c.path);
        EXPECT_FALSE(error.isEmpty()) << qPrintable(c.path);
    }
}

} // namespace
