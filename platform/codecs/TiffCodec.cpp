// TIFF through libtiff, for what Qt's TIFF plug-in does not give: the compression tag, page counts,
// reading page N and writing several pages with a chosen compression. Files are read from memory and
// written to memory; libtiff's errors go to a handler per open file, so threads do not share them.
#include <QHash>
#include <QList>

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

using codec::Fail;

namespace {

// Stands in for a file on disk: libtiff gets its address as the client handle and passes it back
// to the callbacks below. The user sets one of the two pointers, `bytes` to write or `data` to
// read; size() and begin() take `bytes` first and otherwise dereference `data`. libtiff keeps the
// plain address, so the object must stay in place and outlive the TIFF opened on it.
struct MemoryFile {
    QByteArray* bytes = nullptr;      // written to by the encoder
    const QByteArray* data = nullptr; // read by the decoder
    qint64 pos = 0;
    // The first message libtiff reported through OnError. EncodeTiff also treats a non-empty text
    // as failure after the file is closed.
    QString firstError;

    qint64 size() const { return bytes ? bytes->size() : data->size(); }
    const char* begin() const { return bytes ? bytes->constData() : data->constData(); }
};

MemoryFile& Of(thandle_t h) {
    return *static_cast<MemoryFile*>(h);
}

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t size) {
    MemoryFile& f = Of(h);
    // A read is cut to what is left: at position 90 of 100 bytes, a request for 20 gives 10. A
    // position past the end makes the difference negative, which becomes 0, so libtiff sees a
    // short read.
    const qint64 n = qMax<qint64>(0, qMin<qint64>(qint64(size), f.size() - f.pos));
    std::memcpy(buffer, f.begin() + f.pos, size_t(n));
    f.pos += n;
    return n;
}

tmsize_t WriteProc(thandle_t h, void* buffer, tmsize_t size) {
    MemoryFile& f = Of(h);
    if (!f.bytes)
        return -1;
    const qint64 end = f.pos + size;
    // Writes inside the file overwrite, since libtiff goes back to patch offsets; writes past the
    // end grow it. After a seek beyond the end the gap is filled with zeros: with 10 bytes,
    // position 16 and 4 to write, the file becomes 20 bytes and bytes 10 to 15 are zero.
    if (end > f.bytes->size())
        f.bytes->resize(end, '\0');
    std::memcpy(f.bytes->data() + f.pos, buffer, size_t(size));
    f.pos = end;
    return size;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    MemoryFile& f = Of(h);
    const qint64 base = whence == SEEK_CUR ? f.pos : whence == SEEK_END ? f.size() : 0;
    // toff_t is unsigned, so a backward offset arrives as a huge number; the cast to qint64 makes
    // it negative again. Targets past the end are accepted, as WriteProc fills the gap. The upper
    // bound keeps `pos` far from overflow, and a refused seek leaves it unchanged.
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > (qint64(1) << 40))
        return toff_t(-1);
    f.pos = target;
    return toff_t(target);
}

// Nothing to release: the byte array belongs to the caller, and EncodeTiff still needs it after
// the TIFF is closed.
int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t h) {
    return toff_t(Of(h).size());
}

// Lets libtiff read straight from the caller's bytes without copying them. Refused while writing,
// because a growing array may move and leave the mapped address dangling; libtiff then uses the
// read, write and seek callbacks.
int MapProc(thandle_t h, void** base, toff_t* size) {
    MemoryFile& f = Of(h);
    if (f.bytes)
        return 0;
    *base = const_cast<char*>(f.data->constData());
    *size = toff_t(f.data->size());
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// `user` is the MemoryFile registered in Open, which keeps the messages of one file apart from
// those of others. The first message is kept because later ones are often consequences of it;
// vsnprintf cuts it to 511 bytes plus the terminator.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    if (f.firstError.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        f.firstError =
            QString::fromUtf8(module ? module : "TIFF") + QStringLiteral(": ") + QString::fromUtf8(text);
    }
    return 1; // handled: keep libtiff's global handler from printing
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// TIFFClose on a file being written may still flush data through WriteProc and report errors, so
// the MemoryFile has to be declared before the TiffPtr and be destroyed after it.
struct CloseTiff {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, CloseTiff>;

// Gives a null pointer when libtiff rejects the file; the cause is then in file.firstError, which
// Reason appends to the message.
TiffPtr Open(MemoryFile& file, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // The handlers go into the options before opening, so that errors in the file's header and
    // first directory are caught as well.
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    // libtiff's own buffers (strips, tiles, tables) stay within what one picture may take.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kCodecMaxPixels) * 4);
    TIFF* tif = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, options);
    // libtiff has copied the settings into the TIFF by now, so the options are freed whether or
    // not opening worked.
    TIFFOpenOptionsFree(options);
    return TiffPtr(tif);
}

