/*
 * Paints catalogue marks from cells cut out of an image strip and reports left clicks on them. The
 * base constructor cuts the cells once; after that a change of value only repaints, and each paint
 * handler looks its cells up by index. A click carries just its x, which PickValueAtCursor can
 * turn into a value; the control leaves its own value as it is until SetValue is called.
 */
#include "Quorbel/taskpane/CStaticMarks.h"

#include <QMouseEvent>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

constexpr int kRatingStrip = 482;
constexpr int kColorStrip = 483;
constexpr int kMarksStrip = 484;
constexpr qreal kFaint = 32.0 / 255.0;

const QImage& SharedStrip(int resource) {
    switch (resource) {
    case kRatingStrip:
        return g_oResourceManager.m_bmpRating;
    case kColorStrip:
        return g_oResourceManager.m_bmpColor;
    default:
        return g_oResourceManager.m_bmpMarks;
    }
}

// The cell drawn in the middle of the rectangle.
void DrawCentred(QPainter& painter, const QRect& area, const QPixmap& cell) {
    if (cell.isNull())
        return;
    const QSize size = cell.deviceIndependentSize().toSize();
    painter.drawPixmap(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, cell);
}

} // namespace

CStaticMark::CStaticMark(int stripResource, int count, QWidget* parent) : QWidget(parent) {
    const QImage& shared = SharedStrip(stripResource);
    // The resource manager's shared strip may still be null; the strip is then loaded from the
    // resource for this control alone.
    const QImage strip = shared.isNull() ? ResourceManager::LoadBitmap(stripResource) : shared;
    for (int i = 0; i < count; ++i)
        m_cells.append(ResourceManager::StripCell(strip, i));
}

void CStaticMark::SetValue(int value) {
    m_nValue = value;
    repaint();
}

void CStaticMark::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(event->position().toPoint().x());
}

CStaticTagged::CStaticTagged(QWidget* parent) : CStaticMark(kMarksStrip, 3, parent) {}

void CStaticTagged::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // A value without a cell, such as the initial -1, yields a null pixmap, which DrawCentred
    // skips, so the box stays blank.
    DrawCentred(painter, rect(), m_cells.value(m_nValue));
}

// One cell more than is shown: painting uses indexes 1 to 6 and leaves cell 0 out.
CStaticCells::CStaticCells(int stripResource, QWidget* parent)
    : CStaticMark(stripResource, kCells + 1, parent) {}

int CStaticCells::PickValueAtCursor(int x) {
    // With 16 pixel cells, x = 37 gives 37 / 16 + 1 = 3, while x = 80 gives 6 and so -1.
    const int value = x / kCell + 1;
    return value >= 1 && value <= 5 ? value : -1;
}

void CStaticCells::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CShellListCtrl::ColorOf(theSettings.m_crBackground));
    const int lit = LitCell();
    const qreal dimmed = isEnabled() ? 1.0 : 0.5;
    for (int i = 1; i <= kCells; ++i) {
        painter.setOpacity((i == lit ? 1.0 : kFaint) * dimmed);
        DrawCentred(painter, QRect((i - 1) * kCell, 0, kCell, height()), m_cells.value(i));
    }
}

CStaticRating::CStaticRating(QWidget* parent) : CStaticCells(kRatingStrip, parent) {}

CStaticColor::CStaticColor(QWidget* parent) : CStaticCells(kColorStrip, parent) {}
