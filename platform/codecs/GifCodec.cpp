// GIF through giflib. Qt reads GIF but cannot write it, and it tells us neither the palette depth
// nor the transparent index; giflib does both. The decoder walks the records itself instead of
// slurping the file, so that it checks every frame's size before giflib allocates anything and
// decodes only the frames up to the one asked for.
#include <QList>

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

using codec::Fail;

namespace {

struct ReadCursor {
    const QByteArray* data;
    qsizetype pos = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* buffer, int length) {
    auto* cursor = static_cast<ReadCursor*>(gif->UserData);
    const int n = int(qMin<qsizetype>(length, cursor->data->size() - cursor->pos));
    std::memcpy(buffer, cursor->data->constData() + cursor->pos, size_t(n));
    cursor->pos += n;
    return n;
}

int WriteBytes(GifFileType* gif, const GifByteType* buffer, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), length);
    return length;
}

struct CloseDecoder {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

QString GifError(int code) {
    const char* text = GifErrorString(code);
    return QStringLiteral("The GIF file is damaged (%1).")
        .arg(text ? QString::fromLatin1(text) : QString::number(code));
}

// The rows of an interlaced frame arrive in four passes.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    const int start[] = {0, 4, 2, 1};
    const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            order.push_back(y);
    return order;
}

QList<QRgb> Palette(const ColorMapObject* map) {
    QList<QRgb> colours;
    if (!map)
        return colours;
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        colours.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return colours;
}

struct Frame {
    QRect rect;
    QList<QRgb> palette;
    int bits = 8;
    int transparent = -1;
    int disposal = 0;
    int delayMs = 0;
    std::vector<uint8_t> pixels; // rect.width() x rect.height() indices
};

int StoredBpp(int bits) {
    return bits <= 1 ? 1 : bits <= 4 ? 4 : 8;
}

// Paints a frame onto a true-colour canvas, the way the frames of an animation build up.
void Paint(QImage& canvas, const Frame& f) {
    const QRect clip = f.rect & canvas.rect();
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const uint8_t* src = f.pixels.data() + size_t(y - f.rect.top()) * size_t(f.rect.width());
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const int index = src[x - f.rect.left()];
            if (index != f.transparent && index < f.palette.size())
                line[x] = f.palette[index];
        }
    }
}

// The decoder over the cursor, or null with the reason in error.
std::unique_ptr<GifFileType, CloseDecoder> OpenDecoder(ReadCursor& cursor, QString* error) {
    int code = 0;
    std::unique_ptr<GifFileType, CloseDecoder> gif(DGifOpen(&cursor, ReadBytes, &code));
    if (!gif)
        Fail(error, code == D_GIF_ERR_NOT_GIF_FILE ? QStringLiteral("Not a GIF file.") : GifError(code));
    return gif;
}

} // namespace

