/*
 * Draws a caption followed by a one-pixel rule that fills the rest of the line. Measuring and
 * painting share the same text flags, so the width a layout reserves is the width the text takes,
 * plus the gap and a stub of rule.
 */
#include "Quorbel/ui/CQBSeparator.h"

#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/SchemeColor.h"

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
constexpr int kMinimumRule = 16;

} // namespace

CQBSeparator::CQBSeparator(QWidget* parent) : QLabel(parent) {}

CQBSeparator::CQBSeparator(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QSize CQBSeparator::TextSize() const {
    return fontMetrics().size(kTextFlags, text());
}

QSize CQBSeparator::sizeHint() const {
    return minimumSizeHint();
}

QSize CQBSeparator::minimumSizeHint() const {
    const QSize text = TextSize();
    return QSize(text.width() + kRuleGap + kMinimumRule, text.height());
}

void CQBSeparator::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    const QColor color = SchemeColor(theSettings.m_crText);
    dc.setPen(color);
    dc.setFont(font());
    const QRect area = contentsRect();
    QRect textRect;
    dc.drawText(area, kTextFlags, text(), &textRect);
    // Text ending at x 49 starts the rule at 54; without text it starts at the left edge.
    const int left = text().isEmpty() ? area.left() : textRect.right() + 1 + kRuleGap;
    if (left <= area.right())
        dc.fillRect(QRect(left, area.center().y(), area.right() - left + 1, 1), color);
}
