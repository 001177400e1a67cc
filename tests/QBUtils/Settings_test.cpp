/*
 * Checks how CSettings reads the user's settings file, which defaults it fills in and what it
 * writes back. The fixture points HOME and the XDG configuration at a temporary directory, so the
 * pictures folder used as the default home has a known path. Typically a test writes the whole
 * file, calls Load or one of the narrower loaders and compares public fields. What reached the
 * disk is read back directly or through a second CSettings, so that a value held only in memory
 * does not pass.
 */
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/CyoUtils.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "platform/ProfileFile.h"
#include "support/ScopedEnvironment.h"

namespace {

// A user settings file in a temporary home whose XDG pictures folder is "<home>/Bilder".
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        // The environment is set before anything asks for a special folder; the $HOME in
        // user-dirs.dirs stands for this directory.
        m_env.Set("HOME", m_home.path().toUtf8());
        m_env.Set("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        // WriteFile creates no directories, so config must exist before user-dirs.dirs is written
        // into it.
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("config")));
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("Bilder")));
        WriteFile(m_home.path() + QStringLiteral("/config/user-dirs.dirs"),
                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        m_file = m_home.path() + QStringLiteral("/settings.ini");
        // Only the two paths are given. Neither file exists yet, and a test that writes none runs
        // on defaults alone.
        m_settings.SetSettings(m_file, m_home.path() + QStringLiteral("/default.ini"));
    }

    static void WriteFile(const QString& path, const QByteArray& text) {
        QFile file(path);
        // A failed assertion leaves just this function, so the caller goes on with whatever the
        // file then holds.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    void WriteSettings(const QByteArray& text) { WriteFile(m_file, text); }

    QString Pictures() const { return m_home.path() + QStringLiteral("/Bilder"); }

    // Turns the loaded home list back into a path, so that tests can compare folders instead of
    // bytes.
    QString HomePath() {
        QString path;
        EXPECT_TRUE(g_oShellHelper.GetPath(m_settings.m_pidlHome, path));
        return path;
    }

    // Reads the file past m_settings. The default "MISSING" separates a key that was not written
    // from an empty one.
    QString StoredHome() const {
        return GetPrivateProfileString(QStringLiteral("Browser"), QStringLiteral("Home"),
                                       QStringLiteral("MISSING"), m_file);
    }

    QTemporaryDir m_home;
    ScopedEnvironment m_env;
    QString m_file;
    CSettings m_settings;
};

} // namespace

TEST_F(SettingsTest, MissingBrowserSectionGivesMyPicturesWrittenBackAsBase64) {
    // The comment line and the foreign section are there to be found unchanged after Load has
    // added the home folder.
    WriteSettings("; mine\n[General]\nOneInstance=0\n");
    m_settings.Load();
    EXPECT_EQ(m_settings.m_nOneInstance, 0);
    EXPECT_EQ(m_settings.m_nPathLimit, 100);
    EXPECT_EQ(m_settings.m_nViewMode, 1);
    ASSERT_NE(m_settings.m_pidlHome, nullptr);
    EXPECT_EQ(HomePath(), Pictures());

    // The list belongs to the caller. Its text is an independent QString, so the list can be freed
    // before the comparisons.
    LPITEMIDLIST pictures = g_oShellHelper.GetSpecialFolderLocation(0x27);
    const QString text = CyoUtils::EncodeITEMID(pictures);
    g_oShellHelper.FreeITEMID(pictures);
    EXPECT_EQ(m_settings.m_strHome, text);
    EXPECT_EQ(StoredHome(), text);
    // Strict decoding gives nothing on a foreign character, so getting the same text back shows
    // that the stored home is standard Base64.
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).toBase64(),
              text.toLatin1());

    // The rest of the file is as it was.
    QFile file(m_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("; mine\n[General]\nOneInstance=0\n"));
}

