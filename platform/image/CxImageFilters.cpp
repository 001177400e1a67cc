// Neighbourhood filters of the picture: each output pixel is computed from a window of the input,
// reading beyond the edges as the nearest edge pixel, into one new picture that replaces the old
// one when every row is done. The alpha channel is kept as it was.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/image/CxImage.h"
#include "platform/image/PixelLoops.h"

using namespace pixel;

namespace {

// Makes a palette picture 32-bit for the filters; grey says whether it is to come back grey.
bool FilterInput(CxImage& picture, bool& grey) {
    if (!picture.IsValid())
        return false;
    grey = picture.GetBpp() <= 8 && picture.IsGrayScale() && picture.GetTransIndex() < 0 &&
           !picture.AlphaPaletteIsValid();
    return picture.GetBpp() > 8 || picture.IncreaseBpp(24);
}

// Runs rowFn(src, out, y) for every row of a picture that FilterInput prepared into a new picture,
// mixes by the selection, keeps alpha, and replaces the picture's pixels; grey brings it back grey.
// cost is the work of one pixel against that of a point operation, which decides how large a
// picture is worth the threads; a picture of fewer pixels than a point operation takes them for is
// done on the calling thread whatever its cost: waking the team costs more than a small picture's
// rows (the 22 effect previews of 32 x 32 pixels took a quarter longer on 16 threads when two of
// them woke it).
template <class RowFn> bool FilterPrepared(CxImage& picture, bool grey, RowFn rowFn, qint64 cost = 1) {
    const QImage src = picture.GetQImage();
    QImage out = OutputPicture(src, src.width(), src.height(), src.format());
    if (out.isNull()) {
        picture.SetLastError(QStringLiteral("Not enough memory for the filtered picture."));
        return false;
    }
    const QImage& selection = picture.GetSelection();
    const bool selected = picture.SelectionIsValid();
    const int w = src.width();
    const qint64 pixels = qint64(w) * src.height();
    const qint64 work = pixels < kParallelPixels ? pixels : pixels * cost;
    const bool done = ForRowBands(picture, src.height(), work, [&](int y) {
        QRgb* line = Row(out, y);
        rowFn(src, line, y);
        const QRgb* in = Row(src, y);
        if (!selected) {
#pragma omp simd
            for (int x = 0; x < w; ++x)
                line[x] = (line[x] & 0x00ffffffu) | (in[x] & 0xff000000u);
            return;
        }
        const uchar* mask = selection.constScanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = Blend(in[x], (line[x] & 0x00ffffffu) | (in[x] & 0xff000000u), mask[x]);
    });
    if (!done)
        return false;
    picture.QImagePixels() = out;
    if (grey)
        picture.GrayScale();
    return true;
}

// FilterInput and FilterPrepared; a filter that looks at the 32-bit input before its rows run calls
// them itself.
template <class RowFn> bool FilterRows(CxImage& picture, RowFn rowFn, qint64 cost = 1) {
    bool grey = false;
    return FilterInput(picture, grey) && FilterPrepared(picture, grey, rowFn, cost);
}

// A scratch buffer per thread, reused between rows; a function that holds one buffer while calling
// a helper that takes another of the same type uses another slot.
template <class T, int Slot = 0> T* Scratch(size_t size) {
    thread_local std::vector<T> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

// The luma of every pixel of a 32-bit picture, row after row; empty when memory runs out.
std::vector<uchar> Lumas(const CxImage& picture) {
    const QImage& src = picture.GetQImage();
    const int w = src.width();
    std::vector<uchar> lumas;
    try {
        lumas.resize(size_t(w) * size_t(src.height()));
    } catch (const std::bad_alloc&) {
        return {};
    }
    ForRows(picture, src.height(), qint64(w) * src.height(), [&](int y) {
        const QRgb* line = Row(src, y);
        uchar* to = lumas.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x)
            to[x] = uchar(Luma(line[x]));
    });
    return lumas;
}

std::vector<float> GaussianKernel(float sigma) {
    const int radius = std::max(1, int(std::ceil(3.0f * sigma)));
    std::vector<float> kernel(size_t(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        const float v = std::exp(-float(i * i) / (2.0f * sigma * sigma));
        kernel[size_t(i + radius)] = v;
        sum += v;
    }
    for (float& v : kernel)
        v /= sum;
    return kernel;
}

// Rows y-r..y+r of the picture, clamped at the edges; from the first row's address and the stride,
// as QImage's row calls cost more than a small picture's row of work.
void WindowRows(const QImage& src, int y, int r, const uchar** rows) {
    const uchar* bits = src.constBits();
    const qsizetype stride = src.bytesPerLine();
    const int height = src.height();
    for (int k = -r; k <= r; ++k)
        rows[k + r] = bits + Clamped(y + k, height) * stride;
}

// The passes below work on sixteen floats at a time (four pixels of four channels), enough
// independent sums to keep the processor's adders busy, and on four at the end of a row. Each float
// is multiplied and added as in a plain loop, its terms one by one in kernel order, so the result is
// that of a plain loop.
#if defined(__x86_64__)
// Sixteen bytes at any address.
inline __m128i Load16(const void* from) {
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

inline void Store16(void* to, __m128i bytes) {
    _mm_storeu_si128(static_cast<__m128i*>(to), bytes);
}

// The floats of the four groups of four bytes in b.
struct Floats16 {
    __m128 q0, q1, q2, q3;
};

inline Floats16 FloatsOfBytes(__m128i b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(b, zero), high = _mm_unpackhi_epi8(b, zero);
    return {_mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)),
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero))};
}

