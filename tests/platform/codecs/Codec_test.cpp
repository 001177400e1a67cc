/*
 * Checks the codec entry points that take a format number, in memory and through files. Most tests
 * encode a picture made by the fixture helpers, decode it again and compare pixels, size or depth
 * with the source; the failing cases look at the return value and, for some, the error text. Tests
 * that touch the disk work in a QTemporaryDir of their own, so listing that directory shows
 * whether a save left anything extra. The last test encodes its files on one thread first and then
 * lets several threads decode the same bytes.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"
#include "support/ImageFixtures.h"

TEST(Codec, EveryWritableFormatRoundTripsThroughAFile) {
    // The field bpp is the depth the decoder has to report. A width of 29 is no multiple of 8, so
    // a row of one-bit pixels ends inside a byte: three full bytes and five bits.
    const struct {
        int format;
        const char* file;
        QImage image;
        int bpp;
    } cases[] = {
        {CodecFormat::Gif, "a.gif", Indexed(29, 17, false), 8},
        {CodecFormat::Tiff, "a.tif", Colour(29, 17), 24},
        {CodecFormat::Tga, "a.tga", Colour(29, 17), 24},
        {CodecFormat::Pcx, "a.pcx", Indexed(29, 17, false), 8},
        {CodecFormat::Wbmp, "a.wbmp", Bilevel(29, 17), 1},
        {CodecFormat::Jp2, "a.jp2", Colour(29, 17), 24},
        {CodecFormat::Jp2, "a.j2k", Colour(29, 17), 24},
        {CodecFormat::Jpc, "a.jpc", Colour(29, 17), 24},
        {CodecFormat::Pgx, "a.pgx", Indexed(29, 17, true), 8},
        {CodecFormat::Pnm, "a.ppm", Colour(29, 17), 24},
        {CodecFormat::Ras, "a.ras", Colour(29, 17), 24},
        {CodecFormat::Jbg, "a.jbg", Bilevel(29, 17), 1},
        {CodecFormat::Mng, "a.mng", Colour(29, 17), 24},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CodecOptions options;
    options.quality = 100; // JPEG 2000 lossless
    // Every case writes its own file into the shared directory and leaves it there, because the
    // checks after the loop read two of them again and count them all.
    for (const auto& c : cases) {
        ASSERT_TRUE(CodecCanEncode(c.format) && CodecCanDecode(c.format)) << c.file;
        const QString path = dir.filePath(c.file);
        QString error;
        ASSERT_TRUE(CodecEncodeFile(c.format, {c.image}, path, options, &error))
            << c.file << qPrintable(error);
        CodecPicture picture;
        ASSERT_TRUE(CodecDecodeFile(c.format, path, 0, picture, &error)) << c.file << qPrintable(error);
        EXPECT_EQ(picture.bpp, c.bpp) << c.file;
        EXPECT_TRUE(SamePixels(picture.image, c.image)) << c.file;
    }
    // The extension picks the JPEG 2000 container.
    EXPECT_TRUE(fixtures::ReadFile(dir.filePath("a.j2k")).startsWith("\xff\x4f\xff\x51"));
    // FF 4F FF 51 opens a bare code stream, while a JP2 file starts with a box. Both files were
    // written with CodecFormat::Jp2, so the file name is what made the difference.
    EXPECT_FALSE(fixtures::ReadFile(dir.filePath("a.jp2")).startsWith("\xff\x4f\xff\x51"));
    // Nothing but the pictures is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), qsizetype(std::size(cases)));
}

TEST(Codec, ReductionsWorkOnCopiesAndLeaveTheCallersPicture) {
    const QImage photo = Colour(40, 30);
    // The deep copy matters: a plain assignment would share the pixel buffer with photo, and a
    // write straight into that buffer would change both sides of the comparison.
    const QImage before = photo.copy();
    CodecOptions bilevelTiff;
    // This setting has to bring the TIFF down to one bit; the round trip above leaves it alone and
    // gets 24 bits back for a colour picture.
    bilevelTiff.tiffCompression = 4;
    const struct {
        int format;
        CodecOptions options;
        int bpp;
    } cases[] = {
        {CodecFormat::Gif, CodecOptions(), 8}, {CodecFormat::Wbmp, CodecOptions(), 1},
        {CodecFormat::Jbg, CodecOptions(), 1}, {CodecFormat::Pgx, CodecOptions(), 8},
        {CodecFormat::Tiff, bilevelTiff, 1},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        QString error;
        ASSERT_TRUE(CodecEncode(c.format, photo, c.options, bytes, &error)) << c.format << qPrintable(error);
        EXPECT_EQ(photo, before) << c.format;
        CodecPicture picture;
        ASSERT_TRUE(CodecDecode(c.format, bytes, 0, picture, &error)) << c.format << qPrintable(error);
        EXPECT_EQ(picture.bpp, c.bpp) << c.format;
        // Reducing the depth changes colours, so size and depth are compared here and not the
        // pixels.
        EXPECT_EQ(picture.image.size(), photo.size()) << c.format;
    }
}

TEST(Codec, AFailedSaveLeavesTheOriginalFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.tif");
    // Plain text stands in for the old picture, so even a successful save of some picture would
    // show up as a change.
    ASSERT_TRUE(fixtures::WriteFile(path, "the picture that was here"));
    CodecOptions broken;
    broken.tiffCompression = 12345;
    QString error;
    // Three causes of failure go to the same path, one after another: an option value, a null
    // picture and a format that is not written. The content is read once after all three.
    EXPECT_FALSE(CodecEncodeFile(CodecFormat::Tiff, {Colour(8, 8)}, path, broken, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CodecEncodeFile(CodecFormat::Gif, {QImage()}, path, CodecOptions(), &error));
    EXPECT_FALSE(CodecEncodeFile(CodecFormat::Psd, {Colour(8, 8)}, path, CodecOptions(), &error));
    EXPECT_EQ(fixtures::ReadFile(path), QByteArray("the picture that was here"));
    // A target that cannot be replaced fails too and leaves no temporary file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.gif"));
    EXPECT_FALSE(CodecEncodeFile(CodecFormat::Gif, {Colour(8, 8)}, dir.filePath("folder.gif"), CodecOptions(),
                                 &error));
    // QDir::Files leaves directories out, so folder.gif does not appear in the list, but a stray
    // temporary file would.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.tif"});
}

TEST(Codec, WhatIsNotReadHereFailsWithAReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ska");
    ASSERT_TRUE(fixtures::WriteFile(path, "whatever an SKA file holds"));
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(CodecCanDecode(CodecFormat::Ska));
    EXPECT_FALSE(CodecCanEncode(CodecFormat::Ska));
    // The file exists and can be read, so the refusal has to come from the format and not from
    // opening the file.
    EXPECT_FALSE(CodecDecodeFile(CodecFormat::Ska, path, 0, picture, &error));
    EXPECT_TRUE(error.contains("public description")) << qPrintable(error);
    for (int qtFormat : {0, 1, 3, 4, 5, 21}) {
        EXPECT_FALSE(CodecCanDecode(qtFormat)) << qtFormat;
        // The query and the decode must agree: a number for which CodecCanDecode says no is
        // refused by CodecDecode as well.
        EXPECT_FALSE(CodecDecode(qtFormat, QByteArray("x"), 0, picture, &error)) << qtFormat;
    }
    EXPECT_FALSE(CodecDecodeFile(CodecFormat::Gif, dir.filePath("missing.gif"), 0, picture, &error));
    EXPECT_FALSE(error.isEmpty());
    // Single-picture formats have no second frame.
    QByteArray pgx;
    ASSERT_TRUE(EncodePgx(Indexed(4, 4, true), pgx, nullptr));
    EXPECT_TRUE(CodecDecode(CodecFormat::Pgx, pgx, 0, picture, &error));
    // Frames count from 0, so asking for frame 1 of a one-picture file is already past the end.
    EXPECT_FALSE(CodecDecode(CodecFormat::Pgx, pgx, 1, picture, &error));
}

TEST(Codec, DecodersRunOnManyThreadsAtOnce) {
    // Every library under the codecs is used from several threads at once.
    const QImage image = Colour(48, 32);
    CodecOptions lossless;
    lossless.quality = 100;
    std::vector<std::pair<int, QByteArray>> files;
    for (int format : {CodecFormat::Gif, CodecFormat::Tiff, CodecFormat::Jp2, CodecFormat::Jbg,
                       CodecFormat::Pgx, CodecFormat::Tga, CodecFormat::Mng}) {
        QByteArray bytes;
        ASSERT_TRUE(CodecEncode(format, image, lossless, bytes, nullptr)) << format;
        files.emplace_back(format, bytes);
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // The number t is captured by value because the loop goes on changing it. The files and
        // the counter are captured by reference, which holds because the threads are joined before
        // either goes out of scope.
        threads.emplace_back([&files, &failures, t] {
            for (int round = 0; round < 10; ++round) {
                for (size_t i = 0; i < files.size(); ++i) {
                    // Each thread starts at another file, so different codecs run side by side.
                    // With seven files, thread 2 reaches index (5 + 2) % 7 = 0 when i is 5.
                    const auto& [format, bytes] = files[(i + size_t(t)) % files.size()];
                    CodecPicture picture;
                    QString error;
                    if (!CodecDecode(format, bytes, 0, picture, &error) ||
                        picture.image.size() != QSize(48, 32))
                        ++failures;
                }
            }
        });
    }
    // A std::thread destroyed while still joinable ends the program, and the count is final only
    // after the last join.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
