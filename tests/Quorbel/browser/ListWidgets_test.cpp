// The file list's small widgets: the disk pie, the numeric spin box, the rating picker and the
// in-place rename box.
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/browser/CPvEdit.h"
#include "Quorbel/browser/CRatingWnd.h"
#include "Quorbel/browser/CShellListViews.h"
#include "ShellListFixture.h"
#include "platform/Controls.h"

namespace {

// --- Disk pie ---

// The pixel at an angle (degrees clockwise from +x, as the pane counts) half-way out.
QColor PieAt(const QImage& pie, double degrees) {
    // Image rows grow downwards, so a positive sine moves down and the angle runs clockwise. The
    // axes are scaled by their own half lengths, which keeps the point inside an ellipse too. For
    // 64 by 64 at 315 degrees, x is 32 + 13.6, cut to 45, and y is 32 - 13.6, cut to 18.
    const double radians = degrees * M_PI / 180.0;
    const double cx = pie.width() / 2.0;
    const double cy = pie.height() / 2.0;
    return pie.pixelColor(int(cx + std::cos(radians) * cx * 0.6), int(cy + std::sin(radians) * cy * 0.6));
}

const QColor kGreen(0, 255, 0), kYellow(255, 255, 0), kRed(255, 0, 0), kFree(232, 232, 232);

TEST(DiskPie, TheUsedSliceTakesTheColourOfItsLevel) {
    // The level changes between 60 and 61 and between 90 and 91, so both sides of each limit are
    // listed. Values outside 0 to 100 count as the nearer end: 150 is drawn like 100, -5 like 0.
    struct {
        int percent;
        QColor upperRight;
    } cases[] = {{60, kGreen}, {61, kYellow}, {90, kYellow}, {91, kRed},
                 {100, kRed},  {0, kFree},    {150, kRed},   {-5, kFree}};
    for (const auto& c : cases) {
        const QImage pie = CDiskRibbonStatusBarPane::DrawPie(QSize(64, 64), c.percent);
        EXPECT_EQ(PieAt(pie, 315), c.upperRight) << c.percent;
    }
    // 0 %: a full light disc; 100 %: a full red one.
    EXPECT_EQ(PieAt(CDiskRibbonStatusBarPane::DrawPie(QSize(64, 64), 0), 135), kFree);
    EXPECT_EQ(PieAt(CDiskRibbonStatusBarPane::DrawPie(QSize(64, 64), 100), 135), kRed);
}

TEST(DiskPie, HalfFullIsTheUpperRightHalfAndANonSquareRectangleAnEllipse) {
    const QImage half = CDiskRibbonStatusBarPane::DrawPie(QSize(64, 64), 50);
    for (double degrees : {240.0, 270.0, 315.0, 0.0, 30.0})
        EXPECT_EQ(PieAt(half, degrees), kGreen) << degrees;
    for (double degrees : {60.0, 90.0, 135.0, 180.0, 210.0})
        EXPECT_EQ(PieAt(half, degrees), kFree) << degrees;
    // The centre is (40, 10) and the half axes are 40 and 10. The point (4, 10) lies 36 from the
    // centre, out of reach of a circle of radius 10. For (3, 1) the ellipse equation gives 0.86 +
    // 0.81 = 1.67, more than 1, so it stays transparent.
    const QImage wide = CDiskRibbonStatusBarPane::DrawPie(QSize(80, 20), 50);
    EXPECT_EQ(wide.pixelColor(4, 10).alpha(), 255);
    EXPECT_EQ(wide.pixelColor(40, 2).alpha(), 255);
    EXPECT_EQ(wide.pixelColor(3, 1).alpha(), 0) << "outside the ellipse's corner";
}

// --- Numeric spin box ---

TEST(NumSpin, PositionsFollowTheRangeAndStep) {
    CNumSpinCtrl spin;
    spin.m_dMinimum = 0.1;
    spin.m_dMaximum = 5.0;
    spin.m_dStep = 0.1;
    spin.ApplyRange();
    EXPECT_EQ(spin.GetPositionCount(), 49);
    spin.SetValue(1.0);
    EXPECT_EQ(spin.GetPosition(), 9);
    spin.m_dMinimum = 0;
    spin.m_dMaximum = 100000;
    spin.m_dStep = 1;
    spin.ApplyRange();
    // 100000 steps exceed the cap of 32767, so positions are scaled: 50000 is half the range,
    // 16383.5, rounded up to 16384.
    EXPECT_EQ(spin.GetPositionCount(), 32767);
    spin.SetValue(50000);
    EXPECT_EQ(spin.GetPosition(), 16384);
    // A step of 0 leaves the range as it was.
    spin.m_dStep = 0;
    spin.m_dMaximum = 10;
    spin.ApplyRange();
    EXPECT_EQ(spin.GetPositionCount(), 32767);
}

TEST(NumSpin, FormattingTrimsZerosAndKeepsExponents) {
    CNumSpinCtrl spin;
    // Trimming concerns zeros after a decimal point: "2.00" becomes "2", while "100" at precision
    // 0 keeps its zeros. The exponent has to be left alone, or 1e-20 would turn into 1e-2.
    struct {
        int precision;
        bool trim;
        double value;
        const char* text;
    } cases[] = {{-1, true, 1.5, "1.5"},  {2, true, 1.5, "1.5"},     {2, true, 2.0, "2"},
                 {2, false, 2.0, "2.00"}, {3, true, 1e-20, "1e-20"}, {3, true, 1.25e21, "1.25e+21"},
                 {0, true, 100.0, "100"}, {2, true, 0.0, "0"}};
    for (const auto& c : cases) {
        spin.m_nPrecision = c.precision;
        spin.m_bTrimZeros = c.trim;
        EXPECT_EQ(spin.FormatValue(c.value), c.text) << c.value << " " << c.precision;
    }
    spin.m_nPrecision = 2;
    spin.SetValue(3.25);
    EXPECT_DOUBLE_EQ(spin.GetValue(), 3.25);
}

TEST(NumSpin, SteppingClampsOrWrapsWithinTheTolerance) {
    // One step from 4.95 gives 5.05 and from 0.15 gives 0.05, both outside 0.1 to 5.0: clamping
    // stops at the near end, wrapping goes to the far one. 4.9 + 0.1 can miss 5.0 by a rounding
    // error, which must not count as passing the maximum.
    struct {
        const char* name;
        bool wrap;
        double start;
        int steps;
        double expected;
    } cases[] = {{"clamps above", false, 4.95, 1, 5.0},  {"wraps above", true, 4.95, 1, 0.1},
                 {"clamps below", false, 0.15, -1, 0.1}, {"wraps below", true, 0.15, -1, 5.0},
                 {"steps inside", false, 1.0, 2, 1.2},   {"a hair beyond stays", true, 4.9, 1, 5.0}};
    for (const auto& c : cases) {
        CNumSpinCtrl spin;
        spin.m_dMinimum = 0.1;
        spin.m_dMaximum = 5.0;
        spin.m_dStep = 0.1;
        spin.setWrapping(c.wrap);
        spin.ApplyRange();
        spin.SetValue(c.start);
        spin.stepBy(c.steps);
        EXPECT_NEAR(spin.GetValue(), c.expected, 1e-6) << c.name;
    }
    // 5.0 + 1e-10 is within 1e-9 of the maximum: kept, not wrapped.
    CNumSpinCtrl spin;
    spin.m_dMinimum = 0;
    spin.m_dMaximum = 5;
    spin.m_dStep = 1e-10;
    spin.m_nPrecision = 12;
    spin.setWrapping(true);
    spin.SetValue(5.0);
    spin.stepBy(1);
    // A wrap would land on the minimum, 0, so a bound of 4.0 tells the two results apart without
    // fixing the last decimals.
    EXPECT_GT(spin.GetValue(), 4.0);
}

// --- Rating picker ---

class RatingPickerTest : public ShellListTest {};

TEST_F(RatingPickerTest, AClickRatesTheItemAndHidesThePopup) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg", "b.jpg", "c.jpg"})));
    // Cells are 16 pixels wide and count from 0: cell 2 gives 3, cell 4 gives 5, and cell 5, the
    // last, clears the rating.
    struct {
        int cell;
        QList<int> ratings;
    } cases[] = {{2, {0, 3, 0}}, {5, {0, 0, 0}}, {4, {0, 5, 0}}};
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i)
            list->GetItemAt(i)->SetRating(0);
        // a.jpg is selected while the picker is given b.jpg, so the expected lists also prove that
        // the picker rates its own item and not the selection.
        Select({"a.jpg"});
        QWidget popup;
        auto* picker = new CRatingWnd(list.get(), &popup);
        picker->resize(picker->sizeHint());
        picker->SetItem(list->GetItemAt(1));
        popup.show();
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(c.cell * 16 + 8, 8));
        EXPECT_FALSE(popup.isVisible()) << c.cell;
        QList<int> ratings;
        for (int i = 0; i < 3; ++i)
            ratings << list->GetItemAt(i)->GetRating();
        EXPECT_EQ(ratings, c.ratings) << c.cell;
    }
}

