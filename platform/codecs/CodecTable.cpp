// The formats whose codecs live in this folder, as the picture object sees them: adapters from
// its codec interface to the functions of Codec.h. A format without a case here is read and
// written by Qt's image plugins where Qt has one, and is refused otherwise.
#include <QIODevice>
#include <QTransform>

#include "platform/codecs/Codec.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/ImageFormats.h"

namespace {

// The picture object keeps 1, 4 or 8 bits for palette pictures and works out the rest itself.
int ObjectBpp(const CodecPicture& picture) {
    if (picture.image.depth() > 8)
        return 0;
    if (picture.image.depth() == 1 || picture.bpp == 1)
        return 1;
    return picture.bpp > 0 && picture.bpp <= 4 ? 4 : 8;
}

// What the picture object keeps of a decoded picture besides its pixels.
void TakePicture(CodecPicture& picture, QImage& image, ImageCodecInfo& info) {
    info = ImageCodecInfo();
    info.bpp = ObjectBpp(picture);
    info.numFrames = picture.frameCount;
    info.xDpi = picture.dpiX;
    info.yDpi = picture.dpiY;
    info.transIndex = picture.transparentIndex;
    info.orientation = picture.orientation > 1 ? picture.orientation : 0;
    info.frameDelayMs = picture.frameDelayMs;
    image = std::move(picture.image);
}

template <int Id>
bool Decode(const QByteArray& data, int frame, QImage& image, ImageCodecInfo& info, QString& error) {
    CodecPicture picture;
    if (!CodecDecode(Id, data, frame, picture, &error))
        return false;
    TakePicture(picture, image, info);
    return true;
}

template <int Id> bool ReadHeader(QIODevice& in, QSize& size, ImageCodecInfo& info, QString& error) {
    // Most of these formats need the whole file to say anything (TIFF's directories, RAW's maker
    // notes); the small-header ones read only their header.
    const bool smallHeader = Id == CodecFormat::Psd || Id == CodecFormat::Jbg || Id == CodecFormat::Gif;
    const QByteArray data = smallHeader ? in.read(4096) : in.readAll();
    int frames = 1;
    if (!CodecReadHeader(Id, data, size, frames, &error))
        return false;
    info = ImageCodecInfo();
    info.numFrames = frames;
    return true;
}

// The picture's own option for the format: TIFF's is the compression tag, JPEG 2000's a quality
// (0 writes losslessly); GIF's compression choice has no meaning for giflib, which always uses LZW.
CodecOptions OptionsFor(int id, const ImageCodecInfo& info, quint32 codecOption) {
    CodecOptions options;
    if (id == CodecFormat::Tiff && codecOption != 0)
        options.tiffCompression = int(codecOption);
    if (id == CodecFormat::Jp2 || id == CodecFormat::Jpc)
        options.quality = codecOption >= 1 && codecOption < 100 ? int(codecOption) : 100;
    options.transparentIndex = info.transIndex;
    options.dpiX = info.xDpi;
    options.dpiY = info.yDpi;
    return options;
}

template <int Id>
bool Encode(const QImage& image, const ImageCodecInfo& info, quint32 codecOption, QByteArray& out,
            QString& error) {
    return CodecEncode(Id, image, OptionsFor(Id, info, codecOption), out, &error);
}

bool EncodeTiffPages(const QList<QImage>& pages, const QList<ImageCodecInfo>& infos, quint32 codecOption,
                     QByteArray& out, QString& error) {
    return EncodeTiff(pages, OptionsFor(CodecFormat::Tiff, infos.value(0), codecOption), out, &error);
}

// A camera file's embedded preview when it covers the box, turned upright as the developed
// picture comes out; fullSize is the developed picture's size. Otherwise false, and the picture
// object develops the whole file.
bool DecodeRawFitted(const QByteArray& data, const QSize& box, QImage& image, ImageCodecInfo& info,
                     QSize& fullSize, QString& error) {
    CodecPicture preview;
    if (!DecodeRawPreview(data, preview, &error))
        return false;
    const bool sideways = preview.orientation >= 5 && preview.orientation <= 8;
    QImage upright = preview.image;
    switch (preview.orientation) {
    case 2:
        upright = upright.mirrored(true, false);
        break;
    case 3:
        upright = upright.transformed(QTransform().rotate(180));
        break;
    case 4:
        upright = upright.mirrored(false, true);
        break;
    case 5:
        upright = upright.mirrored(true, false).transformed(QTransform().rotate(-90));
        break;
    case 6:
        upright = upright.transformed(QTransform().rotate(90));
        break;
    case 7:
        upright = upright.mirrored(true, false).transformed(QTransform().rotate(90));
        break;
    case 8:
        upright = upright.transformed(QTransform().rotate(-90));
        break;
    default:
        break;
    }
    if (upright.width() < box.width() || upright.height() < box.height()) {
        error = QStringLiteral("The embedded preview is smaller than asked.");
        return false;
    }
    const QSize stored = preview.fullSize.isValid() ? preview.fullSize : preview.image.size();
    fullSize = sideways ? stored.transposed() : stored;
    info = ImageCodecInfo();
    info.bpp = 24;
    image = upright;
    return true;
}

// A JPEG 2000 picture decoded at the lowest of its resolutions that covers the box.
bool DecodeJpeg2000Fitted(const QByteArray& data, const QSize& box, QImage& image, ImageCodecInfo& info,
                          QSize& fullSize, QString& error) {
    CodecPicture picture;
    if (!DecodeJpeg2000Fitted(data, box, picture, &error))
        return false;
    fullSize = picture.fullSize;
    TakePicture(picture, image, info);
    return true;
}

template <int Id> constexpr auto FittedDecoder() {
    using Fitted = bool (*)(const QByteArray&, const QSize&, QImage&, ImageCodecInfo&, QSize&, QString&);
    if (Id == CodecFormat::Raw)
        return Fitted(&DecodeRawFitted);
    if (Id == CodecFormat::Jp2 || Id == CodecFormat::Jpc)
        return Fitted(&DecodeJpeg2000Fitted);
    return Fitted(nullptr);
}

template <int Id> const ImageCodec* CodecOf() {
    static const ImageCodec codec{.decode = &Decode<Id>,
                                  .readHeader = &ReadHeader<Id>,
                                  .encode = CodecCanEncode(Id) ? &Encode<Id> : nullptr,
                                  .encodePages = Id == CodecFormat::Tiff ? &EncodeTiffPages : nullptr,
                                  .decodeFitted = FittedDecoder<Id>()};
    return &codec;
}

} // namespace

