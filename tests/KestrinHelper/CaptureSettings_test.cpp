/*
 * Checks that capture settings load with defaults, are saved under the expected keys, survive a
 * round trip through a second process, and fall back when the profile is damaged. A CaptureProfile
 * comes first in every test, because it redirects the configuration folder that Load and Save then
 * use. Expected values are compared either through the settings structure or as raw text from the
 * profile.
 */
#include "KestrinHelper/CaptureSettings.h"

#include <QProcess>

#include <gtest/gtest.h>

#include "CaptureProfile.h"

namespace {

TEST(CaptureSettings, FirstRunGivesTheDefaultsAndWritesNothing) {
    CaptureProfile profile;
    const CaptureSettings settings = CaptureSettings::Load();
    // The four numbers are shape, label flag, pen width and corner size. Object and region differ
    // by default only in pen width, 3 against 1.
    EXPECT_EQ(settings.object, (CaptureFrameSettings{1, 1, 3, 25}));
    EXPECT_EQ(settings.region, (CaptureFrameSettings{1, 1, 1, 25}));
    EXPECT_EQ(settings.backColor, 0xFF00FFu);
    EXPECT_EQ(settings.playSound, 1);
    EXPECT_EQ(settings.showHelper, 1);
    EXPECT_FALSE(profile.Exists());
    EXPECT_TRUE(profile.File().startsWith(profile.Folder() + "/"));
    EXPECT_TRUE(profile.File().endsWith("/KestrinHelper.ini"));
}

TEST(CaptureSettings, SaveWritesTheTypeAndEverythingButTheHelperFlag) {
    CaptureProfile profile;
    CaptureSettings settings;
    settings.backColor = RGB(0x12, 0x34, 0x56);
    settings.showHelper = 0;
    ASSERT_TRUE(settings.Save(3));
    // The capture type is no member of the settings; it is the argument given to Save.
    EXPECT_EQ(profile.Value("CaptureType"), "3");
    EXPECT_EQ(profile.Value("nCMWPenWidth"), "3");
    EXPECT_EQ(profile.Value("nCMRPenWidth"), "1");
    // COLORREF keeps red in the low byte.
    EXPECT_EQ(profile.Value("Backcolor"), QString::number(0x563412));
    // Null means the key is absent, not merely empty. The flag was changed to 0 above, so this
    // shows that Save leaves it out and that SaveShowHelper has to be called separately.
    EXPECT_TRUE(profile.Value("ShowHelper").isNull());
    ASSERT_TRUE(CaptureSettings::SaveShowHelper(0));
    EXPECT_EQ(profile.Value("ShowHelper"), "0");
}

TEST(CaptureSettings, ValuesSurviveIntoAnotherProcessAndBack) {
    CaptureProfile profile;
    CaptureSettings mine;
    mine.object = {0, 0, 9, 60};
    mine.region = {2, 1, 4, 30};
    mine.backColor = RGB(10, 20, 30);
    mine.playSound = 0;
    ASSERT_TRUE(mine.Save(1));
    ASSERT_TRUE(CaptureSettings::SaveShowHelper(0));

    // The started program inherits this process's environment, and with it the redirected
    // configuration folder, so both work on the same profile.
    QProcess other;
    other.start(QStringLiteral(QB_CAPTURE_SETTINGS_TOOL), {"print"});
    ASSERT_TRUE(other.waitForFinished(30000));
    // The colour is printed in hex with blue first: RGB(10, 20, 30) is 0x1e140a.
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()),
              "object=0,0,9,60\nregion=2,1,4,30\nback=1e140a\nsound=0\nhelper=0\n");

    other.start(QStringLiteral(QB_CAPTURE_SETTINGS_TOOL), {"save"});
    ASSERT_TRUE(other.waitForFinished(30000));
    // waitForFinished also succeeds for a program that ends with an error; the tool returns 2 when
    // a save fails.
    ASSERT_EQ(other.exitCode(), 0);
    const CaptureSettings theirs = CaptureSettings::Load();
    EXPECT_EQ(theirs.object, (CaptureFrameSettings{2, 0, 7, 40}));
    EXPECT_EQ(theirs.region, (CaptureFrameSettings{0, 1, 2, 9}));
    EXPECT_EQ(theirs.backColor, RGB(1, 2, 3));
    EXPECT_EQ(theirs.playSound, 0);
    EXPECT_EQ(theirs.showHelper, 0);
    // The tool saves with type 4, which replaces the 1 written above.
    EXPECT_EQ(profile.Value("CaptureType"), "4");
}

struct DamageCase {
    const char* name;
    QByteArray contents;
};

class DamagedProfile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedProfile, GivesTheDefaults) {
    CaptureProfile profile;
    ASSERT_TRUE(profile.Write(GetParam().contents));
    EXPECT_EQ(CaptureSettings::Load(), CaptureSettings());
    // ZoomFactor is not part of CaptureSettings, so it is read on its own. In the Words case its
    // value is too large for a 32-bit int, and the given default 0 comes back.
    EXPECT_EQ(GetCaptureProfileInt("ZoomFactor", 0), 0);
}

// The binary case passes its length of 17 because the data starts with a null byte, where a plain
// C string would end. In the unterminated case the key below the broken section header must not be
// taken up.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedProfile,
    testing::Values(DamageCase{"Binary", QByteArray("\x00\xff\xfe[Win\x00\x01\x02=\x80\x81\nCMW", 17)},
                    DamageCase{"Words", "[WinCapture]\nCMWDrawMode=ellipse\nnCMWPenWidth=\nBackcolor=pink\n"
                                        "bPlaySound=-\nShowHelper=+x\nZoomFactor=99999999999999\n"},
                    DamageCase{"Unterminated", "[WinCapture\nCMWDrawMode=0\n"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Leading blanks are skipped and reading stops at the first character that is no digit, so " 7 px"
// gives 7. The -3 comes through unchanged: Load does not force the corner size into a range.
TEST(CaptureSettings, ANumberWithTextAfterItCountsAsTheNumber) {
    CaptureProfile profile;
    ASSERT_TRUE(profile.Write("[WinCapture]\nnCMRPenWidth= 7 px\nnCMWRectRoundWidth=-3\n"));
    const CaptureSettings settings = CaptureSettings::Load();
    EXPECT_EQ(settings.region.penWidth, 7);
    EXPECT_EQ(settings.object.cornerSize, -3);
}

} // namespace
