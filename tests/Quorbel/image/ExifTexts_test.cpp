/*
 * Checks how the raw numbers and fixed-size character fields of an ExifInfo become the texts a
 * user reads, and how GetMetadataFlags and the GPS formatters sum up their records. The tests
 * mostly run tables: a row fills a fresh record, the formatter is called, and the QString is
 * compared, with the input value printed on failure. An empty text is the usual answer for a value
 * that is missing or unusable. The texts also depend on the current language, which one test
 * replaces for the length of a block, so the other tests rely on the English defaults being in
 * force.
 */
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Quorbel/image/ExifTexts.h"
#include "support/ScopedLanguage.h"

namespace {

// Copies text into a fixed-size field the way a record holds it. A text shorter than N ends in
// zeros; one of N or more bytes is cut to N and has no terminator, a state the getters must cope
// with.
template <std::size_t N> void SetField(std::array<char, N>& field, const char* text) {
    // Clearing first supplies the terminator, because memcpy copies strlen bytes without the final
    // zero, and removes what an earlier text left behind.
    field.fill(0);
    std::memcpy(field.data(), text, std::min(std::strlen(text), N));
}

// Only the two names and isExif are set, so a caller adds the numbers it wants to see in the
// summary.
ExifInfo Camera(const char* make, const char* model) {
    ExifInfo info;
    info.isExif = true;
    SetField(info.cameraMake, make);
    SetField(info.cameraModel, model);
    return info;
}

} // namespace

TEST(ExifTexts, NumberFormats) {
    // Times up to half a second show as a rounded reciprocal, longer ones as seconds: 0.5 gives
    // 1/2s, 0.51 already gives 0.5s, and 0.004 gives 1/250s. Zero and negative times have no text.
    // For 1e-30 the reciprocal is far beyond int, so the denominator stops at 2147483647.
    const struct {
        float exposure;
        const char* text;
    } exposures[] = {{0.5f, "1/2s"},     {0.51f, "0.5s"}, {1.0f / 80, "1/80s"},
                     {0.004f, "1/250s"}, {0.6f, "0.6s"},  {2.0f, "2.0s"},
                     {0.0f, ""},         {-0.5f, ""},     {1e-30f, "1/2147483647s"}};
    for (const auto& c : exposures) {
        ExifInfo info;
        info.exposureTime = c.exposure;
        EXPECT_EQ(FormatExifExposure(info), QString::fromLatin1(c.text)) << c.exposure;
    }

    // A one-digit value is padded with a space after the hyphen, and 0 counts as not recorded.
    const struct {
        qint32 iso;
        const char* text;
    } isos[] = {{5, "ISO- 5"}, {100, "ISO-100"}, {0, ""}, {3200, "ISO-3200"}};
    for (const auto& c : isos) {
        ExifInfo info;
        info.isoEquivalent = c.iso;
        EXPECT_EQ(FormatExifIso(info), QString::fromLatin1(c.text)) << c.iso;
    }

    // One value goes into three fields to show where their rules differ. Zero means no F-number
    // and no focal length, but it is a real exposure bias and shows as 0.00. Negative values keep
    // their sign, so -1/3 gives -0.3 with one decimal and -0.33 with two.
    const struct {
        float value;
        const char* fNumber;
        const char* focal;
        const char* bias;
    } numbers[] = {{11.0f, "F/11.0", "11.0mm", "11.00"},
                   {5.8f, "F/5.8", "5.8mm", "5.80"},
                   {0.0f, "", "", "0.00"},
                   {-1.0f / 3, "F/-0.3", "-0.3mm", "-0.33"},
                   {2.8f, "F/2.8", "2.8mm", "2.80"}};
    for (const auto& c : numbers) {
        ExifInfo info;
        info.fNumber = c.value;
        info.focalLength = c.value;
        info.exposureBias = c.value;
        EXPECT_EQ(FormatExifFNumber(info), QString::fromLatin1(c.fNumber)) << c.value;
        EXPECT_EQ(FormatExifFocalLength(info), QString::fromLatin1(c.focal)) << c.value;
        EXPECT_EQ(FormatExifExposureBias(info), QString::fromLatin1(c.bias)) << c.value;
    }
}

