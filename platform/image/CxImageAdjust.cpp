// Point operations of the picture: each output pixel depends on its input pixel alone.
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/image/CxImage.h"
#include "platform/image/PixelLoops.h"

using namespace pixel;

namespace {

// Hue, saturation and lightness share the scale 0..255. In integer steps a sixth of the hue circle
// is 42, a third 85 and two thirds 170.
constexpr int kHslMax = 255;
// The hue stored for greys, which have none. HSLtoRGB ignores it while the saturation is 0.
constexpr int kHueUndefined = kHslMax * 2 / 3;

using Lut = std::array<quint8, 256>;

// Maps every level to itself; StretchLut returns it when there is no range to stretch.
Lut IdentityLut() {
    Lut lut{};
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(i);
    return lut;
}

// One colour channel as a function of hue: it climbs from n1 to n2 over the first sixth, stays at
// n2 up to half, falls back by two thirds, then rests at n1. With n1 0, n2 255 and hue 21 the
// result is (255 * 21 + 21) / 42 = 128; the added 21 rounds to nearest. A single wrap each way is
// enough, because callers pass a hue of 0..255 shifted by at most 85.
int HueToRgb(int n1, int n2, int hue) {
    if (hue < 0)
        hue += kHslMax;
    if (hue > kHslMax)
        hue -= kHslMax;
    if (hue < kHslMax / 6)
        return n1 + (((n2 - n1) * hue + kHslMax / 12) / (kHslMax / 6));
    if (hue < kHslMax / 2)
        return n2;
    if (hue < kHslMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHslMax * 2 / 3 - hue) + kHslMax / 12) / (kHslMax / 6));
    return n1;
}

// Applies fn (QRgb -> QRgb, alpha kept by the caller's fn) to every pixel, or to the palette of a
// palette picture without selection. Selection levels weight the change.
template <class Fn> bool MapPixels(CxImage& picture, Fn fn) {
    if (!picture.IsValid())
        return false;
    // Without a selection equal indices change alike, so rewriting the colour table is enough and
    // the indices stay untouched.
    if (picture.GetBpp() <= 8 && !picture.SelectionIsValid()) {
        QVector<QRgb> palette = picture.GetPalette();
        // The alpha of fn's result is dropped and the entry's own put back, so fn may return any
        // alpha.
        for (QRgb& entry : palette)
            entry = (fn(entry) & 0x00ffffffu) | (entry & 0xff000000u);
        picture.SetPalette(palette);
        return true;
    }
    // Under a selection two pixels with the same index may need different colours, which a shared
    // palette entry cannot give.
    if (picture.GetBpp() <= 8 && !picture.IncreaseBpp(24))
        return false;
    QImage& pixels = picture.QImagePixels();
    // QImage shares its data between copies, so the pixels are made writable once here, before
    // rows start on possibly several threads.
    MakeWritable(pixels);
    const QImage& selection = picture.GetSelection();
    const bool selected = picture.SelectionIsValid();
    const int w = pixels.width();
    // Rows may run at the same time, so fn must only read what it captured.
    return ForRows(picture, pixels.height(), qint64(w) * pixels.height(), [&](int y) {
        QRgb* line = Row(pixels, y);
        if (!selected) {
            for (int x = 0; x < w; ++x)
                line[x] = (fn(line[x]) & 0x00ffffffu) | (line[x] & 0xff000000u);
            return;
        }
        const uchar* mask = selection.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x];
            const QRgb changed = (fn(c) & 0x00ffffffu) | (c & 0xff000000u);
            line[x] = Blend(c, changed, mask[x]);
        }
    });
}