TEST_F(SettingsTest, DamagedHomeFallsBackToMyPictures) {
    LPITEMIDLIST foreign = FolderIDListFromPath(QStringLiteral("/x"));
    // The same list without its root item: well formed, but nothing of ours.
    QByteArray bytes(reinterpret_cast<const char*>(foreign), int(g_oShellHelper.GetITEMIDSize(foreign)));
    // The byte array holds its own copy of the list, so the list is no longer needed.
    g_oShellHelper.FreeITEMID(foreign);
    // The root item takes the first 3 bytes. What is left still has whole items and a terminator,
    // so it is refused for its content and not for its form.
    const QString withoutRoot = QString::fromLatin1(bytes.mid(3).toBase64());

    const QString damaged[] = {
        QStringLiteral("!!!!"),
        QStringLiteral("AwAB"),     // the root item without a terminator
        QStringLiteral("AwABAA="),  // not a multiple of 4
        QStringLiteral("BQABYQAA"), // the item runs past the block
        withoutRoot,
    };
    // Each damaged value must lead to the pictures folder and also be replaced in the file.
    // PathLimit stands in the same section and must still be read, so one bad key does not discard
    // its neighbours.
    for (const QString& home : damaged) {
        WriteSettings("[Browser]\nHome=" + home.toUtf8() + "\nPathLimit=7\n");
        m_settings.Load();
        ASSERT_NE(m_settings.m_pidlHome, nullptr) << home.toStdString();
        EXPECT_EQ(HomePath(), Pictures()) << home.toStdString();
        EXPECT_EQ(StoredHome(), m_settings.m_strHome) << home.toStdString();
        EXPECT_EQ(m_settings.m_nPathLimit, 7);
    }
}

TEST_F(SettingsTest, StoredHomeIsKeptAndNotRewritten) {
    // The name has an umlaut, blanks and a colon, all of which must survive encoding. The folder
    // is not created, so a stored home is accepted without existing.
    const QString folder = m_home.path() + QStringLiteral("/Über alles: ja");
    LPITEMIDLIST list = FolderIDListFromPath(folder);
    const QString text = CyoUtils::EncodeITEMID(list);
    g_oShellHelper.FreeITEMID(list);
    // The CRLF line ends and the blanks around the equals sign would not survive a rewrite, so the
    // byte comparison below shows that Load left the file alone.
    const QByteArray contents = "[Browser]\r\nHome = " + text.toUtf8() + "\r\n";
    WriteSettings(contents);
    m_settings.Load();
    EXPECT_EQ(HomePath(), folder);
    QFile file(m_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), contents);
    m_settings.Free();
    // Free also resets the pointer, so no stale list stays reachable through the field.
    EXPECT_EQ(m_settings.m_pidlHome, nullptr);
}

