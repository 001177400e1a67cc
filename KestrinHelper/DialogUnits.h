#pragma once
// Places the controls of a dialog template: dialog units of the dialog's font in pixels, a quarter
// of the average character width across and an eighth of the character height down.
#include <QFont>
#include <QRect>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QSize Size(int width, int height) const;
    QRect Rect(int x, int y, int width, int height) const;

private:
    int m_averageWidth;
    int m_height;
};