bool DecodeGif(const QByteArray& data, int frame, CodecPicture& out, QString* error) {
    out = CodecPicture();
    if (frame < 0)
        return Fail(error, QStringLiteral("There is no frame %1.").arg(frame));
    ReadCursor cursor{&data};
    const std::unique_ptr<GifFileType, CloseDecoder> gif = OpenDecoder(cursor, error);
    if (!gif)
        return false;
    const QList<QRgb> globalPalette = Palette(gif->SColorMap);
    const int globalBits = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 8;

    QImage canvas;
    QRect screen(0, 0, gif->SWidth, gif->SHeight);
    Frame current;
    Frame wanted;
    int frames = 0;
    int pendingTransparent = -1;
    int pendingDisposal = 0;
    int pendingDelay = 0;
    GifRecordType record;
    do {
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return Fail(error, GifError(gif->Error));
        if (record == EXTENSION_RECORD_TYPE) {
            int extCode = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &extCode, &ext) == GIF_ERROR)
                return Fail(error, GifError(gif->Error));
            if (extCode == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                pendingDisposal = (ext[1] >> 2) & 7;
                pendingTransparent = (ext[1] & 1) ? ext[4] : -1;
                pendingDelay = (ext[2] | ext[3] << 8) * 10; // hundredths of a second
            }
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    return Fail(error, GifError(gif->Error));
            }
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                return Fail(error, GifError(gif->Error));
            const GifImageDesc& desc = gif->Image;
            const int index = frames++;
            if (index > frame) {
                // Only counted: skip its compressed data without decoding it.
                int codeSize = 0;
                GifByteType* block = nullptr;
                if (DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR)
                    return Fail(error, GifError(gif->Error));
                while (block) {
                    if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                        return Fail(error, GifError(gif->Error));
                }
                pendingTransparent = -1;
                pendingDisposal = 0;
                pendingDelay = 0;
                continue;
            }
            if (!codec::CheckSize(desc.Width, desc.Height, error))
                return false;
            Frame f;
            f.rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
            f.palette = desc.ColorMap ? Palette(desc.ColorMap) : globalPalette;
            f.bits = desc.ColorMap ? desc.ColorMap->BitsPerPixel : globalBits;
            f.transparent = pendingTransparent;
            f.disposal = pendingDisposal;
            f.delayMs = pendingDelay;
            pendingDelay = 0;
            pendingTransparent = -1;
            pendingDisposal = 0;
            if (f.palette.isEmpty())
                return Fail(error, QStringLiteral("The GIF file has no colour table."));
            if (index == 0) {
                // A screen smaller than the first frame is taken to be wrong; grow it.
                screen = screen.united(QRect(0, 0, f.rect.right() + 1, f.rect.bottom() + 1));
                if (!codec::CheckSize(screen.width(), screen.height(), error))
                    return false;
            }
            f.pixels.resize(size_t(desc.Width) * size_t(desc.Height));
            for (int y : RowOrder(desc.Height, desc.Interlace)) {
                if (DGifGetLine(gif.get(), f.pixels.data() + size_t(y) * size_t(desc.Width), desc.Width) ==
                    GIF_ERROR)
                    return Fail(error, GifError(gif->Error));
            }
            if (index < frame) {
                // Build the animation up to the frame asked for, honouring each frame's disposal.
                if (canvas.isNull()) {
                    canvas = QImage(screen.size(), QImage::Format_ARGB32);
                    if (canvas.isNull())
                        return Fail(error, QStringLiteral("Not enough memory for the GIF picture."));
                    canvas.fill(Qt::transparent);
                }
                const QImage before = f.disposal == 3 ? canvas.copy() : QImage();
                Paint(canvas, f);
                if (f.disposal == 2) {
                    const QRect clip = f.rect & canvas.rect();
                    for (int y = clip.top(); y <= clip.bottom(); ++y)
                        std::fill_n(reinterpret_cast<QRgb*>(canvas.scanLine(y)) + clip.left(), clip.width(),
                                    0u);
                } else if (f.disposal == 3) {
                    canvas = before;
                }
            } else {
                wanted = std::move(f);
            }
        }
    } while (record != TERMINATE_RECORD_TYPE);

    if (frame >= frames)
        return Fail(error, frames == 0 ? QStringLiteral("The GIF file holds no picture.")
                                       : QStringLiteral("The GIF file has no frame %1.").arg(frame));
    out.frameCount = frames;
    out.bpp = StoredBpp(wanted.bits);
    out.frameDelayMs = wanted.delayMs;
    if (frame == 0) {
        // The first frame keeps its palette; the screen around a smaller frame shows through.
        QList<QRgb> palette = wanted.palette;
        int transparent = wanted.transparent < palette.size() ? wanted.transparent : -1;
        const bool covers = (wanted.rect & screen) == screen;
        if (!covers && transparent < 0 && palette.size() < 256) {
            transparent = int(palette.size());
            palette.append(0);
        }
        if (transparent >= 0)
            palette[transparent] &= 0x00ffffffu;
        QImage image(screen.size(), QImage::Format_Indexed8);
        if (image.isNull())
            return Fail(error, QStringLiteral("Not enough memory for the GIF picture."));
        image.setColorTable(palette);
        image.fill(uint(transparent >= 0 ? transparent : 0));
        const QRect clip = wanted.rect & screen;
        for (int y = clip.top(); y <= clip.bottom(); ++y) {
            const uint8_t* src =
                wanted.pixels.data() + size_t(y - wanted.rect.top()) * size_t(wanted.rect.width());
            uchar* line = image.scanLine(y);
            for (int x = clip.left(); x <= clip.right(); ++x) {
                const int index = src[x - wanted.rect.left()];
                // Indices past a short palette would read outside the colour table.
                line[x] = uchar(index < palette.size() ? index : 0);
            }
        }
        out.image = image;
        out.transparentIndex = transparent;
        return true;
    }
    Paint(canvas, wanted);
    out.image = canvas;
    return true;
}

