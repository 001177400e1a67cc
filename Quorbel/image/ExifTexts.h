#pragma once
// The texts of a picture's EXIF record as the file list's EXIF columns, the item model's
// comparisons, the folder's sorting and the camera line show them; and the item's metadata flag
// word. No state. The texts of enumerated values are language texts, so the text functions run
// on the user-interface thread like every other language lookup; GetMetadataFlags runs anywhere.
//
// Every function that takes a record needs one; callers test for EXIF data first.
#include <QString>
#include <QtGlobal>

#include "Quorbel/image/ExifInfo.h"

// The bits of an item's metadata flag word.
enum MetadataFlag : quint32 {
    METADATA_EXIF = 1,
    METADATA_IPTC = 2,
    METADATA_XMP = 4,
    METADATA_EXTRA = 8,
    METADATA_GPS = 16,
    METADATA_THUMBNAIL = 32,
    METADATA_ORIENTATION = 64, // the picture must be turned to be shown upright
};

// Make and model (the model alone when it already names the make), then the F-number, the
// exposure time and the ISO speed, each after a blank when present.
QString FormatCameraSummary(const ExifInfo& info);

QString GetExifVersionText(const ExifInfo& info);
QString GetExifMakeText(const ExifInfo& info);
QString GetExifModelText(const ExifInfo& info);
QString GetExifDateTimeText(const ExifInfo& info);

QString FormatExifFNumber(const ExifInfo& info);      // "F/2.8"; empty for 0
QString FormatExifExposure(const ExifInfo& info);     // "1/250s", "0.6s"; empty for 0
QString FormatExifIso(const ExifInfo& info);          // "ISO-100", "ISO- 5"; empty for 0
QString FormatExifExposureBias(const ExifInfo& info); // "-0.33", "0.00"
QString FormatExifFocalLength(const ExifInfo& info);  // "5.8mm"; empty for 0

QString FormatExifFlash(const ExifInfo& info);
QString FormatExifOrientation(const ExifInfo& info);
QString FormatExifExposureProgram(const ExifInfo& info); // empty for unknown values
QString FormatExifMeteringMode(const ExifInfo& info);    // empty for unknown values
QString FormatExifWhiteBalance(const ExifInfo& info);    // empty for unknown values

// The text of an EXIF column that has no formatter.
QString GetEmptyExifText();

QString GetExifExtraText1(const ExifInfo& info);
QString GetExifExtraText2(const ExifInfo& info);
QString GetExifExtraDateText(const ExifInfo& info);

// The texts of a GPS position, our own and not translated: degrees, minutes and seconds (two
// decimals) and the hemisphere letter, 48° 51' 29.18" N; the altitude in metres with one
// decimal, "-12.5 m" below sea level; empty for a value the file does not give.
QString FormatGpsLatitude(const GpsPosition& gps);
QString FormatGpsLongitude(const GpsPosition& gps);
QString FormatGpsAltitude(const GpsPosition& gps);
QString GetGpsMapDatumText(const GpsPosition& gps);

// The metadata flag word of a picture; 0 without metadata.
quint32 GetMetadataFlags(const ExifData* data);
