/*
 * Writes small files with known bytes and checks the lines that come back, then writes text
 * through the class and checks both the first bytes on disk and the lines read again. The code
 * page is set before the file is opened, and -1 is the value a new object starts with. A byte
 * order mark, where there is one, shows up in the raw bytes but not in the lines.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/shell/CStdioFileEx.h"
#include "TestInstallation.h"

namespace {

// Reads until ReadString gives false. A file that cannot be opened yields one marker line, so it
// is not mistaken for an empty file, which yields no lines.
QStringList ReadAll(const QString& path, int codePage = CStdioFileEx::kLocaleCodePage) {
    CStdioFileEx file;
    EXPECT_TRUE(file.SetCodePage(codePage));
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return {"<not opened>"};
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines << line;
    return lines;
}

// Two bytes for each UTF-16 unit in the machine's own byte order, with no mark; callers put FF FE
// in front, which fits a little-endian machine.
QByteArray Utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST(CStdioFileEx, ReadsLinesInEveryEncoding) {
    QTemporaryDir dir;
    const QString longLine(10000, QChar('x'));
    // The line ends are never part of the expected lines. "ab" without a mark is the bytes 61 00
    // 62 00, read as four characters, so the expected string needs its explicit length of 4 to
    // keep the zeros. The 10000 letters must come back as one line.
    const struct {
        const char* name;
        QByteArray bytes;
        int codePage;
        QStringList lines;
    } cases[] = {
        {"UTF-16 with its mark",
         "\xFF\xFE" + Utf16(QString::fromUtf8("caf\xC3\xA9\r\nzwei")),
         -1,
         {QString::fromUtf8("caf\xC3\xA9"), "zwei"}},
        {"UTF-16 without the mark is 8-bit text", Utf16("ab"), 65001, {QString::fromLatin1("a\0b\0", 4)}},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\n",
         65001,
         {QString::fromUtf8("\xC3\xA9t\xC3\xA9")}},
        {"UTF-8 without a mark keeps its first letters",
         "\xC3\xA9t\xC3\xA9",
         65001,
         {QString::fromUtf8("\xC3\xA9t\xC3\xA9")}},
        {"a code page", "na\xEFve\r\n", 1252, {QString::fromUtf8("na\xC3\xAFve")}},
        {"a long line, then one without a line feed",
         longLine.toLatin1() + "\nlast",
         65001,
         {longLine, "last"}},
        {"CRLF and empty lines", "a\r\n\r\nb\n", 65001, {"a", "", "b"}},
        {"empty", "", 65001, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + "/f.txt";
        TestInstallation::Write(path, c.bytes);
        EXPECT_EQ(ReadAll(path, c.codePage), c.lines);
    }
}

TEST(CStdioFileEx, WritesWhatItReadsBack) {
    QTemporaryDir dir;
    const QString text = QString::fromUtf8("\xC3\xA9l\xC3\xA8ve \xE2\x82\xAC");
    const struct {
        const char* name;
        unsigned flags;
        int codePage;
        // The first bytes of the file: the mark for the Unicode encodings, but for Latin-1 the
        // text itself, which shows that no mark was put before it.
        QByteArray start;
        QString readBack;
    } cases[] = {
        {"UTF-16", CStdioFileEx::modeWriteUnicode, -1, "\xFF\xFE", text},
        {"UTF-8", 0, 65001, "\xEF\xBB\xBF", text},
        // The code page has no euro sign: it is written as the replacement character.
        {"Latin-1", 0, 28591, "\xE9l\xE8ve #", QString::fromUtf8("\xC3\xA9l\xC3\xA8ve #")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + "/out.txt";
        {
            // The file object ends with this block, so the file is finished before its bytes are
            // read below.
            CStdioFileEx file;
            ASSERT_TRUE(file.SetCodePage(c.codePage));
            ASSERT_TRUE(file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | c.flags));
            ASSERT_TRUE(file.WriteString(text + "\n"));
            ASSERT_TRUE(file.WriteString("second\n"));
        }
        EXPECT_TRUE(TestInstallation::Read(path).startsWith(c.start));
        EXPECT_EQ(ReadAll(path, c.codePage), QStringList({c.readBack, "second"}));
    }
}

// A refused code page leaves the earlier one, -1, in place. After the failed open the object has
// no file, and reading and writing report false.
TEST(CStdioFileEx, RefusesWhatItCannotDo) {
    CStdioFileEx file;
    EXPECT_FALSE(file.SetCodePage(99999));
    EXPECT_EQ(file.GetCodePage(), -1);
    QString error;
    EXPECT_FALSE(file.Open("/nonexistent/x.txt", CStdioFileEx::modeRead, &error));
    EXPECT_FALSE(error.isEmpty());
    QString line;
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_FALSE(file.WriteString("x"));
}

} // namespace
