// Geometry of the picture: resampling by interpolation kernels, free rotation, skew, circular
// distortions, canvas expansion and elliptic selections.
#include <QPainter>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/image/CxImage.h"
#include "platform/image/PixelLoops.h"

using namespace pixel;

namespace {

struct Kernel {
    double support = 1.0; // the kernel is zero at and beyond this distance
    double (*weight)(double) = nullptr;
};

double Sinc(double x) {
    if (x == 0.0)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

// Keys' cubic with parameter a.
template <int TenthsA> double Keys(double x) {
    constexpr double a = TenthsA / 10.0;
    x = std::abs(x);
    if (x < 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

// Mitchell and Netravali's cubic with B = C = 1/3, and the cubic B-spline (B = 1, C = 0).
template <int B3, int C3> double BcCubic(double x) {
    constexpr double b = B3 / 3.0, c = C3 / 3.0;
    x = std::abs(x);
    if (x < 1.0)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
    if (x < 2.0)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6.0;
    return 0.0;
}

double Triangle(double x) {
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double BoxWeight(double x) {
    return std::abs(x) <= 0.5 ? 1.0 : 0.0;
}

double Hermite(double x) {
    x = std::abs(x);
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

double Lanczos3(double x) {
    x = std::abs(x);
    return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

bool KernelFor(int method, Kernel& kernel) {
    switch (method) {
    case CxImage::IM_BILINEAR:
        kernel = {1.0, Triangle};
        return true;
    case CxImage::IM_BSPLINE:
        kernel = {2.0, BcCubic<3, 0>};
        return true;
    case CxImage::IM_BICUBIC:
        kernel = {2.0, Keys<-10>};
        return true;
    case CxImage::IM_BICUBIC2:
    case CxImage::IM_CATROM:
        kernel = {2.0, Keys<-5>};
        return true;
    case CxImage::IM_LANCZOS:
        kernel = {3.0, Lanczos3};
        return true;
    case CxImage::IM_BOX:
        kernel = {0.5, BoxWeight};
        return true;
    case CxImage::IM_HERMITE:
        kernel = {1.0, Hermite};
        return true;
    case CxImage::IM_MITCHELL:
        kernel = {2.0, BcCubic<1, 1>};
        return true;
    default:
        return false;
    }
}

// Where coordinate i of a line of n pixels reads; -1 reads the fill colour.
int Overflowed(int i, int n, int overflow) {
    if (i >= 0 && i < n)
        return i;
    switch (overflow) {
    case CxImage::OM_WRAP:
        return ((i % n) + n) % n;
    case CxImage::OM_MIRROR: {
        const int period = 2 * n;
        int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
    }
    case CxImage::OM_REPEAT:
        return Clamped(i, n);
    default:
        return -1;
    }
}

// The taps of one output coordinate: first source index and weights (normalised), indexes already
// resolved by the overflow method.
struct Taps {
    std::vector<int> index;    // count per output coordinate, flattened
    std::vector<float> weight; // same layout
    int count = 0;
};

template <class T> T* Scratch(size_t size) {
    thread_local std::vector<T> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

constexpr int kSumBlock = 16;

// Block of the column pass: out[i] is the sum of weights[k] x lines[k][at + i] over the taps k.
template <int Block>
void SumBlock(const uchar* const* lines, const float* weights, int count, int at, float* out) {
    float s[Block] = {};
    for (int k = 0; k < count; ++k) {
        const uchar* line = lines[k] + at;
        const float w = weights[k];
        for (int i = 0; i < Block; ++i)
            s[i] += w * float(line[i]);
    }
    for (int i = 0; i < Block; ++i)
        out[i] = s[i];
}

// The whole blocks of a row's column pass from byte i on, up to its n bytes; the byte after them.
template <int Block>
int SumBlocks(const uchar* const* lines, const float* weights, int count, int i, int n, float* acc) {
    for (; i + Block <= n; i += Block)
        SumBlock<Block>(lines, weights, count, i, acc + i);
    return i;
}

#if defined(__x86_64__)
// The same sums eight floats to an instruction, 32 bytes a block, where the processor can. Every
// sum still takes its products in the taps' order, each rounded before it is added (built for AVX2
// alone, so no multiply-add is fused), so the bytes are those of the plain loop. Four floats to an
// instruction, this pass took over half of a resample on one thread and gained least from threads.
__attribute__((target("avx2"))) int SumBlocksWide(const uchar* const* lines, const float* weights, int count,
                                                  int n, float* acc) {
    return SumBlocks<2 * kSumBlock>(lines, weights, count, 0, n, acc);
}
#endif

// The kernel's weights (two sines a tap for Lanczos) take about 1 % of a resample on one thread
// but a sixth of it on sixteen if left on one: the coordinates are spread over the threads of a
// resample large enough for them.
bool MakeTaps(const CxImage& picture, qint64 work, int srcSize, int dstSize, const Kernel& kernel,
              int overflow, bool averaging, Taps& taps) {
    const double scale = double(srcSize) / double(dstSize);
    const double stretch = averaging && scale > 1.0 ? scale : 1.0;
    const double reach = kernel.support * stretch;
    taps.count = std::max(1, int(std::ceil(reach * 2.0)) + 1);
    taps.index.resize(size_t(dstSize) * size_t(taps.count));
    taps.weight.resize(size_t(dstSize) * size_t(taps.count));
    const int count = taps.count;
    return ForRows(picture, dstSize, work, [&](int i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = int(std::floor(centre - reach)) + 1;
        double sum = 0.0;
        double* w = Scratch<double>(size_t(count));
        for (int k = 0; k < count; ++k) {
            w[k] = kernel.weight((first + k - centre) / stretch);
            sum += w[k];
        }
        if (sum == 0.0) { // a box narrower than the spacing: take the nearest pixel
            std::fill(w, w + count, 0.0);
            w[std::clamp(int(std::lround(centre)) - first, 0, count - 1)] = sum = 1.0;
        }
        int* index = &taps.index[size_t(i) * size_t(count)];
        float* weight = &taps.weight[size_t(i) * size_t(count)];
        for (int k = 0; k < count; ++k) {
            index[k] = Overflowed(first + k, srcSize, overflow);
            weight[k] = float(w[k] / sum);
        }
    });
}

// The column pass of output row y: the weighted sum of the row's source rows for each byte of the
// source width, the taps added in their order and the fill colour's weight last. Sums are held 16
// or 32 bytes at a time, so they stay in registers across the taps.
void SumColumns(const QImage& src, const Taps& ys, int y, QRgb fill, float* acc, float* weights) {
    const uchar** lines = Scratch<const uchar*>(size_t(ys.count));
    int count = 0;
    float fillWeight = 0.0f;
    for (int k = 0; k < ys.count; ++k) {
        const int sy = ys.index[size_t(y) * size_t(ys.count) + size_t(k)];
        const float wk = ys.weight[size_t(y) * size_t(ys.count) + size_t(k)];
        if (wk == 0.0f)
            continue;
        if (sy < 0) {
            fillWeight += wk;
            continue;
        }
        lines[count] = src.constScanLine(sy);
        weights[count++] = wk;
    }
    const int n = src.width() * 4;
    int i = 0;
#if defined(__x86_64__)
    if (HasAvx2())
        i = SumBlocksWide(lines, weights, count, n, acc);
#endif
    i = SumBlocks<kSumBlock>(lines, weights, count, i, n, acc);
    for (; i < n; ++i)
        SumBlock<1>(lines, weights, count, i, acc + i);
    const uchar* f = reinterpret_cast<const uchar*>(&fill);
    if (fillWeight != 0.0f) {
        for (i = 0; i < n; ++i)
            acc[i] += fillWeight * float(f[i & 3]);
    }
    for (int c = 0; c < 4; ++c) // the pixel after the row, read by the row pass for the fill colour
        acc[n + c] = float(f[c]);
}

// The row pass: each output pixel from its taps of the column sums.
void SumRow(const float* acc, const Taps& xs, int sw, int width, uchar* o) {
    for (int x = 0; x < width; ++x) {
        float s[4] = {0, 0, 0, 0};
        const int* idx = &xs.index[size_t(x) * size_t(xs.count)];
        const float* wt = &xs.weight[size_t(x) * size_t(xs.count)];
        for (int k = 0; k < xs.count; ++k) {
            const float* p = acc + size_t(idx[k] < 0 ? sw : idx[k]) * 4;
            for (int c = 0; c < 4; ++c)
                s[c] += wt[k] * p[c];
        }
        for (int c = 0; c < 4; ++c)
            o[x * 4 + c] = uchar(Clamp255(s[c]));
    }
}

// The colour that an OM_COLOR, OM_BACKGROUND or OM_TRANSPARENT read gives.
QRgb FillColour(int overflow, const QRgb* fill) {
    if (overflow == CxImage::OM_TRANSPARENT || !fill)
        return 0;
    return *fill;
}

// Interpolated colour at source position (fx, fy) (pixel centres at whole numbers).
QRgb Sample(const QImage& src, double fx, double fy, const Kernel& kernel, int overflow, QRgb fill) {
    const int w = src.width(), h = src.height();
    const int taps = int(std::ceil(kernel.support * 2.0));
    const int x0 = int(std::floor(fx - kernel.support)) + 1, y0 = int(std::floor(fy - kernel.support)) + 1;
    float wx[8], wy[8];
    float sx = 0, sy = 0;
    for (int k = 0; k < taps; ++k) {
        sx += wx[k] = float(kernel.weight(x0 + k - fx));
        sy += wy[k] = float(kernel.weight(y0 + k - fy));
    }
    float s[4] = {0, 0, 0, 0};
    for (int j = 0; j < taps; ++j) {
        const int yy = Overflowed(y0 + j, h, overflow);
        const QRgb* line = yy >= 0 ? Row(src, yy) : nullptr;
        for (int i = 0; i < taps; ++i) {
            const float weight = wx[i] * wy[j];
            if (weight == 0.0f)
                continue;
            const int xx = line ? Overflowed(x0 + i, w, overflow) : -1;
            const QRgb c = xx >= 0 ? line[xx] : fill;
            s[0] += weight * float(qRed(c));
            s[1] += weight * float(qGreen(c));
            s[2] += weight * float(qBlue(c));
            s[3] += weight * float(qAlpha(c));
        }
    }
    const float n = sx * sy;
    if (n == 0.0f)
        return fill;
    return qRgba(Clamp255(s[0] / n), Clamp255(s[1] / n), Clamp255(s[2] / n), Clamp255(s[3] / n));
}

QRgb Nearest(const QImage& src, double fx, double fy, int overflow, QRgb fill) {
    const int xx = Overflowed(int(std::floor(fx + 0.5)), src.width(), overflow);
    const int yy = Overflowed(int(std::floor(fy + 0.5)), src.height(), overflow);
    return xx >= 0 && yy >= 0 ? Row(src, yy)[xx] : fill;
}

} // namespace

QImage CxImage::TrueColourPixels() const {
    if (m_bpp > 8)
        return m_pixels;
    return ToQImage().convertToFormat(m_transIndex >= 0 || AlphaPaletteIsValid() ? QImage::Format_ARGB32
                                                                                 : QImage::Format_RGB32);
}

void CxImage::AdoptResult(const QImage& pixels, CxImage* out) {
    CxImage* target = out ? out : this;
    if (out)
        out->Copy(*this, true, false, true); // shares the pixels until they are replaced below
    target->m_pixels = pixels;
    target->m_bpp = 24;
    target->m_transIndex = -1;
    target->m_selection = QImage();
    target->m_selectionBox = QBRect();
}

bool CxImage::Resample2(int newWidth, int newHeight, int interpolation, int overflow, CxImage* out,
                        bool disableAveraging) {
    if (!IsValid() || newWidth <= 0 || newHeight <= 0 || qint64(newWidth) * newHeight > kMaxImagePixels)
        return false;
    if (interpolation == IM_NEAREST_NEIGHBOUR)
        return Resample(newWidth, newHeight, 1, out);
    Kernel kernel;
    if (!KernelFor(interpolation, kernel))
        return false;
    const QImage src = TrueColourPixels();
    if (src.isNull())
        return false;
    QImage result = OutputPicture(src, newWidth, newHeight, src.format());
    if (result.isNull()) {
        SetLastError(QStringLiteral("Not enough memory to resample the picture."));
        return false;
    }
    const bool averaging = !disableAveraging;
    const qint64 work = qint64(newWidth) * newHeight;
    Taps xs, ys;
    if (!MakeTaps(*this, work, src.width(), newWidth, kernel, overflow, averaging, xs) ||
        !MakeTaps(*this, work, src.height(), newHeight, kernel, overflow, averaging, ys))
        return false;
    const QRgb fill = FillColour(overflow, nullptr);
    const int sw = src.width();
    // Each output row: the column pass over the source rows into floats (one extra pixel holds the
    // fill colour), then the row pass.
    const bool done = ForRowBands(*this, newHeight, work, [&](int y) {
        float* acc = Scratch<float>(size_t(sw + 1) * 4 + size_t(ys.count));
        SumColumns(src, ys, y, fill, acc, acc + size_t(sw + 1) * 4);
        SumRow(acc, xs, sw, newWidth, reinterpret_cast<uchar*>(Row(result, y)));
    });
    if (!done)
        return false;
    AdoptResult(result, out);
    return true;
}

bool CxImage::Rotate2(float angle, CxImage* out, int interpolation, int overflow, const QRgb* fill,
                      bool optimizeRightAngles, bool keepSize) {
    if (!IsValid())
        return false;
    Kernel kernel;
    if (interpolation != IM_NEAREST_NEIGHBOUR && !KernelFor(interpolation, kernel))
        return false;
    double turns = std::fmod(double(angle), 360.0);
    if (turns < 0)
        turns += 360.0;
    if (optimizeRightAngles && std::fmod(turns, 90.0) == 0.0 &&
        (!keepSize || turns == 180.0 || turns == 0.0 || GetWidth() == GetHeight())) {
        if (turns == 0.0) {
            if (out)
                out->Copy(*this);
            return true;
        }
        return turns == 90.0 ? RotateLeft(out) : turns == 180.0 ? Rotate180(out) : RotateRight(out);
    }
    const QImage src = TrueColourPixels();
    if (src.isNull())
        return false;
    const double rad = turns * std::numbers::pi / 180.0, c = std::cos(rad), s = std::sin(rad);
    const int w = src.width(), h = src.height();
    const int nw = keepSize ? w : int(std::abs(w * c) + std::abs(h * s) + 0.5);
    const int nh = keepSize ? h : int(std::abs(w * s) + std::abs(h * c) + 0.5);
    if (nw <= 0 || nh <= 0 || qint64(nw) * nh > kMaxImagePixels)
        return false;
    // Without an alpha channel a fill colour's alpha means nothing; transparent corners make one.
    const bool alpha = overflow == OM_TRANSPARENT || src.format() == QImage::Format_ARGB32;
    QImage result = OutputPicture(src, nw, nh, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return false;
    const QImage source = src.format() == result.format() ? src : src.convertToFormat(result.format());
    const QRgb fillColour = alpha ? FillColour(overflow, fill) : (FillColour(overflow, fill) | 0xff000000u);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, ncx = (nw - 1) / 2.0, ncy = (nh - 1) / 2.0;
    const bool done = ForRows(*this, nh, qint64(nw) * nh, [&](int y) {
        QRgb* line = Row(result, y);
        for (int x = 0; x < nw; ++x) {
            // Anticlockwise on the screen: the inverse map turns the output position clockwise.
            const double dx = x - ncx, dy = y - ncy;
            const double fx = cx + dx * c - dy * s, fy = cy + dx * s + dy * c;
            line[x] = interpolation == IM_NEAREST_NEIGHBOUR
                          ? Nearest(source, fx, fy, overflow, fillColour)
                          : Sample(source, fx, fy, kernel, overflow, fillColour);
        }
    });
    if (!done)
        return false;
    AdoptResult(result, out);
    return true;
}

bool CxImage::Skew(float xGain, float yGain, int xPivot, int yPivot, bool interpolate) {
    if (!IsValid() || (m_bpp <= 8 && !IncreaseBpp(24)))
        return false;
    const QImage src = m_pixels;
    QImage result = OutputPicture(src, src.width(), src.height(), src.format());
    if (result.isNull())
        return false;
    const Kernel bilinear{1.0, Triangle};
    const bool done = ForRows(*this, src.height(), qint64(src.width()) * src.height(), [&](int y) {
        QRgb* line = Row(result, y);
        for (int x = 0; x < src.width(); ++x) {
            const double fx = x + double(xGain) * (y - yPivot), fy = y + double(yGain) * (x - xPivot);
            line[x] = interpolate ? Sample(src, fx, fy, bilinear, OM_REPEAT, 0)
                                  : Nearest(src, fx, fy, OM_REPEAT, 0);
        }
    });
    if (!done)
        return false;
    m_pixels = result;
    return true;
}

bool CxImage::CircleTransform(int type, long radius, float factor) {
    if (!IsValid() || type < 0 || type > 4 || (m_bpp <= 8 && !IncreaseBpp(24)))
        return false;
    const QImage src = m_pixels;
    QImage result = OutputPicture(src, src.width(), src.height(), src.format());
    if (result.isNull())
        return false;
    const int w = src.width(), h = src.height();
    const double cx = w / 2.0, cy = h / 2.0;
    const double rmax = radius > 0 ? double(radius) : std::min(cx, cy);
    const double k = double(factor) / 100.0;
    const Kernel bilinear{1.0, Triangle};
    const bool done = ForRows(*this, h, qint64(w) * h, [&](int y) {
        QRgb* line = Row(result, y);
        const QRgb* in = Row(src, y);
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
            double fx = x, fy = y;
            if (type == 4) {
                // Bathroom glass: rows of the picture shifted sideways in waves.
                fx = x + factor * 4.0 * std::sin(2.0 * std::numbers::pi * y / 16.0);
            } else if (r < rmax && r > 0.0) {
                const double t = r / rmax;
                double scale = 1.0;
                if (type == 0)
                    scale = std::pow(t, 1.0 / (1.0 + k)) / t; // pinch: the centre shrinks
                else if (type == 1)
                    scale = std::pow(t, 1.0 + k) / t; // punch: the centre swells
                if (type <= 1) {
                    fx = cx + dx * scale - 0.5;
                    fy = cy + dy * scale - 0.5;
                } else if (type == 2) {
                    const double turn = k * (1.0 - t) * (1.0 - t) * std::numbers::pi;
                    const double a = std::atan2(dy, dx) + turn;
                    fx = cx + r * std::cos(a) - 0.5;
                    fy = cy + r * std::sin(a) - 0.5;
                } else {
                    // Cylinder: the width wraps round a vertical cylinder of radius rmax.
                    const double u = std::clamp(dx / rmax, -1.0, 1.0);
                    fx = cx + rmax * std::asin(u) * 2.0 / std::numbers::pi - 0.5;
                }
            } else {
                line[x] = in[x];
                continue;
            }
            line[x] = Sample(src, fx, fy, bilinear, OM_REPEAT, 0);
        }
    });
    if (!done)
        return false;
    m_pixels = result;
    return true;
}

bool CxImage::Expand(int left, int top, int right, int bottom, QRgb canvasColor, CxImage* out) {
    if (!IsValid() || left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    // In 64 bits, as the margins may reach the end of int; each side alone must fit first.
    const qint64 nw = qint64(GetWidth()) + left + right, nh = qint64(GetHeight()) + top + bottom;
    if (nw > kMaxImagePixels || nh > kMaxImagePixels || nw * nh > kMaxImagePixels)
        return false;
    QImage result(int(nw), int(nh), m_pixels.format());
    if (result.isNull())
        return false;
    result.setDotsPerMeterX(m_pixels.dotsPerMeterX());
    result.setDotsPerMeterY(m_pixels.dotsPerMeterY());
    if (m_bpp <= 8) {
        // A palette picture fills with its nearest entry and takes its rows as they are.
        result.setColorTable(m_pixels.colorTable());
        int best = 0, bestDistance = INT_MAX;
        const QVector<QRgb> palette = m_pixels.colorTable();
        for (int i = 0; i < palette.size(); ++i) {
            const int dr = qRed(palette[i]) - qRed(canvasColor),
                      dg = qGreen(palette[i]) - qGreen(canvasColor),
                      db = qBlue(palette[i]) - qBlue(canvasColor);
            if (dr * dr + dg * dg + db * db < bestDistance) {
                bestDistance = dr * dr + dg * dg + db * db;
                best = i;
            }
        }
        result.fill(uint(best));
        for (int y = 0; y < GetHeight(); ++y)
            std::copy_n(m_pixels.constScanLine(y), GetWidth(), result.scanLine(y + top) + left);
    } else {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QColor colour =
            AlphaIsValid() ? QColor::fromRgba(canvasColor) : QColor::fromRgb(canvasColor | 0xff000000u);
        painter.fillRect(result.rect(), colour);
        painter.drawImage(left, top, m_pixels);
    }
    QImage selection;
    if (SelectionIsValid()) {
        selection = QImage(int(nw), int(nh), QImage::Format_Grayscale8);
        selection.fill(0);
        for (int y = 0; y < GetHeight(); ++y)
            std::copy_n(m_selection.constScanLine(y), GetWidth(), selection.scanLine(y + top) + left);
    }
    CxImage* target = out ? out : this;
    if (out)
        out->Copy(*this, true, false, true);
    QBRect box = m_selectionBox;
    box.OffsetRect(left, top);
    target->m_pixels = result;
    target->m_selection = selection;
    target->m_selectionBox = selection.isNull() ? QBRect() : box;
    return true;
}

bool CxImage::SelectionAddEllipse(const QBRect& rect, quint8 level) {
    if (!SelectionIsValid() && !SelectionCreate())
        return false;
    const QRect bounds = rect.ToQRect().normalized();
    const QRect area = bounds.intersected(QRect(0, 0, GetWidth(), GetHeight()));
    if (area.isEmpty())
        return false;
    const double rx = bounds.width() / 2.0, ry = bounds.height() / 2.0;
    const double cx = bounds.left() + rx, cy = bounds.top() + ry;
    QBRect added;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* mask = m_selection.scanLine(y);
        const double dy = (y + 0.5 - cy) / ry;
        for (int x = area.left(); x <= area.right(); ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            if (dx * dx + dy * dy > 1.0)
                continue;
            mask[x] = std::max(mask[x], uchar(level));
            added = added.IsRectEmpty() ? QBRect(x, y, x + 1, y + 1)
                                        : QBRect(std::min(added.left, x), std::min(added.top, y),
                                                 std::max(added.right, x + 1), std::max(added.bottom, y + 1));
        }
    }
    if (added.IsRectEmpty())
        return false;
    m_selectionBox = m_selectionBox.IsRectEmpty() ? added
                                                  : QBRect(std::min(m_selectionBox.left, added.left),
                                                           std::min(m_selectionBox.top, added.top),
                                                           std::max(m_selectionBox.right, added.right),
                                                           std::max(m_selectionBox.bottom, added.bottom));
    return true;
}