TEST(ExifTexts, FlashTexts) {
    // Bit 0 decides: 0x19 has it and gives Yes, 0x10 lacks it and gives No. The last two rows also
    // have bit 0 set but are negative as qint32, and a negative value is No whatever its bits.
    const struct {
        qint32 flash;
        const char* text;
    } cases[] = {{1, "Yes"}, {0x19, "Yes"}, {0, "No"}, {0x10, "No"}, {-1, "No"}, {qint32(0x80000001), "No"}};
    for (const auto& c : cases) {
        ExifInfo info;
        info.flash = c.flash;
        EXPECT_EQ(FormatExifFlash(info), QString::fromLatin1(c.text)) << c.flash;
    }
}

TEST(ExifTexts, EnumeratedValueTexts) {
    // The same number is put into four fields, each with its own list of meanings; 3, for example,
    // is Rotate 180, aperture priority, Spot and Tungsten. A number outside the list falls back to
    // Normal for the orientation and to an empty text for the other three, which the rows 9, 256
    // and -1 pin down.
    const struct {
        qint32 value;
        const char* orientation;
        const char* program;
        const char* metering;
        const char* light;
    } cases[] = {
        {0, "Normal", "", "", "Auto"},
        {1, "Normal", "Manual", "Average", "Daylight"},
        {2, "Flip horizontal", "program (auto)", "Center-weighted average", "Fluorescent"},
        {3, "Rotate 180", "aperture priority", "Spot", "Tungsten"},
        {4, "Flip vertical", "shutter priority", "Multi spot", ""},
        {5, "Transpose", "Creative Program", "Pattern", ""},
        {6, "Rotate 90", "Action program", "Partial", ""},
        {7, "Transverse", "Portrait Mode", "Other", ""},
        {8, "Rotate 270", "Landscape Mode", "", ""},
        {9, "Normal", "", "", ""},
        {17, "Normal", "", "", "Standard light A"},
        {18, "Normal", "", "", "Standard light B"},
        {19, "Normal", "", "", "Standard light C"},
        {20, "Normal", "", "", "D55"},
        {21, "Normal", "", "", "D65"},
        {22, "Normal", "", "", "D75"},
        {255, "Normal", "", "", "Other"},
        {256, "Normal", "", "", ""},
        {-1, "Normal", "", "", ""},
    };
    for (const auto& c : cases) {
        ExifInfo info;
        info.orientation = c.value;
        info.exposureProgram = c.value;
        info.meteringMode = c.value;
        info.lightSource = c.value;
        EXPECT_EQ(FormatExifOrientation(info), QString::fromLatin1(c.orientation)) << c.value;
        EXPECT_EQ(FormatExifExposureProgram(info), QString::fromLatin1(c.program)) << c.value;
        EXPECT_EQ(FormatExifMeteringMode(info), QString::fromLatin1(c.metering)) << c.value;
        EXPECT_EQ(FormatExifWhiteBalance(info), QString::fromLatin1(c.light)) << c.value;
    }
    EXPECT_TRUE(GetEmptyExifText().isEmpty());
}

TEST(ExifTexts, LanguageFileReplacesTheEnglishTexts) {
    ExifInfo info;
    {
        // The language applies until this object goes out of scope, so the checks of the replaced
        // texts must stay inside the block.
        const ScopedLanguage language("[QUORBEL]\n"
                                      "ID_EXIF_FLASH_YES=Ja\n"
                                      "ID_EXIF_ORIENTATION_FLIP_VERTICAL=Vertikal spiegeln\n"
                                      "ID_EXIF_WHILE_BALANCE_D65=Tageslicht D65\n"
                                      "ID_EXIF_METERING_MODE_SPOT=\n");
        // Without a loaded language the comparisons below would fail for a misleading reason, so
        // the test stops here.
        ASSERT_TRUE(language.Ok());

        info.flash = 1;
        info.orientation = 4;
        info.lightSource = 21;
        info.meteringMode = 3;
        EXPECT_EQ(FormatExifFlash(info), QStringLiteral("Ja"));
        EXPECT_EQ(FormatExifOrientation(info), QStringLiteral("Vertikal spiegeln"));
        EXPECT_EQ(FormatExifWhiteBalance(info), QStringLiteral("Tageslicht D65"));
        EXPECT_EQ(FormatExifMeteringMode(info), QStringLiteral("Spot")); // an empty text keeps the default
        // The file has no entry for this text, so the English one stays, just as it does for the
        // empty entry above.
        info.flash = 0;
        EXPECT_EQ(FormatExifFlash(info), QStringLiteral("No"));
    }

    // The block has ended and the same flash value reads Yes again. A formatter that kept its
    // first answer would still return Ja.
    info.flash = 1;
    EXPECT_EQ(FormatExifFlash(info), QStringLiteral("Yes"));
}

