// Feeds arbitrary bytes to every decoder: the first byte picks the format id, the rest is the
// file. Decoding, the header check and, for JPEG, the lossless transform must fail cleanly.
#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>

#include "platform/image/CxExifInfo.h"
#include "platform/image/CxImage.h"
#include "platform/image/JpegCodec.h"
#include "tests/support/ImageFixtures.h"

namespace {

// An empty corpus folder gets one small valid file per format, so the fuzzer starts inside the
// decoders instead of at their magic numbers.
void SeedCorpus(const QString& folder) {
    QDir dir(folder);
    // Only an existing folder without files is seeded, so a corpus that has already grown is left
    // as it is.
    if (!dir.exists() || !dir.entryList(QDir::Files).isEmpty())
        return;
    const QImage picture = fixtures::Gradient(24, 16);
    // The prefix byte is the inverse of the mapping in LLVMFuzzerTestOneInput, which adds 1 after
    // the modulus: id 3 is stored as 2 and read back as 1 + 2 = 3.
    auto seed = [&](int formatId, const QByteArray& file) {
        fixtures::WriteFile(dir.filePath(QStringLiteral("seed%1").arg(formatId)), char(formatId - 1) + file);
    };
    // This seed carries an Exif block with orientation 6 and a thumbnail, so that mutations also
    // reach the Exif and thumbnail readers.
    const QByteArray jpeg = fixtures::EncodeJpeg(picture, ENCODE_PROGRESSIVE);
    seed(
        CXIMAGE_FORMAT_JPG,
        fixtures::WithExif(jpeg, fixtures::ExifSegment(6, picture.size(), fixtures::EncodeJpeg(picture, 0))));
    seed(CXIMAGE_FORMAT_TGA, fixtures::Tga(picture));
    seed(CXIMAGE_FORMAT_TIF, fixtures::MultiPageTiff({picture, picture}));
    seed(CXIMAGE_FORMAT_GIF,
         fixtures::AnimatedGif(2, 2, {{0, 1, 1, 0}, {1, 1, 0, 0}}, qRgb(0, 0, 0), qRgb(9, 9, 9), 5));
    CxImage image(picture);
    for (int formatId : {CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_ICO, CXIMAGE_FORMAT_WBMP,
                         CXIMAGE_FORMAT_PNM, CXIMAGE_FORMAT_GIF, CXIMAGE_FORMAT_PCX, CXIMAGE_FORMAT_RAS,
                         CXIMAGE_FORMAT_JP2, CXIMAGE_FORMAT_JPC, CXIMAGE_FORMAT_PGX, CXIMAGE_FORMAT_JBG}) {
        // A fresh copy for each format, because the reductions below change the picture in place.
        CxImage copy(image);
        // WBMP and JBIG hold two-level pictures, GIF has at most 256 colours and PGX has a single
        // component, so the picture is reduced to what each can store.
        if (formatId == CXIMAGE_FORMAT_WBMP || formatId == CXIMAGE_FORMAT_JBG)
            copy.DecreaseBpp(1, true);
        if (formatId == CXIMAGE_FORMAT_GIF)
            copy.DecreaseBpp(8, true);
        if (formatId == CXIMAGE_FORMAT_PGX)
            copy.GrayScale();
        QByteArray file;
        // A format whose encoder declines simply gets no seed.
        if (copy.Encode(file, formatId))
            seed(formatId, file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Arguments that start with a dash are libFuzzer's options; the others are corpus paths. A
    // path to a single input file is harmless here, as SeedCorpus ignores anything that is not a
    // folder.
    for (int i = 1; i < *argc; ++i) {
        if ((*argv)[i][0] != '-')
            SeedCorpus(QString::fromLocal8Bit((*argv)[i]));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The result lies between 1 and CMAX_IMAGE_FORMATS - 1, so the unknown id 0 never occurs and
    // each run aims at a named decoder.
    const int formatId = 1 + data[0] % (CMAX_IMAGE_FORMATS - 1);
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    CxImage image;
    // The top bit of the same byte chooses between one frame and all of them, so both paths are
    // explored without spending another input byte.
    image.SetRetreiveAllFrames(data[0] & 0x80);
    image.Decode(file, formatId);
    // A new object, so the header check does not start from what the decode left behind.
    CxImage header;
    header.CheckFormat(file, formatId);
    if (formatId == CXIMAGE_FORMAT_JPG) {
        QByteArray out;
        QString error;
        // Gives the codes 1 to 7. Results are ignored here and below, since damaged input may well
        // be refused; what counts is that every call returns.
        JpegCodec::Transform(file, 1 + data[0] % 7, out, error);
        QByteArray thumbnail;
        JpegCodec::ReadExifThumbnail(file, thumbnail);
        CxExifInfo exif;
        exif.DecodeExif(file, CxExifInfo::EXIF_READ_ALL);
        exif.GetOrientation();
    }
    return 0;
}