QString Reason(const MemoryFile& file, const QString& fallback) {
    return file.firstError.isEmpty() ? fallback : QStringLiteral("%1 (%2)").arg(fallback, file.firstError);
}

// The colour map scaled to 8 bits; old writers stored 8-bit values in the 16-bit fields.
QList<QRgb> ColourMap(TIFF* tif, int bits) {
    // These will point at libtiff's own arrays of 1 << bits entries (16 for a 4-bit picture), so
    // nothing is freed here.
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    QList<QRgb> palette;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
        return palette;
    const int n = 1 << bits;
    // One value above 255 proves that the map uses the full 16 bits, and 65535 >> 8 gives 255.
    // Without this test an 8-bit map would be shifted to black: 200 >> 8 is 0.
    bool sixteen = false;
    for (int i = 0; i < n; ++i)
        sixteen = sixteen || r[i] > 255 || g[i] > 255 || b[i] > 255;
    for (int i = 0; i < n; ++i) {
        const int shift = sixteen ? 8 : 0;
        palette.append(qRgb(r[i] >> shift, g[i] >> shift, b[i] >> shift));
    }
    return palette;
}

// Maps decoded colours back onto a palette that holds every one of them.
QImage ToIndexed(const QImage& rgb, const QList<QRgb>& palette) {
    QHash<QRgb, int> index;
    // Runs backwards because insert replaces an existing key: when a colour occurs twice, the
    // lowest index wins. Alpha is forced to opaque here and in the lookup, so it cannot cause a
    // mismatch. An empty palette leaves the hash empty and the first pixel ends the attempt.
    for (int i = int(palette.size()) - 1; i >= 0; --i)
        index.insert(palette[i] | 0xff000000u, i);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(palette);
    for (int y = 0; y < rgb.height(); ++y) {
        // The cast needs 32-bit pixels; DecodeTiff passes Format_RGB32. The palette may have at
        // most 256 entries, as the index is stored in one byte.
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const auto it = index.constFind(in[x] | 0xff000000u);
            if (it == index.cend())
                return QImage(); // not a palette picture after all: the caller keeps true colour
            line[x] = uchar(*it);
        }
    }
    return out;
}

} // namespace