TEST(ExifTexts, CameraSummary) {
    // Make and model are trimmed and joined, and the make is left out when the model already
    // begins with it. That comparison minds the case: "maker" and "Maker X1" both stay. Each known
    // number then adds its text with a space in front, which is why a record without names gives "
    // F/2.8" with a leading space.
    const struct {
        const char* make;
        const char* model;
        float fNumber;
        float exposure;
        qint32 iso;
        const char* summary;
    } cases[] = {
        {"Maker", "Maker X1", 0, 0, 0, "Maker X1"},
        {"Maker", "Maker X1 ", 2.8f, 0.01f, 200, "Maker X1 F/2.8 1/100s ISO-200"},
        {"Maker Corp", "X1", 0, 0, 0, "Maker Corp X1"},
        {"Maker Corp ", " X1", 4.0f, 0, 5, "Maker Corp X1 F/4.0 ISO- 5"},
        {"Maker Corp", "", 0, 2.0f, 0, "Maker Corp 2.0s"},
        {"", "", 2.8f, 0, 0, " F/2.8"},
        {"", "", 0, 0, 0, ""},
        {"", " Solo ", 0, 0, 0, "Solo"},
        {"maker", "Maker X1", 0, 0, 0, "maker Maker X1"},
    };
    for (const auto& c : cases) {
        ExifInfo info = Camera(c.make, c.model);
        info.fNumber = c.fNumber;
        info.exposureTime = c.exposure;
        info.isoEquivalent = c.iso;
        EXPECT_EQ(FormatCameraSummary(info), QString::fromLatin1(c.summary)) << c.make << "/" << c.model;
    }
}

TEST(ExifTexts, FullWidthFieldsWithoutTerminator) {
    // Fields filled to the last byte hold no terminator, so a getter must stop at the field's end:
    // 32 letters for the make, 40 for the model, 5 for the version. Reading on to a zero byte
    // would run into the neighbouring fields.
    ExifInfo info;
    info.cameraMake.fill('M');
    info.cameraModel.fill('m');
    info.version.fill('9');
    info.dateTime.fill(' ');
    info.extraText1.fill('L');
    info.extraText2.fill('A');
    info.extraDate.fill(' ');
    info.extraDate[3] = 'x';
    EXPECT_EQ(GetExifMakeText(info), QString(32, QLatin1Char('M')));
    EXPECT_EQ(GetExifModelText(info), QString(40, QLatin1Char('m')));
    EXPECT_EQ(GetExifVersionText(info), QStringLiteral("99999"));
    EXPECT_EQ(GetExifDateTimeText(info), QString(20, QLatin1Char(' '))); // not trimmed
    EXPECT_EQ(GetExifExtraText1(info), QString(31, QLatin1Char('L')));
    EXPECT_EQ(GetExifExtraText2(info), QString(31, QLatin1Char('A')));
    EXPECT_EQ(GetExifExtraDateText(info), QStringLiteral("x")); // the only trimmed field
    // The capital and small letters keep the make from being a prefix of the model, so both
    // appear, 73 characters with the space.
    EXPECT_EQ(FormatCameraSummary(info),
              QString(32, QLatin1Char('M')) + QLatin1Char(' ') + QString(40, QLatin1Char('m')));
}

TEST(ExifTexts, FieldsStopAtTheirFirstZeroByte) {
    ExifInfo info;
    SetField(info.cameraMake, "Maker");
    info.cameraMake[10] = 'Z'; // after the terminator: never shown
    SetField(info.version, "0230");
    SetField(info.dateTime, "2026:12:16 10:11:12");
    EXPECT_EQ(GetExifMakeText(info), QStringLiteral("Maker"));
    EXPECT_EQ(GetExifVersionText(info), QStringLiteral("0230"));
    EXPECT_EQ(GetExifDateTimeText(info), QStringLiteral("2026:12:16 10:11:12"));
    // A zero in the first byte ends the text at once, so the X behind it must not show.
    info.cameraModel[0] = 0;
    info.cameraModel[1] = 'X';
    EXPECT_TRUE(GetExifModelText(info).isEmpty());
}

