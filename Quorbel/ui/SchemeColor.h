#pragma once
// A colour of the settings (0x00BBGGRR) as Qt draws it.
#include <QColor>

#include "platform/WinTypes.h"

inline QColor SchemeColor(COLORREF color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}
