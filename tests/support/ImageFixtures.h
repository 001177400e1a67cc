#pragma once
// Pictures made by the tests: textured gradients, JPEG files with an EXIF block carrying an
// orientation and optionally a thumbnail, and small file helpers.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdlib>

#include "platform/image/JpegCodec.h"

namespace fixtures {

// One colour all over.
inline QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Close to the colour in each channel (JPEG and shrinking blur a little).
inline bool Near(QRgb a, QRgb b, int tolerance = 40) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels that differ in both directions and between channels, so geometric mistakes show.
inline QImage Gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] =
                qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), ((x / 4) * 40 + (y / 4) * 90) & 255);
    }
    return image;
}

// FNV-1a of every byte of every pixel of a 32-bit picture, continuing from hash.
inline quint64 PixelHash(const QImage& image, quint64 hash = 14695981039346656037ull) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int i = 0; i < image.width() * 4; ++i)
            hash = (hash ^ line[i]) * 1099511628211ull;
    }
    return hash;
}

inline QByteArray EncodeJpeg(const QImage& image, quint32 option = ENCODE_SUBSAMPLE_444, float quality = 95) {
    QByteArray out;
    QString error;
    if (!JpegCodec::Encode(image, quality, option, 96, 96, out, error))
        std::abort();
    return out;
}

inline void Put16(QByteArray& b, int v) {
    b += char(v >> 8);
    b += char(v & 0xFF);
}
inline void Put32(QByteArray& b, quint32 v) {
    Put16(b, int(v >> 16));
    Put16(b, int(v & 0xFFFF));
}
inline void Entry(QByteArray& b, int tag, int type, quint32 count, quint32 value) {
    Put16(b, tag);
    Put16(b, type);
    Put32(b, count);
    if (type == 3 && count == 1) {
        Put16(b, int(value));
        Put16(b, 0);
    } else {
        Put32(b, value);
    }
}

// A big-endian EXIF block: IFD0 with the orientation (and, unless the size is empty, an EXIF IFD
// with the pixel size), and IFD1 with a JPEG thumbnail when one is given.
inline QByteArray ExifSegment(int orientation, const QSize& pixelSize, const QByteArray& thumbnail = {}) {
    const bool sized = !pixelSize.isEmpty();
    QByteArray tiff("MM\0\x2A", 4);
    Put32(tiff, 8);
    const int ifd0Entries = sized ? 2 : 1;
    const quint32 ifd0 = 8, ifd0Size = 2 + ifd0Entries * 12 + 4;
    const quint32 exifIfd = ifd0 + ifd0Size, exifIfdSize = sized ? 2 + 2 * 12 + 4 : 0;
    const quint32 ifd1 = exifIfd + exifIfdSize, ifd1Size = 2 + 3 * 12 + 4;
    const quint32 thumbOffset = ifd1 + ifd1Size;
    Put16(tiff, ifd0Entries);
    Entry(tiff, 0x0112, 3, 1, quint32(orientation));
    if (sized)
        Entry(tiff, 0x8769, 4, 1, exifIfd);
    Put32(tiff, thumbnail.isEmpty() ? 0 : ifd1);
    if (sized) {
        Put16(tiff, 2);
        Entry(tiff, 0xA002, 4, 1, quint32(pixelSize.width()));
        Entry(tiff, 0xA003, 4, 1, quint32(pixelSize.height()));
        Put32(tiff, 0);
    }
    if (!thumbnail.isEmpty()) {
        Put16(tiff, 3);
        Entry(tiff, 0x0103, 3, 1, 6);
        Entry(tiff, 0x0201, 4, 1, thumbOffset);
        Entry(tiff, 0x0202, 4, 1, quint32(thumbnail.size()));
        Put32(tiff, 0);
        tiff += thumbnail;
    }
    QByteArray segment("\xFF\xE1", 2);
    Put16(segment, int(tiff.size()) + 8);
    segment += QByteArray("Exif\0\0", 6);
    segment += tiff;
    return segment;
}