TEST_F(RatingPickerTest, HoverFollowsTheMouseButNotADragAndEscapeChangesNothing) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg"})));
    list->GetItemAt(0)->SetRating(2);
    QWidget popup;
    auto* picker = new CRatingWnd(list.get(), &popup);
    picker->resize(picker->sizeHint());
    popup.show();
    QTest::mouseMove(picker, QPoint(40, 8));
    EXPECT_EQ(picker->GetHoverCell(), 2);
    // x = 70 would be cell 4. The event reports the left button as held, which makes it a drag, so
    // the hover stays on cell 2.
    QMouseEvent drag(QEvent::MouseMove, QPointF(70, 8), QPointF(70, 8), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker, &drag);
    EXPECT_EQ(picker->GetHoverCell(), 2);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picker, &leave);
    EXPECT_EQ(picker->GetHoverCell(), -1);
    // Six cells of 16 pixels cover x 0 to 95, so 96 is the first column outside and (95, 15) the
    // last pixel of cell 5.
    EXPECT_EQ(CRatingWnd::HitTest(QPoint(96, 8)), -1);
    EXPECT_EQ(CRatingWnd::HitTest(QPoint(95, 15)), 5);
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(list->GetItemAt(0)->GetRating(), 2);
}

// --- Rename box ---

