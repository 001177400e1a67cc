/*
 * Pins sample entries, sizes and codes of the program's constant tables, so that a change to the
 * resampling methods, toolbar names or effect lists shows up here.
 */
#include <gtest/gtest.h>

#include "Quorbel/shell/StaticTables.h"

namespace {

TEST(StaticTables, KeepTheirOrderAndCodes) {
    // Stops the test on a wrong size, because the lines below index up to 7.
    ASSERT_EQ(g_resampleMethods.size(), 8u);
    EXPECT_STREQ(g_resampleMethods[0].name, "Bicubic");
    EXPECT_EQ(g_resampleMethods[0].code, 5);
    EXPECT_STREQ(g_resampleMethods[1].name, "Bilinear");
    EXPECT_EQ(g_resampleMethods[1].code, 19);
    EXPECT_STREQ(g_resampleMethods[7].name, "NN");

    const QHash<int, QString> names = ToolbarCommandNames();
    EXPECT_EQ(names.size(), 17);
    EXPECT_EQ(names.value(57635), "Cut"); // the standard clipboard commands
    EXPECT_EQ(names.value(57634), "Copy");
    EXPECT_EQ(names.value(57637), "Paste");

    // Only the sum is pinned: an entry moved from one table to another keeps it at 22.
    EXPECT_EQ(g_monochromeEffects.size() + g_colorTintEffects.size() + g_blurSharpenEffects.size() +
                  g_noiseEffects.size() + g_filterEffects.size(),
              22u);
    EXPECT_STREQ(g_colorTintEffects[1].text, "&Red");
    EXPECT_EQ(g_colorTintEffects[1].command, 33439);
    EXPECT_EQ(g_strFilterButtonMarker, QString(2, QChar(1)));
    EXPECT_EQ(g_listInterfaceFontFaces.first(), "Segoe UI");
    EXPECT_EQ(g_strMainLangSection, "QUORBEL");
}

} // namespace
