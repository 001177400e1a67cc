#pragma once
// The font the program's bars draw and measure their texts in. User-interface thread only.
#include <QFont>

class QPainter;

// The desktop's general GUI font when useDefaultGuiFont is set, else the shared interface font
// of g_oResourceManager (the application's font until the resources are made).
QFont BarFont(bool useDefaultGuiFont);
// Puts BarFont(useDefaultGuiFont) on the painter and returns the font it had.
QFont SelectBarFont(bool useDefaultGuiFont, QPainter& dc);