// s + weight x v for each of the sixteen floats.
inline Floats16 AddProducts(const Floats16& s, __m128 weight, const Floats16& v) {
    return {_mm_add_ps(s.q0, _mm_mul_ps(weight, v.q0)), _mm_add_ps(s.q1, _mm_mul_ps(weight, v.q1)),
            _mm_add_ps(s.q2, _mm_mul_ps(weight, v.q2)), _mm_add_ps(s.q3, _mm_mul_ps(weight, v.q3))};
}

// Adds weight times the four bytes at from, as floats, to s.
inline __m128 AddBytes4(__m128 s, __m128 weight, const uchar* from) {
    const __m128i zero = _mm_setzero_si128();
    qint32 bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    return _mm_add_ps(s, _mm_mul_ps(weight, _mm_cvtepi32_ps(words)));
}

// Clamp255 of four floats, as 32-bit integers: beyond 256 nothing changes, below 0 the packing to
// bytes saturates.
inline __m128i RoundedLevels(__m128 s) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(s, _mm_set1_ps(256.0f)), _mm_set1_ps(0.5f)));
}

// Processors with AVX2 take 32 floats at a time in eight-float registers (multiplies and adds of
// the same floats, without fused multiply-adds); the rest of a row goes the four-float way.
#define QB_WIDE_FLOATS __attribute__((target("avx2")))

QB_WIDE_FLOATS inline __m256 WideFloatsOfBytes(const uchar* from) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from))));
}

// ColumnSums for i in 0..m-1, the largest multiple of 32 up to n; returns m.
QB_WIDE_FLOATS int WideColumnSums(const uchar* const* rows, const std::vector<float>& kernel, int n,
                                  float* sums) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (size_t k = 0; k < kernel.size(); ++k) {
            const __m256 weight = _mm256_set1_ps(kernel[k]);
            const uchar* from = rows[k] + i;
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(weight, WideFloatsOfBytes(from)));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(weight, WideFloatsOfBytes(from + 8)));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(weight, WideFloatsOfBytes(from + 16)));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(weight, WideFloatsOfBytes(from + 24)));
        }
        _mm256_storeu_ps(sums + i, s0);
        _mm256_storeu_ps(sums + i + 8, s1);
        _mm256_storeu_ps(sums + i + 16, s2);
        _mm256_storeu_ps(sums + i + 24, s3);
    }
    return i;
}

// RoundedLevels of eight floats, packed with saturation to words.
QB_WIDE_FLOATS inline __m128i WideRoundedWords(__m256 s) {
    const __m256i levels =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(s, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
    return _mm_packs_epi32(_mm256_castsi256_si128(levels), _mm256_extracti128_si256(levels, 1));
}

// RowSums for i in 0..m-1, the largest multiple of 32 up to n; returns m.
QB_WIDE_FLOATS int WideRowSums(const float* in, const std::vector<float>& kernel, int n, uchar* out) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (size_t k = 0; k < kernel.size(); ++k) {
            const __m256 weight = _mm256_set1_ps(kernel[k]);
            const float* from = in + i + k * 4;
            s0 = _mm256_add_ps(s0, _mm256_mul_ps(weight, _mm256_loadu_ps(from)));
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(weight, _mm256_loadu_ps(from + 8)));
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(weight, _mm256_loadu_ps(from + 16)));
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(weight, _mm256_loadu_ps(from + 24)));
        }
        Store16(out + i, _mm_packus_epi16(WideRoundedWords(s0), WideRoundedWords(s1)));
        Store16(out + i + 16, _mm_packus_epi16(WideRoundedWords(s2), WideRoundedWords(s3)));
    }
    return i;
}

// sums[i] = the kernel's weighted sum of rows[k][i] over k, for i in 0..n-1 (n a multiple of 4).
void ColumnSums(const uchar* const* rows, const std::vector<float>& kernel, int n, float* sums) {
    int i = HasAvx2() ? WideColumnSums(rows, kernel, n, sums) : 0;
    for (; i + 16 <= n; i += 16) {
        Floats16 s = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (size_t k = 0; k < kernel.size(); ++k) {
            const __m128i bytes = Load16(rows[k] + i);
            s = AddProducts(s, _mm_set1_ps(kernel[k]), FloatsOfBytes(bytes));
        }
        _mm_storeu_ps(sums + i, s.q0);
        _mm_storeu_ps(sums + i + 4, s.q1);
        _mm_storeu_ps(sums + i + 8, s.q2);
        _mm_storeu_ps(sums + i + 12, s.q3);
    }
    for (; i < n; i += 4) {
        __m128 s = _mm_setzero_ps();
        for (size_t k = 0; k < kernel.size(); ++k)
            s = AddBytes4(s, _mm_set1_ps(kernel[k]), rows[k] + i);
        _mm_storeu_ps(sums + i, s);
    }
}

