// The address bar on screen: collapsing crumbs as it narrows, edit mode, and its pictures.
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "BreadcrumbFixture.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"

namespace {

// Shows a path several folders deep, so that there are enough crumbs to fold when the bar narrows.
class BreadcrumbLayoutTest : public BreadcrumbFixture {
protected:
    void SetUp() override {
        BreadcrumbFixture::SetUp();
        MakeDir("pictures/holidays/summer/beach");
        deep = ListOf(Path("pictures/holidays/summer/beach"));
        bar->SetPidl(deep.get());
        bar->show();
        // Waits for the window to be on screen, so the tests measure a bar that has been shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }
    void Resize(int width) {
        bar->resize(width, bar->height());
        // Delivers the events that the resize has posted, so the layout is up to date when a test
        // measures it.
        QCoreApplication::processEvents();
    }
    // The room left in the row by the buttons shown.
    int FreeSpace() const {
        int used = 0;
        // Only direct children are counted, because the parts inside a combo box lie within a
        // width that is already added.
        for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                used += bar->ButtonRect(child).width();
        return bar->width() - used;
    }
    int CollapsedCrumbs() const {
        int n = 0;
        // Stops at the first crumb still shown. A hidden crumb further right is not counted here,
        // so the narrowing test checks those itself.
        while (n < bar->CrumbsInUse() && bar->GetCrumbButton(n)->isHidden())
            ++n;
        return n;
    }
    // Saves a picture for a person to look at. Only the saving is checked; the image is not
    // compared with anything.
    static void Keep(const QImage& shot, const QString& name) {
        const QString folder = QCoreApplication::applicationDirPath() + "/grabs";
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + "/" + name));
    }

    OwnedList deep;
};

} // namespace

TEST_F(BreadcrumbLayoutTest, NarrowingFoldsCrumbsFromTheRootUntilFiftyPixelsAreFree) {
    Resize(1400);
    EXPECT_EQ(CollapsedCrumbs(), 0);
    EXPECT_FALSE(bar->GetHeaderButton()->IsCollapsed());
    const int inUse = bar->CrumbsInUse();
    for (int width : {700, 560, 480, 420}) {
        Resize(width);
        const int collapsed = CollapsedCrumbs();
        // The folded crumbs are the first ones, the rest still shown.
        for (int n = collapsed; n < inUse; ++n) {
            EXPECT_FALSE(bar->GetCrumbButton(n)->isHidden()) << width << " crumb " << n;
        }
        // Once every crumb is folded there is nothing left to give room, so the minimum is
        // required only while a crumb is shown.
        if (collapsed < inUse) {
            EXPECT_GE(FreeSpace(), CBreadcrumbBar::kMinFreeSpace) << width;
        }
        // One crumb fewer folded would not have left the room.
        if (collapsed > 0) {
            // Takes back the last fold in arithmetic. With a minimum of 50, 80 pixels free and a
            // folded crumb of 60, undoing it would leave 20, so the fold was needed.
            EXPECT_LT(FreeSpace() - bar->GetCrumbButton(collapsed - 1)->sizeHint().width(),
                      CBreadcrumbBar::kMinFreeSpace)
                << width;
        }
        EXPECT_EQ(bar->GetHeaderButton()->IsCollapsed(), collapsed > 0) << width;
    }
    // Makes sure the narrowest width really folded something; otherwise the loop could pass
    // without testing any fold.
    EXPECT_GT(CollapsedCrumbs(), 0);
    Keep(bar->grab().toImage(), "AddressBarNarrow.png");
    Resize(1400);
    EXPECT_EQ(CollapsedCrumbs(), 0);
    EXPECT_FALSE(bar->GetHeaderButton()->IsCollapsed());
    EXPECT_EQ(bar->GetCrumbButton(inUse - 1)->text(), "beach");
}

TEST_F(BreadcrumbLayoutTest, TheQuickSearchBoxGoAndDropButtonsStandAtTheRightEdge) {
    Resize(1200);
    const QRect search = bar->ButtonRect(bar->GetSearchButton());
    const QRect go = bar->ButtonRect(bar->GetGoButton());
    const QRect drop = bar->ButtonRect(bar->ButtonByCommand(CBreadcrumbBar::kDropCommand));
    // QRect::right() is the last column inside the rectangle, so the edge of the bar is at width -
    // 1 and a neighbour starts at right() + 1.
    EXPECT_EQ(search.right(), bar->width() - 1);
    EXPECT_EQ(go.right() + 1, search.left());
    EXPECT_EQ(drop.right() + 1, go.left());
    const QRect last = bar->ButtonRect(bar->GetCrumbButton(bar->CrumbsInUse() - 1));
    // The area fills the gap exactly: if the last crumb ends at column 499 and the drop button
    // starts at 900, it begins at 500 and is 900 - 499 - 1 = 400 wide.
    EXPECT_EQ(bar->GetCrumbArea(), QRect(last.right() + 1, 0, drop.left() - last.right() - 1, bar->height()));
}