#if defined(__x86_64__)
// Compiles just the marked functions for these instruction sets while the rest of the file keeps
// the baseline. Call them only after HasByteLookups has returned true; elsewhere they would stop
// on an illegal instruction.
#define QB_BYTE_LOOKUPS __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The bytes of idx looked up in a 256-byte table held as four 64-byte quarters.
QB_BYTE_LOOKUPS inline __m512i LookUpBytes(__m512i idx, const __m512i (&table)[4]) {
    // Each permute uses the low seven bits of an index, covering 128 entries, and the top bit then
    // picks the half. Index 200 has low bits 72, which is entry 8 of the second quarter in each
    // pair; its top bit is set, so the result is table[3][8], entry 192 + 8.
    const __m512i low = _mm512_permutex2var_epi8(table[0], idx, table[1]);
    const __m512i high = _mm512_permutex2var_epi8(table[2], idx, table[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(idx), low, high);
}

QB_BYTE_LOOKUPS inline void LoadTable(const Lut& lut, __m512i (&table)[4]) {
    for (int q = 0; q < 4; ++q)
        table[q] = _mm512_loadu_si512(lut.data() + 64 * q);
}

// The tables applied to the colour bytes of a row, 16 pixels per step, alpha kept. Pixels are
// stored blue, green, red, alpha in memory.
QB_BYTE_LOOKUPS void LookUpRow(QRgb* line, int width, const Lut& red, const Lut& green, const Lut& blue) {
    // One mask bit stands for one byte, and the pattern repeats every four bytes. The alpha bit is
    // in none of the three masks, so alpha always comes from the source pixels.
    constexpr __mmask64 kBlue = 0x1111111111111111ull, kGreen = kBlue << 1, kRed = kBlue << 2;
    __m512i r[4], g[4], b[4];
    LoadTable(red, r);
    LoadTable(green, g);
    LoadTable(blue, b);
    // Equal tables, as ApplyLut passes them, need one lookup per step instead of three.
    const bool same = red == green && red == blue;
    for (int x = 0; x < width; x += 16) {
        // The last pixels of a row, fewer than 16, are read and written under a mask.
        const bool whole = width - x >= 16;
        // With width 35 the step at x = 32 has 3 pixels left and lanes is binary 111. Masked-out
        // lanes are neither read nor written, so the step does not reach past the row.
        const __mmask16 lanes = whole ? __mmask16(0xFFFF) : __mmask16((1u << (width - x)) - 1);
        const __m512i v = whole ? _mm512_loadu_si512(line + x) : _mm512_maskz_loadu_epi32(lanes, line + x);
        __m512i out;
        if (same) {
            out = _mm512_mask_mov_epi8(v, kBlue | kGreen | kRed, LookUpBytes(v, r));
        } else {
            // Each lookup reads the untouched v, not out, so no channel sees another's result.
            out = _mm512_mask_mov_epi8(v, kBlue, LookUpBytes(v, b));
            out = _mm512_mask_mov_epi8(out, kGreen, LookUpBytes(v, g));
            out = _mm512_mask_mov_epi8(out, kRed, LookUpBytes(v, r));
        }
        if (whole)
            _mm512_storeu_si512(line + x, out);
        else
            _mm512_mask_storeu_epi32(line + x, lanes, out);
    }
}

// The processor is asked once and the answer kept, as this runs for each table operation.
bool HasByteLookups() {
    static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

bool ApplyLuts(CxImage& picture, const Lut& red, const Lut& green, const Lut& blue) {
#if defined(__x86_64__)
    // Without a selection every colour byte is its table's entry: looked up 64 bytes at a time
    // where the processor can.
    if (picture.IsValid() && picture.GetBpp() > 8 && !picture.SelectionIsValid() && HasByteLookups()) {
        // Palette pictures do not come here: MapPixels handles them more cheaply through their
        // colour table. Selected ones need its blending.
        QImage& pixels = picture.QImagePixels();
        MakeWritable(pixels);
        const int w = pixels.width();
        return ForRows(picture, pixels.height(), qint64(w) * pixels.height(),
                       [&](int y) { LookUpRow(Row(pixels, y), w, red, green, blue); });
    }
#endif
    // qRgb sets alpha to 255, which is harmless because MapPixels restores the original alpha.
    return MapPixels(picture, [&](QRgb c) {
        return qRgb(red[size_t(qRed(c))], green[size_t(qGreen(c))], blue[size_t(qBlue(c))]);
    });
}

bool ApplyLut(CxImage& picture, const Lut& lut) {
    return ApplyLuts(picture, lut, lut, lut);
}

// Raises the level, scaled to 0..1, to the power 1 / gamma, so a gamma above 1 brightens the
// middle while 0 and 255 stay put. Gamma 2 takes 64 to about 128. Zero or a negative gamma gives
// exponent 1, an unchanged picture.
Lut GammaLut(float gamma) {
    Lut lut{};
    const double exponent = gamma > 0.0f ? 1.0 / double(gamma) : 1.0;
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(Clamp255(float(255.0 * std::pow(i / 255.0, exponent))));
    return lut;
}

// Level counts of a picture's pixels as the histogram operations see them.
struct Levels {
    // In colour space 2 red holds Y, green U and blue V, while gray still counts the luminance of
    // the RGB pixel.
    std::array<qint64, 256> red{}, green{}, blue{}, gray{};
    qint64 total = 0;
};

// Counts the whole picture, even when a selection exists. The result of Histogram is not checked,
// so callers test IsValid first.
Levels CountLevels(const CxImage& picture, int colorSpace = 0) {
    Levels levels;
    picture.Histogram(levels.red.data(), levels.green.data(), levels.blue.data(), levels.gray.data(),
                      colorSpace);
    levels.total = qint64(picture.GetWidth()) * picture.GetHeight();
    return levels;
}

// The lowest and highest level once `share` of the pixels is cut off at each end.
std::pair<int, int> LevelRange(const std::array<qint64, 256>& counts, qint64 total, double share) {
    // With 1000 pixels and a share of 0.01 the cut is 10. If levels 0 and 1 hold 6 and 5 pixels,
    // the sum passes 10 at level 1, so low is 1. A share of 0 skips empty levels only.
    const qint64 cut = qint64(double(total) * share);
    int low = 0, high = 255;
    qint64 sum = 0;
    while (low < 255 && (sum += counts[size_t(low)]) <= cut)
        ++low;
    // Each end is cut on its own, so a large share can make low and high cross; StretchLut accepts
    // that.
    sum = 0;
    while (high > 0 && (sum += counts[size_t(high)]) <= cut)
        --high;
    return {low, high};
}

// Spreads low..high over 0..255 and clamps what lies outside. For 50..200, level 125 becomes 75 *
// 255 / 150 = 127 and level 20 becomes 0. An empty or crossed range returns the identity, which
// also keeps the divisor above zero.
Lut StretchLut(int low, int high) {
    if (high <= low)
        return IdentityLut();
    Lut lut{};
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(Clamp255((i - low) * 255 / (high - low)));
    return lut;
}

// Applies lut to the Y of each pixel in YUV, keeping its chroma.
bool ApplyLumaLut(CxImage& picture, const Lut& lut) {
    // The packed YUV value carries Y in the red place, hence qRed for the lookup.
    return MapPixels(picture, [&](QRgb c) {
        const QRgb yuv = CxImage::RGBtoYUV(c);
        return CxImage::YUVtoRGB(qRgb(lut[size_t(qRed(yuv))], qGreen(yuv), qBlue(yuv)));
    });
}

} // namespace

QRgb CxImage::RGBtoHSL(QRgb color) {
    const int r = qRed(color), g = qGreen(color), b = qBlue(color);
    const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    // Half the sum of the largest and smallest channel, rounded up: 200 and 101 give 151.
    const int l = ((cMax + cMin) * kHslMax + 255) / (2 * 255);
    if (cMax == cMin)
        return qRgb(kHueUndefined, 0, l);
    const int range = cMax - cMin;
    // The range is measured against the widest one possible at this lightness. Neither divisor can
    // be zero, because greys have already returned.
    const int s = l <= kHslMax / 2
                      ? (range * kHslMax + (cMax + cMin) / 2) / (cMax + cMin)
                      : (range * kHslMax + (2 * 255 - cMax - cMin) / 2) / (2 * 255 - cMax - cMin);
    // Each distance rounded to the nearest sixth of the scale.
    const auto delta = [&](int channel) { return ((cMax - channel) * (kHslMax / 6) + range / 2) / range; };
    // Red sits at 0, green at 85 and blue at 170, and the two other channels pull the hue to
    // either side. (255, 128, 0) gives 42 - 21 = 21; (255, 0, 128) gives 21 - 42 = -21, wrapped to
    // 234.
    int h;
    if (r == cMax)
        h = delta(b) - delta(g);
    else if (g == cMax)
        h = kHslMax / 3 + delta(r) - delta(b);
    else
        h = 2 * kHslMax / 3 + delta(g) - delta(r);
    if (h < 0)
        h += kHslMax;
    if (h > kHslMax)
        h -= kHslMax;
    return qRgb(h, Clamp255(s), Clamp255(l));
}

QRgb CxImage::HSLtoRGB(QRgb hsl) {
    const int h = qRed(hsl), s = qGreen(hsl), l = qBlue(hsl);
    if (s == 0) {
        const int v = l * 255 / kHslMax;
        return qRgb(v, v, v);
    }
    // m2 is the highest and m1 the lowest channel value, placed evenly around the lightness.
    // Rounding makes the round trip inexact: pure red becomes HSL (0, 255, 128), then m2 = 255 and
    // m1 = 1, so it returns as (255, 1, 1).
    const int m2 = l <= kHslMax / 2 ? (l * (kHslMax + s) + kHslMax / 2) / kHslMax
                                    : l + s - (l * s + kHslMax / 2) / kHslMax;
    const int m1 = 2 * l - m2;
    const auto channel = [&](int hue) {
        return Clamp255((HueToRgb(m1, m2, hue) * 255 + kHslMax / 2) / kHslMax);
    };
    return qRgb(channel(h + kHslMax / 3), channel(h), channel(h - kHslMax / 3));
}

// Full-range BT.601 in 16-bit fixed point.
QRgb CxImage::RGBtoYUV(QRgb color) {
    const int r = qRed(color), g = qGreen(color), b = qBlue(color);
    // The weights add up to 65536, so a grey keeps its level as Y; 32768 is the half that rounds
    // the shift.
    const int y = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
    // The U and V weights each add up to 0, so greys land exactly on 128. Pure blue reaches U =
    // 256, which is why the results are clamped.
    const int u = ((-11059 * r - 21709 * g + 32768 * b + 32768) >> 16) + 128;
    const int v = ((32768 * r - 27439 * g - 5329 * b + 32768) >> 16) + 128;
    return qRgb(Clamp255(y), Clamp255(u), Clamp255(v));
}

QRgb CxImage::YUVtoRGB(QRgb yuv) {
    const int y = qRed(yuv), u = qGreen(yuv) - 128, v = qBlue(yuv) - 128;
    // A changed Y with its old chroma may lie outside RGB, so the clamp below matters: Y 255 with
    // v 50 gives red 255 + 70.
    const int r = y + ((91881 * v + 32768) >> 16);
    const int g = y - ((22554 * u + 46802 * v + 32768) >> 16);
    const int b = y + ((116130 * u + 32768) >> 16);
    return qRgb(Clamp255(r), Clamp255(g), Clamp255(b));
}

bool CxImage::Histogram(qint64* red, qint64* green, qint64* blue, qint64* gray, int colorSpace) const {
    if (!IsValid())
        return false;
    for (qint64* counts : {red, green, blue, gray})
        if (counts)
            std::fill(counts, counts + 256, 0);
    // Palette pictures are expanded into a temporary copy so one loop serves all depths; the
    // picture itself keeps its palette.
    const QImage rgb = m_bpp <= 8 ? m_pixels.convertToFormat(QImage::Format_RGB32) : m_pixels;
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = Row(rgb, y);
        for (int x = 0; x < w; ++x) {
            const QRgb c = colorSpace == 2 ? RGBtoYUV(line[x]) : line[x];
            if (red)
                ++red[qRed(c)];
            if (green)
                ++green[qGreen(c)];
            if (blue)
                ++blue[qBlue(c)];
            if (gray)
                ++gray[Luma(line[x])];
        }
    }
    return true;
}

