/*
 * Tests ParseVersionFile and IsNewerVersion, which together tell from a server's answer whether
 * there is an update. The parser takes raw bytes and a language, reads the version from the
 * General section and the rest from the language's section, and says whether the bytes were a
 * version file at all. The tables feed it foreign answers, overlong values and malformed digests,
 * then compare pairs of versions.
 */
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "QuorbelUpdate/VersionFile.h"
#include "UpdateFixture.h"

namespace {

// 32 bytes of 0xab give 64 digits that include letters, so the upper-case test below really
// differs from this one.
const QByteArray kDigestHex = QByteArray(32, '\xab').toHex();

TEST(VersionFile, ReadsTheLanguagesSection) {
    // The section is written English and asked for as english, so names match regardless of case.
    // The Url under Deutsch must not replace the one wanted.
    const VersionFileInfo info = ParseVersionFile("[General]\nVersion=2.10\n[English]\nInformation=a\\nb\n"
                                                  "Url=qb/setup.deb\nSha256=" +
                                                      kDigestHex + "\n[Deutsch]\nUrl=x\n",
                                                  "english");
    EXPECT_EQ(info.version, "2.10");
    // The backslash and the n stay two characters; the parser makes no line break of them.
    EXPECT_EQ(info.information, "a\\nb");
    EXPECT_EQ(info.url, "qb/setup.deb");
    EXPECT_EQ(info.sha256, QByteArray(32, '\xab'));
}

struct AnswerCase {
    const char* label;
    QByteArray bytes;
    bool isVersionFile;
    const char* version;
};

class ServedAnswer : public testing::TestWithParam<AnswerCase> {};

// The version alone cannot tell a web page from a version file that lacks its Version line, since
// both give 1.0; the flag can. The gzip and the headless text both carry 9.0, which must not get
// through.
TEST_P(ServedAnswer, IsAVersionFileOnlyWithAGeneralSection) {
    const VersionFileInfo info = ParseVersionFile(GetParam().bytes, "English");
    EXPECT_EQ(info.isVersionFile, GetParam().isVersionFile);
    EXPECT_EQ(info.version, GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServedAnswer,
    testing::Values(AnswerCase{"Html", "<html>Not here</html>", false, "1.0"},
                    AnswerCase{"Empty", "", false, "1.0"},
                    AnswerCase{"RandomBytes", updatetest::RandomBytes(), false, "1.0"},
                    AnswerCase{"Gzip", updatetest::GzipVersionFile(), false, "1.0"},
                    AnswerCase{"TextWithoutGeneral", updatetest::TextWithoutGeneral(), false, "1.0"},
                    AnswerCase{"GeneralWithoutVersion", "[General]\n", true, "1.0"},
                    AnswerCase{"GeneralInLowerCase", "[general]\nversion=2.0\n", true, "2.0"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

TEST(VersionFile, ReadsUtf16) {
    // The byte order mark shows the parser that this is UTF-16, and the ü in the address would
    // come out wrong under another decoding.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray text =
        encoder.encode(QStringLiteral("[General]\r\nVersion=3.1\r\n[English]\r\nUrl=ü.deb\r\n"));
    const VersionFileInfo info = ParseVersionFile(text, "English");
    EXPECT_EQ(info.version, "3.1");
    EXPECT_EQ(info.url, QStringLiteral("ü.deb"));
}

TEST(VersionFile, CutsValuesToTheBuffer) {
    // There is no General section here, yet the language's section is still read, and of 100000
    // characters 519 remain.
    const VersionFileInfo info =
        ParseVersionFile("[English]\nInformation=" + QByteArray(100000, 'i') + "\n", "English");
    EXPECT_EQ(info.information.size(), 519);
}

struct DigestCase {
    const char* label;
    QByteArray value;
    bool usable;
};

class Sha256Value : public testing::TestWithParam<DigestCase> {};

// A value that is not usable leaves the digest empty instead of partly filled, so an empty sha256
// means there is nothing to compare a download with.
TEST_P(Sha256Value, CountsOnlyAsSixtyFourHexDigits) {
    const VersionFileInfo info = ParseVersionFile("[English]\nSha256=" + GetParam().value + "\n", "English");
    EXPECT_EQ(!info.sha256.isEmpty(), GetParam().usable);
    if (GetParam().usable) {
        // Dropping the quotes and lowering the case brings the input into the form that toHex
        // writes.
        EXPECT_EQ(info.sha256.toHex(), QByteArray(GetParam().value).replace('"', "").toLower());
    }
}

// NotHex and BlankInside are 64 characters long, the latter as 32 + 1 + 31, so a test of the
// length alone would let them pass. QByteArray::fromHex skips characters that are no digits, so it
// would not report them either.
INSTANTIATE_TEST_SUITE_P(
    Table, Sha256Value,
    testing::Values(DigestCase{"LowerCase", kDigestHex, true},
                    DigestCase{"UpperCase", kDigestHex.toUpper(), true},
                    DigestCase{"Quoted", '"' + kDigestHex + '"', true},
                    DigestCase{"OneDigitShort", kDigestHex.left(63), false},
                    DigestCase{"OneDigitLong", kDigestHex + "a", false},
                    DigestCase{"NotHex", kDigestHex.left(63) + "g", false},
                    DigestCase{"BlankInside", kDigestHex.left(32) + " " + kDigestHex.mid(33), false},
                    DigestCase{"Sha1Length", QByteArray(40, 'a'), false}, DigestCase{"Empty", "", false}),
    [](const testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.label); });

struct VersionCase {
    const char* label;
    const char* installed;
    const char* served;
    bool newer;
};

class Versions : public testing::TestWithParam<VersionCase> {};

TEST_P(Versions, CompareMajorThenMinor) {
    EXPECT_EQ(IsNewerVersion(GetParam().served, GetParam().installed), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(Table, Versions,
                         testing::Values(VersionCase{"MinorAbove", "1.0", "1.1", true},
                                         VersionCase{"MinorTenAboveNine", "2.9", "2.10", true},
                                         VersionCase{"MinorNineBelowTen", "1.10", "1.9", false},
                                         VersionCase{"MajorBelow", "2.0", "1.99", false},
                                         VersionCase{"Equal", "2.1", "2.1", false},
                                         VersionCase{"ThirdNumberIgnored", "2.1", "2.1.5", false},
                                         VersionCase{"MajorAbove", "1.99", "2.0", true}),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
