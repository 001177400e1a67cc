#pragma once
// A spin box for real numbers: a range and a step as doubles, the value shown as text in its own
// edit field and mapped onto an integer position of at most 32767 steps; the arrows step the value,
// clamping at the ends or wrapping (setWrapping). Texts are written and read in the C locale, so
// a value reads back as it was written whatever the user's locale. User-interface thread only.
#include <QAbstractSpinBox>

class CNumSpinCtrl : public QAbstractSpinBox {
    Q_OBJECT
public:
    static constexpr int kMaxPositions = 32767;

    explicit CNumSpinCtrl(QWidget* parent = nullptr);

    // The range and step (set the members, then ApplyRange).
    double m_dMinimum = 0.0;
    double m_dMaximum = 100.0;
    double m_dStep = 1.0;
    int m_nPrecision = -1;
    QString m_strFormat;
    bool m_bTrimZeros = true;

    // The position count and the control's range from the members, then the position for the
    // value shown. A step of 0 leaves them as they were.
    void ApplyRange();
    void SetValue(double value);
    void SetBuddyText(double value);
    void SetSpinPosition(double value);
    // The text read as a number (its leading number; 0 for none).
    double GetValue() const;
    QString FormatValue(double value) const;
    int GetPositionCount() const { return m_nPositionCount; }
    int GetPosition() const { return m_nPosition; }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    int m_nPositionCount = 100;
    int m_nPosition = 0;
    QChar m_decimalPoint = QLatin1Char('.');
};