// The JPEG with the EXIF block placed right after its start marker.
inline QByteArray WithExif(const QByteArray& jpeg, const QByteArray& exifSegment) {
    return jpeg.left(2) + exifSegment + jpeg.mid(2);
}

inline bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Largest difference of any channel between two pictures of the same size; 256 when sizes differ.
inline int MaxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)),
                                     qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    }
    return worst;
}

// Mean difference over all channels; 256 when sizes differ. Chroma subsampling makes single
// pixels at hard edges differ a lot while the mean stays small.
inline double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

inline void PutLE16(QByteArray& b, int v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
inline void PutLE32(QByteArray& b, quint32 v) {
    PutLE16(b, int(v & 0xFFFF));
    PutLE16(b, int(v >> 16));
}

// An uncompressed RGB TIFF with one page per picture (all pictures of the same size).
inline QByteArray MultiPageTiff(const QList<QImage>& pages) {
    const int w = pages.first().width(), h = pages.first().height();
    const quint32 stripBytes = quint32(w * h * 3);
    constexpr int kEntries = 10;
    const quint32 ifdBytes = 2 + kEntries * 12 + 4 + 6; // entries, next offset, bits-per-sample values
    QByteArray file("II*\0", 4);
    PutLE32(file, 8);
    quint32 offset = 8;
    for (int p = 0; p < pages.size(); ++p) {
        const quint32 bitsAt = offset + 2 + kEntries * 12 + 4;
        const quint32 stripAt = offset + ifdBytes;
        const quint32 next = p + 1 < pages.size() ? stripAt + stripBytes : 0;
        auto entry = [&](int tag, int type, quint32 count, quint32 value) {
            PutLE16(file, tag);
            PutLE16(file, type);
            PutLE32(file, count);
            PutLE32(file, value);
        };
        PutLE16(file, kEntries);
        entry(256, 4, 1, quint32(w));
        entry(257, 4, 1, quint32(h));
        entry(258, 3, 3, bitsAt);
        entry(259, 3, 1, 1);
        entry(262, 3, 1, 2);
        entry(273, 4, 1, stripAt);
        entry(277, 3, 1, 3);
        entry(278, 4, 1, quint32(h));
        entry(279, 4, 1, stripBytes);
        entry(284, 3, 1, 1);
        PutLE32(file, next);
        PutLE16(file, 8);
        PutLE16(file, 8);
        PutLE16(file, 8);
        const QImage rgb = pages[p].convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            file.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), w * 3);
        offset = stripAt + stripBytes;
    }
    return file;
}

// An uncompressed 24-bit TGA with the 2.0 footer.
inline QByteArray Tga(const QImage& image) {
    QByteArray file(18, '\0');
    file[2] = 2; // true colour, uncompressed
    file[12] = char(image.width() & 0xFF);
    file[13] = char(image.width() >> 8);
    file[14] = char(image.height() & 0xFF);
    file[15] = char(image.height() >> 8);
    file[16] = 24;
    file[17] = 0x20; // top-left origin
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            file += char(qBlue(c));
            file += char(qGreen(c));
            file += char(qRed(c));
        }
    }
    file += QByteArray(8, '\0');
    file += QByteArray("TRUEVISION-XFILE.\0", 18);
    return file;
}

// One frame of GifAnimation: where it lies on the screen, its pixels as palette indexes (0 to 3,
// row by row), and what its graphic control block says. Fewer pixels than the rectangle holds
// make a frame whose data ends too soon, as in a damaged file.
struct GifFrameSpec {
    QRect rect;
    QList<int> pixels;
    int delayCs = 0;
    int disposal = 0;
    int transparent = -1;
};

