// JPEG 2000 through OpenJPEG: JP2 files and bare code streams (J2K, JPC), read and written in memory.
// The code stream's tiles are walked before OpenJPEG reads its header, the picture's size and
// component layout checked from the header before OpenJPEG decodes a single tile, and its
// messages go to handlers of the one codec object, so threads share nothing.
#include <openjpeg.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/image/DecodeMemory.h"
#include "platform/image/DecodeMemoryBudget.h"

using codec::Fail;

namespace {

const char kJp2Signature[] = "\x00\x00\x00\x0cjP  \r\n\x87\n";

struct Stream {
    QByteArray* bytes = nullptr;      // the encoder's output
    const QByteArray* data = nullptr; // the decoder's input
    qint64 pos = 0;
    QString firstError;

    qint64 size() const { return bytes ? bytes->size() : data->size(); }
};

OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T count, void* user) {
    Stream& s = *static_cast<Stream*>(user);
    const qint64 n = qMin<qint64>(qint64(count), s.size() - s.pos);
    if (n <= 0)
        return OPJ_SIZE_T(-1);
    std::memcpy(buffer, s.data->constData() + s.pos, size_t(n));
    s.pos += n;
    return OPJ_SIZE_T(n);
}

OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T count, void* user) {
    Stream& s = *static_cast<Stream*>(user);
    const qint64 end = s.pos + qint64(count);
    if (end > s.bytes->size())
        s.bytes->resize(end, '\0');
    std::memcpy(s.bytes->data() + s.pos, buffer, count);
    s.pos = end;
    return count;
}

OPJ_OFF_T SkipProc(OPJ_OFF_T count, void* user) {
    Stream& s = *static_cast<Stream*>(user);
    const qint64 target = s.pos + count;
    if (target < 0 || (s.data && target > s.size()))
        return -1;
    s.pos = target;
    return count;
}

OPJ_BOOL SeekProc(OPJ_OFF_T pos, void* user) {
    Stream& s = *static_cast<Stream*>(user);
    if (pos < 0 || (s.data && pos > s.size()))
        return OPJ_FALSE;
    s.pos = pos;
    return OPJ_TRUE;
}

void OnError(const char* text, void* user) {
    Stream& s = *static_cast<Stream*>(user);
    if (s.firstError.isEmpty())
        s.firstError = QString::fromUtf8(text).trimmed();
}

void Quiet(const char*, void*) {}

// opj_codec_t and opj_stream_t are the same type (void*), so each needs a deleter of its own.
struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using OwnedCodec = std::unique_ptr<opj_codec_t, CodecDeleter>;
using OwnedStream = std::unique_ptr<opj_stream_t, StreamDeleter>;
using OwnedImage = std::unique_ptr<opj_image_t, ImageDeleter>;

OwnedStream MakeStream(Stream& s, bool input) {
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream)
        return OwnedStream();
    opj_stream_set_user_data(stream, &s, nullptr);
    if (input) {
        opj_stream_set_user_data_length(stream, OPJ_UINT64(s.size()));
        opj_stream_set_read_function(stream, ReadProc);
    } else {
        opj_stream_set_write_function(stream, WriteProc);
    }
    opj_stream_set_skip_function(stream, SkipProc);
    opj_stream_set_seek_function(stream, SeekProc);
    return OwnedStream(stream);
}

void SetHandlers(opj_codec_t* codec, Stream& s) {
    opj_set_error_handler(codec, OnError, &s);
    opj_set_warning_handler(codec, Quiet, &s);
    opj_set_info_handler(codec, Quiet, &s);
}

QString Reason(const Stream& s, const QString& fallback) {
    return s.firstError.isEmpty() ? fallback : QStringLiteral("%1 (%2)").arg(fallback, s.firstError);
}

// One component sample scaled to 8 bits, at the picture position (x, y).
struct Plane {
    const opj_image_comp_t* comp;
    qint64 offset = 0;
    int maxValue = 255;

    explicit Plane(const opj_image_comp_t* c) : comp(c) {
        if (comp->sgnd)
            offset = qint64(1) << (comp->prec - 1);
        maxValue = int((qint64(1) << comp->prec) - 1);
    }
    int At(int x, int y) const {
        const int cx = qMin<int>(int(x / comp->dx), int(comp->w) - 1);
        const int cy = qMin<int>(int(y / comp->dy), int(comp->h) - 1);
        const qint64 v =
            qBound<qint64>(0, qint64(comp->data[qint64(cy) * comp->w + cx]) + offset, qint64(maxValue));
        return maxValue == 255 ? int(v) : int((v * 255 + maxValue / 2) / maxValue);
    }
};

