#pragma once
// JPEG files with a camera's EXIF block and, when asked, a GPS position, written through the
// metadata library.
#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "support/ImageFixtures.h"

namespace fixtures {

// A position as the GPS block writes it: whole degrees and minutes, seconds in hundredths.
struct GpsTags {
    int latDegrees, latMinutes, latHundredths;
    const char* latRef;
    int lonDegrees, lonMinutes, lonHundredths;
    const char* lonRef;
    int altitudeTenths; // below 0: below sea level
};

// A width x height JPEG whose EXIF block names the camera, with the GPS tags when given.
inline QByteArray CameraJpeg(int width, int height, const char* model, const GpsTags* gps = nullptr) {
    const QByteArray plain = EncodeJpeg(Gradient(width, height));
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(plain.constData()),
                                           long(plain.size()));
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = std::string("Fixture");
    exif["Exif.Image.Model"] = std::string(model);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(100);
    if (gps) {
        auto angle = [](int degrees, int minutes, int hundredths) {
            Exiv2::URationalValue value;
            value.value_ = {{uint32_t(degrees), 1}, {uint32_t(minutes), 1}, {uint32_t(hundredths), 100}};
            return value;
        };
        const Exiv2::URationalValue latitude = angle(gps->latDegrees, gps->latMinutes, gps->latHundredths);
        const Exiv2::URationalValue longitude = angle(gps->lonDegrees, gps->lonMinutes, gps->lonHundredths);
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
        exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(gps->latRef);
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &longitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(gps->lonRef);
        exif["Exif.GPSInfo.GPSAltitude"] = Exiv2::URational(uint32_t(std::abs(gps->altitudeTenths)), 10);
        Exiv2::DataValue below(Exiv2::unsignedByte);
        const Exiv2::byte ref = gps->altitudeTenths < 0 ? 1 : 0;
        below.read(&ref, 1);
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"), &below);
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(io.size());
    return QByteArray(reinterpret_cast<const char*>(data.pData_), int(data.size_));
}

} // namespace fixtures

#pragma GCC diagnostic pop
