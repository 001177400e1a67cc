/*
 * Calls every message box helper once with a hook that answers in place of a user, then compares
 * the recorded requests with the expected text, caption and type in call order.
 */
#include <gtest/gtest.h>

#include "QBCommon/MessageBoxes.h"
#include "platform/MessageBox.h"

TEST(MessageBoxes, EachBoxCarriesTheCaptionAndItsIcon) {
    ClearShownMessageBoxes();
    // The low four bits hold the button set; without the mask the question icon would hide
    // MB_YESNO.
    SetMessageBoxHook([](const MessageBoxRequest& r) { return (r.type & 0x0F) == MB_YESNO ? IDYES : IDOK; });
    EXPECT_EQ(QBOKMsgBox("ok"), IDOK);
    EXPECT_EQ(QBStopMsgBox("stop"), IDOK);
    EXPECT_EQ(QBInfoMsgBox("info"), IDOK);
    EXPECT_EQ(QBClamMsgBox("clam"), IDOK);
    EXPECT_EQ(QBAfxMessageBox("ask", MB_YESNO | MB_ICONQUESTION), IDYES);
    SetMessageBoxHook({});

    const struct {
        const char* text;
        UINT type;
    } expected[] = {{"ok", 0}, {"stop", 16}, {"info", 64}, {"clam", 48}, {"ask", MB_YESNO | MB_ICONQUESTION}};
    const auto& shown = ShownMessageBoxes();
    ASSERT_EQ(shown.size(), std::size(expected));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_EQ(shown[i].caption, "Quorbel");
        EXPECT_EQ(shown[i].type, expected[i].type) << expected[i].text;
    }
    ClearShownMessageBoxes();
}
