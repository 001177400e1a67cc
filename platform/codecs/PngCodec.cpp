// PNG writing with libpng, for what Qt's writer cannot do: Adam7 interlacing. The colour type
// follows the picture as Qt's writer chooses it (palette for indexed pictures, grey for grey ones,
// RGBA when there is alpha, else RGB), and the resolution goes in a pHYs chunk.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/codecs/Codec.h"

namespace {

// Encodes a QImage as a PNG held in a byte array. EncodePng has Prepare convert the picture to a
// layout libpng takes as it is, collects a pointer to each row, and hands both to WritePng, which
// makes the libpng calls that produce output. libpng passes the finished bytes to WriteBytes,
// which appends them to the caller's array. An error inside libpng jumps back into WritePng, so
// the objects that own memory live in EncodePng, which also frees the libpng structures on either
// outcome.
struct WriteTarget {
    QByteArray* out;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    target->out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Needed although it does nothing: given a null flush function, libpng falls back to one that
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// The picture in the layout libpng writes, and the IHDR fields for it.
struct PngRows {
    QImage pixels;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
};

PngRows Prepare(const QImage& image) {
    PngRows rows;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        const bool mono = image.format() != QImage::Format_Indexed8;
        // PNG puts the leftmost pixel in the highest bit, as Format_Mono does; MonoLSB has to be
        // reordered.
        rows.pixels = mono ? image.convertToFormat(QImage::Format_Mono) : image;
        rows.colorType = PNG_COLOR_TYPE_PALETTE;
        rows.bitDepth = mono ? 1 : 8;
        bool translucent = false;
        for (QRgb entry : rows.pixels.colorTable()) {
            rows.palette.push_back({png_byte(qRed(entry)), png_byte(qGreen(entry)), png_byte(qBlue(entry))});
            rows.alphas.push_back(png_byte(qAlpha(entry)));
            translucent |= qAlpha(entry) != 255;
        }
        // An empty list makes WritePng leave out the tRNS chunk, so an opaque palette costs
        // nothing extra.
        if (!translucent)
            rows.alphas.clear();
        return rows;
    }
    if (image.format() == QImage::Format_Grayscale8) {
        rows.pixels = image;
        rows.colorType = PNG_COLOR_TYPE_GRAY;
        return rows;
    }
    if (image.hasAlphaChannel()) {
        // Stored as R, G, B, A in memory with alpha not premultiplied, which is what PNG expects.
        rows.pixels = image.convertToFormat(QImage::Format_RGBA8888);
        rows.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        return rows;
    }
    rows.pixels = image.convertToFormat(QImage::Format_RGB888);
    return rows;
}

// Everything libpng may jump out of, kept free of objects with destructors.
bool WritePng(png_structp png, png_infop info, PngRows& rows, const CodecOptions& options,
              std::vector<png_bytep>& lines) {
    // A libpng error in the calls below lands here a second time, with a non-zero value.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int width = rows.pixels.width(), height = rows.pixels.height();
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), rows.bitDepth, rows.colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!rows.palette.empty())
        png_set_PLTE(png, info, rows.palette.data(), int(rows.palette.size()));
    if (!rows.alphas.empty())
        png_set_tRNS(png, info, rows.alphas.data(), int(rows.alphas.size()), nullptr);
    // pHYs counts pixels per metre: 300 dpi is 300 / 0.0254, rounded to 11811.
    if (options.dpiX > 0 && options.dpiY > 0)
        png_set_pHYs(png, info, png_uint_32(qRound(options.dpiX / 0.0254)),
                     png_uint_32(qRound(options.dpiY / 0.0254)), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    // Adam7 goes over the picture in seven passes, hence the pointers to all rows at once.
    png_write_image(png, lines.data());
    png_write_end(png, info);
    return true;
}

} // namespace

bool EncodePng(const QImage& image, const CodecOptions& options, QByteArray& out, QString* error) {
    auto fail = [error](const char* text) {
        if (error)
            *error = QString::fromLatin1(text);
        return false;
    };
    if (image.isNull())
        return fail("There is no picture to write.");
    PngRows rows = Prepare(image);
    if (rows.pixels.isNull())
        return fail("Out of memory.");
    std::vector<png_bytep> lines(size_t(rows.pixels.height()));
    // The pixels may still be shared with the caller's image; the first scanLine call detaches
    // them, and the later pointers refer to the same private buffer. Leave rows.pixels alone until
    // the writing is done.
    for (int y = 0; y < rows.pixels.height(); ++y)
        lines[size_t(y)] = rows.pixels.scanLine(y);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Reached with either structure missing; libpng accepts a null png here.
        png_destroy_write_struct(&png, nullptr);
        return fail("Out of memory.");
    }
    // On failure this array may keep a partial file, so it counts only when the result is true.
    out.clear();
    WriteTarget target{&out};
    png_set_write_fn(png, &target, WriteBytes, FlushNothing);
    const bool written = WritePng(png, info, rows, options, lines);
    png_destroy_write_struct(&png, &info);
    return written || fail("The PNG file could not be written.");
}