// out[i] = the kernel's weighted sum of in[i + 4 k] over k, rounded to a byte, for i in 0..n-1.
void RowSums(const float* in, const std::vector<float>& kernel, int n, uchar* out) {
    int i = HasAvx2() ? WideRowSums(in, kernel, n, out) : 0;
    for (; i + 16 <= n; i += 16) {
        Floats16 s = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (size_t k = 0; k < kernel.size(); ++k) {
            const float* from = in + i + k * 4;
            const Floats16 v = {_mm_loadu_ps(from), _mm_loadu_ps(from + 4), _mm_loadu_ps(from + 8),
                                _mm_loadu_ps(from + 12)};
            s = AddProducts(s, _mm_set1_ps(kernel[k]), v);
        }
        const __m128i low = _mm_packs_epi32(RoundedLevels(s.q0), RoundedLevels(s.q1));
        const __m128i high = _mm_packs_epi32(RoundedLevels(s.q2), RoundedLevels(s.q3));
        Store16(out + i, _mm_packus_epi16(low, high));
    }
    for (; i < n; i += 4) {
        __m128 s = _mm_setzero_ps();
        for (size_t k = 0; k < kernel.size(); ++k)
            s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(kernel[k]), _mm_loadu_ps(in + i + k * 4)));
        const __m128i words = _mm_packs_epi32(RoundedLevels(s), RoundedLevels(s));
        const qint32 bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out + i, &bytes, sizeof bytes);
    }
}
#else
void ColumnSums(const uchar* const* rows, const std::vector<float>& kernel, int n, float* sums) {
    for (int i = 0; i < n; ++i) {
        float s = 0.0f;
        for (size_t k = 0; k < kernel.size(); ++k)
            s += kernel[k] * float(rows[k][i]);
        sums[i] = s;
    }
}

void RowSums(const float* in, const std::vector<float>& kernel, int n, uchar* out) {
    for (int i = 0; i < n; ++i) {
        float s = 0.0f;
        for (size_t k = 0; k < kernel.size(); ++k)
            s += kernel[k] * in[i + k * 4];
        out[i] = uchar(Clamp255(s));
    }
}
#endif

// The work of a pixel of ConvolveRow for FilterRows: two passes of four multiply-adds per tap.
qint64 ConvolutionCost(const std::vector<float>& kernel) {
    return 8 * qint64(kernel.size());
}

// One output row of a separable convolution: the column pass into a padded float row, then the
// row pass. kernel has an odd size; both passes use it.
void ConvolveRow(const QImage& src, QRgb* out, int y, const std::vector<float>& kernel) {
    const int r = int(kernel.size()) / 2, w = src.width();
    float* acc = Scratch<float>(size_t(w + 2 * r) * 4);
    float* a = acc + size_t(r) * 4;
    const uchar** rows = Scratch<const uchar*>(kernel.size());
    WindowRows(src, y, r, rows);
    ColumnSums(rows, kernel, w * 4, a);
    for (int p = 1; p <= r; ++p) {
        std::copy(a, a + 4, a - p * 4);
        std::copy(a + size_t(w - 1) * 4, a + size_t(w) * 4, a + size_t(w - 1 + p) * 4);
    }
    RowSums(acc, kernel, w * 4, reinterpret_cast<uchar*>(out));
}

// The picture convolved by kernel down its columns and along its rows.
bool Convolve(CxImage& picture, const std::vector<float>& kernel) {
    const auto rowFn = [&](const QImage& src, QRgb* line, int y) { ConvolveRow(src, line, y, kernel); };
    return FilterRows(picture, rowFn, ConvolutionCost(kernel));
}

// Per-byte minimum and maximum over a square window of radius r (separable).
void MinMaxRow(const QImage& src, int y, int r, uchar* lo, uchar* hi) {
    const int w = src.width(), n = w * 4;
    uchar* colLo = Scratch<uchar>(size_t(n) * 2);
    uchar* colHi = colLo + n;
    const uchar** rows = Scratch<const uchar*>(size_t(2 * r + 1));
    WindowRows(src, y, r, rows);
    std::copy(rows[0], rows[0] + n, colLo);
    std::copy(rows[0], rows[0] + n, colHi);
    for (int k = 1; k <= 2 * r; ++k) {
        const uchar* line = rows[k];
        int i = 0;
#if defined(__x86_64__)
        for (; i + 16 <= n; i += 16) {
            const __m128i v = Load16(line + i);
            Store16(colLo + i, _mm_min_epu8(Load16(colLo + i), v));
            Store16(colHi + i, _mm_max_epu8(Load16(colHi + i), v));
        }
#endif
        for (; i < n; ++i) {
            colLo[i] = std::min(colLo[i], line[i]);
            colHi[i] = std::max(colHi[i], line[i]);
        }
    }
    const auto pixel = [&](int x) {
        for (int c = 0; c < 4; ++c) {
            uchar mn = 255, mx = 0;
            for (int k = -r; k <= r; ++k) {
                const int i = Clamped(x + k, w) * 4 + c;
                mn = std::min(mn, colLo[i]);
                mx = std::max(mx, colHi[i]);
            }
            if (lo)
                lo[x * 4 + c] = mn;
            if (hi)
                hi[x * 4 + c] = mx;
        }
    };
    int x = 0;
    for (; x < std::min(r, w); ++x)
        pixel(x);
#if defined(__x86_64__)
    // Inside the picture four pixels at a time.
    const auto at = [](const uchar* bytes, int pixel) { return Load16(bytes + pixel * 4); };
    for (; x + 4 <= w - r; x += 4) {
        __m128i mn = at(colLo, x - r), mx = at(colHi, x - r);
        for (int k = -r + 1; k <= r; ++k) {
            mn = _mm_min_epu8(mn, at(colLo, x + k));
            mx = _mm_max_epu8(mx, at(colHi, x + k));
        }
        if (lo)
            Store16(lo + x * 4, mn);
        if (hi)
            Store16(hi + x * 4, mx);
    }
#endif
    for (; x < w; ++x)
        pixel(x);
}

