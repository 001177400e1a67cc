// The file lists of the clipboard and of drops: what other programs' lists give, and the marks of
// a cut or copy read back as another program reads them.
#include <QMimeData>
#include <QtEndian>
#include <gtest/gtest.h>

#include "Quorbel/catalogue/CCopyCutDataSource.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "platform/shell/PathEncoding.h"

namespace {

struct UrlListCase {
    const char* name;
    QByteArray text;
    QStringList paths;
};

void PrintTo(const UrlListCase& c, std::ostream* os) {
    *os << c.name;
}

class FileUrlLists : public ::testing::TestWithParam<UrlListCase> {};

TEST_P(FileUrlLists, GiveOnlyLocalAbsolutePaths) {
    EXPECT_EQ(ParseFileUrlList(GetParam().text), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileUrlLists,
    ::testing::Values(
        UrlListCase{"PercentEncodedBlank", "file:///home/ann/a%20b.jpg\r\n", {"/home/ann/a b.jpg"}},
        UrlListCase{
            "NonAsciiName", "file:///tmp/caf%C3%A9/%E2%82%AC.png", {QString::fromUtf8("/tmp/café/€.png")}},
        UrlListCase{
            "OtherSchemesAndRelativeLinesSkipped",
            "sftp://host/x.jpg\r\nrelative/x.jpg\r\nfile:x.jpg\r\nhttp://a/b.jpg\r\nfile:///ok.jpg\r\n",
            {"/ok.jpg"}},
        UrlListCase{
            "BareLineFeedsAndBlankLines", "\n\nfile:///a.jpg\n\nfile:///b.jpg\n", {"/a.jpg", "/b.jpg"}},
        UrlListCase{"CommentsSkipped", "# from a file manager\r\nfile:///a.jpg\r\n", {"/a.jpg"}},
        UrlListCase{"CopiedFilesMarkSkipped", "cut\nfile:///a.jpg\nfile:///b.jpg", {"/a.jpg", "/b.jpg"}},
        UrlListCase{
            "AnotherHostSkipped", "file://otherhost/etc/passwd\r\nfile://localhost/ok.jpg\r\n", {"/ok.jpg"}},
        UrlListCase{"MalformedEncodingSkipped", "file:///a%zz.jpg\r\nfile:///a b.jpg\r\n", {}},
        UrlListCase{"ZeroByteSkipped", "file:///a%00b.jpg\r\n", {}},
        UrlListCase{"DotsCleaned", "file:///tmp/x/../y/./z.jpg\r\n", {"/tmp/y/z.jpg"}},
        UrlListCase{"NothingGivesNothing", "", {}},
        UrlListCase{"BytesThatAreNoTextKept",
                    "file:///tmp/bad%FF.jpg\r\nfile:///tmp/bad%EF%BF%BD.jpg\r\n",
                    {DecodePath("/tmp/bad\xff.jpg"), QString::fromUtf8("/tmp/bad\xef\xbf\xbd.jpg")}}));

// A name of raw bytes goes out as its own bytes and comes back as the same text, never as the
// look-alike name that plain UTF-8 would give.
TEST(FileUrlListOut, ANameOfRawBytesKeepsItsBytes) {
    const QStringList paths = {DecodePath("/tmp/bad\xff.jpg"), QString::fromUtf8("/tmp/bad\xef\xbf\xbd.jpg")};
    const QByteArray urls = MakeFileUrlList(paths);
    EXPECT_EQ(urls, "file:///tmp/bad%FF.jpg\r\nfile:///tmp/bad%EF%BF%BD.jpg\r\n");
    EXPECT_EQ(ParseFileUrlList(urls), paths);
}

TEST(ClipboardFileMarks, CutOffersTheUrlListTheCopiedFilesListAndBothCutMarks) {
    const QByteArray urls = MakeFileUrlList({"/tmp/a b.jpg", QString::fromUtf8("/tmp/é.png")});
    EXPECT_EQ(urls, "file:///tmp/a%20b.jpg\r\nfile:///tmp/%C3%A9.png\r\n");
    CCopyCutDataSource cut(urls, true);
    EXPECT_EQ(cut.data(kUriListFormat), urls);
    EXPECT_EQ(cut.data(kGnomeCopiedFilesFormat), "cut\nfile:///tmp/a%20b.jpg\nfile:///tmp/%C3%A9.png");
    EXPECT_EQ(cut.data(kKdeCutSelectionFormat), "1");
    const QByteArray effect = cut.data(kPreferredDropEffectFormat);
    ASSERT_EQ(effect.size(), 4);
    EXPECT_EQ(qFromLittleEndian<quint32>(effect.constData()), 2u);
    EXPECT_TRUE(ReadClipboardCut(&cut));

    CCopyCutDataSource copy(urls, false);
    EXPECT_TRUE(copy.data(kGnomeCopiedFilesFormat).startsWith("copy\n"));
    EXPECT_FALSE(copy.hasFormat(kKdeCutSelectionFormat));
    EXPECT_EQ(qFromLittleEndian<quint32>(copy.data(kPreferredDropEffectFormat).constData()), 1u);
    EXPECT_FALSE(ReadClipboardCut(&copy));
}

TEST(ClipboardFileMarks, TheProgramsOwnMarkIsReadFirstThenTheCopiedFilesThenTheCutSelection) {
    QMimeData data;
    data.setData(kKdeCutSelectionFormat, "1");
    EXPECT_TRUE(ReadClipboardCut(&data));
    data.setData(kGnomeCopiedFilesFormat, "copy\nfile:///a.jpg");
    EXPECT_FALSE(ReadClipboardCut(&data));
    QByteArray move(4, '\0');
    qToLittleEndian<quint32>(2, move.data());
    data.setData(kPreferredDropEffectFormat, move);
    EXPECT_TRUE(ReadClipboardCut(&data));
    // A file manager's own list without the URL list still gives its files.
    EXPECT_EQ(ReadClipboardFiles(&data), QStringList{"/a.jpg"});
    EXPECT_TRUE(HasClipboardFiles(&data));
    EXPECT_FALSE(HasClipboardFiles(nullptr));

    // Qt reads a file list as text too; only text of its own counts for a text paste.
    QMimeData files;
    files.setData(kUriListFormat, MakeFileUrlList({"/a.jpg"}));
    ASSERT_TRUE(files.hasText());
    EXPECT_FALSE(HasClipboardText(&files));
    files.setText("words");
    EXPECT_TRUE(HasClipboardText(&files));
}

} // namespace