// Opens the file, selects the zero-based page, reads its tags, decodes to RGBA and finally reduces
// the result to an indexed image where the file's layout allows it. `out` is cleared first, and
// its image is set only on success; frameCount may already be filled when a later step fails.
bool DecodeTiff(const QByteArray& data, int page, CodecPicture& out, QString* error) {
    out = CodecPicture();
    MemoryFile file;
    file.data = &data;
    TiffPtr tif = Open(file, "r");
    if (!tif)
        return Fail(error, Reason(file, QStringLiteral("Not a readable TIFF file.")));
    out.frameCount = TIFFNumberOfDirectories(tif.get());
    // The range is tested before the cast, since tdir_t is unsigned and a negative page would turn
    // into a large one.
    if (page < 0 || page >= out.frameCount || !TIFFSetDirectory(tif.get(), tdir_t(page)))
        return Fail(error, Reason(file, QStringLiteral("The TIFF file has no page %1.").arg(page)));

    // TIFFGetField leaves its variable alone when a tag is missing, so these starting values
    // count: a file without a width reaches CheckSize as 0.
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = 0, compression = 1, unit = RESUNIT_INCH;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    float xres = 0, yres = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    // Comes before the image is allocated, so that the dimensions a file claims cannot alone cause
    // a huge allocation.
    if (!codec::CheckSize(width, height, error))
        return false;
    // libtiff expects room for 1024 characters for its explanation.
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), reason))
        return Fail(
            error,
            QStringLiteral("This kind of TIFF picture cannot be shown (%1).").arg(QString::fromUtf8(reason)));

    uint16_t planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    // libtiff's RGBA reader premultiplies an unassociated alpha, which would lose the colour of
    // translucent pixels; the common 8-bit RGBA layout is therefore read line by line as it is.
    const bool plainRgba = bits == 8 && samples == 4 && photometric == PHOTOMETRIC_RGB && extraCount == 1 &&
                           extra[0] == EXTRASAMPLE_UNASSALPHA && planar == PLANARCONFIG_CONTIG &&
                           orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tif.get());
    QImage rgba(int(width), int(height),
                plainRgba ? QImage::Format_RGBA8888 : QImage::Format_RGBA8888_Premultiplied);
    // libtiff's RGBA reader fills one continuous block of width * 4 bytes per row, so padding
    // between the rows would shift the picture.
    if (rgba.isNull() || rgba.bytesPerLine() != qsizetype(width) * 4)
        return Fail(error, QStringLiteral("Not enough memory for the TIFF picture."));
    if (plainRgba) {
        // TIFFReadScanline writes as many bytes as libtiff computes for a row. They must match the
        // image's row exactly: more would run past it, fewer would leave pixels unset.
        if (TIFFScanlineSize(tif.get()) != rgba.bytesPerLine())
            return Fail(error, QStringLiteral("The TIFF picture is damaged."));
        // Rows are read in ascending order because compressed strips decode sequentially.
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tif.get(), rgba.scanLine(int(y)), y, 0) < 0)
                return Fail(error, Reason(file, QStringLiteral("The TIFF picture is damaged.")));
        }
    } else if (!TIFFReadRGBAImageOriented(tif.get(), width, height, reinterpret_cast<uint32_t*>(rgba.bits()),
                                          ORIENTATION_TOPLEFT, 1)) {
        // libtiff hands back R, G, B, A bytes with the alpha premultiplied: exactly this QImage format.
        return Fail(error, Reason(file, QStringLiteral("The TIFF picture is damaged.")));
    }

    // An extra sample of whatever kind counts as alpha and rules out the indexed forms below. For
    // premultiplied pixels the conversion to ARGB32 also divides the alpha out again.
    const bool alpha = extraCount > 0;
    QImage image = rgba.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!alpha && samples == 1 && bits == 1) {
        image = codec::ToBlackOnWhite(image);
    } else if (!alpha && samples == 1 && bits <= 8 && photometric == PHOTOMETRIC_PALETTE) {
        // ToIndexed returns null when a pixel is not in the palette or memory runs out; the
        // true-colour image is then kept, so the page still opens.
        const QImage indexed = ToIndexed(image, ColourMap(tif.get(), bits));
        if (!indexed.isNull())
            image = indexed;
    } else if (!alpha && samples == 1 && bits <= 16 &&
               (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)) {
        // Grey stays grey, 16-bit samples included: libtiff has already reduced them to 8 bits.
        const QImage indexed = ToIndexed(image, codec::GreyPalette());
        if (!indexed.isNull())
            image = indexed;
    }
    // Catches a failed conversion above. A null from ToIndexed does not get here, as it does not
    // replace `image`.
    if (image.isNull())
        return Fail(error, QStringLiteral("Not enough memory for the TIFF picture."));
    if (TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) &&
        TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres)) {
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
        // Per-centimetre values become dots per inch: 118 * 2.54 = 299.72, rounded to 300. A file
        // without an absolute unit gives 0.
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1.0 : 0.0;
        out.dpiX = qRound(xres * scale);
        out.dpiY = qRound(yres * scale);
    }
    out.image = image;
    // Describes the file, not the image handed out: a 16-bit grey page reports 16 although its
    // pixels were reduced to 8 bits.
    out.bpp = bits * samples;
    out.compression = compression;
    return true;
}

// Reads the tags of the first page and counts the pages without decoding pixels. `size` and
// `pageCount` are left untouched on failure.
bool ReadTiffHeader(const QByteArray& data, QSize& size, int& pageCount, QString* error) {
    MemoryFile file;
    file.data = &data;
    TiffPtr tif = Open(file, "r");
    if (!tif)
        return Fail(error, Reason(file, QStringLiteral("Not a readable TIFF file.")));
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!codec::CheckSize(width, height, error))
        return false;
    size = QSize(int(width), int(height));
    pageCount = TIFFNumberOfDirectories(tif.get());
    return true;
}