inline void Sort2(uchar& a, uchar& b) {
    const uchar lo = std::min(a, b);
    b = std::max(a, b);
    a = lo;
}

inline uchar Median3(uchar a, uchar b, uchar c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

struct Sum3 {
    int c[3];
};

// The kernel's weighted sum of the window around pixel x, channels 0..2; the window's columns are
// clamped at the picture's edges only where Clamp says so. Size is the kernel's side, or 0 for
// one given at run time.
template <int Size, bool Clamp>
Sum3 WindowSum(const uchar* const* rows, const int* kernel, int size, int x, int w) {
    const int n = Size != 0 ? Size : size, r = n / 2;
    int s0 = 0, s1 = 0, s2 = 0;
    for (int ky = 0; ky < n; ++ky) {
        for (int kx = 0; kx < n; ++kx) {
            const int weight = kernel[ky * n + kx];
            const uchar* p = rows[ky] + (Clamp ? Clamped(x + kx - r, w) : x + kx - r) * 4;
            s0 += weight * p[0];
            s1 += weight * p[1];
            s2 += weight * p[2];
        }
    }
    return {{s0, s1, s2}};
}

// What Filter computes: the kernel's sum over the window, divided by divisor with the fraction
// dropped, plus offset. While the weights' magnitudes add up to less than 2^23 / 255, every product
// and partial sum is an integer below 2^23, which floats hold exactly (inFloats; floats is then the
// kernel as floats); below 2^15 / 255, they fit 16-bit integers too (inWords; words then holds each
// weight in eight 16-bit lanes).
struct Weights {
    const int* kernel;
    int size;
    int divisor;
    int offset;
    bool inFloats;
    const float* floats;
    bool inWords;
    const qint16* words;
};

#if defined(__x86_64__)
// The bytes of the sums of four pixels: each divided by the divisor, truncated, offset and clamped.
// The quotient of an integer below 2^23 by an integer, rounded to a float, never rounds across an
// integer, so it truncates to the integer quotient.
__m128i QuotientBytes(const Floats16& s, const Weights& weights) {
    const __m128 divisor = _mm_set1_ps(float(weights.divisor));
    const __m128i offset = _mm_set1_epi32(weights.offset);
    const auto level = [&](__m128 sum) {
        return _mm_add_epi32(_mm_cvttps_epi32(_mm_div_ps(sum, divisor)), offset);
    };
    const __m128i low = _mm_packs_epi32(level(s.q0), level(s.q1));
    const __m128i high = _mm_packs_epi32(level(s.q2), level(s.q3));
    return _mm_packus_epi16(low, high);
}

// Pixels x..x+3 of a row of Filter whose windows lie inside the rows, four channels at a time (the
// alpha bytes are replaced afterwards): in 16-bit integers while they hold the sums, else in floats.
template <int Size> __m128i FilterFourPixels(const uchar* const* rows, const Weights& weights, int x) {
    const int n = Size != 0 ? Size : weights.size, r = n / 2;
    const auto bytesAt = [&](int ky, int kx) { return Load16(rows[ky] + (x + kx - r) * 4); };
    if (weights.inWords) {
        const __m128i zero = _mm_setzero_si128();
        __m128i low = zero, high = zero;
        for (int ky = 0; ky < n; ++ky) {
            for (int kx = 0; kx < n; ++kx) {
                const __m128i bytes = bytesAt(ky, kx);
                const __m128i weight = Load16(weights.words + (ky * n + kx) * 8);
                low = _mm_add_epi16(low, _mm_mullo_epi16(weight, _mm_unpacklo_epi8(bytes, zero)));
                high = _mm_add_epi16(high, _mm_mullo_epi16(weight, _mm_unpackhi_epi8(bytes, zero)));
            }
        }
        // Sign-extended to 32 bits.
        const auto floats = [](__m128i halves) { return _mm_cvtepi32_ps(_mm_srai_epi32(halves, 16)); };
        return QuotientBytes({floats(_mm_unpacklo_epi16(low, low)), floats(_mm_unpackhi_epi16(low, low)),
                              floats(_mm_unpacklo_epi16(high, high)), floats(_mm_unpackhi_epi16(high, high))},
                             weights);
    }
    Floats16 s = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (int ky = 0; ky < n; ++ky)
        for (int kx = 0; kx < n; ++kx)
            s = AddProducts(s, _mm_set1_ps(weights.floats[ky * n + kx]), FloatsOfBytes(bytesAt(ky, kx)));
    return QuotientBytes(s, weights);
}

// Pixels x..x+3 of a row of Filter, those left of w, with the window's columns clamped at the
// picture's edges: FilterFourPixels on copies of the rows' pixels x - r .. x + 3 + r.
template <int Size>
void FilterClampedFourPixels(const uchar* const* rows, const Weights& weights, int x, int w, uchar* o) {
    const int n = Size != 0 ? Size : weights.size, r = n / 2, span = 4 + 2 * r;
    quint32* copies = Scratch<quint32>(size_t(n) * size_t(span));
    const uchar** copyRows = Scratch<const uchar*, 1>(size_t(n));
    for (int ky = 0; ky < n; ++ky) {
        const auto* from = reinterpret_cast<const quint32*>(rows[ky]);
        quint32* to = copies + ky * span;
        for (int j = 0; j < span; ++j)
            to[j] = from[Clamped(x - r + j, w)];
        copyRows[ky] = reinterpret_cast<const uchar*>(to);
    }
    const __m128i four = FilterFourPixels<Size>(copyRows, weights, r);
    std::memcpy(o + x * 4, &four, size_t(std::min(4, w - x)) * 4);
}
#endif

// One output row of Filter. The division of a single pixel goes through double, exact for any int
// sum (below 2^53) and truncated toward zero as the integer division it stands for, but much
// cheaper.
template <int Size> void FilterRow(const uchar* const* rows, const Weights& weights, int w, uchar* o) {
    const int size = weights.size, r = (Size != 0 ? Size : size) / 2;
#if defined(__x86_64__)
    // Every pixel four at a time, the edges' through copies, so that a small picture's few columns
    // do not go one by one.
    if (weights.inFloats) {
        int x = 0;
        for (; x < std::min(r, w); x += 4)
            FilterClampedFourPixels<Size>(rows, weights, x, w, o);
        for (; x + 4 <= w - r; x += 4)
            Store16(o + x * 4, FilterFourPixels<Size>(rows, weights, x));
        for (; x < w; x += 4)
            FilterClampedFourPixels<Size>(rows, weights, x, w, o);
        return;
    }
#endif
    const double divisor = weights.divisor;
    const auto put = [&](int x, const Sum3& s) {
        for (int c = 0; c < 3; ++c)
            o[x * 4 + c] = uchar(Clamp255(int(double(s.c[c]) / divisor) + weights.offset));
    };
    const int inner = std::max(r, w - r);
    for (int x = 0; x < std::min(r, w); ++x)
        put(x, WindowSum<Size, true>(rows, weights.kernel, size, x, w));
    for (int x = r; x < w - r; ++x)
        put(x, WindowSum<Size, false>(rows, weights.kernel, size, x, w));
    for (int x = inner; x < w; ++x)
        put(x, WindowSum<Size, true>(rows, weights.kernel, size, x, w));
}

} // namespace

