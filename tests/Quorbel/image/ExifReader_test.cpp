/*
 * Builds JPEG pictures in memory, writes metadata into them with Exiv2 and checks what ExifReader
 * makes of them: a record, or null when there is nothing it can read. JpegWith produces the input
 * from a plain picture and an edit function, and TiffHeader finds where the EXIF structure starts,
 * so that tests can cut or damage it at computed positions. Values are mostly compared through the
 * text functions and GetMetadataFlags, as the program shows them. The damage tests on random or
 * extreme values ask only that the reader returns.
 */
#include <cstring>
#include <functional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include "HostileFiles.h"
#include "Quorbel/image/ExifReader.h"
#include "Quorbel/image/ExifTexts.h"

namespace {

// Qt's JPEG writer adds no EXIF, IPTC or XMP block here, so the result also serves as the picture
// without metadata.
QByteArray PlainJpeg(int width = 24, int height = 16) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes;
}

// A JPEG whose metadata the given function writes, in the given byte order.
QByteArray JpegWith(const std::function<void(Exiv2::Image&)>& edit,
                    Exiv2::ByteOrder order = Exiv2::littleEndian) {
    // Kept in a named variable because Exiv2 works on this memory; it must live as long as the
    // image opened on it.
    const QByteArray plain = PlainJpeg();
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(plain.constData()),
                                           long(plain.size()));
    image->readMetadata();
    edit(*image);
    // The order takes effect when the metadata is written, so it has to be set before
    // writeMetadata.
    image->setByteOrder(order);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // Writing leaves the position anywhere in the data and read starts from there, so it goes back
    // to the beginning first.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(io.size());
    // The constructor copies the bytes, which is needed as the Exiv2 buffer is freed on return.
    return QByteArray(reinterpret_cast<const char*>(data.pData_), int(data.size_));
}

QByteArray Thumbnail() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Every block a camera writes: IFD0, the EXIF IFD, GPS and IFD1 with its thumbnail.
void CameraBlocks(Exiv2::Image& image) {
    Exiv2::ExifData& exif = image.exifData();
    exif["Exif.Image.Make"] = "Maker";
    exif["Exif.Image.Model"] = "Maker X100";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(240, 1);
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    // The three dates differ on purpose: the tests can then tell that the main date comes from
    // DateTimeOriginal and the extra one from DateTimeDigitized.
    exif["Exif.Image.DateTime"] = "2026:01:02 03:04:05";
    exif["Exif.Image.Artist"] = "Ann Author";
    // EXIF stores the version as four bytes of undefined type without a closing zero, so it is
    // built as such a value and not assigned as text.
    Exiv2::DataValue version(Exiv2::undefined);
    version.read(reinterpret_cast<const Exiv2::byte*>("0231"), 4);
    exif.add(Exiv2::ExifKey("Exif.Photo.ExifVersion"), &version);
    exif["Exif.Photo.DateTimeOriginal"] = "2026:12:16 10:11:12";
    exif["Exif.Photo.DateTimeDigitized"] = "2026:12:17 01:02:03";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
    // Bit 0 says that the flash fired. 0x19 is 16 + 8 + 1, so the bit is set and the text is Yes.
    exif["Exif.Photo.Flash"] = uint16_t(0x19);
    exif["Exif.Photo.FocalLength"] = Exiv2::URational(58, 10);
    exif["Exif.Photo.ExposureBiasValue"] = Exiv2::Rational(-1, 3);
    exif["Exif.Photo.LightSource"] = uint16_t(3);
    exif["Exif.Photo.MeteringMode"] = uint16_t(5);
    exif["Exif.Photo.ExposureProgram"] = uint16_t(3);
    // Contradicts the real 24 x 16 frame, to show which of the two the reader trusts.
    exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
    exif["Exif.Photo.LensModel"] = "Zoom 18-55";
    exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // The seconds are given as hundredths: 2400/100 is 24.
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 2400/100";
    const QByteArray thumbnail = Thumbnail();
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                            long(thumbnail.size()));
}

void OnlyOrientation(Exiv2::Image& image) {
    image.exifData()["Exif.Image.Orientation"] = uint16_t(6);
}

