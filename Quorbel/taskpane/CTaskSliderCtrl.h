#pragma once
// The slider of the adjustment panels. It turns the user's moves into UM_SLIDER_CHANGED messages
// posted to its owner (else its nearest ancestor that takes messages): intermediate positions while
// the thumb is dragged, which only the panel's number field follows, and final ones to apply:
// 300 ms after the last move of a drag (even with the button still held), at every release while
// visible, and after a key that moved the thumb. A press alone, the wheel and positions the
// program sets post nothing; the wheel goes on to the page, which scrolls. The receiver reads the
// position from the slider. User-interface thread only.
#include <QPointer>
#include <QSlider>
#include <QTimer>

#include "platform/WinTypes.h"

// wParam the slider's control number, lParam 1 for a final position, 0 for an intermediate one.
inline constexpr UINT UM_SLIDER_CHANGED = 0x1C38;

class CTaskSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CTaskSliderCtrl(QWidget* parent = nullptr);
    explicit CTaskSliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The window the messages go to; null: the nearest ancestor that takes messages.
    void SetOwner(QObject* owner) { m_pOwner = owner; }
    QObject* MessageTarget() const;
    // The pause after the last move of a drag before its final report (300 ms).
    void SetFinalDelay(int msec) { m_finalTimer.setInterval(msec); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Init();
    // Sets the position again, then posts it with the flag.
    void Report(int position, bool final);

    QPointer<QObject> m_pOwner;
    QTimer m_finalTimer;
};
