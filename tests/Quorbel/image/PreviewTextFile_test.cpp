// The bytes the text and hex previews read (up to their limits) and how the text is decoded.
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Quorbel/image/PreviewTextFile.h"
#include "platform/shell/PathEncoding.h"

namespace {

// One input of DecodePreviewText with the text it must give. The flag cut tells that the bytes end
// at the read limit and not at the end of the file, so a broken last character is no sign of
// another encoding.
struct DecodeCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    QByteArray bytes;
    bool cut;
    QString expected;
};

class DecodePreviewTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePreviewTextTest, Decodes) {
    EXPECT_EQ(DecodePreviewText(GetParam().bytes, GetParam().cut), GetParam().expected);
}

// Arrays with zero bytes are given with their length, as the string would otherwise end at the
// first zero. The two cases ending in a lone C3 belong together: when cut, that byte is dropped
// and the rest stays UTF-8; when not cut, the text is invalid UTF-8 and all of it is read as
// Latin-1, C3 included.
const DecodeCase kDecodeCases[] = {
    {"Empty", QByteArray(), false, QString()},
    {"Utf16LittleEndianByItsMark", QByteArray("\xFF\xFEh\0\xE9\0", 6), false, QStringLiteral("h\u00E9")},
    {"Utf16BigEndianByItsMark", QByteArray("\xFE\xFF\0h\x4E\x2D", 6), false, QStringLiteral("h\u4E2D")},
    {"Utf16OddLastByteDropped", QByteArray("\xFF\xFEh\0i", 5), false, QStringLiteral("h")},
    {"Utf16WithoutAMarkIs8BitText", QByteArray("h\0i\0", 4), false, QString::fromLatin1("h\0i\0", 4)},
    {"ValidUtf8", QByteArray("caf\xC3\xA9"), false, QStringLiteral("caf\u00E9")},
    {"Utf8MarkDropped", QByteArray("\xEF\xBB\xBFok"), false, QStringLiteral("ok")},
    {"InvalidUtf8IsLatin1", QByteArray("caf\xE9!"), false, QStringLiteral("caf\u00E9!")},
    {"Utf8CutAtTheLimitStaysUtf8", QByteArray("\xC3\xA9t\xC3"), true, QStringLiteral("\u00E9t")},
    {"Utf8EndingShortIsLatin1WhenNotCut", QByteArray("t\xC3"), false, QStringLiteral("t\u00C3")},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecodePreviewTextTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ReadPreviewBytesTest : public ::testing::Test {
protected:
    // The file is closed when the local QFile goes out of scope, so the bytes are on disk before
    // the caller reads the returned path.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ReadPreviewBytesTest, ReadsUpToTheLimitAndCountsTheRest) {
    PreviewBytes out;
    ASSERT_EQ(ReadPreviewBytes(Write("a.bin", "0123456789"), 4, out), PreviewReadResult::kRead);
    EXPECT_EQ(out.bytes, QByteArray("0123"));
    // Ten bytes with a limit of 4 leave 6. The second read reuses the same result, so it must
    // replace the bytes and the count instead of adding to them.
    EXPECT_EQ(out.notShown, 6);
    ASSERT_EQ(ReadPreviewBytes(dir.filePath("a.bin"), 100, out), PreviewReadResult::kRead);
    EXPECT_EQ(out.bytes, QByteArray("0123456789"));
    EXPECT_EQ(out.notShown, 0);
}

TEST_F(ReadPreviewBytesTest, AnEmptyFileReadsAsNoBytes) {
    PreviewBytes out;
    // An empty file is a successful read, distinct from one that cannot be opened.
    EXPECT_EQ(ReadPreviewBytes(Write("empty.txt", QByteArray()), 4, out), PreviewReadResult::kRead);
    EXPECT_TRUE(out.bytes.isEmpty());
}

TEST_F(ReadPreviewBytesTest, NoRegularFileIsNotOpened) {
    PreviewBytes out;
    EXPECT_EQ(ReadPreviewBytes(dir.filePath("missing.txt"), 4, out), PreviewReadResult::kCannotOpen);
    EXPECT_EQ(ReadPreviewBytes(dir.path(), 4, out), PreviewReadResult::kCannotOpen);
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    // Opening a FIFO for reading normally blocks until a writer appears, so the file type has to
    // be checked without such an open, or the preview would hang.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(ReadPreviewBytes(dir.filePath("fifo"), 4, out), PreviewReadResult::kCannotOpen);
    // The kernel reports this entry as a regular file of size 0, so a test of the file type alone
    // would let it through.
    EXPECT_EQ(ReadPreviewBytes(QStringLiteral("/proc/self/status"), 4, out), PreviewReadResult::kCannotOpen);
}

TEST_F(ReadPreviewBytesTest, ANameWithRawBytesReadsItsOwnFileNotItsLookAlike) {
    // The byte FF is never valid in UTF-8, so an ordinary conversion to QString would turn it into
    // U+FFFD and lose it. The file is therefore made with the system calls, on the raw name.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/bad\xFF.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "raw", 3), 3);
    ::close(fd);
    // This file has the name that a lossy conversion would lead to. Reading "look-alike" instead
    // of "raw" would show that the path did not survive the way through DecodePath and back.
    Write(QStringLiteral("bad\uFFFD.txt"), "look-alike");
    PreviewBytes out;
    ASSERT_EQ(ReadPreviewBytes(DecodePath(raw), 100, out), PreviewReadResult::kRead);
    EXPECT_EQ(out.bytes, QByteArray("raw"));
}

} // namespace
