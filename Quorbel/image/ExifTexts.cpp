/*
 * Turns the fixed-width, numeric record that ExifReader fills into display texts, and boils the
 * same metadata down to a word of flag bits. Text fields go through one bounded decoder, coded
 * values through constant tables whose English defaults are handed to the language lookup, and
 * numbers through printf-style formats. A value the record lacks mostly comes out as an empty
 * string, which FormatCameraSummary relies on to leave out parts. The functions only read the
 * record they are given and keep no state between calls, so they may be called in any order.
 */
#include "Quorbel/image/ExifTexts.h"

#include "QBUtils/LangHelper.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The language text of an EXIF value in section "QUORBEL", with its English default.
QString ExifLangText(const char* key, const char* english) {
    // Key and default are both decoded as Latin-1, so the English texts in the tables must stay
    // within that character set.
    return GetLangText(QString::fromLatin1(key), QStringLiteral("QUORBEL"), QString::fromLatin1(english));
}

// One row of a lookup table: the code as stored in the record, the language key and the English
// default. The pointers are not owned; the tables below point them at string literals.
struct ValueText {
    qint32 value;
    const char* key;
    const char* english;
};

// Linear search in which the first matching row wins. The text is looked up only for the row that
// matches, at the time of the call.
QString LookUp(const ValueText* table, std::size_t count, qint32 value) {
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].value == value)
            return ExifLangText(table[i].key, table[i].english);
    }
    // A code without a row gives a null string; callers either pass that on as "no text" or put
    // their own default in its place.
    return QString();
}

// Takes the row count from the array type, so rows can be added to a table without keeping a
// number in step.
template <std::size_t N> QString LookUp(const ValueText (&table)[N], qint32 value) {
    return LookUp(table, N, value);
}

// Codes 0 (none given) and 1 have no row on purpose: FormatExifOrientation turns every miss into
// "Normal".
const ValueText kOrientations[] = {
    {2, "ID_EXIF_ORIENTATION_FLIP_HORIZONTAL", "Flip horizontal"},
    {3, "ID_EXIF_ORIENTATION_ROTATE_180", "Rotate 180"},
    {4, "ID_EXIF_ORIENTATION_FLIP_VERTICAL", "Flip vertical"},
    {5, "ID_EXIF_ORIENTATION_TRANSPOSE", "Transpose"},
    {6, "ID_EXIF_ORIENTATION_ROTATE_90", "Rotate 90"},
    {7, "ID_EXIF_ORIENTATION_TRANSVERSE", "Transverse"},
    {8, "ID_EXIF_ORIENTATION_ROTATE_270", "Rotate 270"},
};

// Code 0, which the record also holds when the tag is missing, has no row and so shows as empty.
const ValueText kExposurePrograms[] = {
    {1, "ID_EXIF_EXPOSURE_MANUAL", "Manual"},
    {2, "ID_EXIF_EXPOSURE_PROGRAM_AUTO", "program (auto)"},
    {3, "ID_EXIF_EXPOSURE_APERTURE_PRIORITY", "aperture priority"},
    {4, "ID_EXIF_EXPOSURE_SHUTTER_PRIORITY", "shutter priority"},
    {5, "ID_EXIF_EXPOSURE_CREATIVE_PROGRAM", "Creative Program"},
    {6, "ID_EXIF_EXPOSURE_ACTION_PROGRAM", "Action program"},
    {7, "ID_EXIF_EXPOSURE_PORTRAIT_MODE", "Portrait Mode"},
    {8, "ID_EXIF_EXPOSURE_LANDSCAPE_MODE", "Landscape Mode"},
};

const ValueText kMeteringModes[] = {
    {1, "ID_EXIF_METERING_MODE_AVERAGE", "Average"},
    {2, "ID_EXIF_METERING_MODE_CENTER_WEIGHT", "Center-weighted average"},
    {3, "ID_EXIF_METERING_MODE_SPOT", "Spot"},
    {4, "ID_EXIF_METERING_MODE_MULTI_SPOT", "Multi spot"},
    {5, "ID_EXIF_METERING_MODE_PATTERN", "Pattern"},
    {6, "ID_EXIF_METERING_MODE_PARTIAL", "Partial"},
    {7, "ID_EXIF_METERING_MODE_OTHER", "Other"},
};

