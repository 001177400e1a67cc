// TGA, PCX, Sun RAS, WBMP, PNM and MNG (read and write) and WMF (read) through GraphicsMagick's C
// interface. Files go through memory blobs with the format named explicitly, never through file
// names, which GraphicsMagick would parse for format prefixes and frame ranges. GraphicsMagick
// needs one initialisation per process, done on first use; its resource limits keep one picture
// within our pixel cap. Its decoders run here only in the decoder program (MagickCodec.h).
//
// GraphicsMagick trusts the content over the format it is told: bytes that look like FIG, PostScript
// or SVG go to those coders, some of which run external programs. So the content is checked with
// GraphicsMagick's own detector first and must match the format asked for, running programs and
// fetching URLs is denied for the whole process, and the decoded picture must come from the
// expected coder.
#include <QHash>

#include <Magick++.h>
#include <magick/confirm_access.h>
#include <magick/magic.h>

#include <omp.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/MagickCodec.h"
#include "platform/image/DecodeMemory.h"

using codec::Fail;

namespace {

// Messages come back in each call's exception record; the global handlers would print them.
void Silent(const MagickLib::ExceptionType, const char*, const char*) {}

// Our pictures never need an external program or a URL; GraphicsMagick's temporary files are the
// only files it opens, since we hand it memory.
MagickPassFail ConfirmAccess(const MagickLib::ConfirmAccessMode mode, const char*,
                             MagickLib::ExceptionInfo*) {
    return mode == MagickLib::FileReadConfirmAccessMode || mode == MagickLib::FileWriteConfirmAccessMode
               ? MagickPass
               : MagickFail;
}

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        MagickLib::SetErrorHandler(Silent);
        MagickLib::SetWarningHandler(Silent);
        MagickLib::MagickSetConfirmAccessHandler(ConfirmAccess);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kCodecMaxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kCodecMaxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kCodecMaxPixels);
    });
}

// GraphicsMagick keeps scratch data per thread (its thread view data sets) in slots numbered by
// omp_get_thread_num(), filled for the threads of the teams it starts itself. Called from thread n
// of somebody else's team, its code outside its own parallel regions (the polygon fill under
// DrawImage, which every metafile reaches) takes slot n, which it never filled, and reads through
// a null pointer. So it runs on a thread in no team: the caller's when that is in none, else one
// of its own that the caller waits for. That thread starts no team either, as GraphicsMagick's
// regions inside the caller's team would not: the caller's team already has the processors.
template <typename Work> bool OutsideOpenMp(const Work& work) {
    if (omp_get_level() == 0)
        return work();
    bool result = false;
    std::thread([&] {
        omp_set_num_threads(1);
        result = work();
    }).join();
    return result;
}

const char* MagickName(int formatId) {
    switch (formatId) {
    case CodecFormat::Tga:
        return "TGA";
    case CodecFormat::Pcx:
        return "PCX";
    case CodecFormat::Ras:
        return "SUN";
    case CodecFormat::Wbmp:
        return "WBMP";
    case CodecFormat::Pnm:
        return "PNM";
    case CodecFormat::Mng:
        return "MNG";
    case CodecFormat::Wmf:
        return "WMF";
    default:
        return nullptr;
    }
}

// The coder names that may decode a file of the format id.
bool ExpectedCoder(int formatId, const QByteArray& coder) {
    switch (formatId) {
    case CodecFormat::Tga:
        return coder == "TGA";
    case CodecFormat::Pcx:
        return coder == "PCX" || coder == "DCX";
    case CodecFormat::Ras:
        return coder == "SUN" || coder == "RAS";
    case CodecFormat::Wbmp:
        return coder == "WBMP";
    case CodecFormat::Pnm:
        return coder == "PNM" || coder == "PBM" || coder == "PGM" || coder == "PPM" || coder == "PAM";
    case CodecFormat::Mng:
        return coder == "MNG" || coder == "JNG" || coder == "PNG";
    case CodecFormat::Wmf:
        return coder == "WMF";
    default:
        return false;
    }
}

struct Exception {
    MagickLib::ExceptionInfo info;
    Exception() { MagickLib::GetExceptionInfo(&info); }
    ~Exception() { MagickLib::DestroyExceptionInfo(&info); }
    bool failed() const { return info.severity >= MagickLib::ErrorException; }
    QString text() const {
        return QString::fromUtf8(info.reason ? info.reason : "unknown error") +
               (info.description ? QStringLiteral(" (%1)").arg(QString::fromUtf8(info.description))
                                 : QString());
    }
};