bool CxImage::Filter(const int* kernel, int size, int factor, int offset) {
    if (!kernel || size < 1 || size % 2 == 0)
        return false;
    qint64 magnitudes = 0;
    for (int i = 0; i < size * size; ++i)
        magnitudes += std::abs(qint64(kernel[i]));
    const int divisor = factor == 0 ? 1 : factor;
    const std::vector<float> floats(kernel, kernel + size * size);
    const bool inFloats =
        magnitudes * 255 < (qint64(1) << 23) && std::abs(qint64(divisor)) < (qint64(1) << 23);
    const bool inWords = inFloats && magnitudes * 255 < (qint64(1) << 15);
    std::vector<qint16> words;
    for (int i = 0; inWords && i < size * size; ++i)
        words.insert(words.end(), 8, qint16(kernel[i]));
    const Weights weights{kernel, size, divisor, offset, inFloats, floats.data(), inWords, words.data()};
    const auto row = size == 3 ? FilterRow<3> : size == 5 ? FilterRow<5> : FilterRow<0>;
    const auto rowFn = [&](const QImage& src, QRgb* out, int y) {
        const uchar** rows = Scratch<const uchar*>(size_t(size));
        WindowRows(src, y, size / 2, rows);
        row(rows, weights, src.width(), reinterpret_cast<uchar*>(out));
    };
    // Three multiply-adds per tap.
    return FilterRows(*this, rowFn, 3 * qint64(size) * size);
}

bool CxImage::GaussianBlur(float radius, CxImage* out) {
    if (radius <= 0.0f)
        return false;
    const std::vector<float> kernel = GaussianKernel(radius);
    if (!out)
        return Convolve(*this, kernel);
    out->Copy(*this);
    return Convolve(*out, kernel);
}

