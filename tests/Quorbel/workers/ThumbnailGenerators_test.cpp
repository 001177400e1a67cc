/*
 * Calls the worker window's thumbnail generators directly on the test's thread, without queueing a
 * job, and checks the pictures they return and the sizes they leave in the item. Most tests write
 * a file into a temporary folder, wrap it in an item and pass it to MakeThumbnail, which picks the
 * generator by the kind of item and fits the result to the current pass size. Others call one
 * generator, the type lookup or the text reader alone. Solid colours serve as markers, so that a
 * pixel tells which source a thumbnail came from. The cache and data folders are redirected
 * through the environment, which keeps the desktop's own entries out of the results.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/DesktopThumbnails.h"
#include "Quorbel/image/HostileFiles.h"
#include "Quorbel/image/TextPreview.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"

using namespace fixtures;

namespace {

// Claims to be a drive, so the drive case can be tested without a real one.
class DriveItem : public CItemFile {
public:
    bool IsDrive() override { return true; }
};

// Shares one worker window, a picture folder and an empty thumbnail cache among the helpers.
// Members are destroyed in reverse order, so the items go first and the manager that owns the
// worker goes last.
class ThumbnailGenerators : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first, because the window fetched next exists only when the worker has started.
        ASSERT_TRUE(manager.HasWorker());
        worker = manager.GetThread()->GetWindow();
        // The box for thumbnails made through Make. A test that wants another size sets it on the
        // worker itself.
        worker->SetPassSize(QSize(160, 120));
        ImageThumbnails::SetFastDecodeFailsForTest(false);
        // An empty cache of our own: an entry can only be found after CacheEntry has written it.
        environment.Set("XDG_CACHE_HOME", cache.path().toUtf8());
    }
    // The switch is static and would otherwise send the JPEGs of later tests down the slower path.
    void TearDown() override { ImageThumbnails::SetFastDecodeFailsForTest(false); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Creates no file, so it also serves for folders, FIFOs and files made elsewhere. The fixture
    // keeps the item alive.
    CItemFile* Item(const QString& name) {
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        return items.back().get();
    }
    CItemFile* File(const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(WriteFile(Path(name), bytes));
        return Item(name);
    }
    // Qt chooses the format by the extension of the name.
    CItemFile* Picture(const QString& name, const QImage& image) {
        EXPECT_TRUE(image.save(Path(name)));
        return Item(name);
    }
    // MakeThumbnail hands over a raw pointer that the caller owns; null means that there is no
    // thumbnail.
    std::unique_ptr<CxImage> Make(CItemFile* item) {
        return std::unique_ptr<CxImage>(worker->MakeThumbnail(item));
    }

    // A desktop cache entry for the file, as a file manager writes it.
    void CacheEntry(const QString& path, const QImage& image) {
        // The encoded file URI is used twice: its MD5 in hex is the name of the entry, and the
        // text itself is stored inside.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        QDir().mkpath(cache.filePath("thumbnails/normal"));
        QImage entry = image;
        entry.setText("Thumb::URI", QString::fromUtf8(uri));
        // Ties the entry to the file's present modification time in whole seconds, so the file
        // must have been written before this is called.
        entry.setText("Thumb::MTime", QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
        const QString name = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
        ASSERT_TRUE(entry.save(cache.filePath("thumbnails/normal/" + name)));
    }

    CThumbManager manager;
    CThumbWnd* worker = nullptr;
    QTemporaryDir dir;
    QTemporaryDir cache;
    ScopedEnvironment environment;
    std::vector<std::unique_ptr<CItemFile>> items;
};

TEST_F(ThumbnailGenerators, EachKindOfItemGetsItsGenerator) {
    DriveItem drive;
    // A drive gets no thumbnail.
    EXPECT_EQ(Make(&drive), nullptr);

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    std::unique_ptr<CxImage> folder = Make(Item("folder"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetType(), CXIMAGE_FORMAT_BMP);
    EXPECT_EQ(folder->GetTransColor(), qRgb(255, 255, 255));
    EXPECT_EQ(QSize(folder->GetWidth(), folder->GetHeight()), QSize(160, 120));
    // The tab's frame colour.
    EXPECT_TRUE(Near(folder->GetQImage().pixel(0, 20), qRgb(197, 140, 0), 10));

    // Two extensions, one of them in capitals, must both lead to the text generator.
    for (const char* name : {"notes.txt", "short.TX"}) {
        CItemFile* text = File(name, "first line\nsecond line\n");
        std::unique_ptr<CxImage> picture = Make(text);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->GetType(), CXIMAGE_FORMAT_BMP) << name;
        int dark = 0;
        // Looks only at the top left 60 x 20 pixels, where the first line begins. The background
        // is light, so more than ten dark pixels there mean that letters were drawn.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                dark += qGray(picture->GetQImage().pixel(x, y)) < 100;
        EXPECT_GT(dark, 10) << name << ": no text drawn";
        EXPECT_TRUE(text->IsThumbnailDirty()) << name;
    }

    CItemFile* photo = File("photo.jpg", EncodeJpeg(Solid(640, 480, qRgb(0, 0, 255))));
    std::unique_ptr<CxImage> thumb = Make(photo);
    ASSERT_NE(thumb, nullptr);
    // 640 x 480 has the shape of the box, so it fills it exactly, while the item keeps the full
    // size of the file.
    EXPECT_EQ(QSize(thumb->GetWidth(), thumb->GetHeight()), QSize(160, 120));
    EXPECT_EQ(photo->GetWidth(), 640u);
    EXPECT_EQ(photo->GetHeight(), 480u);

    CItemFile* other = File("sheet.qzx", "not a picture");
    // The extension belongs to no picture or text generator, which leaves the desktop's
    // thumbnails, and the cache is still empty.
    EXPECT_EQ(Make(other), nullptr) << "no cache entry yet";
    CacheEntry(Path("sheet.qzx"), Solid(128, 64, qRgb(0, 200, 0)));
    std::unique_ptr<CxImage> shell = Make(other);
    ASSERT_NE(shell, nullptr);
    // The entry is returned in its own size and is not enlarged to 160 x 120.
    EXPECT_EQ(QSize(shell->GetWidth(), shell->GetHeight()), QSize(128, 64));
    EXPECT_TRUE(Near(shell->GetQImage().pixel(64, 32), qRgb(0, 200, 0), 5));
}

TEST_F(ThumbnailGenerators, AStaleCacheEntryIsNotUsed) {
    CItemFile* other = File("sheet.qzx", "not a picture");
    CacheEntry(Path("sheet.qzx"), Solid(128, 64, qRgb(0, 200, 0)));
    QFile file(Path("sheet.qzx"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sets the time an hour back instead of writing the file again, because a rewrite within the
    // same second would leave the recorded time matching.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(Make(other), nullptr);
}

// A thumbnailer registered for plain files, as a desktop installs one: a script in a data folder.
void RegisterThumbnailer(const QString& dataDir, const QString& script) {
    // A failed ASSERT ends this function only; the calling test goes on.
    ASSERT_TRUE(QDir().mkpath(dataDir + "/thumbnailers"));
    const QString program = dataDir + "/make-thumbnail";
    ASSERT_TRUE(WriteFile(program, ("#!/bin/sh\n" + script + "\n").toUtf8()));
    // The entry starts the script by its path, so the owner needs the right to execute it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With this Exec line the script sees -s as $1, the size as $2, the input file as $3 and the
    // output file as $4. The two types cover a file recognised as text as well as one not
    // recognised at all.
    ASSERT_TRUE(WriteFile(dataDir + "/thumbnailers/test.thumbnailer",
                          ("[Thumbnailer Entry]\nTryExec=" + program + "\nExec=" + program +
                           " -s %s %i %o\nMimeType=text/plain;application/octet-stream;\n")
                              .toUtf8()));
}

TEST_F(ThumbnailGenerators, ARegisteredThumbnailerMakesTheThumbnailInOurTemporaryFolder) {
    QTemporaryDir data;
    // A finished picture that the script merely copies, so its odd size of 100 x 50 identifies the
    // result.
    const QString made = data.filePath("made.png");
    ASSERT_TRUE(Solid(100, 50, qRgb(200, 0, 0)).save(made));
    // The name with a space and a quote stays one argument.
    RegisterThumbnailer(data.path(),
                        "cp '" + made + "' \"$4\"; echo \"$3\" > '" + data.filePath("input") + "'");
    // Both variables name the test's folder, so thumbnailers installed on the machine are not
    // found.
    environment.Set("XDG_DATA_HOME", data.path().toUtf8());
    environment.Set("XDG_DATA_DIRS", data.path().toUtf8());
    CItemFile* other = File("odd 'name'.qzx", "not a picture");
    std::unique_ptr<CxImage> shell = Make(other);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(QSize(shell->GetWidth(), shell->GetHeight()), QSize(100, 50));
    // The script wrote down its third argument. Equality shows that the blank and the quotes
    // arrived unchanged; trimming removes the newline added by echo.
    EXPECT_EQ(ReadFile(data.filePath("input")).trimmed(), Path("odd 'name'.qzx").toUtf8());
}

TEST_F(ThumbnailGenerators, AThumbnailerThatHangsIsKilledOnAStop) {
    QTemporaryDir data;
    RegisterThumbnailer(data.path(), "sleep 30");
    environment.Set("XDG_DATA_HOME", data.path().toUtf8());
    environment.Set("XDG_DATA_DIRS", data.path().toUtf8());
    ASSERT_TRUE(WriteFile(Path("slow.qzx"), "x"));
    QElapsedTimer timer;
    timer.start();
    // The callback asks for a stop once 200 ms have passed. The script would sleep for 30 seconds
    // and the limit is 60, so an end within 5 seconds can only come from the stop.
    const QImage image = RunDesktopThumbnailer(
        Path("slow.qzx"), 160, [&] { return timer.elapsed() > 200; }, 60000);
    EXPECT_TRUE(image.isNull());
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(ThumbnailGenerators, AnExifThumbnailServesABoxItCovers) {
    // The embedded thumbnail is red and the picture itself blue, so a single pixel tells which of
    // them was used.
    const QByteArray embedded = EncodeJpeg(Solid(160, 120, qRgb(255, 0, 0)));
    const QByteArray file = WithExif(EncodeJpeg(Solid(4000, 3000, qRgb(0, 0, 255)), 0, 80),
                                     ExifSegment(1, QSize(4000, 3000), embedded));
    CItemFile* photo = File("photo.jpg", file);
    std::unique_ptr<CxImage> exif(ImageThumbnails::MakeExifThumbnail(photo, 160, 120, *worker));
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(QSize(exif->GetWidth(), exif->GetHeight()), QSize(160, 120));
    EXPECT_TRUE(Near(exif->GetQImage().pixel(80, 60), qRgb(255, 0, 0)));
    // The item is given the size of the picture, not that of the thumbnail that was read.
    EXPECT_EQ(photo->GetWidth(), 4000u);
    EXPECT_TRUE(photo->GetMetadataFlags() & 32) << "embedded thumbnail flag";

    // The embedded 160 x 120 is smaller than this box, so the generator declines instead of
    // enlarging it.
    EXPECT_EQ(ImageThumbnails::MakeExifThumbnail(photo, 250, 187, *worker), nullptr);
    worker->SetPassSize(QSize(250, 187));
    std::unique_ptr<CxImage> decoded = Make(photo);
    ASSERT_NE(decoded, nullptr);
    // The height limits the fit: 187 * 4 / 3 = 249.3, cut to 249.
    EXPECT_EQ(QSize(decoded->GetWidth(), decoded->GetHeight()), QSize(249, 187));
    EXPECT_TRUE(Near(decoded->GetQImage().pixel(120, 90), qRgb(0, 0, 255)))
        << "the picture, not its EXIF thumbnail";
}

// The size comes from the frame header, turned as shown, whether the pixel-dimension tags are
// missing or still name the camera's original of a resized copy.
TEST_F(ThumbnailGenerators, AnExifThumbnailTakesTheFrameSize) {
    const QByteArray embedded = EncodeJpeg(Solid(160, 120, qRgb(255, 0, 0)));
    // Every file has a 640 x 480 frame. An unset size stands for missing tags, and 4608 x 3456 for
    // tags that disagree with the frame. Orientation 6 is a quarter turn, so the shown size
    // becomes 480 x 640.
    const struct {
        int orientation;
        QSize tagged;
        QSize shown;
    } cases[] = {{1, QSize(), QSize(640, 480)},
                 {6, QSize(), QSize(480, 640)},
                 {1, QSize(4608, 3456), QSize(640, 480)},
                 {6, QSize(4608, 3456), QSize(480, 640)}};
    for (const auto& [orientation, tagged, shown] : cases) {
        SCOPED_TRACE(testing::Message() << orientation << " " << tagged.width());
        // Orientation and tagged width together give each case a file of its own; an unset QSize
        // has the width -1.
        const QString name = QString("frame%1_%2.jpg").arg(orientation).arg(tagged.width());
        CItemFile* photo = File(name, WithExif(EncodeJpeg(Gradient(640, 480), 0, 80),
                                               ExifSegment(orientation, tagged, embedded)));
        // The 120 x 120 box is within the embedded 160 x 120, so the thumbnail is accepted and the
        // size cannot come from a full decode.
        std::unique_ptr<CxImage> exif(ImageThumbnails::MakeExifThumbnail(photo, 120, 120, *worker));
        ASSERT_NE(exif, nullptr) << "the EXIF thumbnail serves";
        EXPECT_EQ(QSize(int(photo->GetWidth()), int(photo->GetHeight())), shown);
        // The text is made from the turned size and the colour depth, for example 480x640x24.
        EXPECT_EQ(photo->GetDimensionTextShort(), QString("%1x%2x24").arg(shown.width()).arg(shown.height()));
    }
}

TEST_F(ThumbnailGenerators, WithoutTheFastDecodeTheKitReadsReducedOrWhole) {
    ImageThumbnails::SetFastDecodeFailsForTest(true);
    const struct {
        // The size read is the file's size reduced by powers of two while it still covers the
        // fitted thumbnail, down to an eighth at most. 4000 x 3000 is read at an eighth. 1000 x
        // 700 stops at a quarter, as an eighth would be only 125 wide. 300 x 200 is read whole, as
        // a half would be 150 wide for a box of 160.
        QSize file, read;
    } cases[] = {{{4000, 3000}, {500, 375}}, {{300, 200}, {300, 200}}, {{1000, 700}, {250, 175}}};
    for (const auto& c : cases) {
        const QString name = QString("kit%1.jpg").arg(c.file.width());
        CItemFile* photo = File(name, EncodeJpeg(Gradient(c.file.width(), c.file.height()), 0, 80));
        // Called directly and not through Make, because the size wanted is the one the decoder
        // delivered.
        std::unique_ptr<CxImage> read(ImageThumbnails::MakeImageThumbnail(photo, 160, 120, false, *worker));
        ASSERT_NE(read, nullptr) << name.toStdString();
        EXPECT_EQ(QSize(read->GetWidth(), read->GetHeight()), c.read) << name.toStdString();
        EXPECT_EQ(QSize(int(photo->GetWidth()), int(photo->GetHeight())), c.file) << name.toStdString();
        EXPECT_EQ(photo->GetFrameCount(), 1) << name.toStdString();
    }
}

TEST_F(ThumbnailGenerators, OrientationSixSwapsTheSizes) {
    // The fast decode and the fallback have to agree on the turn, so both are run on the same
    // picture.
    for (bool fastFails : {false, true}) {
        ImageThumbnails::SetFastDecodeFailsForTest(fastFails);
        const QString name = QString("turned%1.jpg").arg(fastFails);
        CItemFile* photo =
            File(name, WithExif(EncodeJpeg(Gradient(400, 300), 0, 80), ExifSegment(6, QSize(400, 300))));
        std::unique_ptr<CxImage> thumb = Make(photo);
        ASSERT_NE(thumb, nullptr) << name.toStdString();
        // Turned, the picture is 300 x 400. Its height limits the fit to the 160 x 120 box, and
        // 300 * 120 / 400 = 90.
        EXPECT_EQ(QSize(thumb->GetWidth(), thumb->GetHeight()), QSize(90, 120)) << name.toStdString();
        EXPECT_EQ(photo->GetWidth(), 300u) << name.toStdString();
        EXPECT_EQ(photo->GetHeight(), 400u) << name.toStdString();
    }
}

TEST_F(ThumbnailGenerators, TruncatedJpegsNeverCrash) {
    const QByteArray whole = WithExif(EncodeJpeg(Gradient(640, 480), 0, 80),
                                      ExifSegment(1, QSize(640, 480), EncodeJpeg(Gradient(160, 120))));
    for (bool fastFails : {false, true}) {
        ImageThumbnails::SetFastDecodeFailsForTest(fastFails);
        // The cuts run from an empty file through the bare start marker to a file that lacks just
        // its end marker, so the data breaks off in the headers as well as in the picture.
        for (int length :
             {0, 2, 20, 200, 1000, int(whole.size() / 3), int(whole.size() / 2), int(whole.size() - 2)}) {
            const QString name = QString("cut%1_%2.jpg").arg(length).arg(fastFails);
            // The result is ignored on purpose: a late cut may still give a picture. What counts
            // is that the call returns.
            Make(File(name, whole.left(length)));
        }
    }
}

// Every generator and the EXIF read fail at once on files that are no pictures (and the text
// generator on a FIFO named like a text file); a folder holding them gets its collage.
TEST_F(ThumbnailGenerators, FilesThatAreNoPicturesGiveNoThumbnailAtOnce) {
    hostile::HostileFiles files(dir.path());
    ASSERT_TRUE(files.Made());
    // Opening a FIFO for reading normally waits until somebody writes to it, and here nobody does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("notes.txt")).constData(), 0600), 0);
    for (const QString& name : hostile::HostileFiles::Names()) {
        CItemFile* item = Item(name);
        // Both start as true, so the checks below fail as well if the readers never got to set
        // them.
        bool made = true, exif = true;
        EXPECT_TRUE(files.Promptly([&] {
            made = Make(item) != nullptr;
            exif = item->ReadExif() != nullptr;
        })) << qPrintable(name)
            << ": a reader blocked";
        EXPECT_FALSE(made) << qPrintable(name);
        EXPECT_FALSE(exif) << qPrintable(name);
    }
    // A text file that cannot be read gets the bare text background.
    EXPECT_TRUE(files.Promptly([&] { Make(Item("notes.txt")); })) << "the text generator blocked";
    QString text;
    // The reader itself reports the failure, though the thumbnail above is still drawn.
    EXPECT_FALSE(ReadTextPreview(text, Path("notes.txt"), worker, 0));
    // The folder that holds all these files is now the item, so the collage meets them as samples.
    std::unique_ptr<CItemFile> folder(CItemFileFromPath(dir.path(), nullptr));
    ASSERT_NE(folder, nullptr);
    bool collage = false;
    EXPECT_TRUE(files.Promptly([&] { collage = Make(folder.get()) != nullptr; }));
    EXPECT_TRUE(collage);
}

// The type that picks a thumbnailer is named from bytes read through the picture file guard: a file
// of /proc never reaches the MIME database's own reading of the file, which holds its lock.
TEST_F(ThumbnailGenerators, TheTypeOfAFileIsNamedFromTheBytesTheGuardReads) {
    ASSERT_TRUE(WriteFile(Path("words"), "Plain words in a file without an extension.\n"));
    // The name has no extension, so the type can only come from the content.
    EXPECT_EQ(DesktopMimeTypeFor(Path("words")).name(), "text/plain");
    // No such file was written in this test; the extension is enough.
    EXPECT_EQ(DesktopMimeTypeFor(Path("photo.png")).name(), "image/png") << "by its name";
    // What the database itself reads of "/proc/self/status" is text.
    ASSERT_EQ(QMimeDatabase().mimeTypeForFile(QStringLiteral("/proc/self/status")).name(), "text/plain");
    // The assertion before this one proves that the database would say text, so a different answer
    // here means that it was not left to read the file itself.
    EXPECT_NE(DesktopMimeTypeFor(QStringLiteral("/proc/self/status")).name(), "text/plain");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    EXPECT_NE(DesktopMimeTypeFor(Path("pipe")).name(), "text/plain");
}

TEST_F(ThumbnailGenerators, AFolderCollageTakesItsFirstFourSamples) {
    const QString folderPath = Path("album");
    ASSERT_TRUE(QDir().mkpath(folderPath));
    // A failed save leaves only the lambda, and the test goes on with a sample missing.
    const auto put = [&](const QString& name, const QImage& image) {
        ASSERT_TRUE(image.save(folderPath + "/" + name));
    };
    // Each picture has a colour of its own, so the collage can be traced back to its files.
    put("b.jpg", Solid(64, 48, qRgb(255, 0, 0)));
    ASSERT_TRUE(WriteFile(folderPath + "/c.txt", "text"));
    put("d.png", Solid(64, 48, qRgb(0, 255, 0)));
    // Qt writes no GIF; the picture object does.
    ASSERT_TRUE(CxImage(Solid(64, 48, qRgb(0, 0, 255))).Save(folderPath + "/e.gif", CXIMAGE_FORMAT_GIF));
    put("f.bmp", Solid(64, 48, qRgb(255, 0, 255)));
    put("g.png", Solid(64, 48, qRgb(0, 255, 255)));
    // The hidden file and the subfolder below must not turn up among the samples.
    ASSERT_TRUE(WriteFile(folderPath + "/.hidden.png", "x"));
    ASSERT_TRUE(QDir().mkpath(folderPath + "/sub"));

    std::vector<std::unique_ptr<CItemFile>> samples;
    ASSERT_TRUE(worker->CollectFolderSamples(folderPath, samples));
    QStringList names;
    for (const auto& sample : samples)
        names << sample->GetFileName();
    // In order of name, five samples are collected although the collage has four cells. g.png
    // would be the sixth and is left out.
    EXPECT_EQ(names, QStringList({"b.jpg", "c.txt", "d.png", "e.gif", "f.bmp"}));

    std::unique_ptr<CxImage> collage = Make(Item("album"));
    ASSERT_NE(collage, nullptr);
    const QImage& pixels = collage->GetQImage();
    // Cell centres of a 160 x 120 folder: top left, bottom left, top right, bottom right.
    EXPECT_TRUE(Near(pixels.pixel(42, 39), qRgb(255, 0, 0)));
    // The text file is the second sample and lands at the bottom left: the cells fill column by
    // column.
    EXPECT_GT(qGray(pixels.pixel(42, 95)), 150) << "the text cell's light background";
    EXPECT_TRUE(Near(pixels.pixel(118, 39), qRgb(0, 255, 0)));
    EXPECT_TRUE(Near(pixels.pixel(118, 100), qRgb(0, 0, 255)));
    // The fifth sample was collected but not needed. Its colour occurs in no other sample, so
    // every pixel can be searched for it.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            ASSERT_FALSE(Near(pixels.pixel(x, y), qRgb(255, 0, 255), 30))
                << "f.bmp drawn at " << x << "," << y;

    ASSERT_TRUE(QDir().mkpath(Path("empty")));
    std::unique_ptr<CxImage> bare = Make(Item("empty"));
    ASSERT_NE(bare, nullptr);
    // With no samples the thumbnail is the bare folder background, compared pixel for pixel.
    EXPECT_EQ(bare->GetQImage(), worker->GetFolderBackground(nullptr, 160, 120)->GetQImage());
}

// Puts the byte order mark first and then two bytes for each UTF-16 unit. The letter h, 0x0068,
// becomes 68 00 in little-endian and 00 68 in big-endian order; a surrogate pair goes out as two
// units.
QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char high = char(u >> 8), low = char(u & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

TEST(ReadTextPreview, ReadsWhatTheFileHolds) {
    QTemporaryDir dir;
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");
    // One character outside the basic plane: four bytes in UTF-8, and two units in UTF-16 that can
    // be torn apart at a block boundary.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 511 bytes before the euro sign put its three bytes across the first block boundary.
    const QString split(511, u'a');
    // The mark's 2 bytes and 254 units put the pair's first unit last in the first block.
    const QString beforePair(254, u'b');
    // The expected texts show the reader's rules: CR LF becomes a single LF, a byte order mark is
    // dropped, and a NUL byte replaces the whole text with three question marks.
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", "one\r\ntwo\n", "one\ntwo\n"},
        {"empty", "", ""},
        {"nul", QByteArray("ab\0cd", 5), "???"},
        {"utf8 split at the block", (split + euro + "z").toUtf8(), split + euro + "z"},
        {"utf8 with mark", "\xEF\xBB\xBFhi", "hi"},
        {"utf16 little-endian", Utf16("hi\r\nyou", false), "hi\nyou"},
        {"utf16 big-endian", Utf16("hi you", true), "hi you"},
        {"utf16 split pair", Utf16(beforePair + pair + "c", false), beforePair + pair + "c"},
        {"utf16 big-endian split pair", Utf16(beforePair + pair + "c", true), beforePair + pair + "c"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        QString text;
        ASSERT_TRUE(ReadTextPreview(text, path, nullptr, 0)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }

    const QString longLine = dir.filePath("long");
    ASSERT_TRUE(WriteFile(longLine, QByteArray(20000, 'x')));
    QString text;
    ASSERT_TRUE(ReadTextPreview(text, longLine, nullptr, 0));
    // 8187 characters of the line and the four of the newline with three dots make 8191.
    EXPECT_EQ(text.size(), 8191);
    EXPECT_TRUE(text.endsWith("\n...")) << text.right(8).toStdString();
    EXPECT_EQ(text.left(8187), QString(8187, u'x'));

    const QString lines = dir.filePath("lines");
    ASSERT_TRUE(WriteFile(lines, "1\n2\n3\n4\n5\n"));
    ASSERT_TRUE(ReadTextPreview(text, lines, nullptr, 2));
    // Only the beginning is checked, so this says that the first two lines are kept and leaves
    // open what follows them.
    EXPECT_TRUE(text.startsWith("1\n2\n"));

    // A missing file and a folder are failures, unlike the empty file above, which reads well and
    // gives an empty text.
    EXPECT_FALSE(ReadTextPreview(text, dir.filePath("missing"), nullptr, 0));
    EXPECT_FALSE(ReadTextPreview(text, dir.path(), nullptr, 0));
}

} // namespace

TEST_F(ThumbnailGenerators, AJpeg2000ThumbnailDecodesAReducedResolution) {
    // 121 megapixels in three planes need more than any decode may take; five halvings fit.
    CItemFile* huge = File("huge.j2k", BlankJpeg2000(11000, 3, 6));
    std::unique_ptr<CxImage> read(ImageThumbnails::MakeImageThumbnail(huge, 160, 120, false, *worker));
    ASSERT_NE(read, nullptr);
    // Five halvings divide by 32: 11000 / 32 = 343.75, rounded up to 344.
    EXPECT_EQ(QSize(read->GetWidth(), read->GetHeight()), QSize(344, 344));
    // The item still reports the full size, although only the reduced resolution was decoded.
    EXPECT_EQ(QSize(int(huge->GetWidth()), int(huge->GetHeight())), QSize(11000, 11000));
    std::unique_ptr<CxImage> thumb = Make(huge);
    ASSERT_NE(thumb, nullptr);
    // Make goes on to scale the decoded square into the 160 x 120 box, where the height is the
    // limit.
    EXPECT_EQ(QSize(thumb->GetWidth(), thumb->GetHeight()), QSize(120, 120));
}