namespace {

// True when index i is opaque grey i for all 256 entries. The index is then the grey value itself,
// and the page needs no colour map.
bool IsGreyRamp(const QImage& indexed) {
    if (indexed.colorCount() != 256)
        return false;
    for (int i = 0; i < 256; ++i) {
        if (indexed.color(i) != qRgb(i, i, i))
            return false;
    }
    return true;
}

// A TIFF colour map has red, green and blue but no alpha, so WritePage must not store such an
// image as a palette page.
bool HasTransparentEntry(const QImage& indexed) {
    for (QRgb c : indexed.colorTable()) {
        if (qAlpha(c) < 255)
            return true;
    }
    return false;
}

// Checks the polarity WritePage stores, index 0 white and index 1 black. A mono image with other
// colours is not bilevel for it and can become a palette page, which keeps those colours.
bool IsBlackOnWhite(const QImage& mono) {
    const QList<QRgb> t = mono.colorTable();
    return t.size() == 2 && (t[0] | 0xff000000u) == qRgb(255, 255, 255) &&
           (t[1] | 0xff000000u) == qRgb(0, 0, 0);
}

// Writes one page as the directory the file is at.
bool WritePage(TIFF* tif, const QImage& source, int pageIndex, int pageCount, const CodecOptions& options,
               QString* error) {
    const int compression = options.tiffCompression;
    const bool bilevelCodec = compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
    const bool jpeg = compression == COMPRESSION_JPEG;

    // Pick how the page is stored; every conversion works on a copy.
    enum Kind { Bilevel, Grey, Palette, Rgb, Rgba } kind;
    QImage image;
    const bool indexed = source.format() == QImage::Format_Indexed8;
    const bool mono = source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB;
    // The order of these tests matters. Fax codecs take 1-bit data only, so they come first and
    // reduce whatever the source is. JPEG takes neither 1-bit nor palette data, so its pages end
    // as Grey or Rgb, and transparency is dropped.
    if (bilevelCodec) {
        kind = Bilevel;
        image = codec::ToBlackOnWhite(source);
    } else if (mono && !jpeg && IsBlackOnWhite(source)) {
        kind = Bilevel;
        // Also turns MonoLSB around: Format_Mono has the leftmost pixel in the highest bit, which
        // is the bit order TIFF uses by default.
        image = source.convertToFormat(QImage::Format_Mono);
    } else if ((indexed && IsGreyRamp(source)) || source.format() == QImage::Format_Grayscale8) {
        kind = Grey;
        image = codec::ToGrey(source);
    } else if ((indexed || mono) && !jpeg && !HasTransparentEntry(source)) {
        kind = Palette;
        image = source.convertToFormat(QImage::Format_Indexed8);
    } else if (source.hasAlphaChannel() && !jpeg) {
        kind = Rgba;
        image = source.convertToFormat(QImage::Format_RGBA8888);
    } else {
        kind = Rgb;
        image = source.convertToFormat(QImage::Format_RGB888);
    }
    if (image.isNull())
        return Fail(error, QStringLiteral("Not enough memory to save the TIFF picture."));

    const int samples = kind == Rgba ? 4 : kind == Rgb ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(kind == Bilevel ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Must precede the predictor and JPEG tags below, because libtiff knows those only after the
    // codec that defines them is selected.
    if (TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(compression)) != 1)
        return Fail(error, QStringLiteral("TIFF compression %1 is not available.").arg(compression));
    if (kind == Rgba) {
        // RGBA8888 holds colours not multiplied by alpha, and the tag says so. DecodeTiff
        // recognises this layout and reads the samples back unchanged.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    // Differencing neighbouring samples first makes smooth pictures compress far better.
    const bool predicts = compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE;
    // A row 100, 102, 105 is stored as 100, 2, 3. Palette indexes are left out because
    // neighbouring numbers there say nothing about similar colours, and bilevel rows have no 8-bit
    // samples to subtract.
    if (predicts && kind != Bilevel && kind != Palette)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (jpeg) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, qBound(1, options.quality, 100));
        if (kind == Rgb) {
            // Stored as YCbCr like every JPEG, handed to and from us as RGB.
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    }
    if (kind == Bilevel)
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE); // our index 1 is black
    else if (kind == Grey)
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    else if (kind == Palette)
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    else if (!jpeg)
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (kind == Palette) {
        // Multiplying by 257 spreads 8 bits over 16: 255 becomes 65535, and 128 becomes 32896,
        // which ColourMap shifts back to 128. Even 1 becomes 257, above the limit by which
        // ColourMap tells the two kinds of map apart. Unused entries stay black, since the tag
        // needs all 256.
        std::vector<uint16_t> r(256), g(256), b(256);
        for (int i = 0; i < image.colorCount() && i < 256; ++i) {
            r[size_t(i)] = uint16_t(qRed(image.color(i)) * 257);
            g[size_t(i)] = uint16_t(qGreen(image.color(i)) * 257);
            b[size_t(i)] = uint16_t(qBlue(image.color(i)) * 257);
        }
        // libtiff copies the three arrays, so the vectors may go out of scope before the directory
        // is written.
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    // Without both values the tags are omitted, and DecodeTiff leaves its resolution untouched for
    // such a page.
    if (options.dpiX > 0 && options.dpiY > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(options.dpiX));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(options.dpiY));
    }
    if (pageCount > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // The page number counts from 0, the total from 1.
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(pageIndex), uint16_t(pageCount));
    }
    // JPEG strips must hold whole 16-line blocks of the subsampled chroma.
    const uint32_t rows = TIFFDefaultStripSize(tif, jpeg ? 16 : 0);
    // Rounds up to a multiple of 16: 20 rows become 35 / 16 * 16 = 32.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, jpeg ? (rows + 15) / 16 * 16 : rows);

    // Bytes that belong to the row without QImage's padding. A bilevel row of 10 pixels takes 2
    // bytes; an Rgb row of 10 takes 30, although QImage aligns it to 32.
    const qsizetype rowBytes = kind == Bilevel ? (image.width() + 7) / 8 : qsizetype(image.width()) * samples;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (int y = 0; y < image.height(); ++y) {
        // libtiff takes a writable buffer and may alter it while encoding, for example when
        // differencing. The copy protects pixels that `image` may share with the caller's picture.
        std::memcpy(row.data(), image.constScanLine(y), size_t(rowBytes));
        // Returns false with `error` still empty; EncodeTiff then builds the message from what
        // libtiff reported.
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    // Finishes this page and leaves libtiff with a fresh directory, so the next WritePage call has
    // to set its tags anew.
    return TIFFWriteDirectory(tif) == 1;
}

} // namespace

