/*
 * Copies a window's size once; later resizes do not change it.
 */
#include "QBUtils/ScopeGuards.h"

CClientRect::CClientRect(const QWidget* window) {
    if (window)
        QBRect::operator=(QBRect(0, 0, window->width(), window->height()));
}
