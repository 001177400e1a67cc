/*
 * Drives the options dialog through Qt key and mouse events and checks which values come back in
 * its members. A test sets the members after building the dialog, shows it or runs it through
 * RunModal, works the controls by their ids, and then reads the members. In a modal run the steps
 * must be queued before DoModal, which blocks until they have clicked a closing button. Two ways
 * out of the dialog are replaced here: FakeOwner takes the helper toggle, and a static hook takes
 * the place of the colour dialog and has to be cleared after use.
 */
#include "KestrinHelper/COptionsDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "CaptureProfile.h"
#include "KestrinHelper/CCtrColor.h"
#include "KestrinHelper/CWinCaptureHelper.h"
#include "platform/Controls.h"

namespace {

template <typename T> T* Control(QWidget& dialog, int id) {
    T* control = qobject_cast<T*>(GetDlgItem(&dialog, id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Clicks a check box or radio button on its box: only the box and its text take clicks.
void ClickBox(QAbstractButton* button) {
    // Six pixels in and half way down is on the box itself; the default click point, the centre of
    // the widget, can lie to the right of a short text.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Runs the dialog modally; the steps run once it is shown, then the button with the number closes
// it.
int RunModal(COptionsDlg& dialog, const std::function<void()>& steps, int closeWith) {
    // Fires from the event loop inside DoModal. The captured references are still good then,
    // because this function cannot return before DoModal does.
    QTimer::singleShot(0, &dialog, [&] {
        steps();
        QTest::mouseClick(Control<QPushButton>(dialog, closeWith), Qt::LeftButton);
    });
    return dialog.DoModal();
}

// The capture that opened the dialog: it toggles a real helper panel and writes the setting.
class FakeOwner : public COptionsDlgOwner {
public:
    void ToggleHelper() override {
        // isVisible is false for a child of a hidden window, so the window has to be shown too for
        // the first toggle to hide the panel.
        panel.setVisible(!panel.isVisible());
        CaptureSettings::SaveShowHelper(panel.isVisible());
        ++toggles;
    }
    QWidget window;
    // Declared after window and so destroyed before it; in the other order the window would try to
    // delete this member as its child.
    CWinCaptureHelper panel{&window};
    int toggles = 0;
};

class OptionsDialog : public testing::Test {
protected:
    // The hook is static and may hold references to a test's locals, so it must not outlive the
    // test.
    void TearDown() override { COptionsDlg::SetColorDialogHook({}); }
    CaptureProfile m_profile;
};

TEST_F(OptionsDialog, ANewDialogShowsItsOwnValues) {
    COptionsDlg dialog;
    dialog.show();
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QCursor::pos(), dialog.frameGeometry().center());
    EXPECT_TRUE(Control<QRadioButton>(dialog, COptionsDlg::IDC_ELLIPSE)->isChecked());
    EXPECT_EQ(Control<QSpinBox>(dialog, COptionsDlg::IDC_ROUND_SPIN)->value(), 50);
    EXPECT_EQ(Control<QSpinBox>(dialog, COptionsDlg::IDC_PEN_SPIN)->value(), 1);
    EXPECT_TRUE(Control<QCheckBox>(dialog, COptionsDlg::IDC_PLAY_SOUND)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, COptionsDlg::IDC_SHOW_POS)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, COptionsDlg::IDC_SHOW_HELPER)->isChecked());
    EXPECT_EQ(Control<QPushButton>(dialog, IDOK)->text(), "&Apply");
    EXPECT_EQ(Control<QPushButton>(dialog, IDCANCEL)->text(), "Cancel");
}

struct SpinCase {
    const char* name;
    int id;
    int start;
    Qt::Key key;
    int expected;
};

class OptionsSpins : public OptionsDialog, public testing::WithParamInterface<SpinCase> {};

TEST_P(OptionsSpins, StopAtTheirLimits) {
    COptionsDlg dialog;
    dialog.m_nRoundWidth = dialog.m_nPenWidth = GetParam().start;
    dialog.show();
    auto* spin = Control<QSpinBox>(dialog, GetParam().id);
    spin->setFocus();
    // Three presses run past the limit: from 249 the first Up gives 250 and the next two must
    // leave it there. A start out of range, such as 1000, must also end at 250.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(spin, GetParam().key);
    EXPECT_EQ(spin->value(), GetParam().expected);
    EXPECT_EQ(spin->text(), QString::number(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, OptionsSpins,
    testing::Values(SpinCase{"CornerUpTo250", COptionsDlg::IDC_ROUND_SPIN, 249, Qt::Key_Up, 250},
                    SpinCase{"CornerDownTo5", COptionsDlg::IDC_ROUND_SPIN, 6, Qt::Key_Down, 5},
                    SpinCase{"CornerAbove250Shows250", COptionsDlg::IDC_ROUND_SPIN, 1000, Qt::Key_Up, 250},
                    SpinCase{"PenUpTo15", COptionsDlg::IDC_PEN_SPIN, 14, Qt::Key_Up, 15},
                    SpinCase{"PenDownTo1", COptionsDlg::IDC_PEN_SPIN, 2, Qt::Key_Down, 1},
                    SpinCase{"PenBelowOneShowsOne", COptionsDlg::IDC_PEN_SPIN, -4, Qt::Key_Down, 1}),
    [](const testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsDialog, SpinsShowNoGroupSeparator) {
    // A widget takes the default locale when it is built, so German is set for the constructor
    // alone and replaced at once, before it can reach later tests.
    QLocale::setDefault(QLocale(QLocale::German));
    COptionsDlg dialog;
    QLocale::setDefault(QLocale::c());
    dialog.m_nRoundWidth = 250;
    dialog.show();
    EXPECT_EQ(Control<QSpinBox>(dialog, COptionsDlg::IDC_ROUND_SPIN)->text(), "250");
    // 250 is too short for a thousands separator, so the text check alone would pass with the
    // separator switched on.
    EXPECT_FALSE(Control<QSpinBox>(dialog, COptionsDlg::IDC_ROUND_SPIN)->isGroupSeparatorShown());
}

TEST_F(OptionsDialog, HelperToggledThenCancelledStaysToggledAndWritten) {
    FakeOwner owner;
    owner.window.show();
    owner.panel.show();
    COptionsDlg dialog;
    dialog.m_pOwner = &owner;
    dialog.m_bShowHelper = 1;
    const int result = RunModal(
        dialog,
        [&] {
            ClickBox(Control<QCheckBox>(dialog, COptionsDlg::IDC_SHOW_HELPER));
            // At once, before the dialog ends.
            EXPECT_EQ(owner.toggles, 1);
            EXPECT_FALSE(owner.panel.isVisible());
        },
        IDCANCEL);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(owner.panel.isVisible());
    EXPECT_EQ(m_profile.Value("ShowHelper"), "0");
    // Cancel leaves the member at 1 although the panel is hidden and the profile says 0, so after
    // a cancel the member does not tell the panel's state.
    EXPECT_EQ(dialog.m_bShowHelper, 1);
}

TEST_F(OptionsDialog, WithoutOwnerTheHelperBoxChangesOnlyItself) {
    COptionsDlg dialog;
    RunModal(
        dialog, [&] { ClickBox(Control<QCheckBox>(dialog, COptionsDlg::IDC_SHOW_HELPER)); }, IDOK);
    EXPECT_EQ(dialog.m_bShowHelper, 1);
    EXPECT_FALSE(m_profile.Exists());
}

TEST_F(OptionsDialog, CancelledColourDialogKeepsTheColour) {
    QList<QColor> asked;
    // An empty optional means that the colour dialog was cancelled.
    COptionsDlg::SetColorDialogHook([&](QWidget*, const QColor& initial) {
        asked << initial;
        return std::optional<QColor>();
    });
    COptionsDlg dialog;
    dialog.m_crBackColor = RGB(255, 0, 255);
    RunModal(
        dialog,
        [&] {
            QTest::mouseClick(Control<QPushButton>(dialog, COptionsDlg::IDC_CHOOSE_COLOR), Qt::LeftButton);
        },
        IDOK);
    // The list proves two things: the colour dialog was opened once, and it started at black, not
    // at the magenta held in m_crBackColor.
    EXPECT_EQ(asked, QList<QColor>{QColor(Qt::black)});
    EXPECT_EQ(dialog.m_crBackColor, RGB(255, 0, 255));
}

TEST_F(OptionsDialog, ApplyReturnsEverything) {
    COptionsDlg::SetColorDialogHook(
        [](QWidget*, const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
    COptionsDlg dialog;
    dialog.m_nDrawMode = 1;
    dialog.m_nRoundWidth = 25;
    dialog.m_nPenWidth = 3;
    dialog.m_crBackColor = RGB(255, 0, 255);
    const int result = RunModal(
        dialog,
        [&] {
            EXPECT_TRUE(Control<QRadioButton>(dialog, COptionsDlg::IDC_RECTANGLE)->isChecked());
            ClickBox(Control<QRadioButton>(dialog, COptionsDlg::IDC_ROUND_RECTANGLE));
            auto* pen = Control<QSpinBox>(dialog, COptionsDlg::IDC_PEN_SPIN);
            pen->setFocus();
            QTest::keyClick(pen, Qt::Key_Up);
            auto* round = Control<QSpinBox>(dialog, COptionsDlg::IDC_ROUND_SPIN);
            round->setFocus();
            // The typed digits have to replace the 25 in the field; without the selection they
            // would be added to it.
            round->selectAll();
            QTest::keyClicks(round, "120");
            ClickBox(Control<QCheckBox>(dialog, COptionsDlg::IDC_PLAY_SOUND));
            ClickBox(Control<QCheckBox>(dialog, COptionsDlg::IDC_SHOW_POS));
            ClickBox(Control<QCheckBox>(dialog, COptionsDlg::IDC_SHOW_HELPER));
            QTest::mouseClick(Control<QPushButton>(dialog, COptionsDlg::IDC_CHOOSE_COLOR), Qt::LeftButton);
        },
        IDOK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nDrawMode, 2);
    EXPECT_EQ(dialog.m_nPenWidth, 4);
    EXPECT_EQ(dialog.m_nRoundWidth, 120);
    EXPECT_EQ(dialog.m_crBackColor, RGB(1, 2, 3));
    EXPECT_EQ(dialog.m_bPlaySound, 0);
    EXPECT_EQ(dialog.m_bShowPos, 0);
    EXPECT_EQ(dialog.m_bShowHelper, 1);
}

TEST_F(OptionsDialog, CancelTakesNothingBack) {
    COptionsDlg dialog;
    dialog.m_nPenWidth = 3;
    RunModal(
        dialog,
        [&] {
            ClickBox(Control<QRadioButton>(dialog, COptionsDlg::IDC_RECTANGLE));
            ClickBox(Control<QCheckBox>(dialog, COptionsDlg::IDC_PLAY_SOUND));
            auto* pen = Control<QSpinBox>(dialog, COptionsDlg::IDC_PEN_SPIN);
            pen->setFocus();
            QTest::keyClick(pen, Qt::Key_Up);
        },
        IDCANCEL);
    // Mode 0 and sound 1 are the values from the constructor; the Up key went to the pen box, yet
    // the member keeps 3.
    EXPECT_EQ(dialog.m_nDrawMode, 0);
    EXPECT_EQ(dialog.m_bPlaySound, 1);
    EXPECT_EQ(dialog.m_nPenWidth, 3);
}

TEST_F(OptionsDialog, GrabIsKept) {
    COptionsDlg dialog;
    dialog.m_nDrawMode = 2;
    dialog.m_nRoundWidth = 25;
    dialog.m_nPenWidth = 3;
    dialog.m_crBackColor = RGB(255, 0, 255);
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // save creates no folder, so the one in QB_GRAB_DIR must exist; a later run overwrites the
    // file.
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(shot.save(folder + "/COptionsDlg.png"));
}

} // namespace