// A looping GIF of a screen, a global palette of two or four colours with background its
// background index, and frames. The LZW data restarts its table every two pixels, so every code
// stays three bits wide.
inline QByteArray GifAnimation(QSize screen, const QList<QRgb>& palette, int background,
                               const QList<GifFrameSpec>& frames) {
    QByteArray gif("GIF89a");
    PutLE16(gif, screen.width());
    PutLE16(gif, screen.height());
    gif += char(palette.size() > 2 ? 0x81 : 0x80);
    gif += char(background);
    gif += char(0);
    for (qsizetype i = 0; i < (palette.size() > 2 ? 4 : 2); ++i) {
        const QRgb c = palette.value(i);
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const GifFrameSpec& frame : frames) {
        gif += QByteArray("\x21\xF9\x04", 3);
        gif += char(frame.disposal << 2 | (frame.transparent >= 0 ? 1 : 0));
        PutLE16(gif, frame.delayCs);
        gif += char(frame.transparent >= 0 ? frame.transparent : 0);
        gif += char(0);
        gif += char(0x2C);
        PutLE16(gif, frame.rect.x());
        PutLE16(gif, frame.rect.y());
        PutLE16(gif, frame.rect.width());
        PutLE16(gif, frame.rect.height());
        gif += char(0);
        gif += char(2); // minimum code size: codes start three bits wide
        QList<int> codes;
        for (int i = 0; i < frame.pixels.size(); ++i) {
            if (i % 2 == 0)
                codes.append(4); // clear
            codes.append(frame.pixels[i]);
        }
        codes.append(5); // end of information
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        for (int code : codes) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            data += char(bits & 0xFF);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += char(0);
    }
    gif += char(0x3B);
    return gif;
}

// An animated two-colour GIF: one frame per list of pixel indexes (0 or 1, w x h each) covering
// the screen, frame i shown for delaysCs[i] hundredths of a second.
inline QByteArray AnimatedGif(int w, int h, const QList<QList<int>>& frames, QRgb colour0, QRgb colour1,
                              const QList<int>& delaysCs) {
    QList<GifFrameSpec> specs;
    for (qsizetype f = 0; f < frames.size(); ++f)
        specs.append({QRect(0, 0, w, h), frames[f], delaysCs.value(f)});
    return GifAnimation(QSize(w, h), {colour0, colour1}, 0, specs);
}

// The same with every frame shown for delayCs hundredths of a second.
inline QByteArray AnimatedGif(int w, int h, const QList<QList<int>>& frames, QRgb colour0, QRgb colour1,
                              int delayCs) {
    return AnimatedGif(w, h, frames, colour0, colour1, QList<int>(frames.size(), delayCs));
}

// A code stream of one tile of side x side 8-bit samples in `components` components, wavelet
// coded in `resolutions` resolutions with 64 x 64 code-blocks, every packet empty: some hundred
// bytes that decode to a flat grey picture of any size.
inline QByteArray BlankJpeg2000(int side, int components, int resolutions) {
    QByteArray out("\xff\x4f", 2);
    out += QByteArray("\xff\x51", 2); // SIZ
    Put16(out, 38 + 3 * components);
    Put16(out, 0);
    for (quint32 value : {quint32(side), quint32(side), 0u, 0u, quint32(side), quint32(side), 0u, 0u})
        Put32(out, value);
    Put16(out, components);
    for (int c = 0; c < components; ++c)
        out += QByteArray("\x07\x01\x01", 3);
    out += QByteArray("\xff\x52\x00\x0c\x00\x00\x00\x01\x00", 9); // COD: LRCP, one layer
    out += char(resolutions - 1);
    out += QByteArray("\x04\x04\x00\x01", 4); // 64 x 64 code-blocks, reversible wavelet
    const int bands = 3 * (resolutions - 1) + 1;
    out += QByteArray("\xff\x5c", 2); // QCD: no quantisation, two guard bits
    Put16(out, 3 + bands);
    out += QByteArray(1 + bands, '\x48');
    const int packets = components * resolutions; // one precinct per resolution, each empty
    out += QByteArray("\xff\x90\x00\x0a\x00\x00", 6);
    Put32(out, quint32(14 + packets));
    out += QByteArray("\x00\x01\xff\x93", 4);
    out += QByteArray(packets, '\0');
    out += QByteArray("\xff\xd9", 2);
    return out;
}

} // namespace fixtures
