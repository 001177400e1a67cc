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

#include <algorithm>
#include <atomic>
#include <cstdint>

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

// Detaches the pixels before threads write rows, so no row write copies the whole picture.
// The output picture of an operation: the given size and format with the source's resolution;
// null when memory runs out.
inline QImage OutputPicture(const QImage& src, int width, int height, QImage::Format format) {
    QImage out(width, height, format);
    if (!out.isNull()) {
        out.setDotsPerMeterX(src.dotsPerMeterX());
        out.setDotsPerMeterY(src.dotsPerMeterY());
    }
    return out;
}

inline void MakeWritable(QImage& image) {
    image.bits();
}

inline const QRgb* Row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

inline QRgb* Row(QImage& image, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

} // namespace pixel