// The code stream of JP2 data (its "jp2c" box) or of a bare code stream.
QByteArray CodeStream(const QByteArray& data) {
    if (!data.startsWith(QByteArray(kJp2Signature, 12)))
        return data;
    codec::ByteReader in(data.constData(), data.size());
    while (in.ok() && in.remaining() >= 8) {
        const qsizetype start = in.pos();
        quint64 length = in.U32BE();
        const quint32 type = in.U32BE();
        if (length == 1)
            length = in.U64BE();
        const quint64 header = quint64(in.pos() - start);
        if (length == 0)
            length = quint64(data.size() - start);
        if (!in.ok() || length < header)
            break;
        if (type == 0x6a703263) // "jp2c"
            return QByteArray::fromRawData(
                data.constData() + in.pos(),
                qsizetype(qMin<quint64>(length - header, quint64(in.remaining()))));
        in.Skip(length - header);
    }
    return QByteArray();
}

// What the walk over the code stream found: the tiles of the picture's grid and its components.
struct TileWalk {
    qint64 tiles = 0;
    int components = 0;

    // OpenJPEG 2.5 keeps about 9 KB of coding parameters and indexes for every tile and 1 KB more
    // for every component of it, all made while it reads the main header: a header of 4096 tiles
    // takes 40 to 55 MB before a single tile is decoded.
    qint64 HeaderBytes() const { return tiles * (9400 + 1100 * qint64(components)); }
};

// Every tile that the picture's grid holds has its tile-parts in the data, each one whole. OpenJPEG
// fills missing tiles in, so a file cut short would otherwise decode "successfully" at full size.
// The walk reads the main header itself, so a damaged or incomplete stream fails before OpenJPEG
// allocates the parameters of every tile its header promises.
bool WalkTiles(const QByteArray& data, TileWalk& walk, QString* error) {
    const QByteArray stream = CodeStream(data);
    codec::ByteReader in(stream.constData(), stream.size());
    if (in.U16BE() != 0xFF4F)
        return Fail(error, QStringLiteral("The JPEG 2000 code stream is damaged."));
    qint64 tiles = 0;
    int components = 0;
    for (;;) { // the main header, up to the first tile-part
        const quint16 marker = in.U16BE();
        if (!in.ok() || marker == 0xFF90 || marker == 0xFFD9)
            break;
        const qsizetype start = in.pos();
        const quint16 length = in.U16BE();
        if (marker == 0xFF51) {
            in.Skip(2);
            const quint32 xsiz = in.U32BE(), ysiz = in.U32BE();
            in.Skip(8);
            const quint32 xtsiz = in.U32BE(), ytsiz = in.U32BE(), xtosiz = in.U32BE(), ytosiz = in.U32BE();
            components = in.U16BE();
            if (in.ok() && xtsiz > 0 && ytsiz > 0 && xsiz > xtosiz && ysiz > ytosiz)
                tiles = qint64((xsiz - xtosiz + qint64(xtsiz) - 1) / xtsiz) *
                        ((ysiz - ytosiz + qint64(ytsiz) - 1) / ytsiz);
        }
        in.Skip(quint64(start + length - in.pos()));
    }
    if (!in.ok() || tiles <= 0 || tiles > 65535)
        return Fail(error, QStringLiteral("The JPEG 2000 code stream is damaged."));
    std::vector<int> parts(size_t(tiles), 0), expected(size_t(tiles), 0);
    qsizetype at = in.pos() - 2; // the first tile-part's marker
    while (at + 12 <= stream.size()) {
        codec::ByteReader part(stream.constData() + at, stream.size() - at);
        if (part.U16BE() != 0xFF90)
            break; // the end of the code stream
        part.Skip(2);
        const quint16 tile = part.U16BE();
        const quint32 length = part.U32BE();
        part.Skip(1);
        const int count = part.U8();
        if (tile >= tiles || (length != 0 && length < 12))
            return Fail(error, QStringLiteral("The JPEG 2000 code stream is damaged."));
        if (length > quint64(stream.size() - at))
            return Fail(error, QStringLiteral("The JPEG 2000 file is truncated."));
        ++parts[tile];
        expected[tile] = qMax(expected[tile], count);
        if (length == 0)
            break; // the last tile-part runs to the end
        at += qsizetype(length);
    }
    qint64 missing = 0;
    for (size_t t = 0; t < parts.size(); ++t)
        missing += parts[t] == 0 || parts[t] < expected[t] ? 1 : 0;
    if (missing > 0)
        return Fail(error, QStringLiteral("The JPEG 2000 file is incomplete: %1 of its %2 tiles are missing.")
                               .arg(missing)
                               .arg(tiles));
    walk.tiles = tiles;
    walk.components = components;
    return true;
}