TEST_F(SettingsTest, ColourParsing) {
    WriteSettings("[C]\n"
                  "mixed= \t#a0B1c2  \n"
                  "five=#ABCDE\n"
                  "nosign=ABCDEF\n"
                  "badblue=#12345G\n"
                  "badred=#G23456\n"
                  "twosigns=##12345\n"
                  "eight=#1234567\n"
                  "empty=\n");
    const COLORREF fallback = RGB(1, 2, 3);
    // After trimming, a colour needs seven characters beginning with a number sign, or the
    // fallback is returned. Each channel is then read by itself: in "#12345G" only blue turns to
    // 0, while red and green stay. "##12345" has the right length and gives 12, 34 and 45, the
    // digit 4 being used twice.
    const struct {
        const char* key;
        COLORREF colour;
    } cases[] = {
        {"mixed", RGB(0xA0, 0xB1, 0xC2)},
        {"five", fallback},
        {"nosign", fallback},
        {"badblue", RGB(0x12, 0x34, 0)},
        {"badred", RGB(0, 0x34, 0x56)},
        {"twosigns", RGB(0x12, 0x34, 0x45)},
        {"eight", fallback},
        {"empty", fallback},
        {"missing", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_settings.GetSettingColor(QStringLiteral("C"), QString::fromLatin1(c.key), fallback),
                  c.colour)
            << c.key;

    // One wrong character makes the whole number 0, and blanks and signs count as wrong. A result
    // of 0 thus does not tell "0" from bad text.
    const struct {
        const char* text;
        int value;
    } hex[] = {{"", 0}, {"0", 0}, {"ff", 255}, {"Ff", 255}, {"1a2", 0x1A2}, {"1g", 0}, {" 1", 0}, {"-1", 0}};
    for (const auto& h : hex)
        EXPECT_EQ(CSettings::Hex2Int(QString::fromLatin1(h.text)), h.value) << h.text;
}

TEST_F(SettingsTest, ColourSchemesAndTheirDefaults) {
    const struct {
        int scheme;
        COLORREF background;
        COLORREF text;
        COLORREF hover;
        COLORREF inner;
    } schemes[] = {
        {0, RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0), RGB(0xFF, 0xAB, 0x3F), RGB(0x80, 0x80, 0x80)},
        {1, RGB(0xE5, 0xE5, 0xE5), RGB(0, 0, 0), RGB(0xFF, 0xAB, 0x3F), RGB(0x80, 0x80, 0x80)},
        {2, RGB(0x80, 0x80, 0x80), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xAB, 0x00), RGB(0x3F, 0x3F, 0x3F)},
        {3, RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xAB, 0x00), RGB(0x80, 0x80, 0x80)},
    };
    for (const auto& s : schemes) {
        // The file names nothing but the scheme, so every colour compared here is that scheme's
        // default. The highlight and mark colours are the same in all four.
        WriteSettings("[ColorSchema]\nDspSchema=" + QByteArray::number(s.scheme) + "\n");
        m_settings.Load();
        EXPECT_EQ(m_settings.m_crBackground, s.background) << s.scheme;
        EXPECT_EQ(m_settings.m_crBackgroundView, s.background) << s.scheme;
        EXPECT_EQ(m_settings.m_crText, s.text) << s.scheme;
        EXPECT_EQ(m_settings.m_crHoverOuterBound, s.hover) << s.scheme;
        EXPECT_EQ(m_settings.m_crInnerBound, s.inner) << s.scheme;
        EXPECT_EQ(m_settings.m_crHiliBackground, RGB(0xFF, 0xBD, 0x69)) << s.scheme;
        EXPECT_EQ(m_settings.m_crMark, RGB(0xFF, 0, 0)) << s.scheme;
    }

    // Any other number selects SchemaWindow: the desktop's colours, and that section's keys.
    WriteSettings(
        "[ColorSchema]\nDspSchema=7\n[SchemaGray]\nCrMark=#010101\n[SchemaWindow]\nCrMark=#00FF00\n");
    m_settings.Load();
    // The expected colours are taken from the running application's palette, because they depend
    // on the desktop and cannot be fixed numbers.
    const QPalette palette = QGuiApplication::palette();
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    EXPECT_EQ(m_settings.m_crBackground, RGB(base.red(), base.green(), base.blue()));
    EXPECT_EQ(m_settings.m_crBackgroundView, RGB(base.red(), base.green(), base.blue()));
    EXPECT_EQ(m_settings.m_crText, RGB(text.red(), text.green(), text.blue()));
    // The outer bound has a fixed default even in this scheme.
    EXPECT_EQ(m_settings.m_crOuterBound, RGB(0xEC, 0xE9, 0xD8));
    // SchemaGray comes first in the file with another CrMark, so reading the wrong section would
    // be noticed.
    EXPECT_EQ(m_settings.m_crMark, RGB(0, 0xFF, 0));
}

