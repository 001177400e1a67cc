#include "Quorbel/image/ResizeRules.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// The display's size in device pixels; 0 x 0 when there is none.
QSize ScreenPixels() {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return {0, 0};
    return screen->size() * screen->devicePixelRatio();
}

} // namespace

QSize CalcResampleSize(const tagSizeType* spec, bool keepAspect, int width, int height) {
    if (!spec)
        return {0, 0};
    int cx = 0, cy = 0;
    switch (spec->type) {
    case 0:
        return {width, height};
    case 1:
        cx = spec->width;
        cy = spec->height;
        break;
    case 2:
        if (!keepAspect)
            return {int(qint64(spec->width) * width / 100), int(qint64(spec->height) * height / 100)};
        {
            const int p = std::min(spec->width, spec->height);
            return {int(qint64(width) * p / 100), int(qint64(height) * p / 100)};
        }
    case 3: {
        const QSize screen = ScreenPixels();
        cx = screen.width();
        cy = screen.height();
        break;
    }
    default:
        return {0, 0};
    }
    if (keepAspect && width > 0 && height > 0 && cx > 0 && cy > 0) {
        const float a = float(width) / float(height), r = float(cx) / float(cy);
        if (a > r)
            cy = int(float(cx) / a + 0.5f);
        else
            cx = int(a * float(cy) + 0.5f);
    }
    return {cx, cy};
}

QBRect GetCanvasRect(const CanvasSpec* spec, int width, int height) {
    if (!spec)
        return {};
    if (spec->type == 1)
        return {spec->left, spec->top, spec->right, spec->bottom};
    if (spec->type != 2)
        return {};
    const double fx = width / 100.0, fy = height / 100.0;
    return {int(spec->left * fx), int(spec->top * fy), int(spec->right * fx), int(spec->bottom * fy)};
}
