#pragma once
// The codecs that Qt's own image plug-ins do not cover well: plain functions that decode the bytes
// of a file into a QImage plus a small record of what the file said about itself, and encode a
// QImage into the bytes of a file. They know nothing of the image object, which dispatches to them
// by format id (`CodecDecodeFile`, `CodecEncodeFile`).
//
// Threads: every function is re-entrant and may run on any thread at once; the only shared state
// is GraphicsMagick's one-time initialisation, which is done lazily under std::call_once, and the
// pool of decoder processes that GraphicsMagick's decoders run in (MagickDecoderPool.h).
//
// Hostile input: every decoder checks the picture's size against `kCodecMaxPixels` before it
// allocates pixels, never reads past the data it was given, and reports every failure as false with
// a reason in *error (error may be null). A decoder that fails leaves `out` valid, its content
// meaningless.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

// Pictures larger than this are refused before any pixel buffer is allocated: 256 megapixels is
// beyond any camera the program meets and keeps one decoded picture within 1 GiB.
inline constexpr qint64 kCodecMaxPixels = 256LL * 1024 * 1024;

// What a decoder hands back. The pixels are always in one of four QImage formats: Format_Mono for
// bilevel pictures, Format_Indexed8 for palette and grey pictures of 2 to 8 bits (grey ones get a
// grey palette), Format_RGB32 for opaque colour and Format_ARGB32 for colour with alpha. Deeper
// samples (16-bit grey or colour) are reduced to 8 bits per channel; `bpp` keeps what the file held.
struct CodecPicture {
    QImage image;
    int bpp = 0;  // bits per pixel as stored in the file (1, 4, 8, 16, 24, 32, 48, 64...)
    int dpiX = 0; // resolution the file gives, 0 when it gives none
    int dpiY = 0;
    int frameCount = 1;        // frames or pages in the file
    int transparentIndex = -1; // palette index shown as transparent, -1 when none
    int compression = 0;       // the file's own compression code where the format has one (TIFF tag)
    int frameDelayMs = 0;      // how long an animation shows this frame, 0 when it says nothing
    int orientation = 1;       // EXIF orientation still to apply to `image` (1 = already upright)
    QSize fullSize;            // size of the picture in the file when `image` is a reduced preview
};

// Writer options, read only by the formats they name.
struct CodecOptions {
    // TIFF compression tag value: 1 none, 3 CCITT Group 3, 4 CCITT Group 4, 5 LZW, 7 JPEG,
    // 8 Deflate, 32773 PackBits. 3 and 4 are bilevel codecs: other pictures are reduced to 1 bit.
    int tiffCompression = 5;
    int quality = 90;          // TIFF's JPEG compression and JPEG 2000; 100 makes JPEG 2000 lossless
    bool interlaced = false;   // GIF, PNG
    int transparentIndex = -1; // GIF: palette index to mark transparent when the picture is indexed
    int dpiX = 0;              // TIFF; 0 writes no resolution
    int dpiY = 0;
};

// Format ids of the picture formats, as the format table numbers them.
namespace CodecFormat {
enum : int {
    Gif = 2,
    Tiff = 6,
    Tga = 7,
    Pcx = 8,
    Wbmp = 9,
    Wmf = 10,
    Jp2 = 11,
    Jpc = 12,
    Pgx = 13,
    Pnm = 14,
    Ras = 15,
    Jbg = 16,
    Mng = 17,
    Ska = 18,
    Raw = 19,
    Psd = 20,
};
}

// True when this layer decodes / encodes the format id.
bool CodecCanDecode(int formatId);
bool CodecCanEncode(int formatId);

// Decodes frame or page `frame` (from 0) of a file's bytes or of a file. RAW decodes fully; use
// `DecodeRawPreview` for the embedded preview.
bool CodecDecode(int formatId, const QByteArray& data, int frame, CodecPicture& out, QString* error);
bool CodecDecodeFile(int formatId, const QString& path, int frame, CodecPicture& out, QString* error);

// The picture's size and frame or page count from as little of the data as the format allows.
bool CodecReadHeader(int formatId, const QByteArray& data, QSize& size, int& frameCount, QString* error);

// Encodes one picture, or several pages where the format holds pages (TIFF; the others take the
// first). The file is written through a temporary file beside it and renamed only on success, so a
// failure never leaves a half-written file under the name.
bool CodecEncode(int formatId, const QImage& image, const CodecOptions& options, QByteArray& out,
                 QString* error);
bool CodecEncodeFile(int formatId, const QList<QImage>& pages, const QString& path,
                     const CodecOptions& options, QString* error);

