#pragma once
// What the codecs share: failure reporting, the size check, a bounds-checked byte reader and the
// colour reductions that writers of palette and bilevel formats need. Internal to platform/codecs.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace codec {

// Stores the reason in *error (when given) and returns false, so a failing path is one line.
bool Fail(QString* error, const QString& text);

// Refuses non-positive sizes and pictures above kCodecMaxPixels, before anything is allocated.
bool CheckSize(qint64 width, qint64 height, QString* error);

QList<QRgb> GreyPalette();

// A new Format_Indexed8 picture with a grey palette (index = grey level), or a null image when the
// allocation fails.
QImage NewGreyImage(int width, int height);

// Bilevel copy for the 1-bit writers: Format_Mono, index 0 white and index 1 black, dithered by
// error diffusion when the source has more than two colours. The source is left as it is.
QImage ToBlackOnWhite(const QImage& image);

// Palette copy for the 8-bit palette writers: Format_Indexed8 with at most 256 entries. A picture of
// up to 256 colours keeps them exactly; more are reduced to a colour cube with error diffusion.
// Pixels with alpha below 128 map to one transparent entry, whose index goes to *transparentIndex
// (-1 when the picture has none).
QImage ToPalette(const QImage& image, int* transparentIndex);

// 8-bit grey levels, one byte per pixel, for the grey writers.
QImage ToGrey(const QImage& image);

// A big-endian or little-endian cursor over bytes it does not own. Every read checks the bounds;
// after a failed read `ok()` stays false and further reads return 0.
class ByteReader {
public:
    ByteReader(const char* data, qsizetype size)
        : m_data(reinterpret_cast<const uint8_t*>(data)), m_size(size) {}

    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }
    const uint8_t* current() const { return m_data + m_pos; }

    uint8_t U8();
    uint16_t U16BE();
    uint32_t U32BE();
    uint64_t U64BE();
    // Skips n bytes; fails (and stays at the end) when fewer remain.
    bool Skip(quint64 n);
    // Returns n bytes and moves past them, or null when fewer remain.
    const uint8_t* Take(quint64 n);

private:
    bool Need(quint64 n);

    const uint8_t* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace codec

namespace codec {

// True when `bytes` are a file of the format id that GraphicsMagick was asked to write, and not
// the PNG it silently falls back to when it lacks a format.
bool MagickWroteFormat(int formatId, const QByteArray& bytes);

} // namespace codec