// Where the TIFF structure of the EXIF block starts, -1 without one.
qsizetype TiffHeader(const QByteArray& jpeg) {
    // The length is passed because the marker ends in two zero bytes, which a plain string literal
    // would lose. The TIFF structure begins right behind these six bytes.
    const qsizetype exif = jpeg.indexOf(QByteArray("Exif\0\0", 6));
    return exif < 0 ? -1 : exif + 6;
}

} // namespace

TEST(ExifReader, ReadsEveryBlockInBothByteOrders) {
    const struct {
        Exiv2::ByteOrder order;
        // The TIFF number 42 is the character *, so it reads *\0 in little-endian and \0* in
        // big-endian files.
        QByteArray mark;
    } orders[] = {{Exiv2::littleEndian, QByteArray("II*\0", 4)}, {Exiv2::bigEndian, QByteArray("MM\0*", 4)}};
    for (const auto& o : orders) {
        const QByteArray jpeg = JpegWith(CameraBlocks, o.order);
        // Makes sure the picture really has the wanted byte order; otherwise both rounds could
        // test the same one.
        ASSERT_EQ(jpeg.mid(TiffHeader(jpeg), 4), o.mark);
        const auto data = ExifReader::ReadBuffer(jpeg);
        ASSERT_NE(data, nullptr) << o.mark.left(2).toStdString();
        const ExifInfo& info = data->info;
        EXPECT_TRUE(info.isExif);
        EXPECT_EQ(GetExifVersionText(info), QStringLiteral("0231"));
        EXPECT_EQ(GetExifMakeText(info), QStringLiteral("Maker"));
        EXPECT_EQ(GetExifModelText(info), QStringLiteral("Maker X100"));
        EXPECT_EQ(GetExifDateTimeText(info), QStringLiteral("2026:12:16 10:11:12"));
        EXPECT_EQ(info.orientation, 6);
        // The tags say 4000 x 3000; the frame is what the picture is.
        EXPECT_EQ(info.width, 24);
        EXPECT_EQ(info.height, 16);
        EXPECT_FLOAT_EQ(info.xResolution, 300.0f);
        EXPECT_FLOAT_EQ(info.yResolution, 240.0f);
        EXPECT_EQ(info.resolutionUnit, 2);
        EXPECT_EQ(FormatExifFlash(info), QStringLiteral("Yes"));
        // 58/10 is shown as 5.8mm. In the same way 28/10 gives F/2.8 and -1/3 is rounded to -0.33.
        EXPECT_EQ(FormatExifFocalLength(info), QStringLiteral("5.8mm"));
        EXPECT_EQ(FormatExifExposure(info), QStringLiteral("1/250s"));
        EXPECT_EQ(FormatExifFNumber(info), QStringLiteral("F/2.8"));
        EXPECT_EQ(FormatExifExposureBias(info), QStringLiteral("-0.33"));
        EXPECT_EQ(FormatExifWhiteBalance(info), QStringLiteral("Tungsten"));
        EXPECT_EQ(FormatExifMeteringMode(info), QStringLiteral("Pattern"));
        EXPECT_EQ(FormatExifExposureProgram(info), QStringLiteral("aperture priority"));
        EXPECT_EQ(FormatExifIso(info), QStringLiteral("ISO-400"));
        EXPECT_EQ(FormatCameraSummary(info), QStringLiteral("Maker X100 F/2.8 1/250s ISO-400"));
        EXPECT_TRUE(info.hasExtraBlock);
        EXPECT_EQ(GetExifExtraText1(info), QStringLiteral("Zoom 18-55"));
        EXPECT_EQ(GetExifExtraText2(info), QStringLiteral("Ann Author"));
        EXPECT_EQ(GetExifExtraDateText(info), QStringLiteral("2026:12:17 01:02:03"));
        EXPECT_TRUE(data->HasGPS());
        EXPECT_TRUE(data->HasThumbnail());
        EXPECT_FALSE(data->HasIPTC());
        EXPECT_FALSE(data->HasXMP());
        // Flags 2 and 4 are absent, in line with the missing IPTC and XMP blocks.
        EXPECT_EQ(GetMetadataFlags(data.get()), 1u | 16u | 32u | 64u) << o.mark.left(2).toStdString();
    }
}