struct ImageInfoDeleter {
    void operator()(MagickLib::ImageInfo* i) const { MagickLib::DestroyImageInfo(i); }
};
struct ImageListDeleter {
    void operator()(MagickLib::Image* i) const { MagickLib::DestroyImageList(i); }
};
using ImageInfoPtr = std::unique_ptr<MagickLib::ImageInfo, ImageInfoDeleter>;
using ImagePtr = std::unique_ptr<MagickLib::Image, ImageListDeleter>;

ImageInfoPtr NewInfo(const char* magick) {
    ImageInfoPtr info(MagickLib::CloneImageInfo(nullptr));
    if (info) {
        std::strncpy(info->magick, magick, MaxTextExtent - 1);
    }
    return info;
}

QImage Export(const MagickLib::Image* frame, int* bpp, QString* error) {
    const bool alpha = frame->matte;
    QImage argb(int(frame->columns), int(frame->rows), QImage::Format_ARGB32);
    if (argb.isNull() || argb.bytesPerLine() != qsizetype(frame->columns) * 4) {
        Fail(error, QStringLiteral("Not enough memory for the picture."));
        return QImage();
    }
    Exception ex;
    // QImage's ARGB32 is B, G, R, A in memory on the little-endian machines we build for.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    if (!MagickLib::DispatchImage(frame, 0, 0, frame->columns, frame->rows, "BGRA", MagickLib::CharPixel,
                                  argb.bits(), &ex.info)) {
        Fail(error, QStringLiteral("The picture could not be read: %1").arg(ex.text()));
        return QImage();
    }
    if (!alpha)
        argb = argb.convertToFormat(QImage::Format_RGB32);

    const bool palette =
        frame->storage_class == MagickLib::PseudoClass && frame->colors > 0 && frame->colors <= 256;
    *bpp = palette ? (frame->colors <= 2 ? 1 : frame->colors <= 16 ? 4 : 8) : alpha ? 32 : 24;
    if (alpha || !palette) {
        Exception grey;
        if (!alpha && MagickLib::IsGrayImage(frame, &grey.info)) {
            *bpp = 8;
            return codec::ToGrey(argb).convertToFormat(QImage::Format_Indexed8, codec::GreyPalette());
        }
        return argb;
    }
    // Palette pictures keep their palette, and two-colour black and white ones their one bit.
    QList<QRgb> colours;
    QHash<QRgb, int> index;
    for (unsigned long i = 0; i < frame->colors; ++i) {
        const MagickLib::PixelPacket& c = frame->colormap[i];
        const QRgb rgb = qRgb(int(ScaleQuantumToChar(c.red)), int(ScaleQuantumToChar(c.green)),
                              int(ScaleQuantumToChar(c.blue)));
        colours.append(rgb);
        if (!index.contains(rgb))
            index.insert(rgb, int(i));
    }
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return argb;
    indexed.setColorTable(colours);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const auto it = index.constFind(in[x] | 0xff000000u);
            if (it == index.cend())
                return argb;
            out[x] = uchar(*it);
        }
    }
    const bool blackWhite =
        colours.size() == 2 && ((colours[0] == qRgb(255, 255, 255) && colours[1] == qRgb(0, 0, 0)) ||
                                (colours[1] == qRgb(255, 255, 255) && colours[0] == qRgb(0, 0, 0)));
    return blackWhite ? codec::ToBlackOnWhite(indexed) : indexed;
}

} // namespace

namespace codec {

// GraphicsMagick falls back to writing PNG when it lacks the format asked for; this is the check
// that it wrote what it was asked to. The formats with a signature must start with it.
bool MagickWroteFormat(int formatId, const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.startsWith("\x89PNG"))
        return false;
    switch (formatId) {
    case CodecFormat::Ras:
        return bytes.startsWith("\x59\xa6\x6a\x95");
    case CodecFormat::Pcx:
        return bytes[0] == '\x0a';
    case CodecFormat::Pnm:
        return bytes.size() > 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7';
    case CodecFormat::Mng:
        return bytes.startsWith("\x8aMNG\r\n\x1a\n");
    case CodecFormat::Wbmp:
        return bytes[0] == '\0';
    case CodecFormat::Tga:
        return bytes.size() >= 18; // no signature: the header alone is 18 bytes
    default:
        return false;
    }
}

} // namespace codec