const ImageCodec* ExternalImageCodec(int formatId) {
    switch (formatId) {
    case CXIMAGE_FORMAT_GIF:
        return CodecOf<CodecFormat::Gif>();
    case CXIMAGE_FORMAT_TIF:
        return CodecOf<CodecFormat::Tiff>();
    case CXIMAGE_FORMAT_TGA:
        return CodecOf<CodecFormat::Tga>();
    case CXIMAGE_FORMAT_PCX:
        return CodecOf<CodecFormat::Pcx>();
    case CXIMAGE_FORMAT_WBMP:
        return CodecOf<CodecFormat::Wbmp>();
    case CXIMAGE_FORMAT_WMF:
        return CodecOf<CodecFormat::Wmf>();
    case CXIMAGE_FORMAT_JP2:
        return CodecOf<CodecFormat::Jp2>();
    case CXIMAGE_FORMAT_JPC:
        return CodecOf<CodecFormat::Jpc>();
    case CXIMAGE_FORMAT_PGX:
        return CodecOf<CodecFormat::Pgx>();
    case CXIMAGE_FORMAT_PNM:
        return CodecOf<CodecFormat::Pnm>();
    case CXIMAGE_FORMAT_RAS:
        return CodecOf<CodecFormat::Ras>();
    case CXIMAGE_FORMAT_JBG:
        return CodecOf<CodecFormat::Jbg>();
    case CXIMAGE_FORMAT_MNG:
        return CodecOf<CodecFormat::Mng>();
    case CXIMAGE_FORMAT_RAW:
        return CodecOf<CodecFormat::Raw>();
    case CXIMAGE_FORMAT_PSD:
        return CodecOf<CodecFormat::Psd>();
    default:
        return nullptr;
    }
}
