// Loading files that are not what their names say, or that promise more than they hold: each one
// fails with a clear reason, without blocking, without reading far and before the decoder
// allocates the picture the header promises.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemory.h"
#include "platform/image/PictureFile.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

// QB_TEST_DATA must be defined as a string literal, since the compiler joins it to the slash. The
// name is taken as Latin-1, so fixture names stay plain ASCII.
QString Fixture(const char* name) {
    return QStringLiteral(QB_TEST_DATA "/") + QLatin1String(name);
}

// Bytes this process has read through read calls so far.
qint64 BytesReadByProcess() {
    // The rchar counter covers the whole process and also counts reads served from the page cache,
    // so it shows what a loader asked for even when no disk was touched. The result is -1 where
    // the file cannot be opened or has no such line.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        // The prefix is six characters long, so "rchar: 1234" leaves " 1234", which is trimmed to
        // 1234.
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

TEST(PictureFile, AFifoNamedLikeAPictureFailsWithoutBlocking) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("x.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The load runs on its own thread because opening a FIFO for reading normally waits for a
    // writer, and this one has none. On the test's own thread such a wait would hang the whole run
    // instead of failing after 20 seconds.
    auto load = std::async(std::launch::async, [&] {
        CxImage image;
        const bool loaded = image.Load(fifo, CXIMAGE_FORMAT_JPG);
        return std::make_pair(loaded, image.GetLastError());
    });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let the blocked reader go: a writer that opens and closes gives it an empty file.
        ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY));
        ADD_FAILURE() << "the loader waited for a writer on the FIFO";
    }
    // get() waits for the thread to finish, so a blocked reader has to be released before this
    // line.
    const auto [loaded, error] = load.get();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, "The path names no regular file.");
    QFile file;
    QString reason;
    EXPECT_FALSE(OpenPictureFile(QStringLiteral("/dev/null"), file, reason));
    EXPECT_FALSE(OpenPictureFile(dir.path(), file, reason));
    EXPECT_EQ(reason, "The path names a folder, not a picture.");
}