bool CxImage::Negative() {
    // Without a selection the colour bytes are inverted in place, several pixels to an instruction:
    // the general per-pixel loop is not vectorised, which made this the slowest point operation.
    if (IsValid() && m_bpp > 8 && !SelectionIsValid()) {
        MakeWritable(m_pixels);
        const int w = GetWidth();
        return ForRows(*this, GetHeight(), qint64(w) * GetHeight(), [this, w](int y) {
            QRgb* line = Row(m_pixels, y);
#pragma omp simd
            for (int x = 0; x < w; ++x)
                line[x] ^= 0x00ffffffu;
        });
    }
    // Serves palette, selected and invalid pictures. ~c flips alpha too, but MapPixels puts the
    // old alpha back.
    return MapPixels(*this, [](QRgb c) { return ~c; });
}

bool CxImage::Light(int brightness, int contrast) {
    // Contrast scales the distance from 128, then brightness is added. With contrast 50 and
    // brightness 10, level 100 becomes -28 * 1.5 + 138 = 96. Contrast -100 leaves one flat level.
    const float c = (100 + contrast) / 100.0f;
    Lut lut{};
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(Clamp255(float(i - 128) * c + float(128 + brightness)));
    return ApplyLut(*this, lut);
}

bool CxImage::Gamma(float gamma) {
    return ApplyLut(*this, GammaLut(gamma));
}

