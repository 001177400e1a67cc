#pragma once
// The yardstick of the viewer's picture benchmarks: a bare TurboJPEG decode of a file at half
// scale, a smooth scale to the fitted size and one draw into a window-sized picture.
#include <QFile>
#include <QPainter>

#include <turbojpeg.h>

#include <chrono>

inline double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

inline void BareJpegDraw(const QString& path, QSize half, QRect fitted, QImage& screen) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    tjhandle handle = tjInitDecompress();
    QImage decoded(half, QImage::Format_RGB32);
    tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<unsigned long>(bytes.size()), decoded.bits(), half.width(),
                  int(decoded.bytesPerLine()), half.height(), TJPF_BGRA, 0);
    tjDestroy(handle);
    const QImage scaled = decoded.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&screen);
    painter.drawImage(fitted.topLeft(), scaled);
}
