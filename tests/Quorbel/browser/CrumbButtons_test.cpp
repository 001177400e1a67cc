// The crumb buttons' records, names, sizes and shell context menus.
#include <QMenu>
#include <QTest>

#include "BreadcrumbFixture.h"
#include "QBUtils/ShellFileMessages.h"
#include "platform/Messages.h"
#include "platform/shell/ShellContextMenu.h"
#include "platform/shell/ShellVerbs.h"

namespace {

using CrumbButtonsTest = BreadcrumbFixture;

// A window that records the messages it is sent.
class RecordingParent : public QWidget, public MessageReceiver {
public:
    // Records the code and wParam and drops the lParam; every message is answered with 0.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM) override {
        messages << qMakePair(code, wParam);
        return 0;
    }
    // Messages reach the window as Qt events, so they are offered to the receiver first and
    // QWidget handles whatever it does not take.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }
    QList<QPair<UINT, WPARAM>> messages;
};

// Puts recording functions in place of the shell launcher for its lifetime: one opens a path, one
// calls a file manager's method with URIs, one says whether there is a file manager. The functions
// hold a pointer to this object, so the destructor must take them out. It clears the menu hook as
// well, which is why tests that set one also keep a LauncherScope.
struct LauncherScope {
    explicit LauncherScope(bool fileManager) {
        SetShellLauncher({[this](const QString& path) {
                              calls << "open " + path;
                              return true;
                          },
                          [this](const QString& method, const QStringList& uris) {
                              calls << method + " " + uris.join(' ');
                              return true;
                          },
                          [fileManager] { return fileManager; }});
    }
    ~LauncherScope() {
        SetShellLauncher({});
        ShellContextMenu::SetTrackHook({});
    }
    QStringList calls;
};

} // namespace

TEST_F(CrumbButtonsTest, ARecordGivesTheNameAndTheSizeNoRecordNothing) {
    CBreadcrumbMenuButton crumb(40000, nullptr);
    EXPECT_EQ(crumb.sizeHint(), QSize(0, 0));
    crumb.SetCrumb(CrumbInfo::Catalogue(nullptr, "word"));
    EXPECT_EQ(crumb.text(), "word");
    const QSize size = crumb.sizeHint();
    EXPECT_GT(size.width(), 0);
    // Taking the record away must clear the text and bring the size back to zero, so that an
    // unused button takes no room.
    crumb.SetCrumb(nullptr);
    EXPECT_EQ(crumb.text(), "");
    EXPECT_EQ(crumb.sizeHint(), QSize(0, 0));
    EXPECT_EQ(CBreadcrumbMenuButton::GetCrumbName(nullptr), "???");
    // A record with an empty name reads the same as no record at all.
    const auto empty = CrumbInfo::Catalogue(nullptr, QString());
    EXPECT_EQ(CBreadcrumbMenuButton::GetCrumbName(empty.get()), "???");
    EXPECT_EQ(GetPidlDisplayName(nullptr), "???");
}

TEST_F(CrumbButtonsTest, TheHeaderIsSixPixelsWiderThanACrumbOfNoText) {
    CBreadcrumbMenuButton crumb(40000, nullptr);
    CBreadcrumbHeaderButton header(43003, nullptr);
    QMenu menu;
    // The cast gives both list entries one pointer type, without which the braced list has no
    // common type.
    for (CBreadcrumbMenuButton* button : {&crumb, static_cast<CBreadcrumbMenuButton*>(&header)}) {
        button->SetDropDown(&menu);
        button->ShowArrow(true);
        LPITEMIDLIST desktop = g_oShellHelper.CreateITEMID(2);
        button->SetCrumb(CrumbInfo::Shell(nullptr, g_oShellHelper.CopyITEMID(desktop), desktop));
    }
    EXPECT_EQ(header.text(), "");
    // The crumb takes its text from the record, so it is cleared only after SetCrumb; what is left
    // between the two widths is the header's extra 6.
    crumb.setText(QString());
    EXPECT_EQ(header.sizeHint().width(), crumb.sizeHint().width() + 6);
    EXPECT_EQ(header.sizeHint().height(), crumb.sizeHint().height());
}

TEST_F(CrumbButtonsTest, ARecordCopyHasListsOfItsOwn) {
    MakeDir("a");
    const OwnedList a = ListOf(Path("a"));
    bar->SetPidl(a.get());
    // CrumbsInUse() - 1 is the last crumb, that of the deepest folder.
    const CrumbInfo* record = bar->GetCrumbButton(bar->CrumbsInUse() - 1)->GetCrumb();
    const std::unique_ptr<CrumbInfo> copy = record->Clone();
    EXPECT_NE(copy->absolute, record->absolute);
    EXPECT_EQ(g_oShellHelper.ComparePidls(copy->absolute, record->absolute), 0);
    EXPECT_EQ(copy->parentFolder, record->parentFolder);
}

