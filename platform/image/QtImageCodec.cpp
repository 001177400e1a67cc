#include "platform/image/QtImageCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <mutex>

#include "platform/codecs/Codec.h"
#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemory.h"

namespace {

const char* QtFormatName(int formatId) {
    switch (formatId) {
    case CXIMAGE_FORMAT_BMP:
        return "bmp";
    case CXIMAGE_FORMAT_GIF:
        return "gif";
    case CXIMAGE_FORMAT_PNG:
        return "png";
    case CXIMAGE_FORMAT_ICO:
        return "ico";
    case CXIMAGE_FORMAT_TIF:
        return "tiff";
    case CXIMAGE_FORMAT_TGA:
        return "tga";
    case CXIMAGE_FORMAT_WBMP:
        return "wbmp";
    case CXIMAGE_FORMAT_PNM:
        return "ppm";
    case CXIMAGE_FORMAT_MNG:
        return "mng";
    case CXIMAGE_FORMAT_WEBP:
        return "webp";
    default:
        return nullptr;
    }
}

bool QtWrites(int formatId) {
    return formatId == CXIMAGE_FORMAT_BMP || formatId == CXIMAGE_FORMAT_PNG ||
           formatId == CXIMAGE_FORMAT_ICO || formatId == CXIMAGE_FORMAT_TIF ||
           formatId == CXIMAGE_FORMAT_WBMP || formatId == CXIMAGE_FORMAT_PNM;
}

// Qt's own allocation limit (256 MB by default) would refuse large 32-bit pictures below our
// pixel cap: Qt's readers get the memory a decode may take. Our cap is checked from the header
// before Qt allocates.
void RaiseQtAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] { SetDecodeMemoryLimit(DecodeMemoryLimit()); });
}

// Bits per pixel of the file as Qt describes its pixels.
int BppOfQImage(const QImage& image) {
    if (image.colorCount() > 0 && image.depth() <= 8)
        return image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return 8;
    return 24;
}

bool CheckSize(const QSize& size, QString& error) {
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels) {
        error =
            QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(size.width()).arg(size.height());
        return false;
    }
    return true;
}

// Qt's BMP reader shows a file cut short as a picture with a grey end; refuse it instead when the
// header says how many bytes the uncompressed rows take.
bool BmpIsTruncated(const QByteArray& data) {
    if (data.size() < 34)
        return false; // Qt refuses it itself
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    auto u32 = [d](int at) {
        return quint32(d[at]) | quint32(d[at + 1]) << 8 | quint32(d[at + 2]) << 16 | quint32(d[at + 3]) << 24;
    };
    const quint32 offset = u32(10), headerSize = u32(14);
    if (headerSize < 40)
        return false; // the old OS/2 header
    const qint64 width = qint32(u32(18)), height = qAbs(qint64(qint32(u32(22))));
    const int bits = d[28] | d[29] << 8;
    const quint32 compression = u32(30);
    if ((compression != 0 && compression != 3) || width <= 0 || bits <= 0 || bits > 32)
        return false; // run-length data has no fixed size; Qt refuses nonsense headers itself
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 available = data.size() - qint64(offset);
    return available < 0 || height > available / stride;
}

template <int Id>
bool QtDecode(const QByteArray& data, int frame, QImage& image, ImageCodecInfo& info, QString& error) {
    RaiseQtAllocationLimit();
    if (Id == CXIMAGE_FORMAT_BMP && BmpIsTruncated(data)) {
        error = QStringLiteral("The file is truncated.");
        return false;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Qt's MNG reader tells no size before it has allocated the canvas its header asks for.
    if (Id == CXIMAGE_FORMAT_MNG && !CheckMngCanvas(data, &error))
        return false;
    QImageReader reader(&buffer, QtFormatName(Id));
    reader.setAutoTransform(false);
    // Qt's TIFF reader counts its pages wrongly once size() has been asked: count first.
    info.numFrames = qMax(1, reader.imageCount());
    if (frame > 0 && !reader.jumpToImage(frame)) {
        // Readers without random access (GIF, MNG) step through the frames.
        for (int i = 0; i < frame; ++i) {
            if (!reader.read(&image)) {
                error = QStringLiteral("The file has no frame %1.").arg(frame);
                return false;
            }
        }
    }
    if (!CheckSize(reader.size(), error))
        return false;
    if (!reader.read(&image) || image.isNull()) {
        error = reader.errorString();
        return false;
    }
    info.bpp = BppOfQImage(image);
    info.frameDelayMs = reader.nextImageDelay();
    if (image.dotsPerMeterX() > 0)
        info.xDpi = qRound(image.dotsPerMeterX() * 0.0254);
    if (image.dotsPerMeterY() > 0)
        info.yDpi = qRound(image.dotsPerMeterY() * 0.0254);
    return true;
}

template <int Id>
bool QtDecodeFrames(const QByteArray& data, QList<QImage>& frames, QList<ImageCodecInfo>& infos,
                    QString& error) {
    RaiseQtAllocationLimit();
    // Qt's MNG reader tells no size before it has allocated the canvas its header asks for.
    if (Id == CXIMAGE_FORMAT_MNG && !CheckMngCanvas(data, &error))
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QtFormatName(Id));
    reader.setAutoTransform(false);
    const int count = qMax(1, reader.imageCount());
    qint64 pixels = 0;
    for (int i = 0; i < count; ++i) {
        // Each frame's size from its header, before the reader allocates it (an animation's
        // canvas can be far larger than its frames).
        const QSize size = reader.size();
        if (!CheckSize(size, error) ||
            !FitsDecodeMemory(
                data.size() + (pixels + qint64(qMax(0, size.width())) * qMax(0, size.height())) * 4, &error))
            break;
        QImage image;
        if (!reader.read(&image) || image.isNull())
            break;
        pixels += qint64(image.width()) * image.height();
        if (pixels > kMaxImagePixels) {
            error = QStringLiteral("The animation is too large.");
            break;
        }
        ImageCodecInfo info;
        info.bpp = BppOfQImage(image);
        info.numFrames = count;
        info.frameDelayMs = reader.nextImageDelay();
        frames.append(image);
        infos.append(info);
    }
    if (frames.isEmpty() && error.isEmpty())
        error = reader.errorString();
    return !frames.isEmpty();
}