TEST(PictureFile, ALinkToAPictureOpensAndALinkToADeviceDoesNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath("real.jpg"), EncodeJpeg(Gradient(8, 6))));
    ASSERT_TRUE(QFile::link(dir.filePath("real.jpg"), dir.filePath("link.jpg")));
    // /dev/zero never reaches an end, so a loader that followed this link without checking what it
    // leads to would go on reading.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("zero.jpg")));
    CxImage image;
    ASSERT_TRUE(image.Load(dir.filePath("link.jpg"), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_FALSE(image.Load(dir.filePath("zero.jpg"), CXIMAGE_FORMAT_JPG));
}

TEST(PictureFile, A2GbFileOfZerosIsRefusedFromItsFirstBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("zeros.jpg");
    {
        // The inner scope closes the file before it is loaded.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(2'000'000'000)); // sparse: costs no disk
    }
    // One starting value serves both loads, so the 1 MiB bound below holds for their sum,
    // including the few bytes spent on reading the counter itself.
    const qint64 before = BytesReadByProcess();
    if (before < 0)
        GTEST_SKIP() << "no /proc/self/io";
    CxImage image;
    EXPECT_FALSE(image.Load(path, CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(image.GetLastError(), "Not a JPEG file.");
    // The same zeros are refused under a second format, here with the general message rather than
    // the JPEG one.
    EXPECT_FALSE(image.Load(path, CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(image.GetLastError(), "The file's content does not match its format.");
    EXPECT_LT(BytesReadByProcess() - before, 1 << 20) << "the loader read the file before checking it";
}

TEST(PictureFile, AFileLargerThanADecodeMayTakeIsNotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.jpg");
    QByteArray jpeg = EncodeJpeg(Gradient(16, 16));
    // The 16 x 16 picture would fit the limit easily. The 4 MiB of zeros behind it push the file
    // over 1 MiB, so the refusal can only come from the file's size.
    ASSERT_TRUE(WriteFile(path, jpeg + QByteArray(4 << 20, '\0')));
    SetDecodeMemoryLimit(1 << 20);
    CxImage image;
    const bool loaded = image.Load(path, CXIMAGE_FORMAT_JPG);
    // Zero brings the default back, as the check of DecodeMemoryLimit() below confirms. The limit
    // is not part of the image, so leaving it low would affect later loads.
    SetDecodeMemoryLimit(0);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(image.GetLastError().contains("more than the 1 MB allowed"))
        << qPrintable(image.GetLastError());
    EXPECT_EQ(DecodeMemoryLimit(), kDefaultDecodeMemoryLimit);
    EXPECT_TRUE(image.Load(path, CXIMAGE_FORMAT_JPG)) << "stray bytes after the picture are allowed";
}

// Files whose headers promise a 16384 x 16384 picture (or a 20000 x 20000 canvas) and hold a few
// kilobytes: refused from the header and the data's extent, before the decoder allocates.
TEST(PictureFile, HeadersThatPromiseMoreThanTheFileHoldsAreRefusedBeforeDecoding) {
    // Each reason is only a fragment of the expected message, so the wording around it may change.
    struct Case {
        const char* file;
        int format;
        const char* reason;
    } cases[] = {
        {"jpeg-header-16384-data-of-256.jpg", CXIMAGE_FORMAT_JPG, "The JPEG file is truncated"},
        {"jpeg2000-header-16384-tiles-missing.j2k", CXIMAGE_FORMAT_JP2, "4095 of its 4096 tiles are missing"},
        {"mng-canvas-over-the-limit.mng", CXIMAGE_FORMAT_MNG, "too large"},
    };
    for (const Case& c : cases) {
        CxImage image;
        image.SetRetreiveAllFrames(true);
        EXPECT_FALSE(image.Load(Fixture(c.file), c.format)) << c.file;
        EXPECT_TRUE(image.GetLastError().contains(c.reason))
            << c.file << ": " << qPrintable(image.GetLastError());
    }
    // The counterpart to the refused MNG: an intact file loads with the same settings, so the
    // refusal above is not a refusal of every MNG.
    CxImage intact;
    intact.SetRetreiveAllFrames(true);
    ASSERT_TRUE(intact.Load(Fixture("mng-two-frames-intact.mng"), CXIMAGE_FORMAT_MNG));
    EXPECT_EQ(intact.GetNumFrames(), 2);
    EXPECT_FALSE(intact.Frames().empty());
}

TEST(PictureFile, TheMemoryADecodeMayTakeBoundsOpenJpegsPlanes) {
    // A 600 x 600 code stream of three components: OpenJPEG's planes take 4.3 MB, the picture 1.4.
    CxImage picture(Gradient(600, 600));
    QByteArray j2k;
    ASSERT_TRUE(picture.Encode(j2k, CXIMAGE_FORMAT_JPC));
    CxImage image;
    // The limit is 4,194,304 bytes. The planes hold 32-bit samples and need 600 * 600 * 3 * 4 =
    // 4,320,000, just too many, while the picture alone at 1,440,000 would fit. The test therefore
    // fails if only the picture is counted.
    SetDecodeMemoryLimit(4 << 20);
    EXPECT_FALSE(image.Decode(j2k, CXIMAGE_FORMAT_JPC));
    SetDecodeMemoryLimit(0);
    EXPECT_TRUE(image.GetLastError().contains("more than the 4 MB allowed"))
        << qPrintable(image.GetLastError());
    // The same stream decodes under the default limit, so the stream itself was sound.
    EXPECT_TRUE(image.Decode(j2k, CXIMAGE_FORMAT_JPC));
}

// The kernel's files pass stat as regular ones, and some block their reader ("/proc/kmsg").
TEST(PictureFile, FilesOfThePseudoFileSystemsAreNeverOpened) {
    for (const char* path :
         {"/proc/self/status", "/proc/self/cmdline", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        // Not every kernel offers all of these paths, and a missing one would fail for a different
        // reason.
        if (!QFileInfo(QString::fromLatin1(path)).isFile())
            continue;
        QFile file;
        QString reason;
        EXPECT_FALSE(OpenPictureFile(QString::fromLatin1(path), file, reason)) << path;
        EXPECT_EQ(reason, "The path names a file of the system's pseudo file systems.") << path;
        EXPECT_TRUE(ReadFileHead(QString::fromLatin1(path), 64).isEmpty()) << path;
    }
}

TEST(PictureFile, AFileHeadIsReadOnlyFromARegularFileWithBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath("page.jpg"), "<!DOCTYPE html><html></html>"));
    ASSERT_TRUE(WriteFile(dir.filePath("empty.jpg"), QByteArray()));
    EXPECT_EQ(ReadFileHead(dir.filePath("page.jpg"), 9), "<!DOCTYPE");
    // Asking for more than the file's 28 bytes gives what is there, not an error.
    EXPECT_EQ(ReadFileHead(dir.filePath("page.jpg"), 4096), "<!DOCTYPE html><html></html>");
    EXPECT_TRUE(ReadFileHead(dir.filePath("empty.jpg"), 4096).isEmpty());
    EXPECT_TRUE(ReadFileHead(dir.filePath("missing.jpg"), 4096).isEmpty());
    // A FIFO with a writer that holds it open and never writes.
    const QString fifo = dir.filePath("x.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reading end has to be opened first: a non-blocking open for writing fails with ENXIO
    // while the FIFO has no reader.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // With a writer present, even a blocking open succeeds at once and the wait moves to the read.
    // That is a different trap from the FIFO without a writer in the first test.
    auto head = std::async(std::launch::async, [&] { return ReadFileHead(fifo, 4096); });
    // The outcome is stored before the writer is closed, because closing it gives a stuck reader
    // its end of file. That also lets head.get() below return when the check has failed.
    const bool answered = head.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    ::close(writer);
    ::close(reader);
    EXPECT_TRUE(answered) << "the head read waited on the FIFO's writer";
    EXPECT_TRUE(head.get().isEmpty());
}
