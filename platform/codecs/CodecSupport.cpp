/*
 * Helpers for the codecs: failure reporting, the size limit, conversions of a QImage into narrower
 * pixel layouts, and a bounds-checked reader for big-endian data. The conversions return a null
 * image when Qt cannot allocate one, so callers have to test the result. The reader's failures
 * stick: after the first read past the end, later reads yield zero or null, so a run of fields can
 * be read in order without a test after each.
 */
#include "platform/codecs/CodecSupport.h"

#include <QHash>

#include "platform/codecs/Codec.h"

namespace codec {

bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool CheckSize(qint64 width, qint64 height, QString* error) {
    if (width <= 0 || height <= 0)
        return Fail(error, QStringLiteral("The picture has no pixels (%1 x %2).").arg(width).arg(height));
    // Each side is tested alone first, which keeps the product within 2^56 and so inside qint64.
    // 16384 x 16384 is exactly the limit and passes; one more column is refused.
    if (width > kCodecMaxPixels || height > kCodecMaxPixels || width * height > kCodecMaxPixels)
        return Fail(
            error,
            QStringLiteral("The picture is too large to open (%1 x %2 pixels).").arg(width).arg(height));
    return true;
}

QList<QRgb> GreyPalette() {
    QList<QRgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, i, i);
    return palette;
}

QImage NewGreyImage(int width, int height) {
    QImage image(width, height, QImage::Format_Indexed8);
    if (!image.isNull())
        image.setColorTable(GreyPalette());
    return image;
}

QImage ToBlackOnWhite(const QImage& image) {
    QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither | Qt::PreferDither);
    if (mono.isNull())
        return mono;
    // Qt keeps whatever two colours it chose; the 1-bit formats want white at 0 and black at 1.
    const QList<QRgb> colours = mono.colorTable();
    // With a table of black, then white, a 0 bit means black, so the bits are flipped before the
    // new table is set; changing the table alone would show the picture as its negative.
    const bool indexZeroDark = colours.size() == 2 && qGray(colours[0]) < qGray(colours[1]);
    if (indexZeroDark)
        mono.invertPixels();
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    return mono;
}

QImage ToPalette(const QImage& image, int* transparentIndex) {
    *transparentIndex = -1;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return QImage();
    const int width = argb.width();
    const int height = argb.height();
    bool hasTransparent = false;
    QHash<QRgb, int> colours;
    bool fewColours = true;
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Alpha is cut at the middle: 127 becomes the transparent entry, 128 counts as fully
            // opaque.
            if (qAlpha(line[x]) < 128) {
                hasTransparent = true;
                continue;
            }
            // The scan goes on after a 257th colour turns up, because hasTransparent still has to
            // be settled.
            if (fewColours && !colours.contains(line[x] | 0xff000000u)) {
                if (colours.size() == 256)
                    fewColours = false;
                else
                    colours.insert(line[x] | 0xff000000u, int(colours.size()));
            }
        }
    }
    // The transparent entry needs an index too: with 255 colours it takes the last one, 255, but
    // with 256 its index would be 256, which wraps to 0 in a byte.
    if (hasTransparent && colours.size() == 256)
        fewColours = false;

    QImage indexed;
    if (fewColours) {
        QList<QRgb> table(colours.size());
        for (auto it = colours.cbegin(); it != colours.cend(); ++it)
            table[it.value()] = it.key();
        indexed = QImage(width, height, QImage::Format_Indexed8);
        if (indexed.isNull())
            return QImage();
        const int transparent = int(table.size());
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = indexed.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = uchar(qAlpha(line[x]) < 128 ? transparent : colours.value(line[x] | 0xff000000u));
        }
        if (table.isEmpty() && !hasTransparent)
            table.append(qRgb(0, 0, 0));
        indexed.setColorTable(table);
    } else {
        // Qt's own reduction dithers onto a 6x6x6 cube, which leaves room for the transparent entry.
        indexed = argb.convertToFormat(QImage::Format_RGB32)
                      .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
        // A full table leaves no index for the transparent entry; the null result tells the caller
        // that no palette picture was made.
        if (indexed.isNull() || (hasTransparent && indexed.colorCount() >= 256))
            return QImage();
        if (hasTransparent) {
            const int transparent = indexed.colorCount();
            for (int y = 0; y < height; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                uchar* out = indexed.scanLine(y);
                for (int x = 0; x < width; ++x) {
                    if (qAlpha(line[x]) < 128)
                        out[x] = uchar(transparent);
                }
            }
        }
    }
    if (hasTransparent) {
        // Both branches used the size of the colour table as the transparent index, so the entry
        // must be appended exactly once, after the colours: 10 colours take 0 to 9 and the
        // transparent one becomes 10.
        QList<QRgb> table = indexed.colorTable();
        *transparentIndex = int(table.size());
        table.append(qRgba(0, 0, 0, 0));
        indexed.setColorTable(table);
    }
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    return indexed;
}

QImage ToGrey(const QImage& image) {
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8);
}

bool ByteReader::Need(quint64 n) {
    // Comparing n with the bytes left avoids adding it to the position, which a huge length could
    // overflow.
    if (!m_ok || n > quint64(m_size - m_pos)) {
        m_ok = false;
        m_pos = m_size;
        return false;
    }
    return true;
}

uint8_t ByteReader::U8() {
    if (!Need(1))
        return 0;
    return m_data[m_pos++];
}

uint16_t ByteReader::U16BE() {
    if (!Need(2))
        return 0;
    const uint16_t v = uint16_t(m_data[m_pos] << 8 | m_data[m_pos + 1]);
    m_pos += 2;
    return v;
}

uint32_t ByteReader::U32BE() {
    // The halves are read in separate statements because the operands of | have no fixed order of
    // evaluation. If the data ends within the low half, that half is 0: the bytes 00 01 02 give
    // 0x00010000.
    const uint32_t high = U16BE();
    return high << 16 | U16BE();
}

uint64_t ByteReader::U64BE() {
    const uint64_t high = U32BE();
    return high << 32 | U32BE();
}

bool ByteReader::Skip(quint64 n) {
    if (!Need(n))
        return false;
    m_pos += qsizetype(n);
    return true;
}

// The result points into the reader's data and is no copy, so it lasts only as long as that data.
const uint8_t* ByteReader::Take(quint64 n) {
    if (!Need(n))
        return nullptr;
    const uint8_t* p = m_data + m_pos;
    m_pos += qsizetype(n);
    return p;
}

} // namespace codec
