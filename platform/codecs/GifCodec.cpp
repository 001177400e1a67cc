// GIF through giflib. Qt reads GIF but cannot write it, and it tells us neither the palette depth
// nor the transparent index; giflib does both. The decoder walks the records itself instead of
// slurping the file, so that it checks every frame's size before giflib allocates anything and
// decodes only the frames up to the one asked for; the frame reader walks the same records one
// frame per call.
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
    std::vector<uint8_t> pixels; // rect.width() x rect.height() indices, when decoded
};

int StoredBpp(int bits) {
    return bits <= 1 ? 1 : bits <= 4 ? 4 : 8;
}

// The records of a GIF, one frame at a time, each with what the graphic control block before it
// said. Frames not wanted are only counted: their compressed data is skipped undecoded.
class FrameWalker {
public:
    enum Step { kFrame, kEnd, kFailed };

    explicit FrameWalker(const QByteArray& data) : m_cursor{&data} {}

    // Reads the header and the screen; false with the reason when the data is no GIF.
    bool Open(QString* error) {
        int code = 0;
        m_gif.reset(DGifOpen(&m_cursor, ReadBytes, &code));
        if (!m_gif)
            return Fail(error,
                        code == D_GIF_ERR_NOT_GIF_FILE ? QStringLiteral("Not a GIF file.") : GifError(code));
        m_screen = QRect(0, 0, m_gif->SWidth, m_gif->SHeight);
        m_globalPalette = Palette(m_gif->SColorMap);
        m_globalBits = m_gif->SColorMap ? m_gif->SColorMap->BitsPerPixel : 8;
        return true;
    }

    Step Next(Frame& f, bool decode, QString* error) {
        GifRecordType record;
        do {
            if (DGifGetRecordType(m_gif.get(), &record) == GIF_ERROR)
                return Failed(error);
            if (record == EXTENSION_RECORD_TYPE) {
                if (!ReadExtension())
                    return Failed(error);
            } else if (record == IMAGE_DESC_RECORD_TYPE) {
                return ReadImage(f, decode, error) ? kFrame : kFailed;
            }
        } while (record != TERMINATE_RECORD_TYPE);
        return kEnd;
    }

    // The screen, grown to the first frame when that is larger.
    const QRect& Screen() const { return m_screen; }
    bool HasGlobalPalette() const { return m_gif->SColorMap != nullptr; }
    int Background() const { return m_gif->SBackGroundColor; }

private:
    Step Failed(QString* error) const {
        Fail(error, GifError(m_gif->Error));
        return kFailed;
    }

    bool ReadExtension() {
        int extCode = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(m_gif.get(), &extCode, &ext) == GIF_ERROR)
            return false;
        if (extCode == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
            m_pendingDisposal = (ext[1] >> 2) & 7;
            m_pendingTransparent = (ext[1] & 1) ? ext[4] : -1;
            m_pendingDelay = (ext[2] | ext[3] << 8) * 10; // hundredths of a second
        }
        while (ext) {
            if (DGifGetExtensionNext(m_gif.get(), &ext) == GIF_ERROR)
                return false;
        }
        return true;
    }

    bool ReadImage(Frame& f, bool decode, QString* error) {
        if (DGifGetImageDesc(m_gif.get()) == GIF_ERROR)
            return Fail(error, GifError(m_gif->Error));
        const GifImageDesc& desc = m_gif->Image;
        const bool first = m_index++ == 0;
        f = Frame();
        f.rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
        f.palette = desc.ColorMap ? Palette(desc.ColorMap) : m_globalPalette;
        f.bits = desc.ColorMap ? desc.ColorMap->BitsPerPixel : m_globalBits;
        f.transparent = m_pendingTransparent;
        f.disposal = m_pendingDisposal;
        f.delayMs = m_pendingDelay;
        m_pendingTransparent = -1;
        m_pendingDisposal = 0;
        m_pendingDelay = 0;
        if (!decode)
            return SkipData(error);
        if (!codec::CheckSize(desc.Width, desc.Height, error))
            return false;
        if (f.palette.isEmpty())
            return Fail(error, QStringLiteral("The GIF file has no colour table."));
        if (first) {
            // A screen smaller than the first frame is taken to be wrong; grow it.
            m_screen = m_screen.united(QRect(0, 0, f.rect.right() + 1, f.rect.bottom() + 1));
            if (!codec::CheckSize(m_screen.width(), m_screen.height(), error))
                return false;
        }
        f.pixels.resize(size_t(desc.Width) * size_t(desc.Height));
        for (int y : RowOrder(desc.Height, desc.Interlace)) {
            if (DGifGetLine(m_gif.get(), f.pixels.data() + size_t(y) * size_t(desc.Width), desc.Width) ==
                GIF_ERROR)
                return Fail(error, GifError(m_gif->Error));
        }
        return true;
    }

    bool SkipData(QString* error) {
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(m_gif.get(), &codeSize, &block) == GIF_ERROR)
            return Fail(error, GifError(m_gif->Error));
        while (block) {
            if (DGifGetCodeNext(m_gif.get(), &block) == GIF_ERROR)
                return Fail(error, GifError(m_gif->Error));
        }
        return true;
    }

    ReadCursor m_cursor;
    std::unique_ptr<GifFileType, CloseDecoder> m_gif;
    QRect m_screen;
    QList<QRgb> m_globalPalette;
    int m_globalBits = 8;
    int m_index = 0;
    int m_pendingTransparent = -1;
    int m_pendingDisposal = 0;
    int m_pendingDelay = 0;
};

