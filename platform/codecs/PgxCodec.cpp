// PGX, the one-component test format of JPEG 2000: a text header "PG ML +8 640 480" (byte order ML
// big-endian or LM little-endian, an optional sign, the bit depth, width and height), one white-space
// character, then the samples in 1, 2 or 4 bytes each. Written by hand: no library we use reads it.
#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

using codec::Fail;

namespace {

// Turns PGX bytes into an 8-bit grey picture and pictures back into 8-bit PGX. DecodePgx walks the
// text header with the scanner, whose position only moves forward and ends on the first sample
// byte; from there the samples are read through a raw pointer. The size in the header is compared
// with the bytes present before the image is allocated, and that check keeps the pointer inside
// the data. EncodePgx writes its header directly and needs no scanner.
class HeaderScanner {
public:
    explicit HeaderScanner(const QByteArray& data) : m_data(data) {}

    bool Literal(char c) {
        if (m_pos < m_data.size() && m_data[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void Blanks() {
        while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
            ++m_pos;
    }
    // A decimal number of at most 9 digits, so it cannot overflow.
    bool Number(qint64* value) {
        qint64 v = 0;
        int digits = 0;
        // The loop takes up to ten digits and the return refuses ten, so a longer number fails
        // instead of being split in two.
        while (m_pos < m_data.size() && m_data[m_pos] >= '0' && m_data[m_pos] <= '9' && digits < 10) {
            v = v * 10 + (m_data[m_pos++] - '0');
            ++digits;
        }
        *value = v;
        return digits > 0 && digits < 10;
    }
    qsizetype pos() const { return m_pos; }

private:
    // Held by reference: the byte array must outlive the scanner.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

} // namespace

bool DecodePgx(const QByteArray& data, CodecPicture& out, QString* error) {
    out = CodecPicture();
    HeaderScanner s(data);
    if (!s.Literal('P') || !s.Literal('G'))
        return Fail(error, QStringLiteral("Not a PGX file."));
    s.Blanks();
    bool bigEndian;
    if (s.Literal('M') && s.Literal('L'))
        bigEndian = true;
    else if (s.Literal('L') && s.Literal('M'))
        bigEndian = false;
    else
        return Fail(error, QStringLiteral("The PGX header names no byte order."));
    s.Blanks();
    bool isSigned = false;
    if (s.Literal('-'))
        isSigned = true;
    else
        s.Literal('+');
    s.Blanks();
    qint64 depth, width, height;
    if (!s.Number(&depth))
        return Fail(error, QStringLiteral("The PGX header is damaged."));
    s.Blanks();
    if (!s.Number(&width))
        return Fail(error, QStringLiteral("The PGX header is damaged."));
    s.Blanks();
    if (!s.Number(&height))
        return Fail(error, QStringLiteral("The PGX header is damaged."));
    // Exactly one separator: blanks here would eat samples of value 9 or 32.
    const bool separated = s.Literal('\n') || (s.Literal('\r') ? (s.Literal('\n'), true) : s.Literal(' '));
    if (!separated)
        return Fail(error, QStringLiteral("The PGX header is damaged."));
    if (depth < 1 || depth > 16)
        return Fail(error, QStringLiteral("PGX pictures of %1 bits are not supported.").arg(depth));
    if (!codec::CheckSize(width, height, error))
        return false;
    const int bytes = depth <= 8 ? 1 : 2;
    // Bytes beyond the last sample are ignored; only a shortage is an error.
    if (quint64(width * height * bytes) > quint64(data.size() - s.pos()))
        return Fail(error, QStringLiteral("The PGX picture data is truncated."));

    QImage image = codec::NewGreyImage(int(width), int(height));
    if (image.isNull())
        return Fail(error, QStringLiteral("Not enough memory for the PGX picture."));
    const uchar* in = reinterpret_cast<const uchar*>(data.constData()) + s.pos();
    const qint64 maxValue = (qint64(1) << depth) - 1;
    // Signed samples are moved up by half the range, so at depth 8 the values -128 to 127 become 0
    // to 255.
    const qint64 offset = isSigned ? qint64(1) << (depth - 1) : 0;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x, in += bytes) {
            qint64 v = bytes == 1 ? in[0] : bigEndian ? in[0] << 8 | in[1] : in[1] << 8 | in[0];
            if (isSigned) {
                const qint64 signBit = qint64(1) << (bytes * 8 - 1);
                // Sign extension from the stored width, not from the depth: the byte 0xFF is 255 -
                // 256 = -1, which the offset for depth 8 turns into 127.
                if (v & signBit)
                    v -= signBit << 1;
                v += offset;
            }
            // A sample may hold more than its depth allows, and the scaling below would then
            // exceed a byte.
            v = qBound<qint64>(0, v, maxValue);
            // Scales to 0..255 with rounding: at depth 4 a 7 gives (7 * 255 + 7) / 15 = 119.
            line[x] = uchar(depth == 8 ? v : (v * 255 + maxValue / 2) / maxValue);
        }
    }
    out.image = image;
    out.bpp = bytes * 8;
    return true;
}

bool EncodePgx(const QImage& image, QByteArray& out, QString* error) {
    if (image.isNull())
        return Fail(error, QStringLiteral("There is no picture to save."));
    const QImage grey = codec::ToGrey(image);
    if (grey.isNull())
        return Fail(error, QStringLiteral("Not enough memory to save the PGX picture."));
    out = QByteArray("PG ML +8 ") + QByteArray::number(grey.width()) + ' ' +
          QByteArray::number(grey.height()) + '\n';
    // Row by row, because QImage pads its scan lines to four bytes: a row 5 pixels wide occupies
    // 8, and PGX has no padding.
    for (int y = 0; y < grey.height(); ++y)
        out.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    return true;
}