// Builds the whole file in a local array and hands it to `out` at the very end, so a failure
// leaves the caller's bytes as they were.
bool EncodeTiff(const QList<QImage>& pages, const CodecOptions& options, QByteArray& out, QString* error) {
    if (pages.isEmpty())
        return Fail(error, QStringLiteral("There is no picture to save."));
    // Checks the pages before anything is encoded, so that a null one late in the list does not
    // waste the work on those before it.
    for (const QImage& page : pages) {
        if (page.isNull())
            return Fail(error, QStringLiteral("There is no picture to save."));
    }
    const int compression = options.tiffCompression;
    // Old-style JPEG is excluded by name because libtiff can read but not write it.
    if (!TIFFIsCODECConfigured(uint16_t(compression)) || compression == COMPRESSION_OJPEG)
        return Fail(error, QStringLiteral("TIFF compression %1 is not available.").arg(compression));
    QByteArray bytes;
    MemoryFile file;
    file.bytes = &bytes;
    {
        // The inner scope closes the TIFF before the check below: closing may still write data and
        // report errors, and `bytes` is complete only afterwards.
        TiffPtr tif = Open(file, "w");
        if (!tif)
            return Fail(error, Reason(file, QStringLiteral("The TIFF file could not be started.")));
        for (int i = 0; i < pages.size(); ++i) {
            QString pageError;
            if (!WritePage(tif.get(), pages[i], i, int(pages.size()), options, &pageError)) {
                return Fail(error, pageError.isEmpty()
                                       ? Reason(file, QStringLiteral("The TIFF page could not be written."))
                                       : pageError);
            }
        }
    }
    // Also catches errors raised during closing, or by tag calls in WritePage whose results are
    // not tested.
    if (!file.firstError.isEmpty())
        return Fail(error, Reason(file, QStringLiteral("The TIFF file could not be written.")));
    out = bytes;
    return true;
}
