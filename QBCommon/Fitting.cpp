#include "QBCommon/Fitting.h"

#include <algorithm>

namespace {

// Shrinks w x h to fit rc, in single precision and truncating, as pictures have always been
// placed; false for a picture without area.
bool ScaleToFit(const QBRect& rc, int& w, int& h) {
    if (w <= 0 || h <= 0)
        return false;
    const float scale = std::min(float(rc.Height()) / float(h), float(rc.Width()) / float(w));
    if (scale < 1.0f) {
        h = int(float(h) * scale);
        w = int(float(w) * scale);
    }
    return true;
}

} // namespace

void RatioRect(QBRect& rc, int w, int h) {
    if (!ScaleToFit(rc, w, h))
        return;
    if (w < rc.Width()) {
        rc.left += (rc.Width() - w) / 2;
        rc.right = rc.left + w;
    }
    if (h < rc.Height()) {
        rc.top += (rc.Height() - h) / 2;
        rc.bottom = rc.top + h;
    }
}

void RatioLeftRect(QBRect& rc, int w, int h) {
    if (!ScaleToFit(rc, w, h))
        return;
    if (w < rc.Width())
        rc.right = rc.left + w;
    if (h < rc.Height())
        rc.top = rc.bottom - h;
}

void RatioRightRect(QBRect& rc, int w, int h) {
    if (!ScaleToFit(rc, w, h))
        return;
    if (w < rc.Width())
        rc.left = rc.right - w;
    if (h < rc.Height())
        rc.bottom = rc.top + h;
}
