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

QSize CalcResampleSize(const tagSizeType* rule, bool keepAspect, int width, int height) {
    if (!rule)
        return {0, 0};
    int cx = 0, cy = 0;
    switch (rule->type) {
    case 0:
        return {width, height};
    case 1:
        cx = rule->width;
        cy = rule->height;
        break;
    case 2:
        if (!keepAspect)
            return {int(qint64(rule->width) * width / 100), int(qint64(rule->height) * height / 100)};
        {
            const int p = std::min(rule->width, rule->height);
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

QBRect GetCanvasRect(const CanvasSpec* rule, int width, int height) {
    if (!rule)
        return {};
    if (rule->type == 1)
        return {rule->left, rule->top, rule->right, rule->bottom};
    if (rule->type != 2)
        return {};
    const double fx = width / 100.0, fy = height / 100.0;
    return {int(rule->left * fx), int(rule->top * fy), int(rule->right * fx), int(rule->bottom * fy)};
}
