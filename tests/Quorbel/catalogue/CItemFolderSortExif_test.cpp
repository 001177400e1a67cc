// Sorting by the EXIF columns reads the records of real pictures: JPEGs written here with the
// camera values of each case, and one picture without a record.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "ListModelFixture.h"

namespace {

// Encodes a 16 by 16 picture of one colour straight into memory. It serves both as the picture
// without a record and as the base that JpegWith adds its values to.
QByteArray PlainJpeg() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(90, 140, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes;
}

// Works in memory: edit fills the EXIF data of the opened picture, and writeMetadata puts it into
// the picture's own io, from which the result is read back. plain has to live as long as image,
// which may still read from its bytes.
QByteArray JpegWith(const std::function<void(Exiv2::ExifData&)>& edit) {
    const QByteArray plain = PlainJpeg();
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(plain.constData()),
                                           long(plain.size()));
    image->readMetadata();
    edit(image->exifData());
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // Reading starts at the current position, so without the seek the bytes before it could be
    // missing.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(io.size());
    return QByteArray(reinterpret_cast<const char*>(data.pData_), int(data.size_));
}

// The F-number is kept in tenths to stay a whole number: 28 is written as the fraction 28/10,
// f/2.8.
struct Shot {
    const char* name;
    const char* make;
    int fNumberTenths;
    int iso;
    int lightSource;
};

class SortExif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const Shot shots[] = {
            {"a.jpg", "Maker B", 28, 400, 0},
            {"b.jpg", "Maker A", 80, 100, 3},
            {"c.jpg", "Maker C", 56, 1600, 1},
        };
        for (const Shot& shot : shots)
            Write(shot.name, JpegWith([&](Exiv2::ExifData& exif) {
                      exif["Exif.Image.Make"] = shot.make;
                      exif["Exif.Photo.FNumber"] = Exiv2::URational(shot.fNumberTenths, 10);
                      // The cast picks the value type: Exiv2 stores a uint16_t as an EXIF short,
                      // the type of this tag and of LightSource.
                      exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(shot.iso);
                      exif["Exif.Photo.LightSource"] = uint16_t(shot.lightSource);
                  }));
        Write("plain.jpg", PlainJpeg());
        // This order differs from the expected order of every case, so a Sort that moves nothing
        // fails them all.
        for (const char* name : {"a.jpg", "plain.jpg", "b.jpg", "c.jpg"})
            m_folder.AddItem(CItemFileFromPath(m_dir.filePath(QString::fromLatin1(name)), nullptr));
    }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void Write(const char* name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Declared before m_folder and therefore destroyed after it: the files exist as long as the
    // items do.
    QTemporaryDir m_dir;
    CItemFolder m_folder{nullptr};
};

// label becomes part of the test's name, so it may hold only letters, digits and underscores.
struct ExifSortCase {
    const char* label;
    int column;
    bool ascending;
    QStringList expected;
};

class SortExifColumns : public SortExif, public ::testing::WithParamInterface<ExifSortCase> {};

TEST_P(SortExifColumns, SortsByTheRecordOfEachPicture) {
    const ExifSortCase& c = GetParam();
    ASSERT_TRUE(m_folder.Sort(c.column, c.ascending));
    EXPECT_EQ(Names(m_folder), c.expected);
    EXPECT_TRUE(PositionsDense(m_folder));
}

// The picture without a record reads "" for the make, 0.0 for the F-number, 0 for the ISO speed
// and -1 for the white balance; larger F-numbers come first when ascending.
INSTANTIATE_TEST_SUITE_P(
    Columns, SortExifColumns,
    ::testing::Values(ExifSortCase{"Make", 3001, true, {"plain.jpg", "b.jpg", "a.jpg", "c.jpg"}},
                      ExifSortCase{"MakeDescending", 3001, false, {"c.jpg", "a.jpg", "b.jpg", "plain.jpg"}},
                      ExifSortCase{"FNumber", 3005, true, {"b.jpg", "c.jpg", "a.jpg", "plain.jpg"}},
                      ExifSortCase{"Iso", 3006, true, {"plain.jpg", "b.jpg", "a.jpg", "c.jpg"}},
                      ExifSortCase{"WhiteBalance", 3011, true, {"plain.jpg", "a.jpg", "c.jpg", "b.jpg"}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
