/*
 * Turns a resize or canvas rule and a picture's own size into target pixels, calculating in 64
 * bits or floating point and bringing the result into int last. CanvasResultSize builds on the
 * margins of GetCanvasRect. Results may be empty or negative, so IsMakeablePictureSize is there to
 * tell whether a picture of that size can be made.
 */
#include "Quorbel/image/ResizeRules.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/image/CxImage.h"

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
            return {ClampToInt(qint64(rule->width) * width / 100),
                    ClampToInt(qint64(rule->height) * height / 100)};
        {
            // A kept aspect needs one percentage for both axes, and the smaller wins: 50 by 80
            // percent makes 200 x 100 into 100 x 50.
            const qint64 p = std::min(rule->width, rule->height);
            return {ClampToInt(width * p / 100), ClampToInt(height * p / 100)};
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
    // The width and height so far are a box to fit inside: 4000 x 3000 in 1920 x 1080 keeps the
    // height and gets a width of 1440. The positive checks keep zeros out of the divisions.
    if (keepAspect && width > 0 && height > 0 && cx > 0 && cy > 0) {
        const float a = float(width) / float(height), r = float(cx) / float(cy);
        if (a > r)
            cy = ClampToInt(double(float(cx) / a + 0.5f));
        else
            cx = ClampToInt(double(a * float(cy) + 0.5f));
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
    return {ClampToInt(rule->left * fx), ClampToInt(rule->top * fy), ClampToInt(rule->right * fx),
            ClampToInt(rule->bottom * fy)};
}

QSize CanvasResultSize(const CanvasSpec* rule, int width, int height) {
    const QBRect margins = GetCanvasRect(rule, width, height);
    return {ClampToInt(qint64(width) + margins.left + margins.right),
            ClampToInt(qint64(height) + margins.top + margins.bottom)};
}

bool IsMakeablePictureSize(const QSize& size) {
    // The product is taken in 64 bits, since 65536 x 65536 would overflow int.
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= kMaxImagePixels;
}

int ClampToInt(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

int ClampToInt(qint64 value) {
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}
