// The drop-downs of the crumbs and what a chosen entry means.
#include <QCoreApplication>

#include "BreadcrumbFixture.h"

namespace {

class BreadcrumbMenusTest : public BreadcrumbFixture {
protected:
    QStringList Texts(QMenu* menu) const {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }
    QList<UINT> Commands(QMenu* menu) const {
        QList<UINT> commands;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                commands << action->data().toUInt();
        return commands;
    }
};

} // namespace

TEST_F(BreadcrumbMenusTest, ACrumbListsItsSubFoldersSortedWithoutCaseHiddenOnesTooFilesNot) {
    MakeDir("top/b");
    MakeDir("top/B");
    MakeDir("top/.hidden");
    MakeFile("top/file.txt");
    MakeDir("top/b/inner");
    const OwnedList inner = ListOf(Path("top/b/inner"));
    bar->SetPidl(inner.get());
    // The crumb of "top", two above the last.
    const UINT top = bar->GetCrumbButton(bar->CrumbsInUse() - 3)->Command();
    ASSERT_EQ(bar->GetCrumbButtonByCommand(top)->text(), "top");
    QMenu* menu = bar->BuildFolderMenu(top);
    // Listed as ".hidden", "B", "b": the later "b" goes before the equal "B".
    EXPECT_EQ(Texts(menu), (QStringList{".hidden", "b", "B"}));
    EXPECT_EQ(Commands(menu), (QList<UINT>{41001, 41003, 41002}));
    QString path;
    ASSERT_TRUE(g_oShellHelper.GetPath(bar->GetMenuItemPidl(41003), path));
    EXPECT_EQ(path, Path("top/b"));
    EXPECT_EQ(bar->GetMenuItemPath(41003), "");
    EXPECT_GE(bar->GetMenuItemIcon(41003), 0);

    // Every opening numbers its entries from 41001 again; older commands are not found.
    menu = bar->BuildFolderMenu(bar->GetCrumbButton(bar->CrumbsInUse() - 2)->Command());
    EXPECT_EQ(Texts(menu), QStringList{"inner"});
    EXPECT_EQ(Commands(menu), QList<UINT>{41001});
    EXPECT_EQ(bar->GetMenuItemPidl(41003), nullptr);
    EXPECT_EQ(bar->GetMenuItemPath(41003), "");
    EXPECT_EQ(bar->GetMenuItemIcon(41003), -1);
    EXPECT_TRUE(bar->GetMenuItemVirtualIcon(41003).isNull());
    // No crumb of that command, or none at all: an empty menu.
    EXPECT_TRUE(bar->BuildFolderMenu(0)->actions().isEmpty());
    EXPECT_TRUE(bar->BuildFolderMenu(40999)->actions().isEmpty());
}

TEST_F(BreadcrumbMenusTest, TheHeaderListsTheFoldedCrumbsDeepestFirstThenDesktopAndTheRoot) {
    MakeDir("x/y");
    const OwnedList y = ListOf(Path("x/y"));
    bar->SetPidl(y.get());
    // Fold the first two crumbs as a narrow layout does.
    bar->GetCrumbButton(0)->setHidden(true);
    bar->GetCrumbButton(1)->setHidden(true);
    QMenu* menu = bar->BuildFolderMenu(CBreadcrumbBar::kHeaderCommand);
    QString desktop;
    LPITEMIDLIST desktopList = g_oShellHelper.GetSpecialFolderLocation(0);
    g_oShellHelper.GetName(desktopList, desktop);
    g_oShellHelper.FreeITEMID(desktopList);
    EXPECT_EQ(Texts(menu), (QStringList{RootLevels().first(), "/", desktop, "--", "/"}));
    // Commands in the order the entries were made: the root's child, Desktop, then the crumbs.
    EXPECT_EQ(Commands(menu), (QList<UINT>{41004, 41003, 41002, 41001}));
    QString path;
    ASSERT_TRUE(g_oShellHelper.GetPath(bar->GetMenuItemPidl(41004), path));
    EXPECT_EQ(path, "/" + RootLevels().first());
    ASSERT_TRUE(g_oShellHelper.GetPath(bar->GetMenuItemPidl(41001), path));
    EXPECT_EQ(path, "/");
}

TEST_F(BreadcrumbMenusTest, ACatalogueCrumbListsItsChildrenInTreeOrder) {
    InstallTree();
    bar->SetPath("Category:\\Trips");
    QMenu* menu = bar->BuildFolderMenu(bar->GetCrumbButton(1)->Command());
    EXPECT_EQ(Texts(menu), (QStringList{"Paris", "Rome", "Oslo"}));
    EXPECT_EQ(bar->GetMenuItemPath(41002), "Category:\\Trips\\Rome");
    EXPECT_EQ(bar->GetMenuItemPidl(41002), nullptr);
    EXPECT_EQ(bar->GetMenuItemIcon(41002), -1);
}

TEST_F(BreadcrumbMenusTest, ACrumbsPopupIsFilledByWhoeverTheTabInstalled) {
    MakeDir("p/q");
    const OwnedList q = ListOf(Path("p/q"));
    bar->SetPidl(q.get());
    CBreadcrumbMenuButton* crumb = bar->GetCrumbButton(bar->CrumbsInUse() - 2);
    QMenu* popup = crumb->DropDown();
    ASSERT_TRUE(popup);
    QList<UINT> asked;
    bar->SetPopupFiller([&asked](QMenu* menu) { asked << menu->property("crumbCommand").toUInt(); });
    emit popup->aboutToShow();
    EXPECT_EQ(asked, QList<UINT>{crumb->Command()});
    // The placeholder the frame looks for.
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions().first()->property("commandId").toUInt(), CBreadcrumbBar::kCrumbMarkerCommand);
}