bool CxImage::GammaRGB(float red, float green, float blue) {
    return ApplyLuts(*this, GammaLut(red), GammaLut(green), GammaLut(blue));
}

bool CxImage::ShiftRGB(int red, int green, int blue) {
#if defined(__x86_64__)
    // Without a selection a shift is a saturating add and subtract of each colour byte, 16 bytes at
    // a time; alpha gets 0 of both.
    if (IsValid() && m_bpp > 8 && !SelectionIsValid()) {
        // Splits a signed shift into an amount to add and one to subtract, one of them 0 for each
        // channel. A red shift of -30 adds 0 and subtracts 30, and saturation stops level 20 at 0.
        const auto part = [](int v) { return std::clamp(v, 0, 255); };
        const __m128i add = _mm_set1_epi32(int(qRgba(part(red), part(green), part(blue), 0)));
        const __m128i sub = _mm_set1_epi32(int(qRgba(part(-red), part(-green), part(-blue), 0)));
        MakeWritable(m_pixels);
        const int w = GetWidth();
        return ForRows(*this, GetHeight(), qint64(w) * GetHeight(), [&](int y) {
            QRgb* line = Row(m_pixels, y);
            int x = 0;
            for (; x + 4 <= w; x += 4) {
                auto* at = reinterpret_cast<__m128i*>(line + x);
                _mm_storeu_si128(at, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(at), add), sub));
            }
            // The last one to three pixels of a row, with the same result as the vector step.
            for (; x < w; ++x) {
                const QRgb c = line[x];
                line[x] =
                    qRgba(part(qRed(c) + red), part(qGreen(c) + green), part(qBlue(c) + blue), qAlpha(c));
            }
        });
    }