// The language files spell these keys "WHILE"; they are kept as the files have them.
const ValueText kLightSources[] = {
    {0, "ID_EXIF_WHILE_BALANCE_AUTO", "Auto"},
    {1, "ID_EXIF_WHILE_BALANCE_DAYLIGHT", "Daylight"},
    {2, "ID_EXIF_WHILE_BALANCE_FLUORESCENT", "Fluorescent"},
    {3, "ID_EXIF_WHILE_BALANCE_TUNGSTEN", "Tungsten"},
    {17, "ID_EXIF_WHILE_BALANCE_STANDARD_LIGHT_A", "Standard light A"},
    {18, "ID_EXIF_WHILE_BALANCE_STANDARD_LIGHT_B", "Standard light B"},
    {19, "ID_EXIF_WHILE_BALANCE_STANDARD_LIGHT_C", "Standard light C"},
    {20, "ID_EXIF_WHILE_BALANCE_D55", "D55"},
    {21, "ID_EXIF_WHILE_BALANCE_D65", "D65"},
    {22, "ID_EXIF_WHILE_BALANCE_D75", "D75"},
    {255, "ID_EXIF_WHILE_BALANCE_OTHER", "Other"},
};

// A fixed-width field of the record: empty when it starts with a zero byte, else its bytes up to
// the first zero or the full width, in the locale's code page.
template <std::size_t N> QString FieldText(const std::array<char, N>& field) {
    if (field[0] == 0)
        return QString();
    // The search must stop at N: CopyText may fill the whole width, for example 40 bytes of a
    // camera model, and then no terminator follows.
    const void* zero = std::memchr(field.data(), 0, N);
    const qsizetype length = zero ? static_cast<const char*>(zero) - field.data() : qsizetype(N);
    return QString::fromLocal8Bit(field.data(), length);
}

// Damaged records may hold infinities or NaN; they show as no value rather than as garbage.
bool HasValue(float value) {
    // Zero is what the record holds when a tag was not read, so it counts as no value too.
    return value != 0.0f && std::isfinite(value);
}

} // namespace

QString FormatCameraSummary(const ExifInfo& info) {
    const QString make = GetExifMakeText(info);
    const QString model = GetExifModelText(info);
    QString summary;
    // Avoids naming the maker twice: make "ABC" with model "ABC 100" gives "ABC 100", while model
    // "X100" gives "ABC X100". An empty make is contained in any string, so the model then stands
    // alone. The comparison is case-sensitive and made before trimming.
    if (model.contains(make)) {
        summary = model.trimmed();
    } else {
        summary = make.trimmed();
        if (!model.isEmpty())
            summary += QLatin1Char(' ') + model.trimmed();
    }
    // Each formatter returns an empty string for a missing value, so its separating space is
    // dropped with it. A full record reads "ABC 100 F/2.8 1/125s ISO-100".
    for (const QString& part : {FormatExifFNumber(info), FormatExifExposure(info), FormatExifIso(info)}) {
        if (!part.isEmpty())
            summary += QLatin1Char(' ') + part;
    }
    return summary;
}

QString GetExifVersionText(const ExifInfo& info) {
    return FieldText(info.version);
}

QString GetExifMakeText(const ExifInfo& info) {
    return FieldText(info.cameraMake);
}

QString GetExifModelText(const ExifInfo& info) {
    return FieldText(info.cameraModel);
}

QString GetExifDateTimeText(const ExifInfo& info) {
    return FieldText(info.dateTime);
}

QString FormatExifFNumber(const ExifInfo& info) {
    if (!HasValue(info.fNumber))
        return QString();
    return QString::asprintf("F/%3.1f", double(info.fNumber)).trimmed();
}

QString FormatExifExposure(const ExifInfo& info) {
    const double time = info.exposureTime;
    // A negative time is a damaged record; "1/-2s" would mean nothing to anyone.
    if (!HasValue(info.exposureTime) || time < 0)
        return QString();
    // Exactly 0.5 still goes to the fraction branch and gives "1/2s"; 0.6 gives "0.6s".
    if (time > 0.5)
        return QString::asprintf("%1.1fs", time).trimmed();
    // Rounds the reciprocal to the nearest whole number: 0.008 s gives 125, shown as "1/125s".
    const double denominator = std::floor(1.0 / time + 0.5);
    // A tiny time can give a reciprocal beyond the range of int, where the conversion would be
    // undefined, so it is capped first.
    return QString::asprintf("1/%ds", denominator > INT_MAX ? INT_MAX : int(denominator)).trimmed();
}

QString FormatExifIso(const ExifInfo& info) {
    if (info.isoEquivalent == 0)
        return QString();
    return QString::asprintf("ISO-%2d", int(info.isoEquivalent));
}

QString FormatExifExposureBias(const ExifInfo& info) {
    // Zero is a real setting here, so HasValue is not used: a zero or missing bias shows as
    // "0.00", and so does an infinity or NaN.
    const double bias = std::isfinite(info.exposureBias) ? info.exposureBias : 0.0;
    return QString::asprintf("%4.2f\n", bias).trimmed();
}

