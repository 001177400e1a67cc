/*
 * Tests the way from an address in an ini file to a local file. MakeUpdateUrl completes the
 * address, DownloadFileName takes a plain name out of it or refuses with an empty string, and
 * CreateDownloadFile makes the file on the real disk. A refusal carries through, so an address
 * without a usable name leaves no file.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "QBCommon/TempFiles.h"
#include "QuorbelUpdate/UpdateUrls.h"

namespace {

const QString kWebsite = QStringLiteral("https://quorbel.example.org/");

struct UrlCase {
    const char* label;
    const char* url;
    const char* expected;
};

class UpdateUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(UpdateUrl, KeepsThePathsCaseAndIsMadeAbsolute) {
    EXPECT_EQ(MakeUpdateUrl(GetParam().url, kWebsite), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateUrl,
    testing::Values(
        UrlCase{"Relative", "QB/Update.INI", "https://quorbel.example.org/QB/Update.INI"},
        UrlCase{"AbsoluteUpperCase", "HTTPS://Host.Example/Path/U.ini", "https://host.example/Path/U.ini"},
        UrlCase{"QueryAndFragmentKeepTheirCase", "https://H/u.ini?Lang=DE#Top",
                "https://h/u.ini?Lang=DE#Top"},
        UrlCase{"PortKept", "https://Host:8443/A.ini", "https://host:8443/A.ini"},
        UrlCase{"PlainHttp", "http://h/u.ini", "http://h/u.ini"},
        UrlCase{"OtherSchemeGetsWebsite", "ftp://x/u.ini", "https://quorbel.example.org/ftp://x/u.ini"}),
    [](const testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.label); });

struct NameCase {
    const char* label;
    const char* url;
    const char* expected; // "" when refused
};

class DownloadName : public testing::TestWithParam<NameCase> {};

// The name is judged after its percent codes are decoded: %2e%2e is refused as two dots and a%2Fb
// for its slash, while my%20setup.deb passes with a blank. Query and fragment are cut off before,
// so a slash in them does no harm and x?y=/etc/passwd gives x.
TEST_P(DownloadName, IsAPlainNameOrRefused) {
    EXPECT_EQ(DownloadFileName(GetParam().url), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadName,
    testing::Values(NameCase{"Plain", "https://h/a/setup.deb", "setup.deb"},
                    NameCase{"FolderOnly", "https://h/a/", ""}, NameCase{"HostOnly", "https://h", ""},
                    NameCase{"DotDot", "https://h/..", ""}, NameCase{"Dot", "https://h/a/.", ""},
                    NameCase{"EncodedDotDot", "https://h/a/%2e%2e", ""},
                    NameCase{"EncodedSlash", "https://h/a%2Fb", ""},
                    NameCase{"EncodedNul", "https://h/a%00b", ""},
                    NameCase{"QueryDropped", "https://h/x?y", "x"},
                    NameCase{"QueryWithSlashDropped", "https://h/x?y=/etc/passwd", "x"},
                    NameCase{"FragmentDropped", "https://h/x.deb#../../y", "x.deb"},
                    NameCase{"EncodedBlankDecoded", "https://h/my%20setup.deb", "my setup.deb"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(DownloadFile, IsMadeInThePrivateFolderAndNeverReused) {
    const QString first = CreateDownloadFile("https://h/a/setup-test.deb");
    // The first call has already made its file, so the same address must now lead to another name.
    const QString second = CreateDownloadFile("https://h/a/setup-test.deb");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // This holds only while no setup-test.deb is left in the folder, which is why both files are
    // removed at the end.
    EXPECT_EQ(first, QBTempPath() + "setup-test.deb");
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(second).absolutePath() + "/", QBTempPath());
    EXPECT_TRUE(QFileInfo::exists(second));
    QFile::remove(first);
    QFile::remove(second);
}

TEST(DownloadFile, IsNotMadeForARefusedName) {
    EXPECT_TRUE(CreateDownloadFile("https://h/..").isEmpty());
}

} // namespace
