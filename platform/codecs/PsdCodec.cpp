// The composite ("flattened") picture of Photoshop PSD and PSB files, read by hand because no
// library we accept reads it. Layers are skipped: the composite that the file stores after them is
// what a viewer shows. Everything comes from outside, so every length is checked against the bytes
// that are really there before it is used, and planes are allocated only once the data for them is
// known to be present.
#include <QList>

#include <cstring>
#include <vector>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

using codec::ByteReader;
using codec::Fail;

namespace {

// Decodes the merged picture of a PSD or PSB file into a QImage. DecodePsd reads the sections
// strictly in file order with one ByteReader: header, palette, image resources, layers, then
// picture data, and each section must be consumed whole for the next to start at the right byte.
// ReadHeader and ColourChannels settle which modes and depths are accepted, and the later steps
// rely on that without checking again. ReadPlanes yields one plane per channel, reduced to 8 bits
// except for bitmaps, and Compose merges them. ReadPsdHeader stops after the header.
enum PsdMode : int { Bitmap = 0, Grey = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Duotone = 8 };

struct PsdHeader {
    bool large = false; // PSB: wider pictures and 8-byte section lengths
    int channels = 0;
    qint64 width = 0;
    qint64 height = 0;
    int depth = 0;
    int mode = 0;
};

bool ReadHeader(ByteReader& in, PsdHeader& h, QString* error) {
    const uint8_t* signature = in.Take(4);
    if (!signature || std::memcmp(signature, "8BPS", 4) != 0)
        return Fail(error, QStringLiteral("Not a PSD file."));
    const int version = in.U16BE();
    if (version != 1 && version != 2)
        return Fail(error, QStringLiteral("Unknown PSD version %1.").arg(version));
    h.large = version == 2;
    in.Skip(6);
    h.channels = in.U16BE();
    // The file gives the height before the width.
    h.height = in.U32BE();
    h.width = in.U32BE();
    h.depth = in.U16BE();
    h.mode = in.U16BE();
    // One check covers all the reads above; until it passes, the fields may hold nonsense.
    if (!in.ok())
        return Fail(error, QStringLiteral("The PSD header is truncated."));
    if (h.channels < 1 || h.channels > 56)
        return Fail(error, QStringLiteral("The PSD file has %1 channels.").arg(h.channels));
    const qint64 maxSide = h.large ? 300000 : 30000;
    if (h.width > maxSide || h.height > maxSide)
        return Fail(error, QStringLiteral("The PSD picture is larger than the format allows."));
    return codec::CheckSize(h.width, h.height, error);
}

// The channels that make up the picture and whether the one after them is its alpha.
bool ColourChannels(const PsdHeader& h, int* colour, QString* error) {
    switch (h.mode) {
    case Bitmap:
        // Bitmaps return from here, because the depth test after the switch would refuse 1 bit.
        if (h.depth != 1)
            return Fail(error, QStringLiteral("A PSD bitmap must have 1 bit per pixel."));
        *colour = 1;
        return true;
    case Grey:
    // Duotone is shown as plain grey: its single plane is used and the ink description is not.
    case Duotone:
    case Indexed:
        *colour = 1;
        break;
    case Rgb:
        *colour = 3;
        break;
    case Cmyk:
        *colour = 4;
        break;
    default:
        return Fail(error, QStringLiteral("PSD colour mode %1 is not supported.").arg(h.mode));
    }
    // Palette indices must be 8 bits, since scaling a 16-bit value would change which entry it
    // names; the other modes take 8 or 16.
    if (h.mode == Indexed ? h.depth != 8 : h.depth != 8 && h.depth != 16)
        return Fail(error,
                    QStringLiteral("PSD pictures of %1 bits per channel are not supported.").arg(h.depth));
    // Keeps the wanted planes within the channels that the file's row table covers.
    if (h.channels < *colour)
        return Fail(error, QStringLiteral("The PSD file lacks colour channels."));
    return true;
}

// Resolution (0x03ED) and the transparent palette index (0x0417) from the image resources.
void ReadResources(ByteReader block, CodecPicture& out) {
    // The smallest resource takes 12 bytes: signature 4, id 2, empty padded name 2, size 4. The
    // reader is passed by value, so the caller's position is unaffected.
    while (block.remaining() >= 12) {
        const uint8_t* signature = block.Take(4);
        const int id = block.U16BE();
        const int nameLength = block.U8();
        // The length byte is already read, so this skips the name and its padding: length 0 skips
        // 1, length 3 skips 3, length 4 skips 5.
        block.Skip(((nameLength + 2) & ~1) - 1); // the name with its length byte is padded to even
        const uint32_t size = block.U32BE();
        const uint8_t* data = block.Take(size);
        // Data of odd size is followed by a padding byte that the size does not count.
        block.Skip(size & 1);
        // Damaged resources end the loop without an error: the picture can be shown without them,
        // and values found so far stay.
        if (!block.ok() || !data || std::memcmp(signature, "8BIM", 4) != 0)
            return;
        ByteReader r(reinterpret_cast<const char*>(data), size);
        if (id == 0x03ED && size >= 16) {
            // Resolutions are 16.16 fixed point: 0x00480000 / 65536 is 72.
            const double hRes = r.U32BE() / 65536.0;
            const int hUnit = r.U16BE();
            r.Skip(2);
            const double vRes = r.U32BE() / 65536.0;
            const int vUnit = r.U16BE();
            // Unit 2 is taken as pixels per centimetre, so 100 becomes 254 dpi.
            out.dpiX = qRound(hUnit == 2 ? hRes * 2.54 : hRes);
            out.dpiY = qRound(vUnit == 2 ? vRes * 2.54 : vRes);
        } else if (id == 0x0417 && size >= 2) {
            out.transparentIndex = r.U16BE();
        }
    }
}

// PackBits, one row: fails unless the row comes out exactly `size` bytes long.
bool UnpackRow(const uint8_t* in, qsizetype inSize, uint8_t* out, qsizetype size) {
    qsizetype i = 0;
    qsizetype o = 0;
    while (o < size) {
        if (i >= inSize)
            return false;
        // The control byte is signed. 0x02 copies the next 3 bytes, 0xFE (-2) repeats the next
        // byte 3 times, and -128 does nothing and takes no data.
        const int n = int8_t(in[i++]);
        if (n >= 0) {
            const qsizetype count = n + 1;
            // Compares with what is left on both sides, so a false count can neither read past the
            // packed row nor write past the output.
            if (count > inSize - i || count > size - o)
                return false;
            std::memcpy(out + o, in + i, size_t(count));
            i += count;
            o += count;
        } else if (n != -128) {
            const qsizetype count = 1 - n;
            if (i >= inSize || count > size - o)
                return false;
            std::memset(out + o, in[i++], size_t(count));
            o += count;
        }
    }
    // Packed bytes left over once the row is full are ignored.
    return true;
}

uint8_t To8(const uint8_t* sample, int depth) {
    if (depth == 8)
        return sample[0];
    // Samples of 16 bits are big-endian. Scaling with rounding maps 65535 to 255 and 0x8000 to
    // 128.
    const unsigned v = unsigned(sample[0]) << 8 | sample[1];
    return uint8_t((v * 255 + 32767) / 65535);
}

// Reads the first `wanted` channel planes of the image data section into 8-bit planes, or (for
// bitmaps) the raw rows of plane 0.
bool ReadPlanes(ByteReader& in, const PsdHeader& h, int wanted, std::vector<std::vector<uint8_t>>& planes,
                QString* error) {
    const int compression = in.U16BE();
    if (!in.ok())
        return Fail(error, QStringLiteral("The PSD file has no picture data."));
    if (compression != 0 && compression != 1)
        return Fail(error, QStringLiteral("PSD compression %1 is not supported.").arg(compression));
    // Rounded up to whole bytes: 13 pixels of 1 bit take 2 bytes, 10 pixels of 16 bits take 20.
    const qint64 rowBytes = (h.width * h.depth + 7) / 8;
    const bool keepRaw = h.depth == 1;
    // Planes of 16-bit files hold one byte per pixel too, because the samples are reduced as they
    // are copied.
    const qint64 planeSize = keepRaw ? rowBytes * h.height : h.width * h.height;
    // The row table lists every channel of the file, including those that are not wanted.
    const qint64 rows = qint64(h.channels) * h.height;

    std::vector<uint32_t> counts;
    if (compression == 0) {
        // Only the wanted channels have to be there; they come first, so a file cut off in a later
        // one still decodes.
        if (quint64(rowBytes * h.height) * quint64(wanted) > quint64(in.remaining()))
            return Fail(error, QStringLiteral("The PSD picture data is truncated."));
    } else {
        const int countSize = h.large ? 4 : 2;
        if (quint64(rows) * countSize > quint64(in.remaining()))
            return Fail(error, QStringLiteral("The PSD row table is truncated."));
        counts.resize(size_t(rows));
        // A PackBits run yields at most 128 bytes from 2, so shorter rows cannot be real: checking this
        // before allocating bounds the planes by the size of the file.
        const qint64 minRow = (rowBytes + 127) / 128 * 2;
        quint64 total = 0;
        for (qint64 r = 0; r < rows; ++r) {
            counts[size_t(r)] = countSize == 4 ? in.U32BE() : in.U16BE();
            // The whole table is read, so that the reader ends on the first packed row, but only
            // the wanted rows are checked and summed. A row of 300 bytes needs at least (300 +
            // 127) / 128 * 2 = 6 packed bytes.
            if (r < qint64(wanted) * h.height) {
                if (counts[size_t(r)] < minRow)
                    return Fail(error, QStringLiteral("The PSD picture data is damaged."));
                total += counts[size_t(r)];
            }
        }
        if (total > quint64(in.remaining()))
            return Fail(error, QStringLiteral("The PSD picture data is truncated."));
    }

    // One unpacking buffer serves all rows; its content is copied into the plane before the next
    // row overwrites it.
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    planes.resize(size_t(wanted));
    for (int c = 0; c < wanted; ++c) {
        std::vector<uint8_t>& plane = planes[size_t(c)];
        plane.resize(size_t(planeSize));
        for (qint64 y = 0; y < h.height; ++y) {
            const uint8_t* src = nullptr;
            if (compression == 0) {
                src = in.Take(quint64(rowBytes));
            } else {
                // The table runs channel by channel: with a height of 100, row 5 of channel 2 is
                // entry 205.
                const uint32_t count = counts[size_t(c * h.height + y)];
                const uint8_t* packed = in.Take(count);
                // A short read or a bad run leaves src null, which fails the whole picture below.
                if (packed && UnpackRow(packed, count, row.data(), rowBytes))
                    src = row.data();
            }
            if (!src)
                return Fail(error, QStringLiteral("The PSD picture data is damaged."));
            // Bitmap rows stay packed, eight pixels to a byte, as Compose copies them straight
            // into a Mono image.
            if (keepRaw) {
                std::memcpy(plane.data() + y * rowBytes, src, size_t(rowBytes));
                continue;
            }
            uint8_t* dst = plane.data() + y * h.width;
            const int step = h.depth / 8;
            for (qint64 x = 0; x < h.width; ++x)
                dst[x] = To8(src + x * step, h.depth);
        }
    }
    return true;
}

// Expects at least `colour` planes, and one more when `alpha` is set. Returns a null image when
// memory runs out, which the caller reports.
QImage Compose(const PsdHeader& h, int colour, bool alpha, const std::vector<std::vector<uint8_t>>& p,
               const QList<QRgb>& palette) {
    const int w = int(h.width);
    const int ht = int(h.height);
    if (h.mode == Bitmap) {
        QImage image(w, ht, QImage::Format_Mono);
        if (image.isNull())
            return image;
        // Must equal the row size ReadPlanes used at depth 1. The copy goes by rows because
        // QImage's own lines may be padded.
        const qint64 rowBytes = (h.width + 7) / 8;
        for (int y = 0; y < ht; ++y)
            std::memcpy(image.scanLine(y), p[0].data() + y * rowBytes, size_t(rowBytes));
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // PSD bitmaps store black as 1
        return image;
    }
    // One opaque plane already has the layout of an 8-bit image, so its rows are copied whole.
    // With alpha, these modes go through the 32-bit loop below.
    if (!alpha && (h.mode == Grey || h.mode == Duotone || h.mode == Indexed)) {
        QImage image =
            h.mode == Indexed ? QImage(w, ht, QImage::Format_Indexed8) : codec::NewGreyImage(w, ht);
        if (image.isNull())
            return image;
        if (h.mode == Indexed)
            image.setColorTable(palette);
        for (int y = 0; y < ht; ++y)
            std::memcpy(image.scanLine(y), p[0].data() + qint64(y) * w, size_t(w));
        return image;
    }
    QImage image(w, ht, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < ht; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const qint64 i = qint64(y) * w + x;
            int r, g, b;
            if (h.mode == Rgb) {
                r = p[0][i];
                g = p[1][i];
                b = p[2][i];
            } else if (h.mode == Cmyk) {
                // PSD stores ink inverted: 255 means no ink.
                const int k = p[3][i];
                // With values that count missing ink, multiplying by black darkens: 200 with a k
                // of 128 gives 200 * 128 / 255 = 100.
                r = p[0][i] * k / 255;
                g = p[1][i] * k / 255;
                b = p[2][i] * k / 255;
            } else if (h.mode == Indexed) {
                // The palette has 256 entries in this mode, so any byte is a valid index.
                const QRgb c = palette[p[0][i]];
                r = qRed(c);
                g = qGreen(c);
                b = qBlue(c);
            } else {
                r = g = b = p[0][i];
            }
            // The alpha plane comes right after the colour planes, so its index equals their
            // number.
            line[x] = qRgba(r, g, b, alpha ? p[size_t(colour)][i] : 255);
        }
    }
    return image;
}

} // namespace

