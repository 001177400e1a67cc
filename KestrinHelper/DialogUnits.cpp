/*
 * Measures the font once at construction, then scales template coordinates by those two stored
 * numbers.
 */
#include "KestrinHelper/DialogUnits.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over both alphabets, rounded, as dialog units were measured.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // 52 letters over 26 give twice the average; adding 1 before halving rounds: 390 gives 15,
    // then 8.
    m_averageWidth = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    m_height = metrics.height();
}

QSize DialogUnits::Size(int width, int height) const {
    return {width * m_averageWidth / 4, height * m_height / 8};
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return {QPoint(x * m_averageWidth / 4, y * m_height / 8), Size(width, height)};
}