TEST(ExifReader, ReadsFilesByPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("http:/host")));
    const QString previous = QDir::currentPath();
    // The names are relative, so the test has to work from inside the temporary folder. The
    // current folder belongs to the whole process and is put back at the end.
    QDir::setCurrent(dir.path());
    // Relative names the library would otherwise take for standard input or a web address.
    for (const QString& path : {dir.filePath(QStringLiteral("shot.jpg")), QStringLiteral("-"),
                                QStringLiteral("http://host/shot.jpg")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegWith(OnlyOrientation));
        file.close();
        const auto data = ExifReader::ReadFile(path);
        ASSERT_NE(data, nullptr) << path.toStdString();
        // 65 is 1 | 64. The 16 and 32 of the full camera picture are missing, as this one has an
        // orientation and nothing else.
        EXPECT_EQ(GetMetadataFlags(data.get()), 65u);
    }
    EXPECT_EQ(ExifReader::ReadFile(dir.filePath(QStringLiteral("missing.jpg"))), nullptr);
    // A folder can be named like a file but is no picture, so it gives null just as a missing path
    // does.
    EXPECT_EQ(ExifReader::ReadFile(dir.path()), nullptr);
    QDir::setCurrent(previous);
}

TEST(ExifReader, IptcAndXmpBlocksAreFlagged) {
    const QByteArray jpeg = JpegWith([](Exiv2::Image& image) {
        image.iptcData()["Iptc.Application2.Caption"] = "A caption";
        image.xmpData()["Xmp.dc.title"] = "A title";
    });
    const auto data = ExifReader::ReadBuffer(jpeg);
    ASSERT_NE(data, nullptr);
    // A record is returned although there is no EXIF block: either of the other two is enough, and
    // isExif tells the difference.
    EXPECT_FALSE(data->info.isExif);
    EXPECT_TRUE(data->HasIPTC());
    EXPECT_TRUE(data->HasXMP());
    EXPECT_EQ(GetMetadataFlags(data.get()), 2u | 4u);
}

TEST(ExifReader, LongTextsAreCutToTheirFieldWidth) {
    const QByteArray jpeg = JpegWith([](Exiv2::Image& image) {
        image.exifData()["Exif.Image.Make"] = std::string(45, 'M');
        image.exifData()["Exif.Image.Model"] = std::string(60, 'm');
    });
    const auto data = ExifReader::ReadBuffer(jpeg);
    ASSERT_NE(data, nullptr);
    // 45 characters are cut to 32 for the maker and 60 to 40 for the model. The cut texts must end
    // there and not run on into a neighbouring field.
    EXPECT_EQ(GetExifMakeText(data->info), QString(32, QLatin1Char('M')));
    EXPECT_EQ(GetExifModelText(data->info), QString(40, QLatin1Char('m')));
    // Maker and model belong to the main record, so they alone do not bring up the extra block.
    EXPECT_FALSE(data->info.hasExtraBlock);
}

TEST(ExifReader, PicturesWithoutMetadataGiveNothing) {
    EXPECT_EQ(ExifReader::ReadBuffer(PlainJpeg()), nullptr);
    EXPECT_EQ(ExifReader::ReadBuffer(QByteArray()), nullptr);
    EXPECT_EQ(ExifReader::ReadBuffer(QByteArray("not a picture at all")), nullptr);
}

TEST(ExifReader, TruncatedBlocksGiveNoDataAndNoCrash) {
    const QByteArray jpeg = JpegWith(CameraBlocks, Exiv2::bigEndian);
    const qsizetype tiff = TiffHeader(jpeg);
    ASSERT_GT(tiff, 0);
    const qsizetype app1 = tiff - 10; // the marker, before its length and "Exif\0\0"
    // The length is stored with its high byte first whatever the order of the TIFF data. The casts
    // keep bytes from 0x80 up from turning negative: 0x01 0xF4 gives 500.
    const int app1Length = (uchar(jpeg[app1 + 2]) << 8) | uchar(jpeg[app1 + 3]);
    // The length counts its own two bytes but not the two of the marker, so the segment ends at
    // app1 + 2 + app1Length. The last cut is one byte short of that, and so each picture tried has
    // an incomplete block.
    for (qsizetype cut = app1; cut < app1 + 2 + app1Length; ++cut) {
        const auto data = ExifReader::ReadBuffer(jpeg.left(cut));
        EXPECT_EQ(data, nullptr) << "cut at " << cut;
    }
}