// A decoder that has read the header of the data and checked the picture's size. The stream
// points into `s`, so the object stays where it was made.
struct HeaderReader {
    Stream s;
    OwnedStream stream;
    OwnedCodec codec;
    OwnedImage image;
    TileWalk walk;
    qint64 width = 0;
    qint64 height = 0;
    // From the main header: the tile grid's cell, the fewest resolutions of a component and, per
    // component, the samples of one code-block.
    qint64 tileWidth = 0;
    qint64 tileHeight = 0;
    int resolutions = 1;
    std::vector<qint64> codeBlockSamples;

    bool Open(const QByteArray& data, QString* error) {
        OPJ_CODEC_FORMAT format;
        if (data.startsWith(QByteArray(kJp2Signature, 12)))
            format = OPJ_CODEC_JP2;
        else if (data.startsWith(QByteArray("\xff\x4f\xff\x51", 4)))
            format = OPJ_CODEC_J2K;
        else
            return Fail(error, QStringLiteral("Not a JPEG 2000 file."));
        if (!WalkTiles(data, walk, error) || !FitsDecodeMemory(data.size() + walk.HeaderBytes(), error))
            return false;
        s.data = &data;
        stream = MakeStream(s, true);
        codec.reset(opj_create_decompress(format));
        if (!stream || !codec)
            return Fail(error, QStringLiteral("Not enough memory for the JPEG 2000 decoder."));
        SetHandlers(codec.get(), s);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // Strict: a code stream cut short fails instead of decoding what is there and inventing the rest.
        if (!opj_setup_decoder(codec.get(), &parameters) ||
            !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
            return Fail(error, Reason(s, QStringLiteral("The JPEG 2000 decoder could not start.")));
        opj_image_t* header = nullptr;
        if (!opj_read_header(stream.get(), codec.get(), &header)) {
            opj_image_destroy(header);
            return Fail(error, Reason(s, QStringLiteral("The JPEG 2000 header is damaged.")));
        }
        image.reset(header);
        width = qint64(image->x1) - image->x0;
        height = qint64(image->y1) - image->y0;
        return codec::CheckSize(width, height, error) && ReadCoding(error);
    }

    bool ReadCoding(QString* error) {
        std::unique_ptr<opj_codestream_info_v2_t, void (*)(opj_codestream_info_v2_t*)> info(
            opj_get_cstr_info(codec.get()), [](opj_codestream_info_v2_t* i) { opj_destroy_cstr_info(&i); });
        if (!info || !info->m_default_tile_info.tccp_info || info->nbcomps != image->numcomps)
            return Fail(error, QStringLiteral("The JPEG 2000 header is damaged."));
        tileWidth = qMin<qint64>(info->tdx, width);
        tileHeight = qMin<qint64>(info->tdy, height);
        resolutions = OPJ_J2K_MAXRLVLS;
        for (OPJ_UINT32 c = 0; c < info->nbcomps; ++c) {
            const opj_tccp_info_t& tccp = info->m_default_tile_info.tccp_info[c];
            resolutions = qMin(resolutions, int(tccp.numresolutions));
            // Precincts of their own smaller than the code-blocks make smaller code-blocks.
            const bool precincts = (tccp.csty & 0x01) != 0;
            OPJ_UINT32 cbw = tccp.cblkw, cbh = tccp.cblkh;
            for (OPJ_UINT32 r = 0; precincts && r < tccp.numresolutions && r < OPJ_J2K_MAXRLVLS; ++r) {
                cbw = qMin(cbw, tccp.prcw[r] - (r > 0 && tccp.prcw[r] > 0 ? 1 : 0));
                cbh = qMin(cbh, tccp.prch[r] - (r > 0 && tccp.prch[r] > 0 ? 1 : 0));
            }
            codeBlockSamples.push_back(qint64(1) << (cbw + cbh));
        }
        return true;
    }

    // The size of the picture decoded at 1 / 2^reduce of the canvas, as OpenJPEG rounds it.
    static qint64 Reduced(qint64 from, qint64 to, int reduce) {
        const qint64 step = qint64(1) << reduce;
        return (to + step - 1) / step - (from + step - 1) / step;
    }
    QSize ReducedSize(int reduce) const {
        return QSize(int(Reduced(image->x0, image->x1, reduce)), int(Reduced(image->y0, image->y1, reduce)));
    }

    // What the decode at 1 / 2^reduce takes before it starts: the file and the tiles' parameters;
    // OpenJPEG's 32-bit samples of the picture's components and, while a tile decodes, of the
    // tile's, with its code-blocks (their records and their copy of the file's data); and the
    // picture we make.
    qint64 DecodeBytes(qint64 fileBytes, int reduce) const {
        // OpenJPEG keeps some 400 bytes for every code-block of a tile, at every resolution.
        const qint64 kCodeBlockRecord = 400;
        const QSize reduced = ReducedSize(reduce);
        qint64 bytes = 2 * fileBytes + walk.HeaderBytes() + qint64(reduced.width()) * reduced.height() * 4;
        for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
            const opj_image_comp_t& comp = image->comps[c];
            const qint64 tileW = (tileWidth + comp.dx - 1) / comp.dx,
                         tileH = (tileHeight + comp.dy - 1) / comp.dy;
            bytes += 4 * (Reduced(0, comp.w, reduce) * Reduced(0, comp.h, reduce) +
                          Reduced(0, tileW, reduce) * Reduced(0, tileH, reduce));
            // Every band of every resolution has a code-block at least; the resolutions below the
            // full one hold a third as many again.
            bytes += (tileW * tileH * 4 / (3 * codeBlockSamples[c]) + 3 * resolutions + 1) * kCodeBlockRecord;
        }
        return bytes;
    }
};

