/*
 * Checks the translation between Windows virtual keys, Qt keys and the text shown for an
 * accelerator, then the field that records a pressed key. The free functions map in both
 * directions; the field shows the result as text and holds key and flags for GetAccel(). Key and
 * modifiers are translated together because a keypad digit and a main digit share one Qt key.
 */
#include <QAction>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "Quorbel/ui/CQBMFCAcceleratorKeyAssignCtrl.h"
#include "Quorbel/ui/VirtualKeys.h"

// A key without a name gives an empty text even when modifiers are set, as 0x07 with FCONTROL
// shows, so no bare Ctrl+ appears. The minus of the main keys and that of the number pad get
// different texts.
TEST(VirtualKeys, NamesAndAcceleratorTexts) {
    const struct {
        WORD key;
        BYTE flags;
        const char* text;
    } cases[] = {{'P', FCONTROL | FALT, "Ctrl+Alt+P"},
                 {VK_F5, FSHIFT | FVIRTKEY, "Shift+F5"},
                 {VK_NUMPAD0 + 3, 0, "Num 3"},
                 {VK_PRIOR, FCONTROL | FSHIFT, "Ctrl+Shift+Page Up"},
                 {VK_SNAPSHOT, FALT, "Alt+Print Screen"},
                 {'7', 0, "7"},
                 {0xBD, FCONTROL, "Ctrl+-"},
                 {VK_SUBTRACT, FCONTROL, "Ctrl+Num -"},
                 {0x07, FCONTROL, ""},
                 {0, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(AcceleratorText(c.key, c.flags), QString::fromLatin1(c.text)) << c.key;
}

TEST(VirtualKeys, QtKeysAndBack) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        WORD virtualKey;
    } cases[] = {{Qt::Key_P, Qt::NoModifier, 'P'},
                 {Qt::Key_F5, Qt::ShiftModifier, VK_F5},
                 {Qt::Key_F24, Qt::NoModifier, VK_F24},
                 {Qt::Key_3, Qt::KeypadModifier, VK_NUMPAD0 + 3},
                 {Qt::Key_3, Qt::NoModifier, '3'},
                 {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
                 // Shift+= and Shift+8 on the main keys report the characters.
                 {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
                 {Qt::Key_Asterisk, Qt::ShiftModifier, '8'},
                 {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
                 {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
                 {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
                 {Qt::Key_Launch0, Qt::NoModifier, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromQtKey(c.qtKey, c.modifiers), c.virtualKey) << c.qtKey;

    // Every code with a Qt key comes back to itself.
    for (int code = 1; code < 256; ++code) {
        const int qtKey = QtKeyFromVirtualKey(WORD(code));
        if (qtKey == Qt::Key_unknown)
            continue;
        // Qt reports 3 on the number pad and 3 on the main keys as the same Qt::Key_3; without
        // KeypadModifier the way back would give the main key's code.
        const auto modifiers = IsNumberPadKey(WORD(code)) ? Qt::KeypadModifier : Qt::NoModifier;
        EXPECT_EQ(VirtualKeyFromQtKey(qtKey, modifiers), code) << code;
        EXPECT_FALSE(VirtualKeyName(WORD(code)).isEmpty()) << code;
    }
    EXPECT_EQ(ModifiersFromAccelFlags(FCONTROL | FALT | FVIRTKEY), Qt::ControlModifier | Qt::AltModifier);
    // The keypad modifier has no accelerator flag and is dropped, just as FVIRTKEY adds no Qt
    // modifier in the check before.
    EXPECT_EQ(AccelFlagsFromModifiers(Qt::ShiftModifier | Qt::KeypadModifier), FSHIFT);
}

TEST(CQBMFCAcceleratorKeyAssignCtrl, SetAccelShowsTheKeyAndMarksItDefined) {
    CQBMFCAcceleratorKeyAssignCtrl field;
    EXPECT_FALSE(field.IsKeyDefined());
    // 80 is the code of P, and 0x18 is FCONTROL (0x08) plus FALT (0x10).
    field.SetAccel(80, 0x18);
    EXPECT_EQ(field.text(), QStringLiteral("Ctrl+Alt+P"));
    EXPECT_TRUE(field.IsKeyDefined());
    EXPECT_EQ(field.GetAccel().key, 80);
    EXPECT_EQ(field.GetAccel().fVirt, 0x18);
    field.SetAccel(0x07, FCONTROL);
    EXPECT_FALSE(field.IsKeyDefined());
    field.ResetKey();
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.GetAccel().key, 0);
}

TEST(CQBMFCAcceleratorKeyAssignCtrl, RecordsTheKeyPressedWithItsModifiers) {
    CQBMFCAcceleratorKeyAssignCtrl field;
    QTest::keyClick(&field, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(field.GetAccel().fVirt, FVIRTKEY | FSHIFT);
    EXPECT_EQ(field.GetAccel().key, VK_F5);
    EXPECT_EQ(field.text(), QStringLiteral("Shift+F5"));
    // A modifier alone changes nothing; letters are not typed into the field.
    QTest::keyClick(&field, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("A"));
    // Only FVIRTKEY is left: the new key replaces the earlier Shift+F5 with its modifiers instead
    // of adding to it.
    EXPECT_EQ(field.GetAccel().fVirt, FVIRTKEY);
}

TEST(CQBMFCAcceleratorKeyAssignCtrl, TheWindowsShortcutsAreRecordedNotRun) {
    QWidget window;
    auto* field = new CQBMFCAcceleratorKeyAssignCtrl(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    auto* print = new QAction(&window);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    window.addAction(print);
    int runs = 0;
    QObject::connect(print, &QAction::triggered, [&] { ++runs; });
    window.show();
    window.activateWindow();
    // Qt runs a shortcut like this one only for the active window, so without this wait a count of
    // 0 would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(field->text(), QStringLiteral("Ctrl+P"));
}