TEST_F(BreadcrumbLayoutTest, AClickRightOfTheLastCrumbEntersEditModeWithTheTextSelected) {
    Resize(1200);
    Keep(bar->grab().toImage(), "AddressBarCrumbs.png");
    const QRect area = bar->GetCrumbArea();
    ASSERT_FALSE(area.isEmpty());
    // No button covers this point, so the click reaches the bar itself.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, area.center());
    ASSERT_TRUE(bar->IsEditMode());
    CBreadcrumbComboBoxButton* combo = bar->GetAddressCombo();
    EXPECT_FALSE(combo->isHidden());
    // With the whole path selected, the first key typed replaces it.
    EXPECT_EQ(combo->lineEdit()->selectedText(), Path("pictures/holidays/summer/beach"));
    EXPECT_TRUE(bar->GetCrumbArea().isEmpty());
    EXPECT_TRUE(bar->GetCrumbButton(0)->isHidden());
    EXPECT_TRUE(bar->GetGoButton()->IsEditMode());
    // The combo spans what Back, Forward, Up, go and the search box leave.
    int fixed = 0;
    for (UINT command :
         {CBreadcrumbBar::kBackCommand, CBreadcrumbBar::kForwardCommand, CBreadcrumbBar::kUpCommand,
          CBreadcrumbBar::kGoCommand, CBreadcrumbBar::kSearchCommand})
        fixed += bar->ButtonByCommand(command)->sizeHint().width();
    // The drop button is not in the sum, so the combo has to take over its place as well as that
    // of the crumbs.
    EXPECT_EQ(bar->ButtonRect(combo).width(), bar->width() - fixed);
    Keep(bar->grab().toImage(), "AddressBarEdit.png");
    bar->SetEditMode(false);
    EXPECT_FALSE(bar->IsEditMode());
    EXPECT_FALSE(bar->GetCrumbButton(bar->CrumbsInUse() - 1)->isHidden());
}

TEST_F(BreadcrumbLayoutTest, AClickOnACrumbDoesNotEnterEditMode) {
    Resize(1200);
    QList<UINT> sent;
    bar->SetCommandSink([&sent](UINT id) {
        sent << id;
        return true;
    });
    CBreadcrumbMenuButton* crumb = bar->GetCrumbButton(1);
    QTest::mouseClick(crumb, Qt::LeftButton, {}, QPoint(4, crumb->height() / 2));
    EXPECT_FALSE(bar->IsEditMode());
    // The click belongs to the crumb alone: it sends one command and does not reach the bar's
    // empty area behind it.
    EXPECT_EQ(sent, QList<UINT>{40001});
}

TEST_F(BreadcrumbLayoutTest, TheIconDropAndGoButtonsWorkTheModes) {
    Resize(1200);
    QList<UINT> sent;
    bar->SetCommandSink([&sent](UINT id) {
        sent << id;
        return true;
    });
    // click() belongs to the button class, so the widget found by its command is cast first.
    qobject_cast<QToolButton*>(bar->ButtonByCommand(CBreadcrumbBar::kIconCommand))->click();
    ASSERT_TRUE(bar->IsEditMode());
    // Escape in the field gives the crumbs back.
    QTest::keyClick(bar->GetAddressCombo(), Qt::Key_Escape);
    EXPECT_FALSE(bar->IsEditMode());
    qobject_cast<QToolButton*>(bar->ButtonByCommand(CBreadcrumbBar::kDropCommand))->click();
    EXPECT_TRUE(bar->IsEditMode());
    // The drop button has opened the list as well. It is closed here so that Return below acts on
    // the field and does not pick a row.
    bar->GetAddressCombo()->hidePopup();
    // In edit mode the go button goes to the typed text; Enter does the same.
    bar->GetGoButton()->click();
    QTest::keyClick(bar->GetAddressCombo(), Qt::Key_Return);
    // Two commands in all, one from the go button and one from Return. Entering edit mode by the
    // icon or the drop button, and leaving it by Escape, sent none.
    EXPECT_EQ(sent, QList<UINT>({CBreadcrumbBar::kComboCommand, CBreadcrumbBar::kComboCommand}));
}
