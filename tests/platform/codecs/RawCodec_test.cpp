/*
 * Tests raw development and preview extraction on a small DNG built in memory. DngBuilder gathers
 * tags in two directories, writes them at fixed offsets and then places the JPEG preview and the
 * mosaic behind them. The tests decode the same bytes both ways: development must return an
 * upright picture, the preview its stored orientation. Sizes and colours are checked against the
 * builder's constants, so a change to the scene or its dimensions also affects the sample points
 * in the tests.
 */
#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

// A small DNG made by hand: IFD0 holds a JPEG preview (turned by orientation 6), its SubIFD the
// 12-bit RGGB mosaic of a picture whose left half is red and right half blue.
class DngBuilder {
public:
    static constexpr int kRawWidth = 64, kRawHeight = 48, kThumbWidth = 32, kThumbHeight = 24;

    QByteArray Build() {
        // The JPEG is made first because its size goes into tag 279. Quality 100 on a flat colour
        // keeps it within the tolerance of 3 that the preview test allows.
        QImage preview(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
        preview.fill(qRgb(200, 100, 50));
        QBuffer buffer(&m_jpeg);
        preview.save(&buffer, "JPEG", 100);
        // The file gets its full size at once, because everything after this writes in place at
        // absolute offsets. The zero fill also pads short tag values.
        m_file = QByteArray(kRawStart + kRawWidth * kRawHeight * 2, '\0');
        m_file.replace(0, 4, QByteArray("II*\0", 4));
        Put32(4, kIfd0);

        // TIFF wants the tags of a directory in ascending order, and Write keeps the order of
        // these calls, so a new tag must go in at its sorted place.
        Ifd ifd0{kIfd0, kIfd0Data, {}};
        Long(ifd0, 254, 1);
        Long(ifd0, 256, kThumbWidth);
        Long(ifd0, 257, kThumbHeight);
        Short(ifd0, 258, {8, 8, 8});
        Short(ifd0, 259, {7});
        Short(ifd0, 262, {6});
        Ascii(ifd0, 271, "Quorbel");
        Ascii(ifd0, 272, "Test Camera");
        Long(ifd0, 273, kThumbStart);
        // Orientation 6 means that the picture must be turned 90 degrees clockwise for display.
        Short(ifd0, 274, {6});
        Short(ifd0, 277, {3});
        Long(ifd0, 278, kThumbHeight);
        Long(ifd0, 279, quint32(m_jpeg.size()));
        Short(ifd0, 284, {1});
        // Tag 330 points to the SubIFD, the only way a reader finds the mosaic.
        Long(ifd0, 330, kIfd1);
        Bytes(ifd0, 50706, {1, 4, 0, 0});
        Ascii(ifd0, 50708, "Quorbel Test Camera");
        // An identity colour matrix, given as nine whole numbers.
        SRational(ifd0, 50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        Short(ifd0, 50778, {21});
        Write(ifd0);

        Ifd ifd1{kIfd1, kIfd1Data, {}};
        Long(ifd1, 254, 0);
        Long(ifd1, 256, kRawWidth);
        Long(ifd1, 257, kRawHeight);
        Short(ifd1, 258, {16});
        Short(ifd1, 259, {1});
        Short(ifd1, 262, {32803});
        Long(ifd1, 273, kRawStart);
        Short(ifd1, 277, {1});
        Long(ifd1, 278, kRawHeight);
        Long(ifd1, 279, kRawWidth * kRawHeight * 2);
        Short(ifd1, 284, {1});
        Short(ifd1, 33421, {2, 2});
        // The 2 x 2 colour pattern: 0 is red, 1 green and 2 blue, so this reads RGGB. It must
        // agree with the colour computed for each sample below.
        Bytes(ifd1, 33422, {0, 1, 1, 2});
        // White level of 12-bit data, although each sample is stored in 16 bits.
        Long(ifd1, 50717, 4095);
        Write(ifd1);

        m_file.replace(kThumbStart, int(m_jpeg.size()), m_jpeg);
        for (int y = 0; y < kRawHeight; ++y) {
            for (int x = 0; x < kRawWidth; ++x) {
                const bool left = x < kRawWidth / 2;
                // Even rows alternate R and G, odd rows G and B: (0, 0) gives 0 and (1, 1) gives
                // 3. Green stays at 600 across the picture, so only red and blue tell the halves
                // apart.
                const int colour = (y % 2) * 2 + (x % 2); // 0 R, 1 and 2 G, 3 B
                const int value = colour == 0 ? (left ? 3500 : 200) : colour == 3 ? (left ? 200 : 3500) : 600;
                qToLittleEndian<quint16>(quint16(value), m_file.data() + kRawStart + (y * kRawWidth + x) * 2);
            }
        }
        return m_file;
    }

private:
    // Each directory must end before its data area, and that area before the next block. IFD0 has
    // 19 entries and takes 2 + 19 * 12 + 4 = 234 bytes from 8, well below 512.
    static constexpr int kIfd0 = 8, kIfd0Data = 512, kIfd1 = 1024, kIfd1Data = 1536, kThumbStart = 2048;
    static constexpr int kRawStart = kThumbStart + 8192; // room for the preview

    // The count is in values, not bytes: three SHORTs have count 3 and six bytes of data.
    struct Entry {
        quint16 tag, type;
        quint32 count;
        QByteArray data;
    };
    struct Ifd {
        int at, dataAt;
        std::vector<Entry> entries;
    };

    void Put32(int at, quint32 v) { qToLittleEndian<quint32>(v, m_file.data() + at); }
    void Short(Ifd& ifd, quint16 tag, std::vector<quint16> values) {
        if (values.empty())
            return;
        QByteArray d(int(values.size()) * 2, '\0');
        for (size_t i = 0; i < values.size(); ++i)
            qToLittleEndian<quint16>(values[i], d.data() + i * 2);
        ifd.entries.push_back({tag, 3, quint32(values.size()), d});
    }
    void Long(Ifd& ifd, quint16 tag, quint32 value) {
        QByteArray d(4, '\0');
        qToLittleEndian<quint32>(value, d.data());
        ifd.entries.push_back({tag, 4, 1, d});
    }
    void Ascii(Ifd& ifd, quint16 tag, const char* text) {
        // The terminating zero belongs to a TIFF string and is included in its count.
        const QByteArray d = QByteArray(text) + '\0';
        ifd.entries.push_back({tag, 2, quint32(d.size()), d});
    }
    void Bytes(Ifd& ifd, quint16 tag, std::vector<int> values) {
        QByteArray d;
        for (int v : values)
            d.append(char(v));
        ifd.entries.push_back({tag, 1, quint32(d.size()), d});
    }
    // Each value takes eight bytes, a signed numerator and a denominator of 1.
    void SRational(Ifd& ifd, quint16 tag, std::vector<int> values) {
        QByteArray d(int(values.size()) * 8, '\0');
        for (size_t i = 0; i < values.size(); ++i) {
            qToLittleEndian<qint32>(values[i], d.data() + i * 8);
            qToLittleEndian<qint32>(1, d.data() + i * 8 + 4);
        }
        ifd.entries.push_back({tag, 10, quint32(values.size()), d});
    }
    // Writes the entry count, the 12-byte entries and a zero for no further directory. The file
    // must already reach past both areas, since the numbers go through raw pointers.
    void Write(const Ifd& ifd) {
        int pos = ifd.at;
        int data = ifd.dataAt;
        qToLittleEndian<quint16>(quint16(ifd.entries.size()), m_file.data() + pos);
        pos += 2;
        for (const Entry& e : ifd.entries) {
            qToLittleEndian<quint16>(e.tag, m_file.data() + pos);
            qToLittleEndian<quint16>(e.type, m_file.data() + pos + 2);
            Put32(pos + 4, e.count);
            // Up to four bytes sit in the entry itself; longer data goes to the data area and the
            // entry holds its offset.
            if (e.data.size() <= 4) {
                m_file.replace(pos + 8, int(e.data.size()), e.data);
            } else {
                Put32(pos + 8, quint32(data));
                m_file.replace(data, int(e.data.size()), e.data);
                // Rounds up to an even length, since TIFF values start on word boundaries: 5 bytes
                // advance by 6.
                data += int(e.data.size() + 1) & ~1;
            }
            pos += 12;
        }
        Put32(pos, 0);
    }

    QByteArray m_file;
    QByteArray m_jpeg;
};

} // namespace

TEST(RawCodec, DevelopsTheMosaic) {
    const QByteArray dng = DngBuilder().Build();
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodeRaw(dng, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.bpp, 24);
    // The turn is already applied, so 1 is reported and a caller does not turn the picture again.
    EXPECT_EQ(picture.orientation, 1);
    ASSERT_FALSE(picture.image.isNull());
    // Developed and already turned upright (orientation 6 swaps the sides).
    ASSERT_EQ(picture.image.size(), QSize(DngBuilder::kRawHeight, DngBuilder::kRawWidth));
    EXPECT_EQ(picture.fullSize, picture.image.size());
    // Turned right, the red left half of the mosaic is now the top.
    const QRgb top = picture.image.pixel(24, 10), bottom = picture.image.pixel(24, 54);
    EXPECT_GT(qRed(top), qBlue(top));
    EXPECT_GT(qBlue(bottom), qRed(bottom));
}

TEST(RawCodec, PreviewIsTheEmbeddedPictureWithItsOrientation) {
    const QByteArray dng = DngBuilder().Build();
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodeRawPreview(dng, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.image.size(), QSize(DngBuilder::kThumbWidth, DngBuilder::kThumbHeight));
    const QRgb p = picture.image.pixel(5, 5);
    EXPECT_NEAR(qRed(p), 200, 3);
    EXPECT_NEAR(qGreen(p), 100, 3);
    EXPECT_NEAR(qBlue(p), 50, 3);
    // Unlike the developed picture, the preview comes back unturned: its orientation is left to
    // the caller, and fullSize gives the mosaic's sides unswapped.
    EXPECT_EQ(picture.orientation, 6);
    EXPECT_EQ(picture.fullSize, QSize(DngBuilder::kRawWidth, DngBuilder::kRawHeight));
}

TEST(RawCodec, DamagedFilesFailCleanly) {
    const QByteArray dng = DngBuilder().Build();
    // Both entry points get damaged copies of the same file, since one reads the embedded JPEG and
    // the other develops the mosaic.
    auto full = [](const QByteArray& b, CodecPicture& p, QString* e) { return DecodeRaw(b, p, e); };
    auto preview = [](const QByteArray& b, CodecPicture& p, QString* e) { return DecodeRawPreview(b, p, e); };
    FeedDamagedCopies(dng, preview, 8, 150);
    FeedDamagedCopies(dng, full, 8, 60);
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(DecodeRaw(QByteArray("no camera wrote this"), picture, &error));
    EXPECT_FALSE(error.isEmpty());
}