// The most halvings that leave the picture at least as large as box (none for an empty box), as
// far as every component's resolutions go.
int ReductionFor(const HeaderReader& reader, const QSize& box) {
    if (box.isEmpty())
        return 0;
    int reduce = 0;
    while (reduce + 1 < reader.resolutions) {
        const QSize next = reader.ReducedSize(reduce + 1);
        if (next.width() < box.width() || next.height() < box.height())
            break;
        ++reduce;
    }
    return reduce;
}

// Decodes the picture at 1 / 2^reduce of its size, or at the most the picture fitted to box holds.
bool Decode(const QByteArray& data, const QSize* box, CodecPicture& out, QString* error) {
    out = CodecPicture();
    HeaderReader reader;
    if (!reader.Open(data, error))
        return false;
    const Stream& s = reader.s;
    opj_codec_t* const codec = reader.codec.get();
    opj_stream_t* const stream = reader.stream.get();
    opj_image_t* const image = reader.image.get();
    const int reduce = box ? ReductionFor(reader, *box) : 0;
    const QSize size = reader.ReducedSize(reduce);
    const qint64 width = size.width();
    const qint64 height = size.height();
    if (image->numcomps < 1 || image->numcomps > 4)
        return Fail(
            error,
            QStringLiteral("JPEG 2000 pictures of %1 components are not supported.").arg(image->numcomps));
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        if (comp.prec < 1 || comp.prec > 16 || comp.dx < 1 || comp.dy < 1 || comp.dx > 4 || comp.dy > 4)
            return Fail(error, QStringLiteral("This kind of JPEG 2000 picture is not supported."));
    }
    DecodeMemoryReservation reservation;
    if (!reservation.Reserve(reader.DecodeBytes(data.size(), reduce), error))
        return false;
    if (reduce > 0 && !opj_set_decoded_resolution_factor(codec, OPJ_UINT32(reduce)))
        return Fail(error, Reason(s, QStringLiteral("The JPEG 2000 decoder could not start.")));
    if (!opj_decode(codec, stream, image) || !opj_end_decompress(codec, stream))
        return Fail(error, Reason(s, QStringLiteral("The JPEG 2000 picture is damaged.")));
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0 || qint64(comp.w) * comp.dx < width ||
            qint64(comp.h) * comp.dy < height)
            return Fail(error, QStringLiteral("The JPEG 2000 picture is incomplete."));
    }

    const int n = int(image->numcomps);
    const bool colour = n >= 3;
    const bool alpha = n == 4 || n == 2;
    const int w = int(width);
    const int h = int(height);
    QImage result = !colour && !alpha ? codec::NewGreyImage(w, h)
                                      : QImage(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return Fail(error, QStringLiteral("Not enough memory for the JPEG 2000 picture."));
    const Plane p0(&image->comps[0]);
    if (!colour && !alpha) {
        for (int y = 0; y < h; ++y) {
            uchar* line = result.scanLine(y);
            for (int x = 0; x < w; ++x)
                line[x] = uchar(p0.At(x, y));
        }
    } else {
        const Plane p1(&image->comps[1]);
        const Plane p2(&image->comps[colour ? 2 : 0]);
        const Plane pa(&image->comps[n - 1]);
        const bool ycc = colour && image->color_space == OPJ_CLRSPC_SYCC;
        for (int y = 0; y < h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int r = p0.At(x, y), g = colour ? p1.At(x, y) : r, b = colour ? p2.At(x, y) : r;
                if (ycc) {
                    const double cb = g - 128.0, cr = b - 128.0, luma = r;
                    r = qBound(0, qRound(luma + 1.402 * cr), 255);
                    g = qBound(0, qRound(luma - 0.344136 * cb - 0.714136 * cr), 255);
                    b = qBound(0, qRound(luma + 1.772 * cb), 255);
                }
                line[x] = qRgba(r, g, b, alpha ? pa.At(x, y) : 255);
            }
        }
    }
    out.image = result;
    out.bpp = int(image->comps[0].prec <= 8 ? 8 : 16) * n;
    out.fullSize = QSize(int(reader.width), int(reader.height));
    return true;
}

} // namespace