bool ReadGifHeader(const QByteArray& data, QSize& size, QString* error) {
    ReadCursor cursor{&data};
    const std::unique_ptr<GifFileType, CloseDecoder> gif = OpenDecoder(cursor, error);
    if (!gif)
        return false;
    size = QSize(gif->SWidth, gif->SHeight);
    return codec::CheckSize(size.width(), size.height(), error);
}

bool EncodeGif(const QImage& image, const CodecOptions& options, QByteArray& out, QString* error) {
    if (image.isNull())
        return Fail(error, QStringLiteral("There is no picture to save."));
    if (image.width() > 65535 || image.height() > 65535)
        return Fail(error, QStringLiteral("GIF pictures cannot be larger than 65535 pixels a side."));
    QImage indexed;
    int transparent = -1;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        indexed = image.convertToFormat(QImage::Format_Indexed8);
        if (options.transparentIndex >= 0 && options.transparentIndex < indexed.colorCount())
            transparent = options.transparentIndex;
    } else {
        indexed = codec::ToPalette(image, &transparent);
    }
    if (indexed.isNull())
        return Fail(error, QStringLiteral("Not enough memory to save the GIF picture."));

    QList<QRgb> palette = indexed.colorTable();
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits);
    for (int i = 0; i < palette.size(); ++i)
        colours[size_t(i)] =
            GifColorType{uint8_t(qRed(palette[i])), uint8_t(qGreen(palette[i])), uint8_t(qBlue(palette[i]))};
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    if (!map)
        return Fail(error, QStringLiteral("Not enough memory to save the GIF picture."));

    out.clear();
    int code = 0;
    GifFileType* gif = EGifOpen(&out, WriteBytes, &code);
    if (!gif) {
        GifFreeMapObject(map);
        return Fail(error, GifError(code));
    }
    bool ok = true;
    EGifSetGifVersion(gif, transparent >= 0);
    ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) != GIF_ERROR;
    if (ok && transparent >= 0) {
        GraphicsControlBlock gcb{0, false, 0, transparent}; // no disposal, no delay
        GifByteType ext[4];
        const size_t length = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), ext) != GIF_ERROR;
    }
    if (ok)
        ok = EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), options.interlaced, nullptr) !=
             GIF_ERROR;
    // An interlaced frame is written in the same four passes as it is read.
    std::vector<GifPixelType> row(size_t(indexed.width()));
    for (int y : RowOrder(indexed.height(), options.interlaced)) {
        if (!ok)
            break;
        std::memcpy(row.data(), indexed.constScanLine(y), row.size());
        ok = EGifPutLine(gif, row.data(), indexed.width()) != GIF_ERROR;
    }
    const int failure = gif->Error;
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) == GIF_ERROR && ok) {
        ok = false;
        code = closeError;
    } else {
        code = failure;
    }
    GifFreeMapObject(map);
    if (!ok)
        return Fail(error, QStringLiteral("The GIF picture could not be written (%1).").arg(code));
    return true;
}
