/*
 * Selects the bar font into a painter under both flag values and compares the font handed back
 * with the one replaced, changing the global interface font for the run and restoring it at the
 * end.
 */
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Quorbel/ui/BarFont.h"
#include "Quorbel/ui/ResourceManager.h"

TEST(BarFont, TheFlagChoosesTheSystemsGuiFontElseTheSharedInterfaceFont) {
    const QFont saved = g_oResourceManager.m_fontInterface;
    QFont shared(QStringLiteral("Serif"));
    shared.setPixelSize(17);
    g_oResourceManager.m_fontInterface = shared;

    QImage canvas(4, 4, QImage::Format_RGB32);
    QPainter dc(&canvas);
    QFont before(QStringLiteral("Monospace"));
    before.setPixelSize(9);
    dc.setFont(before);
    // The return value is the painter's former font, which lets a caller put it back.
    EXPECT_EQ(SelectBarFont(false, dc), before);
    EXPECT_EQ(dc.font(), shared);
    EXPECT_EQ(SelectBarFont(true, dc), shared);
    EXPECT_EQ(dc.font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    dc.end();

    // Before the resources are made the application's font stands in.
    g_oResourceManager.m_fontInterface = QFont(QString());
    EXPECT_EQ(BarFont(false), QApplication::font());
    g_oResourceManager.m_fontInterface = saved;
}