TEST(ExifReader, CorruptBlocksGiveNoDataAndNoCrash) {
    const QByteArray jpeg = JpegWith(CameraBlocks);
    const qsizetype tiff = TiffHeader(jpeg);
    ASSERT_GT(tiff, 0);

    QByteArray badOrder = jpeg;
    // Neither II nor MM, so no number in the block can be read.
    badOrder.replace(tiff, 2, "XY");
    EXPECT_EQ(ExifReader::ReadBuffer(badOrder), nullptr);

    QByteArray badOffset = jpeg;
    // Bytes 4 to 7 of the TIFF header hold the offset of the first directory. In this
    // little-endian picture the value is 0x7fffffff, about two thousand million bytes on.
    badOffset.replace(tiff + 4, 4, "\xff\xff\xff\x7f"); // first IFD far beyond the block
    EXPECT_EQ(ExifReader::ReadBuffer(badOffset), nullptr);

    // Entry counts, types and offsets all over the structure set to extreme values.
    for (qsizetype at = tiff + 8; at + 4 < tiff + 400 && at + 4 < jpeg.size(); ++at) {
        for (const char* value : {"\xff\xff\xff\xff", "\x00\x00\x00\x00", "\x7f\xff\x00\x01"}) {
            QByteArray damaged = jpeg;
            // The length 4 is needed because two of the values contain zero bytes and would
            // otherwise be cut short, which would also change the size of the picture.
            damaged.replace(at, 4, QByteArray(value, 4));
            ExifReader::ReadBuffer(damaged); // must simply return
        }
    }
}

TEST(ExifReader, RandomDamageNeverCrashes) {
    const QByteArray jpeg = JpegWith(CameraBlocks, Exiv2::bigEndian);
    const qsizetype tiff = TiffHeader(jpeg);
    // A fixed start makes each run damage the same bytes, so a failure can be repeated.
    quint32 seed = 2026;
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = jpeg;
        // Between one and eight bytes are changed: round 7 changes eight and round 8 is back to
        // one.
        for (int flip = 0; flip < 1 + round % 8; ++flip) {
            // The unsigned product wraps at 32 bits, which is well defined. One number gives both
            // the position, within 600 bytes of the TIFF header, and the new byte, from its top
            // eight bits.
            seed = seed * 1664525u + 1013904223u;
            const qsizetype at = tiff + qsizetype(seed % 600);
            if (at < damaged.size())
                damaged[at] = char(seed >> 24);
        }
        // No result is expected, since some damage leaves the metadata readable.
        ExifReader::ReadBuffer(damaged);
    }
}

// The metadata library opens no image for content it does not know, and a FIFO or a file of /proc
// is never opened at all.
TEST(ExifReader, FilesThatAreNoPictureTheLibraryKnowsGiveNothingAtOnce) {
    QTemporaryDir dir;
    hostile::HostileFiles files(dir.path());
    ASSERT_TRUE(files.Made());
    for (const QString& name : hostile::HostileFiles::Names()) {
        // Starts as true so that a read that never finishes cannot pass for one that gave nothing.
        bool read = true;
        EXPECT_TRUE(files.Promptly([&] { read = ExifReader::ReadFile(files.Path(name)) != nullptr; }))
            << qPrintable(name) << ": the reader blocked";
        EXPECT_FALSE(read) << qPrintable(name);
    }
    EXPECT_EQ(ExifReader::ReadFile(QStringLiteral("/proc/self/status")), nullptr);
    for (const QByteArray& bytes : {QByteArray("<!DOCTYPE html><html></html>"), QByteArray(4096, '\0')})
        EXPECT_EQ(ExifReader::ReadBuffer(bytes), nullptr);
}