constexpr int kDisposeToBackground = 2;
constexpr int kDisposeToPrevious = 3;
// What the frames leave where they leave nothing.
constexpr QRgb kTransparent = 0x00ffffffu;

// The screen as an animation's frames leave it, built up the way Qt's reader builds the frames of
// its all-frames decode, so that reading frame by frame shows the same pictures:
// - the screen has an alpha channel only when the first frame has a transparent colour (else
//   what is transparent shows as white);
// - a first frame that leaves part of the screen uncovered gets its transparent colour around it,
//   else the background colour where the file has a global palette;
// - each frame is painted over what the one before left after its disposal: disposed to the
//   background, its area goes transparent when it had a transparent colour, else to the
//   background colour of its palette (where there is no global palette, to the colour of the
//   corner pixel); disposed to the previous picture, what was under it comes back.
class Canvas {
public:
    bool Paint(const Frame& f, const FrameWalker& walker, QString* error) {
        if (m_image.isNull()) {
            if (!Create(f, walker, error))
                return false;
        } else {
            DisposePrevious();
        }
        m_rect = f.rect & m_image.rect();
        m_disposal = f.disposal;
        m_saved = m_disposal == kDisposeToPrevious ? m_image.copy(m_rect) : QImage();
        m_disposeColour = DisposeColour(f, walker);
        for (int y = m_rect.top(); y <= m_rect.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            const uint8_t* src = f.pixels.data() + size_t(y - f.rect.top()) * size_t(f.rect.width());
            for (int x = m_rect.left(); x <= m_rect.right(); ++x) {
                const int index = src[x - f.rect.left()];
                if (index != f.transparent && index < f.palette.size())
                    line[x] = f.palette[index];
            }
        }
        return true;
    }

    const QImage& Image() const { return m_image; }

private:
    bool Create(const Frame& f, const FrameWalker& walker, QString* error) {
        m_image =
            QImage(walker.Screen().size(), f.transparent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (m_image.isNull())
            return Fail(error, QStringLiteral("Not enough memory for the GIF picture."));
        QRgb around = 0;
        if (f.transparent >= 0)
            around = Colour(f, f.transparent);
        else if (walker.HasGlobalPalette())
            around = Colour(f, walker.Background());
        m_image.fill((f.rect & m_image.rect()) == m_image.rect() ? 0u : around);
        return true;
    }

    static QRgb Colour(const Frame& f, int index) {
        if (index >= f.palette.size())
            return kTransparent;
        return index == f.transparent ? f.palette[index] & kTransparent : f.palette[index];
    }

    // Without a global palette the colour is the corner's when the frame goes: kCorner.
    static constexpr qint64 kCorner = -1;
    static qint64 DisposeColour(const Frame& f, const FrameWalker& walker) {
        if (f.transparent >= 0)
            return kTransparent;
        return walker.HasGlobalPalette() ? qint64(Colour(f, walker.Background())) : kCorner;
    }

    void DisposePrevious() {
        if (m_disposal == kDisposeToBackground) {
            const QRgb colour = m_disposeColour == kCorner ? m_image.pixel(0, 0) : QRgb(m_disposeColour);
            for (int y = m_rect.top(); y <= m_rect.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(m_image.scanLine(y)) + m_rect.left(), m_rect.width(),
                            colour);
        } else if (m_disposal == kDisposeToPrevious && !m_saved.isNull()) {
            for (int y = 0; y < m_saved.height(); ++y)
                std::memcpy(reinterpret_cast<QRgb*>(m_image.scanLine(m_rect.top() + y)) + m_rect.left(),
                            m_saved.constScanLine(y), size_t(m_saved.width()) * sizeof(QRgb));
        }
    }

    QImage m_image;
    QRect m_rect;
    int m_disposal = 0;
    qint64 m_disposeColour = 0;
    QImage m_saved;
};

// The delay an animation shows a frame for: below two hundredths of a second the frame stays up
// for a tenth, as browsers and Qt's reader show it.
int ShownDelayMs(int delayMs) {
    return delayMs < 20 ? 100 : delayMs;
}

} // namespace

