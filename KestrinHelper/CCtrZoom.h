#pragma once
// The magnifier of the helper panel: the frozen screen around the cursor, enlarged by the factor of
// the current step, with cross lines through the centre.
//
// The step is the setting "ZoomFactor", read when the control is made and written back when it
// goes; a stored step outside the ten is taken to the nearest one.
#include <QFrame>

#include "KestrinHelper/CDrawUtil.h"

class CCtrZoom : public QFrame {
public:
    static constexpr int kStepCount = 10;

    explicit CCtrZoom(QWidget* parent = nullptr);
    ~CCtrZoom() override;

    // The frozen screen (not owned; it must outlive the control or be replaced) and its size.
    void SetSource(const QImage* source, int screenWidth, int screenHeight);
    // The cursor in screen coordinates, and whether the cursor's position is written in the middle.
    void SetPoint(int x, int y, bool label);

    int Step() const { return m_nStep; }
    // Takes the step, kept within the first and the last; true when it changed.
    bool SetStep(int step);
    int Factor() const { return m_factors[m_nStep]; }
    static int FactorOfStep(int step);

    // The enlarged area: the control less 2 pixels on every side.
    QSize InnerSize() const { return {m_nInnerWidth, m_nInnerHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeInnerSize();

    CDrawUtil m_drawUtil;
    static constexpr int m_factors[kStepCount] = {2, 3, 4, 5, 6, 7, 8, 10, 12, 14};
    int m_nStep = 0;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nInnerWidth = 0;
    int m_nInnerHeight = 0;
    const QImage* m_pSource = nullptr;
    bool m_bLabel = false;
};
