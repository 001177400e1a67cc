#pragma once
// The row loop and small pixel helpers shared by the picture's pixel operations.
//
// Rows run on all cores when the picture is large enough to pay for the threads, and serially
// inside an enclosing parallel region (the processing worker already runs one picture per core),
// so no nested team is ever made. Every row is computed from the input alone, which makes the
// result identical whatever the thread count.
#include <QImage>
#include <QtGlobal>

#include <omp.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/image/CxImage.h"

namespace pixel {

// Below this many pixels a picture is done on one thread.
constexpr qint64 kParallelPixels = 64 * 1024;
// The escape flag is read once per band of this many rows.
constexpr int kEscapeBand = 16;

// Runs body(y) for every row 0..height-1; false when the picture's escape flag stopped it.
template <class Body> bool ForRows(const CxImage& picture, int height, qint64 work, Body&& body) {
    std::atomic<bool> stopped{false};
    const bool parallel = work >= kParallelPixels && !omp_in_parallel();
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < height; ++y) {
        if (y % kEscapeBand == 0 && picture.GetEscape() != 0)
            stopped.store(true, std::memory_order_relaxed);
        if (stopped.load(std::memory_order_relaxed))
            continue;
        body(y);
    }
    return !stopped.load() && picture.GetEscape() == 0;
}

// As ForRows, but the rows go out in bands to whichever thread is free: for the neighbourhood
// filters, whose rows cost far more than their memory traffic, so that a thread the system holds up
// does not hold up a fixed share of the picture. A band is at most kEscapeBand rows, fewer on a
// short picture, so that every thread gets a few.
template <class Body> bool ForRowBands(const CxImage& picture, int height, qint64 work, Body&& body) {
    std::atomic<bool> stopped{false};
    const bool parallel = work >= kParallelPixels && !omp_in_parallel();
    const int band =
        parallel ? std::clamp(height / (4 * omp_get_max_threads()), 1, kEscapeBand) : kEscapeBand;
    const int bands = (height + band - 1) / band;
#pragma omp parallel for schedule(dynamic) if (parallel)
    for (int b = 0; b < bands; ++b) {
        if (stopped.load(std::memory_order_relaxed) || picture.GetEscape() != 0) {
            stopped.store(true, std::memory_order_relaxed);
            continue;
        }
        for (int y = b * band; y < std::min(height, (b + 1) * band); ++y)
            body(y);
    }
    return !stopped.load() && picture.GetEscape() == 0;
}

inline int Clamp255(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

inline int Clamp255(float v) {
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v + 0.5f);
}

// BT.601 luma, (299 R + 587 G + 114 B) / 1000 as every grey of the program.
inline int Luma(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// changed where the selection is 255, original where it is 0, mixed in between; alpha of original.
inline QRgb Blend(QRgb original, QRgb changed, int level) {
    if (level >= 255)
        return changed;
    if (level <= 0)
        return original;
    const auto mix = [level](int a, int b) { return (a * (255 - level) + b * level + 127) / 255; };
    return qRgba(mix(qRed(original), qRed(changed)), mix(qGreen(original), qGreen(changed)),
                 mix(qBlue(original), qBlue(changed)), mix(qAlpha(original), qAlpha(changed)));
}

// Whether the processor runs AVX2, for the loops built for it beside their plain versions.
inline bool HasAvx2() {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// Index of coordinate i in 0..n-1 read as the nearest edge pixel.
inline int Clamped(int i, int n) {
    return i < 0 ? 0 : i >= n ? n - 1 : i;
}

// A repeatable pseudo-random number for a pixel, so that noise does not depend on thread order.
inline quint32 Hash(quint32 x, quint32 y, quint32 salt = 0) {
    quint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Pictures of at least this many bytes get their memory in 2 MB pages. The C library maps memory
// of this size afresh for every picture, and the first writes to a new 24 MP picture would take
// 24 000 page faults of 4 KB instead of 48, costing more than a point operation on the whole
// picture and hardly running faster on more threads. Smaller pictures reuse freed memory.
constexpr qsizetype kHugePage = qsizetype(2) << 20;
constexpr qsizetype kHugePagePicture = qsizetype(32) << 20;

// Uninitialised pixels, like QImage(width, height, format); null when memory runs out.
inline QImage NewPicture(int width, int height, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) >> 5) << 2;
    const qsizetype bytes = bytesPerLine * height;
    if (width <= 0 || height <= 0 || bytes < kHugePagePicture)
        return QImage(width, height, format);
    const qsizetype rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* data = std::aligned_alloc(size_t(kHugePage), size_t(rounded));
    if (!data)
        return QImage();
    madvise(data, size_t(rounded), MADV_HUGEPAGE);
    QImage image(
        static_cast<uchar*>(data), width, height, bytesPerLine, format,
        [](void* memory) { std::free(memory); }, data);
    if (image.isNull())
        std::free(data);
    return image;
}

// The output picture of an operation: the given size and format with the source's resolution;
// null when memory runs out.
inline QImage OutputPicture(const QImage& src, int width, int height, QImage::Format format) {
    QImage out = NewPicture(width, height, format);
    if (!out.isNull()) {
        out.setDotsPerMeterX(src.dotsPerMeterX());
        out.setDotsPerMeterY(src.dotsPerMeterY());
    }
    return out;
}

// Detaches the pixels before threads write rows, so no row write copies the whole picture.
inline void MakeWritable(QImage& image) {
    image.bits();
}

inline const QRgb* Row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// A row to write. A detached picture (MakeWritable, or a new one) is written without
// QImage::scanLine, which counts a detach per call in a field that every thread would write.
inline QRgb* Row(QImage& image, int y) {
    uchar* line = image.isDetached() ? const_cast<uchar*>(image.constScanLine(y)) : image.scanLine(y);
    return reinterpret_cast<QRgb*>(line);
}

} // namespace pixel
