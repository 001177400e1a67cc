#pragma once
// Pictures the benchmarks make in memory.
#include <QImage>

// Smooth colour fields with fine noise, so the encoder sees camera-like detail.
inline QImage CameraPhoto(int w, int h, int seed = 0) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 31) - 16;
            const int r = ((x + seed * 50) * 255 / w + noise) & 255;
            const int g = (y * 255 / h + noise / 2) & 255;
            const int b = (((x / 64 + y / 64) & 1) * 120 + 60 + noise) & 255;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// Gradients crossed by a fine pattern: every pixel differs from its neighbours, so no filter can
// skip work.
inline QImage PatternPhoto(int w, int h, int seed = 0) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) * 7 + (x * y) % 13 + seed) & 0xFF);
    }
    return image;
}