bool CheckMngCanvas(const QByteArray& data, QString* error) {
    if (data.size() < 24 || !data.startsWith("\x8aMNG\r\n\x1a\n") || data.mid(12, 4) != "MHDR")
        return true;
    codec::ByteReader header(data.constData() + 16, 8);
    const qint64 width = header.U32BE(), height = header.U32BE();
    // A side of 0 leaves the canvas to the frames, which the readers check one by one.
    if (width == 0 || height == 0)
        return true;
    return codec::CheckSize(width, height, error) &&
           FitsDecodeMemory(data.size() + width * height * 4, error);
}

namespace {

// A decode that stops after the header when `headerSize` is given.
bool DecodeMagickUpTo(int formatId, const QByteArray& data, int frame, CodecPicture& out, QSize* headerSize,
                      QString* error) {
    out = CodecPicture();
    const char* magick = MagickName(formatId);
    if (!magick)
        return Fail(error, QStringLiteral("Format %1 is not read here.").arg(formatId));
    if (data.isEmpty())
        return Fail(error, QStringLiteral("The file is empty."));
    if (frame < 0)
        return Fail(error, QStringLiteral("There is no frame %1.").arg(frame));
    if (formatId == CodecFormat::Mng && !CheckMngCanvas(data, error))
        return false;
    InitialiseOnce();
    ImageInfoPtr info = NewInfo(magick);
    if (!info)
        return Fail(error, QStringLiteral("Not enough memory to read the picture."));
    {
        char detected[MaxTextExtent] = {};
        Exception ex;
        const size_t headerLength = size_t(qMin<qsizetype>(data.size(), 2 * MaxTextExtent));
        if (MagickLib::GetMagickFileFormat(reinterpret_cast<const unsigned char*>(data.constData()),
                                           headerLength, detected, sizeof detected, &ex.info) == MagickPass &&
            detected[0] && !ExpectedCoder(formatId, QByteArray(detected)))
            return Fail(error, QStringLiteral("The file is not a %1 picture (its content is %2).")
                                   .arg(QString::fromLatin1(magick), QString::fromLatin1(detected)));
    }

    // The size first, from the header alone.
    {
        Exception ex;
        ImageInfoPtr pingInfo(MagickLib::CloneImageInfo(info.get()));
        pingInfo->ping = 1;
        pingInfo->subimage = 0;
        pingInfo->subrange = 1;
        ImagePtr header(
            MagickLib::BlobToImage(pingInfo.get(), data.constData(), size_t(data.size()), &ex.info));
        if (!header || ex.failed())
            return Fail(
                error,
                QStringLiteral("The %1 file is damaged: %2").arg(QString::fromLatin1(magick), ex.text()));
        if (!codec::CheckSize(qint64(header->columns), qint64(header->rows), error))
            return false;
        if (!ExpectedCoder(formatId, QByteArray(header->magick)))
            return Fail(error,
                        QStringLiteral("The file is not a %1 picture.").arg(QString::fromLatin1(magick)));
        if (headerSize) {
            *headerSize = QSize(int(header->columns), int(header->rows));
            return true;
        }
    }
    // Only MNG holds frames worth counting; the rest are read one frame at a time.
    const bool animated = formatId == CodecFormat::Mng;
    if (!animated) {
        info->subimage = 0;
        info->subrange = 1;
    }
    Exception ex;
    ImagePtr images(MagickLib::BlobToImage(info.get(), data.constData(), size_t(data.size()), &ex.info));
    if (!images || ex.failed())
        return Fail(error,
                    QStringLiteral("The %1 file is damaged: %2").arg(QString::fromLatin1(magick), ex.text()));
    if (!ExpectedCoder(formatId, QByteArray(images->magick)))
        return Fail(error, QStringLiteral("The file is not a %1 picture.").arg(QString::fromLatin1(magick)));
    out.frameCount = animated ? int(MagickLib::GetImageListLength(images.get())) : 1;
    if (frame >= out.frameCount)
        return Fail(error, QStringLiteral("The file has no frame %1.").arg(frame));
    const MagickLib::Image* wanted = MagickLib::GetImageFromList(images.get(), frame);
    if (!wanted || !codec::CheckSize(qint64(wanted->columns), qint64(wanted->rows), error))
        return Fail(error, QStringLiteral("The file has no frame %1.").arg(frame));
    out.image = Export(wanted, &out.bpp, error);
    if (out.image.isNull())
        return false;
    out.frameDelayMs = int(qMin<unsigned long>(wanted->delay, 1000000)) * 10; // hundredths of a second
    const double scale = wanted->units == MagickLib::PixelsPerCentimeterResolution ? 2.54 : 1.0;
    if (wanted->units != MagickLib::UndefinedResolution) {
        out.dpiX = qRound(wanted->x_resolution * scale);
        out.dpiY = qRound(wanted->y_resolution * scale);
    }
    return true;
}

} // namespace

