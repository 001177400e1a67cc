#pragma once
// A colour swatch: a sunken frame whose inside is painted in one colour.
#include <QFrame>

#include "platform/WinTypes.h"

class CCtrColor : public QFrame {
public:
    explicit CCtrColor(QWidget* parent = nullptr);

    // Takes the colour and repaints.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

    static QColor ToQColor(COLORREF color);
    static COLORREF FromQColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_color = RGB(0, 255, 0);
};
