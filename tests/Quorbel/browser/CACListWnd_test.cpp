// The completion list on its own, under a plain edit field.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/browser/CACListWnd.h"

namespace {

// Only host is owned here; edit is its child and is deleted with it. The list gets both: the field
// it completes and the window it watches.
class CACListWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(400, 60);
        edit = new QLineEdit(host.get());
        edit->setGeometry(10, 10, 300, 24);
        host->show();
        list = new CACListWnd(edit);
        list->Init(edit, host.get());
    }
    // Two-digit padding makes text order equal number order, so row i is entry i: entry02 sorts
    // before entry10. The prefix matches all n entries.
    void Fill(int n) {
        QStringList entries;
        for (int i = 0; i < n; ++i)
            entries << QStringLiteral("/p/entry%1").arg(i, 2, 10, QLatin1Char('0'));
        list->SetSource(entries);
        list->FindString(-1, "/p/");
    }
    void SendMouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, list->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(list, &event);
    }

    std::unique_ptr<QWidget> host;
    QLineEdit* edit = nullptr;
    CACListWnd* list = nullptr;
};

// "beta" drops out. Ignoring case, "Alpha" comes before "ALPS" since h precedes s; a
// case-sensitive sort would put the capitals first.
TEST_F(CACListWndTest, MatchesIgnoreCaseAndSortWholeEntries) {
    list->SetSource({"beta", "ALPS", "Alpha"});
    EXPECT_EQ(list->FindString(-1, "al"), 1);
    EXPECT_EQ(list->Display(), QStringList({"Alpha", "ALPS"}));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->width(), edit->width());
    EXPECT_EQ(list->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
}

// The result does not tell whether anything matched: text without a match gives 1, as a hit does,
// and only empty text gives -1. Both hide the list.
TEST_F(CACListWndTest, NothingToShowHidesTheList) {
    list->SetSource({"Alpha"});
    list->FindString(-1, "al");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->FindString(-1, "x"), 1);
    EXPECT_FALSE(list->isVisible());
    list->FindString(-1, "al");
    EXPECT_EQ(list->FindString(-1, ""), -1);
    EXPECT_FALSE(list->isVisible());
}

struct RowsCase {
    int matches;
    bool scrollBar;
};

class CACListWndRows : public CACListWndTest, public ::testing::WithParamInterface<RowsCase> {};

// Eight and nine matches lie on either side of the limit: the height stays at eight rows plus 2
// pixels, and only the scroll bar differs.
TEST_P(CACListWndRows, ShowAtMostEightRowsWithAScrollBarBeyond) {
    Fill(GetParam().matches);
    EXPECT_EQ(list->height(), 8 * list->RowHeight() + 2);
    EXPECT_EQ(list->VisibleRows(), 8);
    EXPECT_EQ(list->ScrollBar()->isVisible(), GetParam().scrollBar);
}

INSTANTIATE_TEST_SUITE_P(Counts, CACListWndRows,
                         ::testing::Values(RowsCase{8, false}, RowsCase{9, true}, RowsCase{30, true}));

// Nothing is selected at first, so Up enters from the bottom and lands on the last of the three
// entries.
TEST_F(CACListWndTest, KeysWrapAtBothEnds) {
    Fill(3);
    EXPECT_EQ(list->SelectByKey(Qt::Key_Up), "/p/entry02");
    EXPECT_EQ(list->SelectByKey(Qt::Key_Down), "/p/entry00");
    EXPECT_EQ(list->SelectByKey(Qt::Key_End), "/p/entry02");
    EXPECT_EQ(list->SelectByKey(Qt::Key_Down), "/p/entry00");
    EXPECT_EQ(list->SelectByKey(Qt::Key_Up), "/p/entry02");
}

TEST_F(CACListWndTest, AMoveBeyondTheRowsShownScrollsThem) {
    Fill(20);
    EXPECT_TRUE(list->EnsureVisible(19, false));
    // Entry 19 lands in the bottom one of eight rows, so the top is 19 - 8 + 1 = 12. Entry 12 is
    // then already in view and the call returns false; entry 3 lies above and becomes the top row.
    EXPECT_EQ(list->TopIndex(), 12);
    EXPECT_FALSE(list->EnsureVisible(12, false));
    EXPECT_TRUE(list->EnsureVisible(3, false));
    EXPECT_EQ(list->TopIndex(), 3);
}

TEST_F(CACListWndTest, AGripResizeIsKeptForTheNextShowing) {
    Fill(20);
    const QSize before = list->size();
    const QPoint grip(list->width() - 4, list->height() - 4);
    SendMouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, grip + QPoint(40, 30), Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, grip + QPoint(40, 30), Qt::NoButton);
    const QSize resized = before + QSize(40, 30);
    EXPECT_EQ(list->size(), resized);
    list->hide();
    // This prefix matches only entries 10 to 19, yet the dragged size wins over one worked out
    // from the matches.
    list->FindString(-1, "/p/entry1");
    EXPECT_EQ(list->size(), resized);
    EXPECT_EQ(list->RememberedSize(), resized);
}

TEST_F(CACListWndTest, MovingTheWatchedWindowHidesTheListAtTheNextTick) {
    Fill(3);
    // A tick with the host unchanged must leave the list open; otherwise the check after the
    // resize would prove nothing.
    list->OnTimer();
    ASSERT_TRUE(list->isVisible());
    host->resize(500, 60);
    list->OnTimer();
    EXPECT_FALSE(list->isVisible());
}

TEST_F(CACListWndTest, TheRowUnderThePointerIsSelectedAndPainted) {
    Fill(12);
    // Two row heights plus 3 pixels falls just inside the third row, index 2. No button is held,
    // so hovering alone selects.
    SendMouse(QEvent::MouseMove, QPoint(20, list->RowHeight() * 2 + 3), Qt::NoButton);
    EXPECT_EQ(list->Selection(), 2);
    const QImage shot = list->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir::current().filePath("CACListWnd.png")));
    // The selected row is drawn in the highlight colour.
    EXPECT_EQ(shot.pixelColor(1, list->RowHeight() * 2 + 3), list->palette().color(QPalette::Highlight));
}

} // namespace