#endif
    Lut r{}, g{}, b{};
    for (int i = 0; i < 256; ++i) {
        r[size_t(i)] = quint8(Clamp255(i + red));
        g[size_t(i)] = quint8(Clamp255(i + green));
        b[size_t(i)] = quint8(Clamp255(i + blue));
    }
    return ApplyLuts(*this, r, g, b);
}

bool CxImage::Threshold(quint8 level) {
    // A pixel exactly at level turns black; only brighter ones turn white.
    return MapPixels(*this,
                     [level](QRgb c) { return Luma(c) > level ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
}

bool CxImage::Threshold2(quint8 level, bool direction, QRgb background, bool setAlpha) {
    if (!IsValid() || (m_bpp <= 8 && !IncreaseBpp(24)))
        return false;
    // The alpha channel must exist before the rows run, as they write the background's alpha into
    // it.
    if (setAlpha && !AlphaCreate())
        return false;
    MakeWritable(m_pixels);
    const bool withAlpha = setAlpha;
    const int w = GetWidth();
    return ForRows(*this, GetHeight(), qint64(w) * GetHeight(), [&](int y) {
        QRgb* line = Row(m_pixels, y);
        const uchar* mask = SelectionIsValid() ? m_selection.constScanLine(y) : nullptr;
        for (int x = 0; x < w; ++x) {
            const int luma = Luma(line[x]);
            // With direction set the darker pixels are replaced, otherwise the brighter ones; a
            // luminance equal to level is kept either way.
            if (direction ? luma < level : luma > level) {
                const QRgb changed =
                    withAlpha ? background : ((background & 0x00ffffffu) | (line[x] & 0xff000000u));
                line[x] = mask ? Blend(line[x], changed, mask[x]) : changed;
            }
        }
    });
}

bool CxImage::Solarize(quint8 level, bool linkedChannels) {
    if (linkedChannels)
        return MapPixels(*this, [level](QRgb c) { return Luma(c) > level ? ~c : c; });
    // Unlinked, each channel is judged alone: at level 128, (200, 100, 50) becomes (55, 100, 50).
    Lut lut{};
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(i > level ? 255 - i : i);
    return ApplyLut(*this, lut);
}

bool CxImage::HSL(int hue, int saturation, int lightness) {
    // Hue in degrees, saturation and lightness in percent of the scale.
    const int dh = hue * kHslMax / 360;
    const int ds = saturation * kHslMax / 100, dl = lightness * kHslMax / 100;
    return MapPixels(*this, [=](QRgb c) {
        const QRgb hsl = RGBtoHSL(c);
        // The remainder of a negative number is negative in C++, hence the second step: hue 20
        // moved by -63 gives -43, then 212.
        const int h = ((qRed(hsl) + dh) % kHslMax + kHslMax) % kHslMax;
        return HSLtoRGB(qRgb(h, Clamp255(qGreen(hsl) + ds), Clamp255(qBlue(hsl) + dl)));
    });
}

bool CxImage::Saturate(int saturation, int colorSpace) {
    if (colorSpace == 1) {
        return MapPixels(*this, [saturation](QRgb c) {
            const QRgb hsl = RGBtoHSL(c);
            return HSLtoRGB(qRgb(qRed(hsl), Clamp255(qGreen(hsl) + saturation), qBlue(hsl)));
        });
    }
    if (colorSpace != 2)
        return false;
    // Scales the distance of U and V from 128. Saturation -100 makes every entry 128 and so a grey
    // picture, and greys stay grey at any setting.
    Lut chroma{};
    const float k = (100 + saturation) / 100.0f;
    for (int i = 0; i < 256; ++i)
        chroma[size_t(i)] = quint8(Clamp255(128.0f + float(i - 128) * k));
    return MapPixels(*this, [&](QRgb c) {
        const QRgb yuv = RGBtoYUV(c);
        return YUVtoRGB(qRgb(qRed(yuv), chroma[size_t(qGreen(yuv))], chroma[size_t(qBlue(yuv))]));
    });
}

bool CxImage::ColorTone(quint8 hue) {
    // The tone's colour at each pixel's luminance, at a fixed middle saturation: one of 256 colours,
    // worked out once rather than at every pixel.
    std::array<QRgb, 256> tones;
    for (int level = 0; level < 256; ++level)
        tones[size_t(level)] = HSLtoRGB(qRgb(hue, 100, level));
    return MapPixels(*this, [&tones](QRgb c) { return tones[size_t(Luma(c))]; });
}

bool CxImage::Colorize(quint8 hue, quint8 saturation, float blend) {
    // The blend becomes a level of 0..255, clamped. A selection weights the outcome once more in
    // MapPixels.
    const int level = Clamp255(blend * 255.0f);
    return MapPixels(*this, [=](QRgb c) {
        const QRgb hsl = RGBtoHSL(c);
        return Blend(c, HSLtoRGB(qRgb(hue, saturation, qBlue(hsl))), level);
    });
}

bool CxImage::HistogramLog() {
    Lut lut{};
    // Chosen so that 255 maps to 255. Level 15 becomes half the scale, since log 16 is half of log
    // 256; adding 1 keeps level 0 at 0.
    const double k = 255.0 / std::log(256.0);
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(Clamp255(float(k * std::log(1.0 + i))));
    return ApplyLut(*this, lut);
}

bool CxImage::HistogramRoot() {
    Lut lut{};
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = quint8(Clamp255(float(std::sqrt(i / 255.0) * 255.0)));
    return ApplyLut(*this, lut);
}

bool CxImage::HistogramEqualize() {
    if (!IsValid())
        return false;
    const Levels levels = CountLevels(*this, 2);
    Lut lut{};
    qint64 sum = 0;
    // The count at the lowest occupied Y. A valid picture has at least one pixel, so the search
    // always finds an entry.
    const qint64 first =
        *std::find_if(levels.red.cbegin(), levels.red.cend(), [](qint64 n) { return n > 0; });
    // Each level maps to the share of pixels up to it, leaving out the first count so that the
    // darkest level becomes 0. With 100 pixels, first 20 and sum 60, the result is 40 * 255 / 80 =
    // 127. When all pixels share one Y the span is 0 and the table is the identity.
    for (int i = 0; i < 256; ++i) {
        sum += levels.red[size_t(i)];
        const qint64 span = levels.total - first;
        lut[size_t(i)] = quint8(span > 0 ? Clamp255(int((sum - first) * 255 / span)) : i);
    }
    return ApplyLumaLut(*this, lut);
}

bool CxImage::HistogramNormalize() {
    return HistogramStretch(0, 0.0);
}

bool CxImage::HistogramStretch(int method, double threshold) {
    if (!IsValid())
        return false;
    const Levels levels = CountLevels(*this, method == 2 ? 2 : 0);
    // Separate ranges per channel can shift the colour balance, unlike the single table of method
    // 0.
    if (method == 1) {
        const auto [rl, rh] = LevelRange(levels.red, levels.total, threshold);
        const auto [gl, gh] = LevelRange(levels.green, levels.total, threshold);
        const auto [bl, bh] = LevelRange(levels.blue, levels.total, threshold);
        return ApplyLuts(*this, StretchLut(rl, rh), StretchLut(gl, gh), StretchLut(bl, bh));
    }
    if (method == 2) {
        const auto [low, high] = LevelRange(levels.red, levels.total, threshold);
        return ApplyLumaLut(*this, StretchLut(low, high));
    }
    // One range from the luminance serves all three channels, so a channel value outside it is
    // clipped even at threshold 0.
    const auto [low, high] = LevelRange(levels.gray, levels.total, threshold);
    return ApplyLut(*this, StretchLut(low, high));
}

bool CxImage::RedEyeRemove(float strength) {
    const float k = std::clamp(strength, 0.0f, 1.0f);
    return MapPixels(*this, [k](QRgb c) {
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        // Red moves toward the mean of green and blue: (200, 60, 40) at strength 0.8 becomes 200 -
        // 0.8 * 150 = 80. Every pixel where red dominates changes, so a selection is what confines
        // this to the eyes.
        const int target = (g + b) / 2;
        if (r <= std::max(g, b))
            return c;
        return qRgb(Clamp255(float(r) - k * float(r - target)), g, b);
    });
}

bool CxImage::Noise(int level) {
    // The noise depends on the position, which a palette entry cannot express, so palette pictures
    // are always expanded.
    if (!IsValid() || (m_bpp <= 8 && !IncreaseBpp(24)))
        return false;
    MakeWritable(m_pixels);
    const int w = GetWidth();
    return ForRows(*this, GetHeight(), qint64(w) * GetHeight(), [&](int y) {
        QRgb* line = Row(m_pixels, y);
        const uchar* mask = SelectionIsValid() ? m_selection.constScanLine(y) : nullptr;
        for (int x = 0; x < w; ++x) {
            // Scales the hash to 0..level and centres it: level 20 gives -10..10, level 5 gives
            // -2..3. Taking it from the coordinates rather than a running generator makes it
            // independent of the order in which rows run.
            const int n =
                int(qint64(Hash(quint32(x), quint32(y)) % 65536u) * (level + 1) / 65536) - level / 2;
            const QRgb c = line[x];
            // The same n goes to all three channels, so the noise varies brightness rather than
            // colour.
            const QRgb changed =
                qRgba(Clamp255(qRed(c) + n), Clamp255(qGreen(c) + n), Clamp255(qBlue(c) + n), qAlpha(c));
            line[x] = mask ? Blend(c, changed, mask[x]) : changed;
        }
    });
}

bool CxImage::Dither(int method) {
    Q_UNUSED(method); // every method diffuses the error Floyd-Steinberg
    // The picture ends up with 1 bit per pixel, whereas the other operations here keep the depth
    // or raise it to 24.
    return DecreaseBpp(1, true);
}