bool ReadPsdHeader(const QByteArray& data, QSize& size, QString* error) {
    ByteReader in(data.constData(), data.size());
    PsdHeader h;
    if (!ReadHeader(in, h, error))
        return false;
    // Both sides are at most 300000 by now, so they fit an int. Mode and depth are not judged
    // here: DecodePsd may still refuse a file whose size this reports.
    size = QSize(int(h.width), int(h.height));
    return true;
}

bool DecodePsd(const QByteArray& data, CodecPicture& out, QString* error) {
    out = CodecPicture();
    ByteReader in(data.constData(), data.size());
    PsdHeader h;
    int colour = 0;
    if (!ReadHeader(in, h, error) || !ColourChannels(h, &colour, error))
        return false;

    const uint32_t paletteLength = in.U32BE();
    // Taken in every mode, even when the palette is not used, to bring the reader to the
    // resources.
    const uint8_t* paletteData = in.Take(paletteLength);
    QList<QRgb> palette;
    if (h.mode == Indexed) {
        if (!paletteData || paletteLength < 768)
            return Fail(error, QStringLiteral("The PSD palette is missing."));
        // The palette is stored as 256 reds, then 256 greens, then 256 blues.
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(paletteData[i], paletteData[256 + i], paletteData[512 + i]));
    }
    const uint32_t resourcesLength = in.U32BE();
    const uint8_t* resources = in.Take(resourcesLength);
    if (resources)
        ReadResources(ByteReader(reinterpret_cast<const char*>(resources), resourcesLength), out);
    // In PSB files this length takes 8 bytes, while the palette and resource lengths above stay at
    // 4.
    const quint64 layersLength = h.large ? in.U64BE() : in.U32BE();
    const uint8_t* layers = in.Take(layersLength);
    // Catches a shortage in any of the three sections at once.
    if (!in.ok())
        return Fail(error, QStringLiteral("The PSD file is truncated."));

    // Extra channels are usually saved selections. Only a negative layer count says that the first
    // of them is the transparency of the composite.
    bool mergedAlpha = false;
    if (layers) {
        ByteReader section(reinterpret_cast<const char*>(layers), qsizetype(layersLength));
        const quint64 infoLength = h.large ? section.U64BE() : section.U32BE();
        // Read as signed: 0xFFFF is -1, meaning one layer and a transparent composite. An empty
        // section fails the ok() test below and leaves the picture opaque.
        const int16_t layerCount = int16_t(section.U16BE());
        mergedAlpha = section.ok() && infoLength >= 2 && layerCount < 0;
    }
    const bool alpha = h.mode != Bitmap && h.channels > colour && mergedAlpha;
    std::vector<std::vector<uint8_t>> planes;
    if (!ReadPlanes(in, h, colour + (alpha ? 1 : 0), planes, error))
        return false;
    // Clears the alpha of the transparent entry but keeps its colour. In every other case the
    // index found in the resources is dropped, so a caller never sees one that has no palette
    // entry.
    if (h.mode == Indexed && !alpha && out.transparentIndex >= 0 && out.transparentIndex < 256)
        palette[out.transparentIndex] &= 0x00ffffffu;
    else
        out.transparentIndex = -1;
    out.image = Compose(h, colour, alpha, planes, palette);
    if (out.image.isNull())
        return Fail(error, QStringLiteral("Not enough memory for the PSD picture."));
    // Counts the file's depth, not the 8 bits kept: a 16-bit RGB picture with alpha reports 64.
    out.bpp = h.depth * (colour + (alpha ? 1 : 0));
    return true;
}