TEST(ShellContextMenu, OpenIsTheDefaultAndCallsTheLauncherWithThePath) {
    LauncherScope launcher(false);
    ShellContextMenu shell({"/some/folder"}, nullptr);
    QMenu menu;
    // The second argument is the first command id and the result is the number of entries added.
    // InvokeCommand counts from that first id, so id 1 is command 0.
    EXPECT_EQ(shell.QueryContextMenu(&menu, 1), 1);
    ASSERT_EQ(menu.actions().size(), 1) << "no file manager, no Properties";
    EXPECT_EQ(menu.defaultAction(), menu.actions().first());
    EXPECT_EQ(menu.actions().first()->data().toInt(), 1);
    EXPECT_TRUE(shell.InvokeCommand(0));
    EXPECT_EQ(launcher.calls, QStringList{"open /some/folder"});
    // Command 1 would be Properties, which is not in this menu, so it is refused.
    EXPECT_FALSE(shell.InvokeCommand(1));
}

TEST(ShellContextMenu, PropertiesComeWithAFileManager) {
    LauncherScope launcher(true);
    ShellContextMenu shell({"/some/folder"}, nullptr);
    QMenu menu;
    EXPECT_EQ(shell.QueryContextMenu(&menu, 5), 2);
    // With ids starting at 5, Open is 5 and Properties 6, which makes Properties command 6 - 5 =
    // 1.
    EXPECT_EQ(menu.actions().at(1)->data().toInt(), 6);
    EXPECT_TRUE(shell.InvokeCommand(1));
    EXPECT_EQ(launcher.calls, QStringList{"ShowItemProperties file:///some/folder"});
}

TEST_F(CrumbButtonsTest, ChoosingAVerbOfACrumbRunsItOnItsFolderAndTellsTheBarsParent) {
    LauncherScope launcher(false);
    MakeDir("a/b");
    RecordingParent parent;
    bar->setParent(&parent);
    const OwnedList b = ListOf(Path("a/b"));
    bar->SetPidl(b.get());
    // Two from the end is the parent of the shown folder: for a/b that is the crumb of a.
    CBreadcrumbMenuButton* crumb = bar->GetCrumbButton(bar->CrumbsInUse() - 2);
    // The hook stands in for the user's choice: it returns the chosen entry's id, or 0 for a
    // dismissed menu.
    ShellContextMenu::SetTrackHook([](QMenu* menu) { return menu->defaultAction()->data().toInt(); });
    EXPECT_TRUE(crumb->ShowShellContextMenu(bar.get()));
    EXPECT_EQ(launcher.calls, QStringList{"open " + Path("a")});
    EXPECT_EQ(parent.messages, (QList<QPair<UINT, WPARAM>>{{QB_ON_AFTER_SHELL_COMMAND, 1}}));

    // Dismissing the menu runs nothing.
    ShellContextMenu::SetTrackHook([](QMenu*) { return 0; });
    // Still true when nothing was chosen; the one recorded call is that of the first round.
    EXPECT_TRUE(crumb->ShowShellContextMenu(bar.get()));
    EXPECT_EQ(launcher.calls.size(), 1);
    // The parent is a local and a QWidget deletes its children, so the bar, which the fixture
    // owns, must leave it before the test ends.
    bar->setParent(nullptr);
}

TEST_F(CrumbButtonsTest, ARightClickOnACrumbOpensItsFoldersMenuWhileItStaysPressed) {
    LauncherScope launcher(false);
    MakeDir("a/b");
    const OwnedList b = ListOf(Path("a/b"));
    bar->SetPidl(b.get());
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    CBreadcrumbMenuButton* crumb = bar->GetCrumbButton(bar->CrumbsInUse() - 1);
    bool pressedWhileOpen = false;
    ShellContextMenu::SetTrackHook([&](QMenu*) {
        pressedWhileOpen = crumb->isDown();
        return 1;
    });
    // The menu runs inside the press, so the hook can look at the button while it is open. The
    // checks come before the release, which means the button has to rise when the menu closes.
    QTest::mousePress(crumb, Qt::RightButton, {}, QPoint(4, crumb->height() / 2));
    EXPECT_TRUE(pressedWhileOpen);
    EXPECT_FALSE(crumb->isDown());
    EXPECT_EQ(launcher.calls, QStringList{"open " + Path("a/b")});
    QTest::mouseRelease(crumb, Qt::RightButton, {}, QPoint(4, crumb->height() / 2));
}