QString FormatExifFocalLength(const ExifInfo& info) {
    if (!HasValue(info.focalLength))
        return QString();
    // The width of 4 pads short values with a blank, which trimmed() removes: 8 gives "8.0mm".
    return QString::asprintf("%4.1fmm", double(info.focalLength)).trimmed();
}

QString FormatExifFlash(const ExifInfo& info) {
    // Only bit 0 tells whether the flash fired; the other bits are ignored, so 25 gives "Yes" and
    // 16 gives "No". A missing tag is 0 and also gives "No".
    if (info.flash >= 0 && (info.flash & 1))
        return ExifLangText("ID_EXIF_FLASH_YES", "Yes");
    return ExifLangText("ID_EXIF_FLASH_NO", "No");
}

QString FormatExifOrientation(const ExifInfo& info) {
    const QString text = LookUp(kOrientations, info.orientation);
    return text.isEmpty() ? ExifLangText("ID_EXIF_ORIENTATION_NORMAL", "Normal") : text;
}

QString FormatExifExposureProgram(const ExifInfo& info) {
    return LookUp(kExposurePrograms, info.exposureProgram);
}

QString FormatExifMeteringMode(const ExifInfo& info) {
    return LookUp(kMeteringModes, info.meteringMode);
}

QString FormatExifWhiteBalance(const ExifInfo& info) {
    // Code 0 has a row in this table, so a record without the tag shows the "Auto" text rather
    // than nothing.
    return LookUp(kLightSources, info.lightSource);
}

QString GetEmptyExifText() {
    return QString();
}

QString GetExifExtraText1(const ExifInfo& info) {
    return FieldText(info.extraText1);
}

QString GetExifExtraText2(const ExifInfo& info) {
    return FieldText(info.extraText2);
}

QString GetExifExtraDateText(const ExifInfo& info) {
    // Trimming makes a date field of nothing but blanks come out empty; GetExifDateTimeText
    // returns its field untrimmed.
    return FieldText(info.extraDate).trimmed();
}

namespace {

// Hundredths of a second of arc, so that a value that rounds to 60 seconds carries.
QString FormatGpsAngle(double angle, char positive, char negative) {
    // A degree has 360000 hundredths of a second and a minute 6000. Rounding once, before
    // splitting, keeps the parts consistent: 12.5825 becomes 4529700, shown as 12° 34' 57.00", and
    // 48.99999999 becomes 17640000, shown as 49° 0' 0.00". The sign is dropped here and survives
    // only as the hemisphere letter.
    const qint64 hundredths = qint64(std::llround(std::fabs(angle) * 360000.0));
    return QStringLiteral("%1\u00B0 %2' %3.%4\" %5")
        .arg(hundredths / 360000)
        .arg(hundredths / 6000 % 60)
        .arg(hundredths / 100 % 60)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(angle < 0 ? negative : positive));
}

} // namespace

QString FormatGpsLatitude(const GpsPosition& gps) {
    // The flag decides, not the number, because 0 is a valid position on the equator; longitude
    // and altitude work alike.
    return gps.hasLatitude ? FormatGpsAngle(gps.latitude, 'N', 'S') : QString();
}

QString FormatGpsLongitude(const GpsPosition& gps) {
    return gps.hasLongitude ? FormatGpsAngle(gps.longitude, 'E', 'W') : QString();
}

QString FormatGpsAltitude(const GpsPosition& gps) {
    // Unlike the angles, the altitude keeps its minus sign, which marks a height below sea level.
    return gps.hasAltitude ? QString::asprintf("%.1f m", gps.altitude) : QString();
}

QString GetGpsMapDatumText(const GpsPosition& gps) {
    return FieldText(gps.mapDatum);
}

quint32 GetMetadataFlags(const ExifData* data) {
    // ExifReader returns null for a picture without metadata, so null simply means no flags.
    if (!data)
        return 0;
    quint32 flags = 0;
    if (data->info.isExif)
        flags |= METADATA_EXIF;
    if (data->HasIPTC())
        flags |= METADATA_IPTC;
    if (data->HasXMP())
        flags |= METADATA_XMP;
    if (data->HasGPS())
        flags |= METADATA_GPS;
    // The reader sets this field from the colour profile even when there is no EXIF block, so the
    // bit can appear without METADATA_EXIF.
    if (data->info.extraFlag != 0)
        flags |= METADATA_EXTRA;
    if (data->HasThumbnail())
        flags |= METADATA_THUMBNAIL;
    // 0 means no orientation given and 1 is the normal one, so neither sets the bit.
    if (data->info.orientation > 1)
        flags |= METADATA_ORIENTATION;
    return flags;
}
