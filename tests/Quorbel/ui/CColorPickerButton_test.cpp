// The panels' colour button: the drop-down's cells, the automatic entry and the colour dialog.
#include <QAbstractButton>
#include <QColorDialog>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "Quorbel/ui/CColorPickerButton.h"
#include "Quorbel/ui/ModalDialog.h"

namespace {

class ColorPickerTest : public ::testing::Test {
protected:
    // Both extra entries stay hidden until they are asked for by these calls, so the tests that
    // click them depend on this set-up.
    void SetUp() override {
        button.EnableAutomaticButton(QStringLiteral("Automatic"));
        button.SetAutomaticColor(CColorPickerButton::kNoColor);
        button.EnableOtherButton(QStringLiteral("Other..."));
    }
    // The answerer is global and may hold a reference to a local of the test that set it, so it
    // must not outlive that test.
    void TearDown() override { SetDialogAnswerer({}); }
    // Searches the cells by exact name and gives -1 when none has it.
    int CellOf(const char* name) const {
        for (int index = 0; index < CColorPickerButton::kCellCount; ++index)
            if (CColorPickerButton::CellName(index) == QLatin1String(name))
                return index;
        return -1;
    }

    CColorPickerButton button;
};

TEST_F(ColorPickerTest, EveryPickTellsTheOwnerAndSettingTellsNobody) {
    QSignalSpy picked(&button, &CColorPickerButton::colorPicked);
    // Setting the colour from code changes the colour held but sends no signal, so an owner can
    // set it without hearing its own change.
    button.SetColor(RGB(0, 0, 255));
    EXPECT_EQ(picked.size(), 0);
    EXPECT_EQ(button.GetColor(), RGB(0, 0, 255));

    // The order matters: the second Red is a repeat only because it directly follows the first,
    // and White comes last so that the automatic entry has lost its mark by the end.
    const struct {
        const char* entry; // a cell's name, or "automatic"
        COLORREF color;
    } picks[] = {
        {"Red", RGB(255, 0, 0)},
        {"Red", RGB(255, 0, 0)}, // the same colour again is a pick too
        {"automatic", CColorPickerButton::kNoColor},
        {"White", RGB(255, 255, 255)},
    };
    int count = 0;
    for (const auto& pick : picks) {
        QAbstractButton* entry = QLatin1String(pick.entry) == QLatin1String("automatic")
                                     ? button.AutomaticEntry()
                                     : button.ColorCell(CellOf(pick.entry));
        ASSERT_NE(entry, nullptr) << pick.entry;
        entry->click();
        // The expected count grows by exactly one for each click, so a missing signal and a
        // doubled one both fail.
        EXPECT_EQ(picked.size(), ++count) << pick.entry;
        EXPECT_EQ(button.GetColor(), pick.color) << pick.entry;
        // After the second click on Red the cell must still be marked; a plain toggle would have
        // cleared it.
        EXPECT_TRUE(entry->isChecked()) << "the colour held is marked: " << pick.entry;
    }
    EXPECT_FALSE(button.AutomaticEntry()->isChecked());
}

// A pixel inside the swatch's frame, in the first square of a chequer.
QColor SwatchPixel(const QAbstractButton* button) {
    return button->icon().pixmap(button->iconSize()).toImage().pixelColor(2, 2);
}

// The automatic colour shows as what it gives in the owner's result: a chequer where it gives no
// colour, the colour named where it gives one (white for the canvas margins).
TEST_F(ColorPickerTest, TheAutomaticSwatchShowsWhatTheAutomaticColourGives) {
    // The cases change only the colour shown. The colour held is the automatic one throughout, so
    // a white or blue swatch must not turn into a picked white or blue.
    const struct {
        COLORREF shown;
        QColor pixel;
    } cases[] = {
        {CColorPickerButton::kNoColor, QColor(Qt::lightGray)},
        {RGB(255, 255, 255), QColor(Qt::white)},
        {RGB(0, 0, 255), QColor(Qt::blue)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        button.SetAutomaticColor(CColorPickerButton::kNoColor, c.shown);
        button.SetColor(CColorPickerButton::kNoColor);
        EXPECT_EQ(SwatchPixel(&button), c.pixel);
        // The drop-down's entry carries the same swatch as the button itself.
        EXPECT_EQ(SwatchPixel(button.AutomaticEntry()), c.pixel);
        EXPECT_EQ(button.GetColor(), CColorPickerButton::kNoColor) << "the colour held stays automatic";
    }
    // A colour of the cells shows as itself.
    button.SetColor(RGB(255, 0, 0));
    EXPECT_EQ(SwatchPixel(&button), QColor(Qt::red));
}

TEST_F(ColorPickerTest, TheCellsAreTheUsualFortyColours) {
    EXPECT_EQ(CColorPickerButton::CellColor(0), RGB(0, 0, 0));
    EXPECT_EQ(CColorPickerButton::CellColor(CellOf("Red")), RGB(255, 0, 0));
    EXPECT_EQ(CColorPickerButton::CellColor(CColorPickerButton::kCellCount - 1), RGB(255, 255, 255));
    // One past the last cell is a valid question: it gives the no-colour value here and a null
    // cell below.
    EXPECT_EQ(CColorPickerButton::CellColor(CColorPickerButton::kCellCount), CColorPickerButton::kNoColor);
    EXPECT_EQ(button.ColorCell(CColorPickerButton::kCellCount), nullptr);
    EXPECT_EQ(button.AutomaticEntry()->text(), QStringLiteral("Automatic"));
    EXPECT_FALSE(button.AutomaticEntry()->isHidden());
    // A button without the fixture's set-up calls, to show the defaults.
    CColorPickerButton plain;
    EXPECT_TRUE(plain.AutomaticEntry()->isHidden()) << "no automatic entry unless the owner asks";
    EXPECT_TRUE(plain.OtherEntry()->isHidden());
}

TEST_F(ColorPickerTest, OtherOpensTheColourDialogAndACancelPicksNothing) {
    QSignalSpy picked(&button, &CColorPickerButton::colorPicked);
    button.SetColor(RGB(10, 20, 30));
    QColor offered;
    // Answers in place of the user: it reads the colour the dialog starts with, chooses another
    // and returns the result code of an accepted dialog.
    SetDialogAnswerer([&offered](QDialog* dialog) {
        auto* colors = qobject_cast<QColorDialog*>(dialog);
        EXPECT_NE(colors, nullptr);
        offered = colors->currentColor();
        colors->setCurrentColor(QColor(1, 2, 3));
        return int(QDialog::Accepted);
    });
    button.OtherEntry()->click();
    EXPECT_EQ(offered, QColor(10, 20, 30)) << "the dialog starts at the colour held";
    EXPECT_EQ(button.GetColor(), RGB(1, 2, 3));
    // Only the accepted dialog counts, since the SetColor call before it was silent.
    EXPECT_EQ(picked.size(), 1);

    // The dialog's colour is changed before it is rejected, so only the result code can tell the
    // button to ignore it. Both the colour and the number of signals must stay as they were.
    SetDialogAnswerer([](QDialog* dialog) {
        qobject_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(9, 9, 9));
        return int(QDialog::Rejected);
    });
    button.OtherEntry()->click();
    EXPECT_EQ(button.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(picked.size(), 1);
}

} // namespace