// One pair per library; the data functions above dispatch to these.
bool DecodeGif(const QByteArray& data, int frame, CodecPicture& out, QString* error);
bool ReadGifHeader(const QByteArray& data, QSize& size, QString* error);
bool EncodeGif(const QImage& image, const CodecOptions& options, QByteArray& out, QString* error);

// PNG with libpng: Adam7-interlaced when options.interlaced, the resolution from dpiX and dpiY.
// Qt writes the others; this covers what its writer cannot.
bool EncodePng(const QImage& image, const CodecOptions& options, QByteArray& out, QString* error);

// An animated GIF read one frame at a time, each frame as the animation shows it: the screen after
// the frames before it and their disposals, with this frame painted over it (the pictures of Qt's
// all-frames reader, delays included). Holds the file's bytes and one screen, never the frames
// read, so the first frame comes as soon as the frames are counted, however many follow. One
// thread at a time.
class GifFrameReader {
public:
    enum Result { kFrame, kEnd, kDamaged };

    GifFrameReader();
    ~GifFrameReader();
    GifFrameReader(const GifFrameReader&) = delete;
    GifFrameReader& operator=(const GifFrameReader&) = delete;

    // Counts the frames (skipping their data); false with the reason when data is no GIF or its
    // records are damaged.
    bool Open(const QByteArray& data, QString* error);
    // Starts again at the first frame.
    bool Rewind(QString* error);
    // The next frame into out (Format_ARGB32 when the first frame has a transparent colour, else
    // Format_RGB32; the screen's size; the frame count; frameDelayMs as it is shown);
    // kEnd after the last, kDamaged with the reason when the file cannot be read on.
    Result ReadNext(CodecPicture& out, QString* error);
    // The index the next frame read has.
    int NextIndex() const;

private:
    bool Start(const QByteArray& data, int frames, QString* error);

    struct State;
    std::unique_ptr<State> m_state;
};

bool DecodeTiff(const QByteArray& data, int page, CodecPicture& out, QString* error);
bool ReadTiffHeader(const QByteArray& data, QSize& size, int& pageCount, QString* error);
bool EncodeTiff(const QList<QImage>& pages, const CodecOptions& options, QByteArray& out, QString* error);

// JP2 files and bare J2K/JPC code streams, told apart by their signature.
bool DecodeJpeg2000(const QByteArray& data, CodecPicture& out, QString* error);
// At the lowest resolution the file holds that still covers box (whole when box is empty), its
// memory counted at that size; `fullSize` is the whole picture's.
bool DecodeJpeg2000Fitted(const QByteArray& data, const QSize& box, CodecPicture& out, QString* error);
bool ReadJpeg2000Header(const QByteArray& data, QSize& size, QString* error);
bool EncodeJpeg2000(const QImage& image, bool jp2Container, const CodecOptions& options, QByteArray& out,
                    QString* error);

bool DecodeJbig(const QByteArray& data, CodecPicture& out, QString* error);
bool ReadJbigHeader(const QByteArray& data, QSize& size, QString* error);
bool EncodeJbig(const QImage& image, QByteArray& out, QString* error);

// The canvas an MNG file's header (MHDR) asks for, checked against the size and memory limits
// before any reader allocates it; data that is not MNG passes.
bool CheckMngCanvas(const QByteArray& data, QString* error);

// GraphicsMagick, for TGA, PCX, RAS, WBMP, PNM and MNG (read and write) and WMF (read). Decoding
// and header reads run in a decoder process of the shared `MagickDecoderPool`; encoding here.
bool DecodeMagick(int formatId, const QByteArray& data, int frame, CodecPicture& out, QString* error);
bool ReadMagickHeader(int formatId, const QByteArray& data, QSize& size, QString* error);
bool EncodeMagick(int formatId, const QImage& image, QByteArray& out, QString* error);

// Camera RAW through LibRaw: the full development, or the preview the camera embedded (its
// `fullSize` is the sensor picture's size; `orientation` says how to turn the preview upright).
bool DecodeRaw(const QByteArray& data, CodecPicture& out, QString* error);
bool DecodeRawPreview(const QByteArray& data, CodecPicture& out, QString* error);
// The size of the developed (upright) picture.
bool ReadRawHeader(const QByteArray& data, QSize& size, QString* error);

// Written here: the composite picture of a PSD/PSB file, and PGX.
bool DecodePsd(const QByteArray& data, CodecPicture& out, QString* error);
bool ReadPsdHeader(const QByteArray& data, QSize& size, QString* error);
bool DecodePgx(const QByteArray& data, CodecPicture& out, QString* error);
bool EncodePgx(const QImage& image, QByteArray& out, QString* error);