bool CxImage::Median(int size) {
    if (size < 2)
        return false;
    const int r = size / 2;
    if (r == 1) {
        // The median of nine from sorted columns of three.
        return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
            const int w = src.width(), n = w * 4;
            uchar* cols = Scratch<uchar>(size_t(n) * 3);
            uchar *lo = cols, *mid = cols + n, *hi = cols + 2 * n;
            const uchar* a = src.constScanLine(Clamped(y - 1, src.height()));
            const uchar* b = src.constScanLine(y);
            const uchar* c = src.constScanLine(Clamped(y + 1, src.height()));
            int i = 0;
#if defined(__x86_64__)
            for (; i + 16 <= n; i += 16) {
                const __m128i p = Load16(a + i), q = Load16(b + i), s = Load16(c + i);
                const __m128i low = _mm_min_epu8(p, q), high = _mm_max_epu8(p, q);
                const __m128i top = _mm_max_epu8(high, s), between = _mm_min_epu8(high, s);
                Store16(lo + i, _mm_min_epu8(low, between));
                Store16(mid + i, _mm_max_epu8(low, between));
                Store16(hi + i, top);
            }
#endif
            for (; i < n; ++i) {
                uchar p = a[i], q = b[i], s = c[i];
                Sort2(p, q);
                Sort2(q, s);
                Sort2(p, q);
                lo[i] = p;
                mid[i] = q;
                hi[i] = s;
            }
            uchar* o = reinterpret_cast<uchar*>(out);
            const auto pixel = [&](int x) {
                const int l = Clamped(x - 1, w) * 4, m = x * 4, rr = Clamped(x + 1, w) * 4;
                for (int ch = 0; ch < 4; ++ch) {
                    const uchar maxLo = std::max({lo[l + ch], lo[m + ch], lo[rr + ch]});
                    const uchar medMid = Median3(mid[l + ch], mid[m + ch], mid[rr + ch]);
                    const uchar minHi = std::min({hi[l + ch], hi[m + ch], hi[rr + ch]});
                    o[m + ch] = Median3(maxLo, medMid, minHi);
                }
            };
            int x = 0;
            for (; x < std::min(1, w); ++x)
                pixel(x);
#if defined(__x86_64__)
            // Inside the picture four pixels at a time, the same minima and maxima of bytes.
            const auto at = [](const uchar* bytes, int column) { return Load16(bytes + column * 4); };
            const auto median3 = [](__m128i a, __m128i b, __m128i c) {
                return _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(_mm_max_epu8(a, b), c));
            };
            for (; x + 4 <= w - 1; x += 4) {
                const __m128i maxLo = _mm_max_epu8(_mm_max_epu8(at(lo, x - 1), at(lo, x)), at(lo, x + 1));
                const __m128i medMid = median3(at(mid, x - 1), at(mid, x), at(mid, x + 1));
                const __m128i minHi = _mm_min_epu8(_mm_min_epu8(at(hi, x - 1), at(hi, x)), at(hi, x + 1));
                Store16(o + x * 4, median3(maxLo, medMid, minHi));
            }
#endif
            for (; x < w; ++x)
                pixel(x);
        });
    }
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const int w = src.width(), count = (2 * r + 1) * (2 * r + 1);
        uchar* values = Scratch<uchar>(size_t(count));
        uchar* o = reinterpret_cast<uchar*>(out);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                int n = 0;
                for (int ky = -r; ky <= r; ++ky) {
                    const uchar* line = src.constScanLine(Clamped(y + ky, src.height()));
                    for (int kx = -r; kx <= r; ++kx)
                        values[n++] = line[Clamped(x + kx, w) * 4 + c];
                }
                std::nth_element(values, values + n / 2, values + n);
                o[x * 4 + c] = values[n / 2];
            }
        }
    });
}

bool CxImage::Dilate(int size) {
    const int r = std::max(1, size / 2);
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        MinMaxRow(src, y, r, nullptr, reinterpret_cast<uchar*>(out));
    });
}

bool CxImage::Erode(int size) {
    const int r = std::max(1, size / 2);
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        MinMaxRow(src, y, r, reinterpret_cast<uchar*>(out), nullptr);
    });
}

bool CxImage::Edge(int size) {
    const int r = std::max(1, size / 2);
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const int n = src.width() * 4;
        uchar* lo = Scratch<uchar, 1>(size_t(n));
        uchar* o = reinterpret_cast<uchar*>(out);
        MinMaxRow(src, y, r, lo, o);
        for (int i = 0; i < n; ++i)
            o[i] = uchar(o[i] - lo[i]);
    });
}

bool CxImage::Contour() {
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const int w = src.width();
        const uchar* rows[3];
        WindowRows(src, y, 1, rows);
        uchar* o = reinterpret_cast<uchar*>(out);
        const auto pixel = [&](int x) {
            for (int c = 0; c < 3; ++c) {
                const int centre = rows[1][x * 4 + c];
                int most = 0;
                for (int ky = 0; ky < 3; ++ky)
                    for (int kx = -1; kx <= 1; ++kx)
                        most = std::max(most, std::abs(rows[ky][Clamped(x + kx, w) * 4 + c] - centre));
                o[x * 4 + c] = uchar(255 - most);
            }
        };
        int x = 0;
        for (; x < std::min(1, w); ++x)
            pixel(x);
#if defined(__x86_64__)
        // Inside the picture four pixels at a time (the alpha bytes written are replaced afterwards).
        const auto at = [&](int ky, int column) { return Load16(rows[ky] + column * 4); };
        for (; x + 4 <= w - 1; x += 4) {
            const __m128i centre = at(1, x);
            __m128i most = _mm_setzero_si128();
            for (int ky = 0; ky < 3; ++ky) {
                for (int kx = -1; kx <= 1; ++kx) {
                    const __m128i v = at(ky, x + kx);
                    most =
                        _mm_max_epu8(most, _mm_or_si128(_mm_subs_epu8(v, centre), _mm_subs_epu8(centre, v)));
                }
            }
            Store16(o + x * 4, _mm_xor_si128(most, _mm_set1_epi8(-1)));
        }
#endif
        for (; x < w; ++x)
            pixel(x);
    });
}

