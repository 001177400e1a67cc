#include "Quorbel/image/ExifReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <QFile>

#include "platform/image/PictureFile.h"

// The library's 0.27 interface hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

void InitializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit must be set up once before threads parse packets; and damaged pictures
        // are an everyday case here, not something to print warnings about.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

const Exiv2::Exifdatum* Find(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return nullptr;
    return &*it;
}

// The raw bytes of a text or undefined value, up to its first zero byte, cut to the field's width.
template <std::size_t N>
bool CopyText(const Exiv2::ExifData& exif, const char* key, std::array<char, N>& field) {
    const Exiv2::Exifdatum* datum = Find(exif, key);
    if (!datum)
        return false;
    std::vector<Exiv2::byte> bytes(datum->size());
    if (!bytes.empty())
        datum->copy(bytes.data(), Exiv2::invalidByteOrder);
    const auto end = std::find(bytes.begin(), bytes.end(), Exiv2::byte(0));
    const std::size_t length = std::min<std::size_t>(std::size_t(end - bytes.begin()), N);
    if (length == 0)
        return false;
    field.fill(0);
    std::memcpy(field.data(), bytes.data(), length);
    return true;
}

bool ReadFloat(const Exiv2::ExifData& exif, const char* key, float& value) {
    const Exiv2::Exifdatum* datum = Find(exif, key);
    if (!datum)
        return false;
    const float read = datum->toFloat(0);
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool ReadInt(const Exiv2::ExifData& exif, const char* key, qint32& value) {
    const Exiv2::Exifdatum* datum = Find(exif, key);
    if (!datum)
        return false;
    const long read = datum->toLong(0);
    value = qint32(std::clamp<long>(read, INT32_MIN, INT32_MAX));
    return true;
}

void FillRecord(const Exiv2::ExifData& exif, ExifInfo& info) {
    CopyText(exif, "Exif.Photo.ExifVersion", info.version);
    CopyText(exif, "Exif.Image.Make", info.cameraMake);
    CopyText(exif, "Exif.Image.Model", info.cameraModel);
    if (!CopyText(exif, "Exif.Photo.DateTimeOriginal", info.dateTime))
        CopyText(exif, "Exif.Image.DateTime", info.dateTime);

    ReadInt(exif, "Exif.Image.Orientation", info.orientation);
    ReadFloat(exif, "Exif.Image.XResolution", info.xResolution);
    ReadFloat(exif, "Exif.Image.YResolution", info.yResolution);
    ReadInt(exif, "Exif.Image.ResolutionUnit", info.resolutionUnit);
    ReadInt(exif, "Exif.Photo.Flash", info.flash);
    ReadFloat(exif, "Exif.Photo.FocalLength", info.focalLength);

    // Cameras that write only the APEX values get their time and aperture from those.
    float apex = 0.0f;
    if (!ReadFloat(exif, "Exif.Photo.ExposureTime", info.exposureTime) &&
        ReadFloat(exif, "Exif.Photo.ShutterSpeedValue", apex) && std::fabs(apex) < 64.0f)
        info.exposureTime = std::exp2(-apex);
    if (!ReadFloat(exif, "Exif.Photo.FNumber", info.fNumber) &&
        ReadFloat(exif, "Exif.Photo.ApertureValue", apex) && std::fabs(apex) < 64.0f)
        info.fNumber = std::exp2(apex / 2.0f);

    ReadFloat(exif, "Exif.Photo.ExposureBiasValue", info.exposureBias);
    ReadInt(exif, "Exif.Photo.LightSource", info.lightSource);
    ReadInt(exif, "Exif.Photo.MeteringMode", info.meteringMode);
    ReadInt(exif, "Exif.Photo.ExposureProgram", info.exposureProgram);
    ReadInt(exif, "Exif.Photo.ISOSpeedRatings", info.isoEquivalent);

    const bool lens = CopyText(exif, "Exif.Photo.LensModel", info.extraText1);
    const bool artist = CopyText(exif, "Exif.Image.Artist", info.extraText2);
    const bool digitized = CopyText(exif, "Exif.Photo.DateTimeDigitized", info.extraDate);
    info.hasExtraBlock = lens || artist || digitized;
}

// An angle written as degrees, minutes and seconds (three rationals) under its hemisphere letter,
// letters[0] for a positive angle and letters[1] for a negative one; a zero denominator, a
// negative part or another letter gives none.
bool ReadGpsAngle(const Exiv2::ExifData& exif, const char* key, const char* refKey, const char letters[2],
                  double& value) {
    const Exiv2::Exifdatum* datum = Find(exif, key);
    const Exiv2::Exifdatum* ref = Find(exif, refKey);
    if (!datum || !ref || datum->count() != 3)
        return false;
    double angle = 0.0;
    double scale = 1.0;
    for (long i = 0; i < 3; ++i, scale *= 60.0) {
        const Exiv2::Rational part = datum->toRational(i);
        if (part.second <= 0 || part.first < 0)
            return false;
        angle += double(part.first) / double(part.second) / scale;
    }
    const std::string letter = ref->toString();
    if (letter.empty() || (letter[0] != letters[0] && letter[0] != letters[1]))
        return false;
    value = letter[0] == letters[1] ? -angle : angle;
    return true;
}

void FillGps(const Exiv2::ExifData& exif, GpsPosition& gps) {
    gps.hasLatitude =
        ReadGpsAngle(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", "NS", gps.latitude) &&
        std::fabs(gps.latitude) <= 90.0;
    gps.hasLongitude = ReadGpsAngle(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", "EW",
                                    gps.longitude) &&
                       std::fabs(gps.longitude) <= 180.0;
    if (const Exiv2::Exifdatum* altitude = Find(exif, "Exif.GPSInfo.GPSAltitude")) {
        const Exiv2::Rational metres = altitude->toRational(0);
        if (metres.second > 0 && metres.first >= 0) {
            // Reference 1: below sea level.
            qint32 below = 0;
            ReadInt(exif, "Exif.GPSInfo.GPSAltitudeRef", below);
            gps.altitude = double(metres.first) / double(metres.second) * (below == 1 ? -1.0 : 1.0);
            gps.hasAltitude = true;
        }
    }
    CopyText(exif, "Exif.GPSInfo.GPSMapDatum", gps.mapDatum);
}

bool HasGpsTags(const Exiv2::ExifData& exif) {
    for (const auto& datum : exif) {
        if (datum.groupName() == "GPSInfo")
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<ExifData> ExifReader::ReadFile(const QString& path) {
    InitializeLibrary();
    QFile file;
    QString error;
    if (!OpenPictureFile(path, file, error))
        return nullptr;
    try {
        // A file reader of our own choosing: given a bare path the library would also read
        // standard input for "-" and fetch names that look like web addresses. It reads the file
        // the guard has opened through the descriptor's name, so what it opens is that regular
        // file even when the path has been replaced meanwhile.
        const std::string opened = "/proc/self/fd/" + std::to_string(file.handle());
        Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(opened));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        return Read(image.get());
    } catch (...) {
        // The library throws for anything it cannot read: missing files and damaged blocks alike.
        return nullptr;
    }
}

std::unique_ptr<ExifData> ExifReader::ReadBuffer(const QByteArray& bytes) {
    InitializeLibrary();
    if (bytes.isEmpty())
        return nullptr;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
        return Read(image.get());
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<ExifData> ExifReader::Read(Exiv2::Image* found) {
    // The factory gives no image for bytes of no format it knows (a web page saved as ".jpg", a
    // file of zeros).
    if (!found)
        return nullptr;
    Exiv2::Image& image = *found;
    image.readMetadata();
    const Exiv2::ExifData& exif = image.exifData();
    auto data = std::make_unique<ExifData>();
    data->m_hasIptc = !image.iptcData().empty();
    data->m_hasXmp = !image.xmpPacket().empty() || !image.xmpData().empty();
    if (!exif.empty()) {
        data->info.isExif = true;
        FillRecord(exif, data->info);
        // The picture's size is its frame header's: the pixel-dimension tags are often missing,
        // and a resized copy keeps the size of the camera's original in them.
        data->info.width = qint32(image.pixelWidth());
        data->info.height = qint32(image.pixelHeight());
        data->m_hasGps = HasGpsTags(exif);
        if (data->m_hasGps)
            FillGps(exif, data->gps);
        data->m_hasThumbnail = Exiv2::ExifThumbC(exif).copy().size_ > 0;
    }
    data->info.extraFlag = image.iccProfileDefined() ? 1 : 0;
    if (!data->info.isExif && !data->m_hasIptc && !data->m_hasXmp)
        return nullptr;
    return data;
}

#pragma GCC diagnostic pop