TEST(ExifTexts, UnusableNumbersShowNothing) {
    // Infinity is greater than zero and NaN fails every comparison, so a plain sign test does not
    // catch both. The bias has no empty form and falls back to 0.00.
    ExifInfo info;
    info.exposureTime = std::numeric_limits<float>::infinity();
    info.fNumber = std::numeric_limits<float>::quiet_NaN();
    info.focalLength = std::numeric_limits<float>::infinity();
    info.exposureBias = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(FormatExifExposure(info).isEmpty());
    EXPECT_TRUE(FormatExifFNumber(info).isEmpty());
    EXPECT_TRUE(FormatExifFocalLength(info).isEmpty());
    EXPECT_EQ(FormatExifExposureBias(info), QStringLiteral("0.00"));
}

TEST(MetadataFlags, FromTheRecordAlone) {
    EXPECT_EQ(GetMetadataFlags(nullptr), 0u);
    ExifData data;
    EXPECT_EQ(GetMetadataFlags(&data), 0u);
    // The flags add up: the EXIF mark gives 1 and orientation 6 adds 64, hence 65. Orientation 1
    // needs no turning and adds nothing.
    data.info.isExif = true;
    data.info.orientation = 6;
    EXPECT_EQ(GetMetadataFlags(&data), 65u);
    data.info.orientation = 1;
    EXPECT_EQ(GetMetadataFlags(&data), 1u);
    // Here 9 is 1 for the EXIF mark plus 8 for extraFlag; the negative orientation must not add
    // the 64.
    data.info.extraFlag = 3;
    data.info.orientation = -4;
    EXPECT_EQ(GetMetadataFlags(&data), 9u);
}

TEST(ExifTexts, GpsTextsGiveDegreesMinutesSecondsAndMetres) {
    // The sign only picks the letter for latitude and longitude, while the altitude keeps it. For
    // 48.858106 the fraction times 60 is 51.48636 minutes, and .48636 times 60 is 29.18 seconds.
    const struct {
        double latitude, longitude, altitude;
        const char* latitudeText;
        const char* longitudeText;
        const char* altitudeText;
    } cases[] = {
        {48.858106, 2.294444, 35.1, "48\u00B0 51' 29.18\" N", "2\u00B0 17' 40.00\" E", "35.1 m"},
        {-33.866667, -151.21, -12.5, "33\u00B0 52' 0.00\" S", "151\u00B0 12' 36.00\" W", "-12.5 m"},
        // 59.9999 seconds round up into the next minute and degree.
        {10.99999999, 0.0, 0.0, "11\u00B0 0' 0.00\" N", "0\u00B0 0' 0.00\" E", "0.0 m"},
    };
    for (const auto& c : cases) {
        GpsPosition gps;
        gps.hasLatitude = gps.hasLongitude = gps.hasAltitude = true;
        gps.latitude = c.latitude;
        gps.longitude = c.longitude;
        gps.altitude = c.altitude;
        // The degree sign takes two bytes in UTF-8, so fromLatin1, used elsewhere here, would turn
        // it into two characters.
        EXPECT_EQ(FormatGpsLatitude(gps), QString::fromUtf8(c.latitudeText));
        EXPECT_EQ(FormatGpsLongitude(gps), QString::fromUtf8(c.longitudeText));
        EXPECT_EQ(FormatGpsAltitude(gps), QString::fromUtf8(c.altitudeText));
    }
    // A position without its has flags gives no text, unlike a recorded 0.0, which the last row
    // above shows as a real coordinate.
    const GpsPosition none;
    EXPECT_TRUE(FormatGpsLatitude(none).isEmpty());
    EXPECT_TRUE(FormatGpsLongitude(none).isEmpty());
    EXPECT_TRUE(FormatGpsAltitude(none).isEmpty());
    EXPECT_TRUE(GetGpsMapDatumText(none).isEmpty());
}