bool CxImage::Jitter(int radius) {
    if (radius < 0)
        return false;
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const int w = src.width(), span = 2 * radius + 1;
        const uchar** rows = Scratch<const uchar*>(size_t(span));
        WindowRows(src, y, radius, rows);
        for (int x = 0; x < w; ++x) {
            const quint32 h = Hash(quint32(x), quint32(y), 7u);
            const int dx = int(h % quint32(span)) - radius, dy = int((h >> 16) % quint32(span)) - radius;
            out[x] = reinterpret_cast<const QRgb*>(rows[dy + radius])[Clamped(x + dx, w)];
        }
    });
}

bool CxImage::TextBlur(quint8 threshold, quint8 decay, quint8 depth, bool horizontal, bool vertical) {
    // Light pixels near dark (text) pixels take some of their colour, the nearer the more.
    std::vector<float> weights(size_t(depth) + 1, 0.0f);
    float w = 1.0f;
    for (int d = 1; d <= depth; ++d)
        weights[size_t(d)] = (w /= std::max<float>(1.0f, decay));
    bool grey = false;
    if (!FilterInput(*this, grey))
        return false;
    // Every pixel's luma once: each light pixel looks at up to four neighbours' per step.
    const std::vector<uchar> lumas = Lumas(*this);
    if (lumas.empty()) {
        SetLastError(QStringLiteral("Not enough memory for the filtered picture."));
        return false;
    }
    return FilterPrepared(*this, grey, [&](const QImage& src, QRgb* out, int y) {
        const int width = src.width(), height = src.height();
        const QRgb* line = Row(src, y);
        const uchar* light = lumas.data() + qsizetype(y) * width;
        // Rows y - depth .. y + depth, clamped, and their lumas.
        const QRgb** rows = Scratch<const QRgb*>(size_t(2 * depth + 1));
        const uchar** rowLumas = Scratch<const uchar*, 1>(size_t(2 * depth + 1));
        for (int k = -depth; k <= depth; ++k) {
            const int row = Clamped(y + k, height);
            rows[k + depth] = Row(src, row);
            rowLumas[k + depth] = lumas.data() + qsizetype(row) * width;
        }
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            out[x] = c;
            if (light[x] < threshold)
                continue;
            float s[3] = {float(qRed(c)), float(qGreen(c)), float(qBlue(c))}, total = 1.0f;
            const auto take = [&](QRgb n, int luma, float weight) {
                if (luma >= threshold)
                    return;
                s[0] += weight * float(qRed(n));
                s[1] += weight * float(qGreen(n));
                s[2] += weight * float(qBlue(n));
                total += weight;
            };
            for (int d = 1; d <= depth; ++d) {
                if (horizontal) {
                    const int left = Clamped(x - d, width), right = Clamped(x + d, width);
                    take(line[left], light[left], weights[size_t(d)]);
                    take(line[right], light[right], weights[size_t(d)]);
                }
                if (vertical) {
                    take(rows[depth - d][x], rowLumas[depth - d][x], weights[size_t(d)]);
                    take(rows[depth + d][x], rowLumas[depth + d][x], weights[size_t(d)]);
                }
            }
            // Without a dark neighbour's weight in the total, the sums are the pixel's own levels
            // (give or take far less than half a level), so it stays as it is.
            if (total != 1.0f)
                out[x] = qRgb(Clamp255(s[0] / total), Clamp255(s[1] / total), Clamp255(s[2] / total));
        }
    });
}

bool CxImage::SelectiveBlur(float radius, quint8 threshold) {
    const int r = std::max(1, int(std::ceil(radius)));
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const int w = src.width();
        const uchar** rows = Scratch<const uchar*>(size_t(2 * r + 1));
        WindowRows(src, y, r, rows);
        uchar* o = reinterpret_cast<uchar*>(out);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int centre = rows[r][x * 4 + c];
                int sum = 0, n = 0;
                for (int ky = 0; ky <= 2 * r; ++ky) {
                    for (int kx = -r; kx <= r; ++kx) {
                        const int v = rows[ky][Clamped(x + kx, w) * 4 + c];
                        if (std::abs(v - centre) <= threshold) {
                            sum += v;
                            ++n;
                        }
                    }
                }
                o[x * 4 + c] = uchar((sum + n / 2) / n);
            }
        }
    });
}