TEST_F(SettingsTest, CodecTables) {
    // A stored compression is a position in a table, not the codec's own value: TIFF 4 gives
    // 32773, and positions outside the table, -1 included, give 0. The JPEG flags are added up, so
    // progressive 0x10, optimize 0x08 and subsampling 0x2000 make 0x2018. Switches count as on for
    // any value but 0, hence Optimize=5 and Interlaced=2.
    const struct {
        const char* section;
        const char* lines;
        int CSettings::*field;
        int value;
    } cases[] = {
        {"Image_GIF", "Compression=0", &CSettings::m_nGIFCompression, 0},
        {"Image_GIF", "Compression=1", &CSettings::m_nGIFCompression, 2},
        {"Image_GIF", "Compression=2", &CSettings::m_nGIFCompression, 1},
        {"Image_GIF", "Compression=3", &CSettings::m_nGIFCompression, 0},
        {"Image_GIF", "Compression=-1", &CSettings::m_nGIFCompression, 0},
        {"Image_TIFF", "Compression=0", &CSettings::m_nTIFFCompression, 0},
        {"Image_TIFF", "Compression=1", &CSettings::m_nTIFFCompression, 1},
        {"Image_TIFF", "Compression=2", &CSettings::m_nTIFFCompression, 3},
        {"Image_TIFF", "Compression=3", &CSettings::m_nTIFFCompression, 4},
        {"Image_TIFF", "Compression=4", &CSettings::m_nTIFFCompression, 32773},
        {"Image_TIFF", "Compression=5", &CSettings::m_nTIFFCompression, 5},
        {"Image_TIFF", "Compression=6", &CSettings::m_nTIFFCompression, 7},
        {"Image_TIFF", "Compression=7", &CSettings::m_nTIFFCompression, 0},
        {"Image_TIFF", "Compression=-1", &CSettings::m_nTIFFCompression, 0},
        {"Image_JPEG", "", &CSettings::m_nJPEGFlags, 0},
        {"Image_JPEG", "Progressive=1", &CSettings::m_nJPEGFlags, 0x10},
        {"Image_JPEG", "Optimize=5", &CSettings::m_nJPEGFlags, 0x08},
        {"Image_JPEG", "SubSampling=1", &CSettings::m_nJPEGFlags, 0x1000},
        {"Image_JPEG", "SubSampling=2", &CSettings::m_nJPEGFlags, 0x2000},
        {"Image_JPEG", "SubSampling=3", &CSettings::m_nJPEGFlags, 0},
        {"Image_JPEG", "Progressive=1\nOptimize=1\nSubSampling=2", &CSettings::m_nJPEGFlags, 0x2018},
        {"Image_JPEG", "", &CSettings::m_nJPEGQuality, 90},
        {"Image_JPEG", "Quality=75", &CSettings::m_nJPEGQuality, 75},
        {"Image_PNG", "", &CSettings::m_nPNGInterlaced, 0},
        {"Image_PNG", "Interlaced=2", &CSettings::m_nPNGInterlaced, 1},
    };
    for (const auto& c : cases) {
        WriteSettings(QByteArray("[") + c.section + "]\n" + c.lines + "\n");
        // The same object is loaded for every row. GIF position 3 follows a row that left 1 in the
        // field, so the 0 shows that a bad position resets the value.
        m_settings.LoadCodecOptions();
        EXPECT_EQ(m_settings.*c.field, c.value) << c.section << " " << c.lines;
    }
}

TEST_F(SettingsTest, FormatColours) {
    // BMP also has a built-in colour, which the user's must override; "blue" is not a readable
    // colour, and Png tests the spelling of keys.
    WriteSettings("[FormatColors]\nPng=#102030\nGIF=blue\nBMP=#010203\n");
    m_settings.Load();
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("BMP")), RGB(1, 2, 3));
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("JPG")), RGB(0xC4, 0xC4, 0xDF));
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("JPEG")), RGB(0xC4, 0xC4, 0xDF));
    EXPECT_FALSE(m_settings.m_mapUserFormatColors.contains(QStringLiteral("GIF")));
    // The unreadable entry was not stored, and GIF has no built-in colour, so the answer is the
    // same as for TIF, which is not mentioned at all.
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("GIF")), kNoColor);
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("TIF")), kNoColor);
    // The map keeps the key as written; another case still finds it in the file.
    EXPECT_TRUE(m_settings.m_mapUserFormatColors.contains(QStringLiteral("Png")));
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("PNG")), RGB(0x10, 0x20, 0x30));

    WriteSettings("[General]\n");
    // The section is gone from the file now, so the BMP colour can only come from the map filled
    // earlier.
    m_settings.InitFormatColors();
    EXPECT_EQ(m_settings.GetFormatColor(QStringLiteral("BMP")), RGB(1, 2, 3)); // the user map stays
    // A new object has no user colours yet and therefore shows the built-in one.
    CSettings fresh;
    fresh.SetSettings(m_file, QString());
    fresh.InitFormatColors();
    EXPECT_EQ(fresh.GetFormatColor(QStringLiteral("BMP")), RGB(0xCE, 0xCE, 0xAB));
}

