#pragma once
// The EXIF record of a picture and the wrapper that the item model keeps per picture.
//
// The text fields keep the fixed widths of the record the columns and the catalogue were designed
// around: multibyte text (the locale's code page), zero-padded, and not necessarily terminated
// when the camera filled the whole width. The ExifTexts functions turn them into display texts.
//
// ExifReader decodes the record once per item, on first use. It is not CxExifInfo (platform/image):
// that one keeps the sections of a JPEG file byte for byte, so that an edited picture is written
// back with the EXIF block of its file, and reads no tag but the orientation.
#include <array>

#include <QtGlobal>

struct ExifInfo {
    std::array<char, 5> version{};      // EXIF version, e.g. "0230"
    std::array<char, 32> cameraMake{};  // camera make
    std::array<char, 40> cameraModel{}; // camera model
    std::array<char, 20> dateTime{};    // shot date as the camera wrote it, "YYYY:MM:DD HH:MM:SS"
    qint32 width = 0;                   // pixel size of the frame header, never the EXIF tags'
    qint32 height = 0;
    qint32 orientation = 0; // 1 to 8; 0 when the file gives none
    float xResolution = 0.0f;
    float yResolution = 0.0f;
    qint32 resolutionUnit = 0; // 2 inches, 3 centimetres
    qint32 flash = 0;          // bit 0 set: the flash fired
    float focalLength = 0.0f;  // millimetres
    float exposureTime = 0.0f; // seconds
    float fNumber = 0.0f;
    float exposureBias = 0.0f; // exposure value steps
    qint32 lightSource = 0;    // white balance / light source code
    qint32 meteringMode = 0;
    qint32 exposureProgram = 0;
    qint32 isoEquivalent = 0;
    // The extended block: the lens, the author and the digitising date, and whether the picture
    // carries its own colour profile.
    quint8 extraFlag = 0; // non-zero: an embedded ICC colour profile
    bool hasExtraBlock = false;
    std::array<char, 31> extraText1{}; // lens model
    std::array<char, 31> extraText2{}; // artist
    std::array<char, 20> extraDate{};  // date of digitising
    bool isExif = false;               // the file carried an EXIF block
};

// The position of the GPS block: degrees north of the equator and east of the prime meridian
// (south and west negative) and metres above sea level (below it negative), each only when the
// file gives it whole; the geodetic datum as the file names it ("WGS-84"), empty when none.
struct GpsPosition {
    bool hasLatitude = false;
    double latitude = 0.0;
    bool hasLongitude = false;
    double longitude = 0.0;
    bool hasAltitude = false;
    double altitude = 0.0;
    std::array<char, 32> mapDatum{};

    bool HasPosition() const { return hasLatitude && hasLongitude; }
};

// What is known about a picture's metadata: its EXIF record and which other blocks it carries.
class ExifData {
public:
    ExifInfo info;
    GpsPosition gps;

    bool HasIPTC() const { return m_hasIptc; }
    bool HasXMP() const { return m_hasXmp; }
    bool HasGPS() const { return m_hasGps; }
    bool HasThumbnail() const { return m_hasThumbnail; }

private:
    friend class ExifReader;
    bool m_hasIptc = false;
    bool m_hasXmp = false;
    bool m_hasGps = false;
    bool m_hasThumbnail = false;
};