bool CxImage::UnsharpMask(float radius, float amount, int threshold) {
    CxImage blurred;
    if (!GaussianBlur(radius, &blurred))
        return false;
    const QImage& soft = blurred.GetQImage();
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const int n = src.width() * 4;
        const uchar* in = src.constScanLine(y);
        const uchar* b = soft.constScanLine(y);
        uchar* o = reinterpret_cast<uchar*>(out);
        int i = 0;
#if defined(__x86_64__)
        // Sixteen bytes at a time: the same float sums, clamped to 0..255 before the rounding, which
        // gives Clamp255's levels; a byte closer to the blur than the threshold keeps its level.
        const __m128 gain = _mm_set1_ps(amount), zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f),
                     half = _mm_set1_ps(0.5f), sign = _mm_set1_ps(-0.0f);
        const __m128i least = _mm_set1_epi32(threshold);
        const auto level = [&](__m128 v, __m128 soft) {
            const __m128 diff = _mm_sub_ps(v, soft), sum = _mm_add_ps(v, _mm_mul_ps(gain, diff));
            const __m128i rounded =
                _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(sum, zero), top), half));
            const __m128i kept = _mm_cmplt_epi32(_mm_cvttps_epi32(_mm_andnot_ps(sign, diff)), least);
            return _mm_or_si128(_mm_and_si128(kept, _mm_cvttps_epi32(v)), _mm_andnot_si128(kept, rounded));
        };
        for (; i + 16 <= n; i += 16) {
            const Floats16 v = FloatsOfBytes(Load16(in + i));
            const Floats16 soft = FloatsOfBytes(Load16(b + i));
            const __m128i low = _mm_packs_epi32(level(v.q0, soft.q0), level(v.q1, soft.q1));
            const __m128i high = _mm_packs_epi32(level(v.q2, soft.q2), level(v.q3, soft.q3));
            Store16(o + i, _mm_packus_epi16(low, high));
        }
#endif
        for (; i < n; ++i) {
            const int diff = in[i] - b[i];
            o[i] = std::abs(diff) >= threshold ? uchar(Clamp255(float(in[i]) + amount * float(diff))) : in[i];
        }
    });
}

bool CxImage::AdaptiveThreshold(int method, int boxSize, const CxImage* contrastMask, int bias,
                                float globalLocalBalance) {
    Q_UNUSED(method); // the global level is always Otsu's
    Q_UNUSED(contrastMask);
    if (!IsValid() || boxSize < 2)
        return false;
    std::array<qint64, 256> gray{};
    Histogram(nullptr, nullptr, nullptr, gray.data());
    // Otsu: the level that maximises the variance between the two classes.
    const qint64 total = qint64(GetWidth()) * GetHeight();
    double sumAll = 0.0;
    for (int i = 0; i < 256; ++i)
        sumAll += double(i) * double(gray[size_t(i)]);
    double sumBelow = 0.0, best = -1.0;
    qint64 below = 0;
    int global = 128;
    for (int t = 0; t < 256; ++t) {
        below += gray[size_t(t)];
        sumBelow += double(t) * double(gray[size_t(t)]);
        const qint64 above = total - below;
        if (below == 0 || above == 0)
            continue;
        const double m0 = sumBelow / double(below), m1 = (sumAll - sumBelow) / double(above);
        const double between = double(below) * double(above) * (m0 - m1) * (m0 - m1);
        if (between > best) {
            best = between;
            global = t;
        }
    }
    CxImage local(*this, true, false, false);
    if (local.GetBpp() <= 8 && !local.IncreaseBpp(24))
        return false;
    const std::vector<float> box(size_t(boxSize | 1), 1.0f / float(boxSize | 1));
    if (!Convolve(local, box))
        return false;
    // A pixel is white where its luma is above the level of its mean's luma: for each of the 256,
    // the first such whole luma (256 for none).
    std::array<int, 256> firstWhite;
    for (int mean = 0; mean < 256; ++mean) {
        const float level =
            globalLocalBalance * float(global) + (1.0f - globalLocalBalance) * float(mean) + float(bias);
        firstWhite[size_t(mean)] = level < 0.0f ? 0 : level < 255.0f ? int(level) + 1 : 256;
    }
    const QImage& means = local.GetQImage();
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const QRgb* in = Row(src, y);
        const QRgb* mean = Row(means, y);
        for (int x = 0; x < src.width(); ++x)
            out[x] = Luma(in[x]) >= firstWhite[size_t(Luma(mean[x]))] ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    });
}

bool CxImage::MixByWeight(const CxImage& other, const QImage& weight) {
    if (!IsValid() || !other.IsValid() || other.GetWidth() != GetWidth() ||
        other.GetHeight() != GetHeight() || weight.size() != m_pixels.size() || weight.depth() != 8)
        return false;
    const QImage& top = other.GetQImage().format() == m_pixels.format()
                            ? other.GetQImage()
                            : other.GetQImage().convertToFormat(m_pixels.format());
    return FilterRows(*this, [&](const QImage& src, QRgb* out, int y) {
        const QRgb* in = Row(src, y);
        const QRgb* over = Row(top, y);
        const uchar* level = weight.constScanLine(y);
        for (int x = 0; x < src.width(); ++x)
            out[x] = Blend(in[x], over[x], level[x]);
    });
}