TEST(ExifReader, ReadsTheGpsPositionAndRefusesDamagedParts) {
    // The first row works out as 48 + 51/60 + 24/3600, about 48.8567 degrees, and 351/10 = 35.1
    // metres. In the second, S makes the latitude negative and altitude reference 1, below sea
    // level, turns 12.5 into -12.5. The other rows each spoil the latitude in one way.
    const struct {
        const char* latitude;
        const char* latitudeRef;
        const char* altitude; // null: no altitude tag
        int altitudeRef;
        bool hasLatitude;
        double latitudeValue;
        bool hasAltitude;
        double altitudeValue;
    } cases[] = {
        {"48/1 51/1 2400/100", "N", "351/10", 0, true, 48.0 + 51.0 / 60 + 24.0 / 3600, true, 35.1},
        {"33/1 52/1 0/1", "S", "125/10", 1, true, -(33.0 + 52.0 / 60), true, -12.5},
        {"48/1 51/0 24/1", "N", nullptr, 0, false, 0.0, false, 0.0}, // a zero denominator
        {"48/1 51/1", "N", nullptr, 0, false, 0.0, false, 0.0},      // two parts
        {"48/1 51/1 24/1", "X", nullptr, 0, false, 0.0, false, 0.0}, // no hemisphere
        {"91/1 0/1 0/1", "N", "1/0", 0, false, 0.0, false, 0.0},     // past the pole; no altitude
    };
    for (const auto& c : cases) {
        const QByteArray jpeg = JpegWith([&](Exiv2::Image& image) {
            Exiv2::ExifData& exif = image.exifData();
            exif["Exif.Image.Make"] = "Maker";
            exif["Exif.GPSInfo.GPSLatitudeRef"] = c.latitudeRef;
            exif["Exif.GPSInfo.GPSLatitude"] = c.latitude;
            exif["Exif.GPSInfo.GPSLongitudeRef"] = "W";
            exif["Exif.GPSInfo.GPSLongitude"] = "2/1 30/1 0/1";
            exif["Exif.GPSInfo.GPSMapDatum"] = "WGS-84";
            if (c.altitude) {
                exif["Exif.GPSInfo.GPSAltitude"] = c.altitude;
                // The reference is a single number of the byte type, not text, so it is built as a
                // value of that type.
                Exiv2::DataValue ref(Exiv2::unsignedByte);
                const Exiv2::byte byte = Exiv2::byte(c.altitudeRef);
                ref.read(&byte, 1);
                exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"), &ref);
            }
        });
        const auto data = ExifReader::ReadBuffer(jpeg);
        ASSERT_NE(data, nullptr) << c.latitude;
        EXPECT_TRUE(data->HasGPS());
        EXPECT_EQ(data->gps.hasLatitude, c.hasLatitude) << c.latitude;
        // Without a latitude the value means nothing, so it is compared with itself and just the
        // flag above counts.
        EXPECT_NEAR(data->gps.latitude, c.hasLatitude ? c.latitudeValue : data->gps.latitude, 1e-9)
            << c.latitude;
        // The longitude is the same sound 2° 30' W in each row, -2.5 degrees, and must survive a
        // refused latitude: the parts are judged one by one.
        EXPECT_TRUE(data->gps.hasLongitude);
        EXPECT_NEAR(data->gps.longitude, -2.5, 1e-9);
        // A position needs both coordinates. As the longitude is there in each row, the answer
        // follows the latitude.
        EXPECT_EQ(data->gps.HasPosition(), c.hasLatitude);
        EXPECT_EQ(data->gps.hasAltitude, c.hasAltitude) << c.latitude;
        if (c.hasAltitude)
            EXPECT_NEAR(data->gps.altitude, c.altitudeValue, 1e-9);
        EXPECT_EQ(GetGpsMapDatumText(data->gps), QStringLiteral("WGS-84"));
    }
    const auto none = ExifReader::ReadBuffer(JpegWith(OnlyOrientation));
    ASSERT_NE(none, nullptr);
    // A record may exist without GPS data; its flags must then be off and not left undefined.
    EXPECT_FALSE(none->HasGPS());
    EXPECT_FALSE(none->gps.hasLatitude || none->gps.hasLongitude || none->gps.hasAltitude);
}
