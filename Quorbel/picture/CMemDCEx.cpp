/*
 * Fills a paint rectangle with a background colour and, unless the target is a paged device, clips
 * the painter to it. Both constructors end in Build, which saves the painter state that the
 * destructor restores, so the painter must outlive the object.
 */
#include "Quorbel/picture/CMemDCEx.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QRect ClipBox(QPainter* painter) {
    if (painter->hasClipping())
        return painter->clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = painter->device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

// Printers and PDF writers are the paged devices.
bool IsPrintTarget(QPainter* painter) {
    return dynamic_cast<QPagedPaintDevice*>(painter->device()) != nullptr;
}

// Red sits in the lowest byte: 0x0000FF is pure red.
QColor FromColorRef(COLORREF color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

} // namespace

CMemDCEx::CMemDCEx(QPainter* target)
    : m_target(target), m_rect(ClipBox(target)), m_background(kTargetBackground) {
    Build();
}

CMemDCEx::CMemDCEx(QPainter* target, const QRect& rect, COLORREF background)
    : m_target(target), m_rect(rect), m_background(background) {
    Build();
}

void CMemDCEx::Build() {
    m_memory = !IsPrintTarget(m_target);
    m_target->save();
    if (m_memory)
        m_target->setClipRect(m_rect, m_target->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    // The marker value must be tested before conversion, as FromColorRef drops its top byte and
    // would give black.
    const QColor colour =
        m_background == kTargetBackground ? m_target->background().color() : FromColorRef(m_background);
    m_target->fillRect(m_rect, colour);
}

CMemDCEx::~CMemDCEx() {
    m_target->restore();
}