bool DecodeJpeg2000(const QByteArray& data, CodecPicture& out, QString* error) {
    return Decode(data, nullptr, out, error);
}

bool DecodeJpeg2000Fitted(const QByteArray& data, const QSize& box, CodecPicture& out, QString* error) {
    return Decode(data, &box, out, error);
}

bool ReadJpeg2000Header(const QByteArray& data, QSize& size, QString* error) {
    HeaderReader reader;
    if (!reader.Open(data, error))
        return false;
    size = QSize(int(reader.width), int(reader.height));
    return true;
}

bool EncodeJpeg2000(const QImage& source, bool jp2Container, const CodecOptions& options, QByteArray& out,
                    QString* error) {
    if (source.isNull())
        return Fail(error, QStringLiteral("There is no picture to save."));
    const bool grey =
        source.format() == QImage::Format_Grayscale8 ||
        (source.format() == QImage::Format_Indexed8 && source.isGrayscale() && !source.hasAlphaChannel());
    const bool alpha = !grey && source.hasAlphaChannel();
    const QImage pixels = grey ? codec::ToGrey(source) : source.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return Fail(error, QStringLiteral("Not enough memory to save the JPEG 2000 picture."));
    const int n = grey ? 1 : alpha ? 4 : 3;
    const int w = pixels.width();
    const int h = pixels.height();

    opj_image_cmptparm_t parts[4];
    std::memset(parts, 0, sizeof parts);
    for (int c = 0; c < n; ++c) {
        parts[c].dx = parts[c].dy = 1;
        parts[c].w = OPJ_UINT32(w);
        parts[c].h = OPJ_UINT32(h);
        parts[c].prec = 8;
    }
    OwnedImage image(opj_image_create(OPJ_UINT32(n), parts, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!image)
        return Fail(error, QStringLiteral("Not enough memory to save the JPEG 2000 picture."));
    image->x1 = OPJ_UINT32(w);
    image->y1 = OPJ_UINT32(h);
    if (alpha)
        image->comps[3].alpha = 1;
    for (int y = 0; y < h; ++y) {
        const qint64 row = qint64(y) * w;
        if (grey) {
            const uchar* line = pixels.constScanLine(y);
            for (int x = 0; x < w; ++x)
                image->comps[0].data[row + x] = line[x];
            continue;
        }
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            image->comps[0].data[row + x] = qRed(line[x]);
            image->comps[1].data[row + x] = qGreen(line[x]);
            image->comps[2].data[row + x] = qBlue(line[x]);
            if (alpha)
                image->comps[3].data[row + x] = qAlpha(line[x]);
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    parameters.tcp_mct = n >= 3 ? 1 : 0;
    if (options.quality >= 100) {
        parameters.tcp_rates[0] = 0; // reversible wavelet, no rate limit: lossless
    } else {
        parameters.irreversible = 1;
        parameters.tcp_rates[0] = float(qBound(2, (100 - options.quality) / 2 + 2, 60));
    }
    // Each resolution level halves the picture; small pictures cannot have the default six.
    int levels = 1;
    while (levels < 6 && (qMin(w, h) >> levels) > 0)
        ++levels;
    parameters.numresolution = levels;

    OwnedCodec codec(opj_create_compress(jp2Container ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    QByteArray bytes;
    Stream s;
    s.bytes = &bytes;
    OwnedStream stream = MakeStream(s, false);
    if (!codec || !stream)
        return Fail(error, QStringLiteral("Not enough memory for the JPEG 2000 encoder."));
    SetHandlers(codec.get(), s);
    if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        return Fail(error, Reason(s, QStringLiteral("The JPEG 2000 picture could not be written.")));
    out = bytes;
    return true;
}