class RenameEditTest : public ShellListTest {
protected:
    // The base makes the list, so it runs first. The window has to be active before a test starts,
    // as the box takes typed keys and ends its edit when the focus leaves it. A failed ASSERT here
    // skips the test body.
    void SetUp() override {
        ShellListTest::SetUp();
        list->resize(400, 300);
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        edit = new CPvEdit(list.get(), true);
    }
    CPvEdit* edit = nullptr;
};

TEST_F(RenameEditTest, TheNameBeforeTheLastDotIsSelected) {
    // Without a dot the whole name is selected. In ".hidden" the last dot is the first character,
    // so nothing stands before it.
    struct {
        const char* text;
        const char* selected;
    } cases[] = {{"holiday.2024.jpg", "holiday.2024"}, {"README", "README"}, {".hidden", ""}};
    for (const auto& c : cases) {
        edit->StartEdit(3, QRect(10, 10, 120, 20), c.text);
        EXPECT_EQ(edit->textCursor().selectedText(), c.selected) << c.text;
        // Moving the focus away ends the edit, so the next case starts with the box closed.
        list->setFocus();
    }
    QSignalSpy ended(edit, &CPvEdit::editEnded);
    edit->StartEdit(3, QRect(10, 10, 120, 20), QString());
    EXPECT_FALSE(edit->IsActive());
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(RenameEditTest, TheBoxGrowsWithItsTextButStopsAboveTheBottom) {
    edit->StartEdit(0, QRect(10, 200, 120, 20), "a.jpg");
    const int oneLine = edit->height();
    EXPECT_EQ(edit->GetEditRect().top(), 200);
    QTest::keyClicks(edit, " a much longer name for the picture that wraps");
    EXPECT_GT(edit->height(), oneLine);
    QTest::keyClicks(edit, " and wraps again and again and again and again and again and again and again");
    // QRect's bottom is top + height - 1, hence the + 1. In a list 300 high the box ends at 298,
    // so from its top at 200 it can grow to a height of 98.
    EXPECT_EQ(edit->geometry().bottom() + 1, list->height() - 2);
}

TEST_F(RenameEditTest, EscapeGivesANullTextAndEnterOrLeavingTheTypedOne) {
    QSignalSpy ended(edit, &CPvEdit::editEnded);
    edit->StartEdit(4, QRect(10, 10, 120, 20), "a.jpg");
    QTest::keyClicks(edit, "b");
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toInt(), 4);
    // A null string, not just an empty one, marks the cancelled edit, so a receiver can tell it
    // from a typed text.
    EXPECT_TRUE(ended.at(0).at(1).toString().isNull());
    edit->ClearCancelled();
    edit->StartEdit(4, QRect(10, 10, 120, 20), "a.jpg");
    QTest::keyClicks(edit, "b");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(ended.count(), 2);
    EXPECT_EQ(ended.at(1).at(1).toString(), "b.jpg");
    auto* other = new QLineEdit(list.get());
    other->show();
    edit->StartEdit(4, QRect(10, 10, 120, 20), "c.jpg");
    QTest::keyClicks(edit, "d");
    // The focus change is delivered within this call, so the signal is counted without running the
    // event loop.
    other->setFocus();
    ASSERT_EQ(ended.count(), 3);
    EXPECT_EQ(ended.at(2).at(1).toString(), "d.jpg");
}

TEST_F(RenameEditTest, EditingKeysBeatTheFramesShortcuts) {
    int fired = 0;
    // A window shortcut fires wherever the focus is in the window, unless the focused widget
    // claims the key first through Qt's ShortcutOverride event. The count of 0 at the end shows
    // that the box claims all three.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                     QKeySequence(Qt::Key_Backspace)}) {
        auto* action = new QAction(list.get());
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, [&] { ++fired; });
        list->addAction(action);
    }
    edit->StartEdit(0, QRect(10, 10, 200, 20), "name.jpg");
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->toPlainText(), ".jpg");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), "name.jpg");
    // End drops the selection, so that Backspace takes just the last letter.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->toPlainText(), "name.jp");
    EXPECT_EQ(fired, 0);
}

} // namespace