bool DecodeGif(const QByteArray& data, int frame, CodecPicture& out, QString* error) {
    out = CodecPicture();
    if (frame < 0)
        return Fail(error, QStringLiteral("There is no frame %1.").arg(frame));
    FrameWalker walker(data);
    if (!walker.Open(error))
        return false;
    // Frame 0 keeps its palette; a later one is the animation built up to it.
    Frame wanted;
    Canvas canvas;
    int frames = 0;
    for (;;) {
        Frame f;
        const bool decode = frames <= frame;
        const FrameWalker::Step step = walker.Next(f, decode, error);
        if (step == FrameWalker::kFailed)
            return false;
        if (step == FrameWalker::kEnd)
            break;
        ++frames;
        if (decode && frame > 0 && !canvas.Paint(f, walker, error))
            return false;
        if (decode)
            wanted = std::move(f);
    }
    if (frame >= frames)
        return Fail(error, frames == 0 ? QStringLiteral("The GIF file holds no picture.")
                                       : QStringLiteral("The GIF file has no frame %1.").arg(frame));
    out.frameCount = frames;
    out.bpp = StoredBpp(wanted.bits);
    out.frameDelayMs = wanted.delayMs;
    if (frame > 0) {
        out.image = canvas.Image();
        return true;
    }
    // The screen around a smaller first frame shows through.
    const QRect screen = walker.Screen();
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

bool ReadGifHeader(const QByteArray& data, QSize& size, QString* error) {
    FrameWalker walker(data);
    if (!walker.Open(error))
        return false;
    size = walker.Screen().size();
    return codec::CheckSize(size.width(), size.height(), error);
}

// --- Frame by frame ---------------------------------------------------------------------------

struct GifFrameReader::State {
    explicit State(const QByteArray& bytes) : data(bytes), walker(data) {}
    QByteArray data;
    FrameWalker walker;
    Canvas canvas;
    int frames = 0;
    int next = 0;
    QString damage; // once the file could not be read on, the reason; giflib's state is lost then
};

GifFrameReader::GifFrameReader() = default;
GifFrameReader::~GifFrameReader() = default;

// The frames are counted first, their data skipped undecoded, as the decode of one frame counts
// them: the frames read say how many there are, as the all-frames decode's do.
bool GifFrameReader::Open(const QByteArray& data, QString* error) {
    m_state.reset();
    FrameWalker counter(data);
    if (!counter.Open(error))
        return false;
    int frames = 0;
    for (Frame f;; ++frames) {
        const FrameWalker::Step step = counter.Next(f, false, error);
        if (step == FrameWalker::kFailed)
            return false;
        if (step == FrameWalker::kEnd)
            break;
    }
    if (frames == 0)
        return Fail(error, QStringLiteral("The GIF file holds no picture."));
    return Start(data, frames, error);
}

bool GifFrameReader::Rewind(QString* error) {
    if (!m_state)
        return Fail(error, QStringLiteral("No GIF file is open."));
    const QByteArray data = m_state->data;
    return Start(data, m_state->frames, error);
}

bool GifFrameReader::Start(const QByteArray& data, int frames, QString* error) {
    auto state = std::make_unique<State>(data);
    if (!state->walker.Open(error))
        return false;
    state->frames = frames;
    m_state = std::move(state);
    return true;
}

GifFrameReader::Result GifFrameReader::ReadNext(CodecPicture& out, QString* error) {
    out = CodecPicture();
    if (!m_state) {
        Fail(error, QStringLiteral("No GIF file is open."));
        return kDamaged;
    }
    if (!m_state->damage.isEmpty()) {
        Fail(error, m_state->damage);
        return kDamaged;
    }
    Frame f;
    const FrameWalker::Step step = m_state->walker.Next(f, true, &m_state->damage);
    if (step == FrameWalker::kEnd)
        return kEnd;
    if (step == FrameWalker::kFailed || !m_state->canvas.Paint(f, m_state->walker, &m_state->damage)) {
        if (m_state->damage.isEmpty())
            m_state->damage = QStringLiteral("The GIF file is damaged.");
        Fail(error, m_state->damage);
        return kDamaged;
    }
    out.image = m_state->canvas.Image();
    out.bpp = StoredBpp(f.bits);
    out.frameCount = m_state->frames;
    out.frameDelayMs = ShownDelayMs(f.delayMs);
    ++m_state->next;
    return kFrame;
}

int GifFrameReader::NextIndex() const {
    return m_state ? m_state->next : 0;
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
