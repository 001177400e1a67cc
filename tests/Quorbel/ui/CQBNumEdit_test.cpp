/*
 * Drives a number field by keys, by paste and by the owner's setText, and compares its text,
 * selection and beeps. Typing is filtered by character and pulled into the range; setText clamps
 * as well and keeps the old text when a character is invalid; a paste is checked for characters
 * but not clamped. The table tests make a new field for each case and set the range before the
 * text. Beeps come from a running count, so they are measured as a difference. The parser
 * LeadingInteger is tested on its own.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "QBCommon/Formatting.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "platform/MessageBox.h"

namespace {

// keys and expected run in parallel: the test reads expected at the index of each key, so it needs
// at least as many entries. beeps counts over all the keys together.
struct TypingCase {
    const char* name;
    int min, max;
    const char* start;                 // the text the owner set first
    std::vector<const char*> keys;     // typed one after another
    std::vector<const char*> expected; // the text after each
    const char* selected;              // the selection at the end
    int beeps;
};

class NumEditTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumEditTyping, TypedTextIsFilteredAndPulledIntoRange) {
    const TypingCase& c = GetParam();
    CQBNumEdit edit;
    edit.SetRange(c.min, c.max);
    edit.setText(QString::fromLatin1(c.start));
    edit.show();
    // Read after the text is set and the field shown, so that only beeps from typing are counted.
    const int beeps = MessageBeepCount();
    for (size_t i = 0; i < c.keys.size(); ++i) {
        QTest::keyClicks(&edit, QString::fromLatin1(c.keys[i]));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected[i])) << "after " << c.keys[i];
        // The field's own copy of the text must match the line edit's after each key, not just at
        // the end.
        EXPECT_EQ(edit.GetWindowText(), edit.text());
    }
    EXPECT_EQ(edit.selectedText(), QString::fromLatin1(c.selected));
    EXPECT_EQ(MessageBeepCount() - beeps, c.beeps);
}

// Some cases traced: 5 is below 10 and becomes 10, selected, so that the next digit replaces it.
// 15 followed by 0 would be 150 and becomes 100. A lone minus stays, because a negative number has
// to start with it. \"1-2\" reads as 1, which is in range, so the text stands as typed. The case
// names become part of the test names and may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditTyping,
    ::testing::Values(
        TypingCase{"BelowTheMinimumBecomesItSelected", 10, 100, "", {"5"}, {"10"}, "10", 0},
        TypingCase{"DigitsGrowUntilTheMaximum", 0, 100, "", {"1", "5", "0"}, {"1", "15", "100"}, "100", 0},
        TypingCase{"AMinusAloneIsKept", 0, 100, "", {"-"}, {"-"}, "", 0},
        TypingCase{"ANegativeNumberBecomesTheMinimum", 0, 100, "", {"-", "5"}, {"-", "0"}, "0", 0},
        TypingCase{"AMinusInsideIsAccepted", INT_MIN, INT_MAX, "1", {"-", "2"}, {"1-", "1-2"}, "", 0},
        TypingCase{"ALetterBeeps", 0, 100, "12", {"a"}, {"12"}, "", 1},
        TypingCase{"APlusBeeps", 0, 100, "12", {"+"}, {"12"}, "", 1},
        TypingCase{"ABlankBeeps", 0, 100, "12", {" "}, {"12"}, "", 1},
        TypingCase{"APointBeeps", 0, 100, "12", {"."}, {"12"}, "", 1}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

struct SetCase {
    const char* name;
    int min, max;
    const char* set;
    const char* shown;
};

class NumEditSetText : public ::testing::TestWithParam<SetCase> {};

TEST_P(NumEditSetText, TheOwnersTextIsAdoptedAndClamped) {
    const SetCase& c = GetParam();
    CQBNumEdit edit;
    edit.SetRange(c.min, c.max);
    // Gives the field a value to fall back on when the next text is refused; 7 lies in the range
    // of each case.
    edit.setText(QStringLiteral("7"));
    edit.setText(QString::fromLatin1(c.set));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(edit.GetWindowText(), QString::fromLatin1(c.shown));
}

// Eleven nines don't fit an int. They must end at the near limit of the range, such as 100 for 0
// to 100, and not at some wrapped number.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditSetText,
    ::testing::Values(
        SetCase{"AboveTheRangeShowsTheMaximum", 0, 100, "300", "100"},
        SetCase{"BelowTheRangeShowsTheMinimum", -100, 100, "-300", "-100"},
        SetCase{"InTheRangeStays", -100, 100, "-42", "-42"},
        SetCase{"ElevenNinesStopAtTheIntMaximum", INT_MIN, INT_MAX, "99999999999", "2147483647"},
        SetCase{"ElevenNinesBelowZeroStopAtTheIntMinimum", INT_MIN, INT_MAX, "-99999999999", "-2147483648"},
        SetCase{"ElevenNinesStopAtTheRangesMaximum", 0, 100, "99999999999", "100"},
        SetCase{"InvalidCharactersKeepTheValue", 0, 100, "4a", "7"}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

TEST(CQBNumEdit, ParsesLikeTheRuntimeButStopsPastTheIntRange) {
    // One past each int limit, held in 64 bits, so that an overflow can be told from the limit
    // itself.
    const qint64 above = qint64(INT_MAX) + 1, below = qint64(INT_MIN) - 1;
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {{"", 0},
                 {"-", 0},
                 {"1-2", 1},
                 {"  12x", 12},
                 {"-17", -17},
                 {"2147483647", INT_MAX},
                 {"2147483648", above},
                 {"-2147483648", INT_MIN},
                 {"-2147483649", below},
                 {"99999999999", above},
                 {"99999999999999999999999", above},
                 {"-99999999999999999999999", below}};
    // Blanks in front are skipped and reading stops at the first character that can't continue the
    // number: \"1-2\" gives 1. The long rows of nines would overflow 64 bits as well, so the
    // parser has to stop as soon as the int range is passed.
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

struct PasteCase {
    const char* name;
    const char* start;
    bool selectAll;
    const char* clipboard;
    const char* shown;
    int beeps;
};

class NumEditPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(NumEditPaste, APasteReplacesTheSelectionUnclamped) {
    const PasteCase& c = GetParam();
    CQBNumEdit edit;
    edit.SetRange(0, 100);
    edit.setText(QString::fromLatin1(c.start));
    edit.show();
    // Without a selection the caret stands behind the text that was set, so pasting 3 after 12
    // gives 123, which is kept although the range ends at 100.
    if (c.selectAll)
        edit.selectAll();
    QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    const int beeps = MessageBeepCount();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(edit.GetWindowText(), QString::fromLatin1(c.shown));
    EXPECT_EQ(MessageBeepCount() - beeps, c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumEditPaste,
                         ::testing::Values(PasteCase{"ADigitOverTheSelection", "12", true, "9", "9", 0},
                                           PasteCase{"ALetterBeepsAndRestores", "12", true, "a", "12", 1},
                                           PasteCase{"AboveTheRangeIsNotClamped", "", false, "500", "500", 0},
                                           PasteCase{"AtTheCaret", "12", false, "3", "123", 0}),
                         [](const ::testing::TestParamInfo<PasteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CQBNumEdit, HomeAndEndCollapseTheSelectionEvenWithShift) {
    CQBNumEdit edit;
    edit.setText(QStringLiteral("123"));
    edit.selectAll();
    // A plain line edit would extend the selection on Shift+Home. Here the key drops it and moves
    // the caret to the start.
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(edit.cursorPosition(), 0);
    QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("1"));
    // Down with Shift and Control extends the selection to the end, from the anchor that Home left
    // at 0.
    QTest::keyClick(&edit, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(edit.cursorPosition(), 3);
    // Up without modifiers moves one place left, from 3 to 2, so the Backspace below removes the 2
    // and leaves 13.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.cursorPosition(), 2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("13"));
}

TEST(CQBNumEdit, TheFocusSelectsTheWholeText) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new CQBNumEdit(&window);
    edit->setText(QStringLiteral("42"));
    edit->setCursorPosition(1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The other field takes the focus first, so that the next call is a real change of focus. The
    // mouse is given as the reason because a plain line edit selects its text for the Tab key but
    // not for a click.
    other->setFocus();
    edit->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42"));
}

TEST(CQBNumEdit, TheCaseStyleAppliesBeforeTheValidSet) {
    CQBNumEdit edit;
    // Only capitals are valid, so the typed \"ab\" gets through only if it is raised to capitals
    // before the check.
    edit.m_strValid = QStringLiteral("ABC");
    edit.SetLetterCase(CQBNumEdit::LetterCase::Upper);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("AB"));
}

TEST(CQBNumEdit, SetValueChecksTheValidSet) {
    CQBNumEdit edit;
    EXPECT_TRUE(edit.SetValue(QStringLiteral("-12")));
    EXPECT_FALSE(edit.SetValue(QStringLiteral("1.5")));
    // The refused value leaves the stored one alone. Clearing the valid set below switches the
    // check off, and the same text is then accepted.
    EXPECT_EQ(edit.m_strValue, QStringLiteral("-12"));
    edit.m_strValid.clear();
    EXPECT_TRUE(edit.SetValue(QStringLiteral("1.5")));
}

} // namespace

TEST(CQBNumEdit, TheContextMenusPasteGoesThroughTheSameChecks) {
    CQBNumEdit edit;
    edit.SetRange(0, 100);
    edit.setText(QStringLiteral("12"));
    edit.show();
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &request);
    QMenu* menu = nullptr;
    // The menu is found among the visible top-level windows, since the field hands out no pointer
    // to it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<QMenu*>(top); popup && popup->isVisible())
            menu = popup;
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    // Compared by its beginning only, because a menu text may carry its shortcut after the name.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste")))
            paste = action;
    ASSERT_NE(paste, nullptr);
    const int beeps = MessageBeepCount();
    paste->trigger();
    menu->close();
    // The x would have replaced the whole selection; it is refused with one beep and the 12 is
    // back, as with the keyboard's paste.
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(MessageBeepCount() - beeps, 1);
}