bool DecodeMagickInProcess(int formatId, const QByteArray& data, int frame, CodecPicture& out,
                           QString* error) {
    return OutsideOpenMp([&] { return DecodeMagickUpTo(formatId, data, frame, out, nullptr, error); });
}

bool ReadMagickHeaderInProcess(int formatId, const QByteArray& data, QSize& size, QString* error) {
    CodecPicture unused;
    return OutsideOpenMp([&] { return DecodeMagickUpTo(formatId, data, 0, unused, &size, error); });
}

namespace {

bool EncodeMagickHere(int formatId, const QImage& image, QByteArray& out, QString* error) {
    const char* magick = formatId == CodecFormat::Wmf ? nullptr : MagickName(formatId);
    if (!magick)
        return Fail(error, QStringLiteral("Format %1 is not written here.").arg(formatId));
    if (image.isNull())
        return Fail(error, QStringLiteral("There is no picture to save."));
    InitialiseOnce();

    // Wireless bitmaps are bilevel: reduce a copy ourselves, so the result does not depend on how
    // GraphicsMagick thresholds.
    const bool bilevel = formatId == CodecFormat::Wbmp || image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    const QImage source = formatId == CodecFormat::Wbmp ? codec::ToBlackOnWhite(image) : image;
    const bool grey = !bilevel && (image.format() == QImage::Format_Grayscale8 ||
                                   (image.format() == QImage::Format_Indexed8 && image.isGrayscale()));
    const bool palette = !bilevel && !grey && image.format() == QImage::Format_Indexed8;
    const bool alpha =
        source.hasAlphaChannel() && formatId != CodecFormat::Wbmp && formatId != CodecFormat::Pnm;
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull() || argb.bytesPerLine() != qsizetype(argb.width()) * 4)
        return Fail(error, QStringLiteral("Not enough memory to save the picture."));

    Exception ex;
    ImagePtr frame(MagickLib::ConstituteImage(ulong(argb.width()), ulong(argb.height()), "BGRA",
                                              MagickLib::CharPixel, argb.constBits(), &ex.info));
    if (!frame || ex.failed())
        return Fail(error, QStringLiteral("The picture could not be prepared: %1").arg(ex.text()));
    frame->matte = alpha ? 1 : 0;
    if (bilevel)
        MagickLib::SetImageType(frame.get(), MagickLib::BilevelType);
    else if (grey)
        MagickLib::SetImageType(frame.get(), MagickLib::GrayscaleType);
    else if (palette)
        MagickLib::SetImageType(frame.get(), MagickLib::PaletteType);
    ImageInfoPtr info = NewInfo(magick);
    if (!info)
        return Fail(error, QStringLiteral("Not enough memory to save the picture."));
    std::strncpy(frame->magick, magick, MaxTextExtent - 1);
    size_t length = 0;
    void* blob = MagickLib::ImageToBlob(info.get(), frame.get(), &length, &ex.info);
    if (!blob || ex.failed()) {
        MagickLib::MagickFree(blob);
        return Fail(error, QStringLiteral("The %1 picture could not be written: %2")
                               .arg(QString::fromLatin1(magick), ex.text()));
    }
    QByteArray bytes(static_cast<const char*>(blob), qsizetype(length));
    MagickLib::MagickFree(blob);
    if (!codec::MagickWroteFormat(formatId, bytes))
        return Fail(
            error,
            QStringLiteral("GraphicsMagick did not write a %1 file.").arg(QString::fromLatin1(magick)));
    out = bytes;
    return true;
}

} // namespace

bool EncodeMagick(int formatId, const QImage& image, QByteArray& out, QString* error) {
    return OutsideOpenMp([&] { return EncodeMagickHere(formatId, image, out, error); });
}