TEST_F(SettingsTest, DefaultsOfAMissingFile) {
    // No user file has been written at this point, so each value below is the default that Load
    // supplies for a missing key.
    m_settings.Load();
    const struct {
        const char* name;
        int CSettings::*field;
        int value;
    } defaults[] = {
        {"OneInstance", &CSettings::m_nOneInstance, 1},
        {"StartMode", &CSettings::m_nStartMode, 1},
        {"MinimizeTray", &CSettings::m_nMinimizeTray, 0},
        {"DspSchema", &CSettings::m_nDspSchema, 1},
        {"TabStyle", &CSettings::m_nTabStyle, 2},
        {"ShowClose", &CSettings::m_nTabShowClose, 1},
        {"Filter", &CSettings::m_nFilter, 992},
        {"Hidden", &CSettings::m_nFilterHidden, 0},
        {"SysHidden", &CSettings::m_nFilterSysHidden, 0},
        {"Width", &CSettings::m_nThumbWidth, 160},
        {"Height", &CSettings::m_nThumbHeight, 120},
        {"Spacing", &CSettings::m_nThumbSpacing, 6},
        {"FullRowSelect", &CSettings::m_nFullRowSelect, 1},
        {"ViewLock", &CSettings::m_nPhotoViewLock, 1},
        {"MaxCache", &CSettings::m_nMaxCache, 10},
        {"MaxMemSize", &CSettings::m_nMaxMemSize, 200},
        {"MaxRenamePattern", &CSettings::m_nMaxRenamePattern, 50},
        {"Repeat", &CSettings::m_nSlideRepeat, 1},
        {"Delay", &CSettings::m_nSlideDelay, 3},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(m_settings.*d.field, d.value) << d.name;
    // These fields are arrays with one element per context, browser and viewer, and so do not fit
    // the table above.
    EXPECT_EQ(m_settings.m_nRMouseGesture[CSettings::GESTURE_VIEWER], 1);
    EXPECT_EQ(m_settings.m_nRMouseDrag[CSettings::GESTURE_BROWSER], 0);
    EXPECT_EQ(m_settings.m_crFullScreenText, RGB(0, 0xFF, 0));
    EXPECT_EQ(m_settings.m_crPhotoViewBackground, RGB(0x60, 0x60, 0x60));
    EXPECT_EQ(m_settings.m_crPhotoViewBackgroundList, RGB(0x20, 0x20, 0x20));
    EXPECT_EQ(m_settings.m_strPreviewOffice, QStringLiteral(".DOC, .DOCX, .PPT, .PPTX, .XLS, .XLSX"));
    EXPECT_TRUE(m_settings.m_strPreviewOther.isEmpty());
    EXPECT_EQ(m_settings.m_strPreviewVideo, QStringLiteral(".WMV, .AVI"));
}

TEST_F(SettingsTest, GestureSectionsAreReadPerContext) {
    // The same gesture name appears in both sections with different commands, so a mix-up of the
    // two contexts would show.
    WriteSettings("[MouseGestureB]\nRMouseGesture=0\nShowTrail=0\nN0=LR\nC0=101\nN1=UD\nC1=102\n"
                  "[MouseGestureV]\nRMouseDrag=1\nN0=LR\nC0=201\n"
                  "[MouseGesture]\nLeftRight=33\n");
    m_settings.Load();
    // References to the lists inside m_settings, which therefore also show the state after the
    // second Load.
    CGestureList& browser = m_settings.m_gestureList[CSettings::GESTURE_BROWSER];
    CGestureList& viewer = m_settings.m_gestureList[CSettings::GESTURE_VIEWER];
    EXPECT_EQ(browser.GetCount(), 2);
    EXPECT_EQ(browser.GetCmdFromName(QStringLiteral("UD")), 102);
    EXPECT_EQ(viewer.GetCount(), 1);
    EXPECT_EQ(viewer.GetCmdFromName(QStringLiteral("LR")), 201);
    // Loading again starts the lists afresh, and a saved list goes to the user file.
    m_settings.Load();
    // Reading a section appends to its list, so without emptying it first the second Load would
    // give 4.
    EXPECT_EQ(browser.GetCount(), 2);
    viewer.AddGesture(new CGesture(QStringLiteral("DU"), 202));
    // The test itself gives the list no file or section; Load has done so. LR keeps number 0 and
    // the new gesture becomes N1 and C1.
    EXPECT_TRUE(viewer.SaveGestureList());
    EXPECT_EQ(
        GetPrivateProfileString(QStringLiteral("MouseGestureV"), QStringLiteral("C1"), QString(), m_file),
        QStringLiteral("202"));
    EXPECT_EQ(m_settings.m_nRMouseGesture[CSettings::GESTURE_BROWSER], 0);
    // The viewer's section lacks this key, so it takes the default 1 and not the browser's 0.
    EXPECT_EQ(m_settings.m_nRMouseGesture[CSettings::GESTURE_VIEWER], 1);
    EXPECT_EQ(m_settings.m_nShowTrail[CSettings::GESTURE_BROWSER], 0);
    EXPECT_EQ(m_settings.m_nRMouseDrag[CSettings::GESTURE_VIEWER], 1);
    EXPECT_EQ(m_settings.m_nLeftRight, 33);
}

TEST_F(SettingsTest, KeysReadsWritesAndSetters) {
    // Mixed key case, an order that is not alphabetical and one overlong value each serve a check
    // below.
    WriteSettings("[S]\nb=2\nA=1\nlong=" + QByteArray(600, 'x') + "\n");
    WriteFile(m_home.path() + QStringLiteral("/default.ini"), "[S]\nb=default\n");
    QStringList keys{QStringLiteral("kept")};
    // The answer is whether the array holds anything afterwards, not whether the section had keys.
    EXPECT_TRUE(m_settings.GetSettingKeys(QStringLiteral("Missing"), keys));
    EXPECT_EQ(keys, QStringList{QStringLiteral("kept")});
    keys.clear();
    EXPECT_FALSE(m_settings.GetSettingKeys(QStringLiteral("Missing"), keys));
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_TRUE(m_settings.GetSettingKeys(QStringLiteral("s"), keys));
    // Keys come back in file order with their own spelling, though the section was asked for in
    // lower case.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("long")}));

    EXPECT_EQ(m_settings.GetSetting(QStringLiteral("s"), QStringLiteral("B")), QStringLiteral("2"));
    EXPECT_EQ(m_settings.GetSetting(QStringLiteral("S"), QStringLiteral("none")), QStringLiteral(""));
    // Of the 600 characters stored, 519 come back: longer values are cut without an error.
    EXPECT_EQ(m_settings.GetSetting(QStringLiteral("S"), QStringLiteral("long")).size(), 519);
    // Passing a number as the default selects the numeric form, which returns an unsigned value.
    EXPECT_EQ(m_settings.GetSetting(QStringLiteral("S"), QStringLiteral("a"), 0), 1u);
    // The same key exists in both files; GetOriSetting answers from the default file, GetSetting
    // from the user's.
    EXPECT_EQ(m_settings.GetOriSetting(QStringLiteral("S"), QStringLiteral("b")), QStringLiteral("default"));

    EXPECT_TRUE(m_settings.WriteSetting(QStringLiteral("S"), QStringLiteral("n"), -5));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("n"), QString(), m_file),
              QStringLiteral("-5"));
    // Each setter must change the field and also write the file. The lock is set to 0 because its
    // default is 1, so a value that was not written would come back as 1.
    m_settings.SetPhotoViewLock(0);
    m_settings.SetPhotoViewFullScreen(1);
    m_settings.SetPhotoViewMouseWheelOpt(2);
    m_settings.SetOnTop(1);
    EXPECT_EQ(m_settings.m_nPhotoViewLock, 0);
    EXPECT_EQ(m_settings.m_nTabOnTop, 1);
    // A second object shares nothing with m_settings but the file, so the values it loads must
    // have been written there.
    CSettings reread;
    reread.SetSettings(m_file, QString());
    reread.Load();
    EXPECT_EQ(reread.m_nPhotoViewLock, 0);
    EXPECT_EQ(reread.m_nPhotoViewFullScreen, 1);
    EXPECT_EQ(reread.m_nPhotoViewMouseWheelOpt, 2);
    EXPECT_EQ(reread.m_nTabOnTop, 1);
}
