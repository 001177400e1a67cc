/*
 * Keeps a real number in the edit field's text and maps it onto an integer position. The text is
 * the value's only store: GetValue parses it again for each step, and SetBuddyText writes the
 * result back. The position is derived from the range and the position count, so after a change to
 * the range members ApplyRange must run before positions mean anything.
 */
#include "Quorbel/browser/CNumSpinCtrl.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// The trailing zeros and then a trailing point of a fixed-form number.
QString TrimFixed(QString text, QChar point) {
    // Without a point the zeros are digits of the number: "100" must stay "100", while "2.500"
    // becomes "2.5" and "3.000" becomes "3".
    if (!text.contains(point))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(1);
    return text;
}

} // namespace

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QAbstractSpinBox(parent) {
    if (m_dStep != 0.0)
        ApplyRange();
}

void CNumSpinCtrl::ApplyRange() {
    // A step of 0 divides by nothing: the range stays.
    if (m_dStep == 0.0)
        return;
    const double count = std::fabs(m_dMaximum - m_dMinimum) / m_dStep;
    // A range of 0 to 100 with a step of 0.5 gives 200 positions. The cap is tested before the
    // conversion, so a tiny step cannot overflow the int.
    m_nPositionCount = count <= kMaxPositions ? int(std::lround(count)) : kMaxPositions;
    SetSpinPosition(GetValue());
}

void CNumSpinCtrl::SetValue(double value) {
    SetBuddyText(value);
    SetSpinPosition(value);
}

void CNumSpinCtrl::SetBuddyText(double value) {
    lineEdit()->setText(m_strFormat.isEmpty() ? FormatValue(value)
                                              : QString::asprintf(m_strFormat.toLatin1().constData(), value));
}

void CNumSpinCtrl::SetSpinPosition(double value) {
    // An empty range would divide by zero below.
    if (m_dMinimum == m_dMaximum)
        return;
    int position = 0;
    if (value < m_dMinimum)
        position = 0;
    else if (value > m_dMaximum)
        position = m_nPositionCount;
    else
        position = int((value - m_dMinimum) / (m_dMaximum - m_dMinimum) * m_nPositionCount + 0.5);
    // With 0 to 100 and 200 positions, 25.3 gives 50.6, which rounds to 51.
    m_nPosition = position & 0xFFFF;
}

double CNumSpinCtrl::GetValue() const {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(lineEdit()->text());
    // Only the leading number counts, so "12.5 mm" reads as 12.5.
    return match.hasMatch() ? QLocale::c().toDouble(match.captured(0).trimmed()) : 0.0;
}

QString CNumSpinCtrl::FormatValue(double value) const {
    const QString shortest = QString::asprintf("%g", value);
    if (m_nPrecision == -1)
        return shortest;
    // The shortest form decides the notation, the precision only the digits.
    const bool exponent = shortest.contains(QLatin1Char('e'));
    const QString text = QString::asprintf(exponent ? "%.*e" : "%.*f", m_nPrecision, value);
    if (!m_bTrimZeros)
        return text;
    if (!exponent)
        return TrimFixed(text, m_decimalPoint);
    // The exponent is set aside while trimming, so its own zeros stay: with precision 3,
    // "1.500e+10" becomes "1.5e+10".
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    return TrimFixed(text.left(e), m_decimalPoint) + text.mid(e);
}

void CNumSpinCtrl::stepBy(int steps) {
    double v = GetValue() + steps * m_dStep;
    const bool wrap = wrapping();
    if (steps < 0) {
        const double x = v > m_dMinimum ? v : m_dMinimum;
        // The tolerance grows with the bound, so rounding left by repeated steps such as 0.1 does
        // not count as passing the end and cause a wrap.
        const double tolerance = 1e-9 * std::max(std::fabs(x), 1.0);
        if (m_dMinimum - v > tolerance)
            v = wrap ? m_dMaximum : m_dMinimum;
    } else {
        const double x = v < m_dMaximum ? v : m_dMaximum;
        const double tolerance = 1e-9 * std::max(std::fabs(x), 1.0);
        if (v - m_dMaximum > tolerance)
            v = wrap ? m_dMinimum : m_dMaximum;
    }
    SetBuddyText(v);
    // The control moves its own position, within its range.
    const int range = m_nPositionCount + 1;
    int position = m_nPosition + steps;
    if (wrap)
        position = ((position % range) + range) % range;
    // When wrapping, one step down from 0 with 100 positions gives (-1 + 101) % 101 = 100.
    m_nPosition = qBound(0, position, m_nPositionCount);
}