bool ReadHeaderWith(QImageReader& reader, QSize& size, ImageCodecInfo& info, QString& error) {
    reader.setAutoTransform(false);
    info.numFrames = qMax(1, reader.imageCount()); // before size(), see QtDecode
    size = reader.size();
    if (!size.isValid()) {
        error = reader.errorString();
        return false;
    }
    return true;
}

template <int Id> bool QtReadHeader(QIODevice& in, QSize& size, ImageCodecInfo& info, QString& error) {
    QImageReader reader(&in, QtFormatName(Id));
    return ReadHeaderWith(reader, size, info, error);
}

template <int Id>
bool QtEncode(const QImage& image, const ImageCodecInfo& info, quint32 codecOption, QByteArray& out,
              QString& error) {
    QImage pixels = image;
    QByteArray format = QtFormatName(Id);
    if (Id == CXIMAGE_FORMAT_PNM)
        format = info.bpp == 1 ? "pbm" : image.allGray() ? "pgm" : "ppm";
    if (Id == CXIMAGE_FORMAT_TIF && info.bpp == 1)
        pixels = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (info.xDpi > 0)
        pixels.setDotsPerMeterX(qRound(info.xDpi / 0.0254));
    if (info.yDpi > 0)
        pixels.setDotsPerMeterY(qRound(info.yDpi / 0.0254));
    // Qt's writer knows no interlacing.
    if (Id == CXIMAGE_FORMAT_PNG && codecOption == 1) {
        CodecOptions options;
        options.interlaced = true;
        options.dpiX = info.xDpi;
        options.dpiY = info.yDpi;
        return EncodePng(pixels, options, out, &error);
    }
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (Id == CXIMAGE_FORMAT_TIF && codecOption != 0)
        writer.setCompression(codecOption == 1 ? 0 : 1); // Qt knows only none and LZW
    if (!writer.write(pixels)) {
        error = writer.errorString();
        return false;
    }
    return true;
}

template <int Id> const ImageCodec* MakeCodec() {
    constexpr bool animated =
        Id == CXIMAGE_FORMAT_GIF || Id == CXIMAGE_FORMAT_MNG || Id == CXIMAGE_FORMAT_WEBP;
    static const ImageCodec codec{&QtDecode<Id>, &QtReadHeader<Id>, QtWrites(Id) ? &QtEncode<Id> : nullptr,
                                  nullptr, animated ? &QtDecodeFrames<Id> : nullptr};
    return &codec;
}

} // namespace

const ImageCodec* QtImageCodec(int formatId) {
    switch (formatId) {
    case CXIMAGE_FORMAT_BMP:
        return MakeCodec<CXIMAGE_FORMAT_BMP>();
    case CXIMAGE_FORMAT_GIF:
        return MakeCodec<CXIMAGE_FORMAT_GIF>();
    case CXIMAGE_FORMAT_PNG:
        return MakeCodec<CXIMAGE_FORMAT_PNG>();
    case CXIMAGE_FORMAT_ICO:
        return MakeCodec<CXIMAGE_FORMAT_ICO>();
    case CXIMAGE_FORMAT_TIF:
        return MakeCodec<CXIMAGE_FORMAT_TIF>();
    case CXIMAGE_FORMAT_TGA:
        return MakeCodec<CXIMAGE_FORMAT_TGA>();
    case CXIMAGE_FORMAT_WBMP:
        return MakeCodec<CXIMAGE_FORMAT_WBMP>();
    case CXIMAGE_FORMAT_PNM:
        return MakeCodec<CXIMAGE_FORMAT_PNM>();
    case CXIMAGE_FORMAT_MNG:
        return MakeCodec<CXIMAGE_FORMAT_MNG>();
    case CXIMAGE_FORMAT_WEBP:
        return MakeCodec<CXIMAGE_FORMAT_WEBP>();
    default:
        return nullptr;
    }
}

int QtSniffFormat(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QString name = QString::fromLatin1(QImageReader::imageFormat(&buffer));
    if (name.isEmpty())
        return CXIMAGE_FORMAT_UNKNOWN;
    return name == QLatin1String("pbm") ? int(CXIMAGE_FORMAT_PNM) : CxImage::GetTypeIdFromName(name);
}

bool QtReadAnyHeader(QIODevice& in, QSize& size, ImageCodecInfo& info, int& formatId, QString& error) {
    QImageReader reader(&in);
    if (!ReadHeaderWith(reader, size, info, error))
        return false;
    const QString name = QString::fromLatin1(reader.format());
    formatId = name == QLatin1String("pbm") ? int(CXIMAGE_FORMAT_PNM) : CxImage::GetTypeIdFromName(name);
    return true;
}
