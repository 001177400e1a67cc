/*
 * Works out the font anew on each call, so a change of the shared interface font shows at the next
 * one; SelectBarFont leaves restoring the former font to its caller.
 */
#include "Quorbel/ui/BarFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>

#include "Quorbel/ui/ResourceManager.h"

QFont BarFont(bool useDefaultGuiFont) {
    if (useDefaultGuiFont)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont& shared = g_oResourceManager.m_fontInterface;
    return shared.family().isEmpty() ? QApplication::font() : shared;
}

QFont SelectBarFont(bool useDefaultGuiFont, QPainter& dc) {
    const QFont previous = dc.font();
    dc.setFont(BarFont(useDefaultGuiFont));
    return previous;
}
