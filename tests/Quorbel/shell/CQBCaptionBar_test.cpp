/*
 * Tests the caption bar in three settings: alone with a category filled by hand, in a shown frame
 * that records what it is asked and sent, and in a frame with folders on disk where the mode
 * switch itself runs. Quick access buttons are copies of elements in the bar's category, so a
 * command must be in the category before it can be given a button. A click on a caption asks the
 * frame for a mode, and the bar moves its active caption only if the frame agrees; buttons and the
 * main menu send the frame a WM_COMMAND instead.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/LangHelper.h"
#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "TabFixture.h"
#include "platform/Commands.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedLanguage.h"

namespace {

// A frame whose mode switch gives the answer it is told and that keeps the commands it is sent.
class FakeFrame : public CMainFrame {
public:
    // The base class isn't called, so no tab changes mode here. What the bar does next depends on
    // `answer` alone.
    bool SwitchCaptionMode(int mode) override {
        asked << mode;
        return answer;
    }
    // A command is noted and goes no further, so choosing Open or Options in a test runs nothing.
    // Other messages keep the base class's handling.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code != WM_COMMAND)
            return CMainFrame::OnMessage(code, wParam, lParam);
        commands << UINT(wParam);
        return 1;
    }

    using CommandTarget::MapCommand;

    QList<int> asked;
    QList<UINT> commands;
    bool answer = true;
};

// The application's Options command, enabled, as the running program has it.
class OptionsTarget : public CommandTarget {
public:
    OptionsTarget() {
        // The handler can be empty because FakeFrame stops the command before it gets here. The
        // update part matters: a menu item that is disabled can't be chosen with Return.
        MapCommand(
            32866, [](UINT) {}, [](CommandUI& ui) { ui.Enable(); });
    }
};

// The picture goes into a grabs folder beside the test program, and a file of the same name is
// overwritten. Only a failed save fails the test; the pixels aren't compared.
void Keep(QWidget* widget, const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/grabs";
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().save(folder + "/" + name));
}

// Runs `handle` on the popup menu once one shows, looking for it for a second at most (or until
// the owner goes).
void WhenMenuShows(QObject* owner, std::function<void(QMenu*)> handle) {
    // Call this before the click that opens the menu. A popup that runs its own event loop keeps
    // the click from returning, and a timer can still fire inside that loop.
    auto* timer = new QTimer(owner);
    // The lambda isn't mutable, so it can't change a counter it holds by value; it changes the one
    // behind the pointer.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, handle] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && menu->isVisible())
            handle(menu);
        // Polling ends as soon as a popup menu is found, or at the 101st tick of 10 ms without
        // one.
        if (menu || ++*tries > 100)
            timer->deleteLater();
    });
    timer->start(10);
}

// Separators become "-", so comparing two lists checks the grouping as well as the order of the
// items.
QStringList Titles(const QList<QAction*>& actions) {
    QStringList titles;
    for (QAction* action : actions)
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// A bar of its own with the frame's category and captions, but no frame.
class LoneBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        CQBRibbonCategory* category = bar.AddCategory(16, 16, 32, 32);
        category->AddElement(33607, "&New Tab", 0);
        category->AddElement(57601, "&Open", 1);
        category->AddElement(57603, "&Save", 2);
        // This one is in the category but not in the quick access list below, which gives the
        // tests an element without a copy.
        category->AddElement(57604, "&Save as", 3);
        bar.SetQuickAccessCommands({33607, 57601, 57603});
        bar.AddContextCaption(1, "Manager", 2, true);
        bar.AddContextCaption(2, "View", 0, false);
        bar.AddContextCaption(3, "Edit", 0, false);
        bar.SetActiveContextCaption(bar.FindContextCaption(1));
        bar.resize(800, bar.GetCaptionHeight());
    }
    // The arrow counts itself among the hidden elements once a button is hidden: with three
    // buttons gone the result is 4, and with none gone it is 0.
    int Hidden() const { return int(bar.QuickAccessToolBar().Arrow()->HiddenElements().size()); }

    CQBCaptionBar bar;
};

// The loaded frame with one browse tab, shown.
class CaptionBarFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.LoadFrame());
        frame.SetAppCommandTarget(&options);
        ASSERT_NE(frame.CreateTab(1, nullptr, nullptr, "Pictures"), nullptr);
        frame.resize(1200, 800);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        bar = frame.CaptionBar();
        // CaptionAt, ArrowAt and StripAt read rectangles from the layout, so it is brought up to
        // date once the frame has its final size.
        bar->RecalcLayout();
    }
    QPoint CaptionAt(UINT id) const { return bar->FindContextCaption(id)->GetRect().center(); }
    QPoint ArrowAt() const { return bar->QuickAccessToolBar().Arrow()->GetRect().center(); }
    // The empty strip between the quick access buttons and the captions.
    QPoint StripAt() const { return QPoint(bar->CaptionTextRect().left() + 40, bar->height() / 2); }

    // Declared before the frame and therefore destroyed after it, since the frame is given its
    // address in SetUp.
    OptionsTarget options;
    FakeFrame frame;
    CQBCaptionBar* bar = nullptr;
};

} // namespace

// --- Filling ----------------------------------------------------------------------------------

TEST_F(LoneBarTest, CommandsGiveCopiesSeparatorsAndTheArrowLast) {
    // A 0 makes a separator, a repeated id gives two buttons, and 44444, which the category
    // doesn't hold, gives none, so only the arrow is left.
    const struct {
        QList<UINT> ids;
        QList<UINT> buttons; // 0 a separator, 1 the arrow
    } cases[] = {{{33607, 57601, 57603}, {33607, 57601, 57603, 1}},
                 {{33607, 0, 57601}, {33607, 0, 57601, 1}},
                 {{57601, 57601}, {57601, 57601, 1}},
                 {{44444}, {1}},
                 {{57604}, {57604, 1}}};
    for (const auto& c : cases) {
        bar.SetQuickAccessCommands(c.ids);
        QList<UINT> buttons;
        for (const auto& button : bar.QuickAccessToolBar().Buttons()) {
            // The arrow is recognised by its type and written as 1, so that it can't be mistaken
            // for a command or a separator.
            if (dynamic_cast<CQBRibbonQuickAccessCustomizeButton*>(button.get()))
                buttons << 1;
            else
                buttons << (button->IsSeparator() ? 0 : button->GetID());
            // A button for a command must know the category element it was copied from; separators
            // and elements with id 0 have none to name.
            EXPECT_TRUE(button->IsSeparator() || button->GetID() == 0 || button->GetOriginal())
                << c.ids.size();
            EXPECT_EQ(button->GetOwner(), &bar);
        }
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST_F(LoneBarTest, TheTestCategoryNeverShows) {
    ASSERT_EQ(bar.Categories().size(), 1u);
    EXPECT_EQ(bar.Categories()[0]->GetName(), "Test");
    const CQBCRibbonButton* hidden = bar.Categories()[0]->FindByID(57604);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->GetRect().isEmpty());
    // Each column is probed at every third pixel row. Whatever is hit must be a copy, a context
    // caption or an element with id 0, so an original from the category would fail here.
    for (int x = 0; x < bar.width(); ++x)
        for (int y = 0; y < bar.height(); y += 3)
            if (const CQBCRibbonButton* element = bar.HitTest(QPoint(x, y)))
                EXPECT_TRUE(element->GetOriginal() || element->IsContextCaption() || element->GetID() == 0)
                    << x;
}

TEST_F(LoneBarTest, NarrowingHidesSaveThenOpenThenNewTabAndTheArrowStays) {
    QList<int> hiddenFirst;
    // The small step matters: the inner loop runs from button 0 up, so two buttons vanishing in
    // the same step would be noted in the wrong order.
    for (int width = 800; width >= 60; width -= 2) {
        bar.resize(width, bar.height());
        bar.RecalcLayout();
        const CQBRibbonQuickAccessToolBar& quick = bar.QuickAccessToolBar();
        EXPECT_FALSE(quick.Arrow()->GetRect().isEmpty()) << width;
        // QRect::right() is the last pixel inside, so 1 is added to get the edge. At a width of
        // 800 the tool bar must end by 748, at 60 by 8.
        EXPECT_LE(quick.GetRect().right() + 1, width - 2 - 50) << width;
        for (int i = 0; i < 3; ++i)
            if (quick.Buttons()[i]->GetRect().isEmpty() && !hiddenFirst.contains(i))
                hiddenFirst << i;
    }
    EXPECT_EQ(hiddenFirst, QList<int>({2, 1, 0}));
    EXPECT_EQ(Hidden(), 4) << "the three buttons and the arrow itself";
    // Pressing the arrow while buttons are hidden opens no menu.
    CQBRibbonQuickAccessCustomizeButton* arrow = bar.QuickAccessToolBar().Arrow();
    arrow->OnLButtonDown(arrow->GetRect().center());
    EXPECT_FALSE(arrow->IsDroppedDown());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    bar.resize(800, bar.height());
    bar.RecalcLayout();
    EXPECT_EQ(Hidden(), 0);
}

TEST_F(LoneBarTest, CaptionsAreEightyPixelsOrAsWideAsTheirName) {
    const QString longName = "A context caption with a rather long name";
    // Id 2 exists already, so this gives that caption a new name; it keeps its place to the left
    // of caption 3.
    bar.AddContextCaption(2, longName, 0, false);
    bar.RecalcLayout();
    EXPECT_EQ(bar.FindContextCaption(1)->GetRect().width(), 80);
    EXPECT_EQ(bar.FindContextCaption(3)->GetRect().width(), 80);
    EXPECT_EQ(bar.FindContextCaption(2)->GetRect().width(),
              QFontMetrics(bar.font()).horizontalAdvance(longName));
    // From the right, the last added rightmost, 14 pixels from the end of the caption text.
    EXPECT_EQ(bar.FindContextCaption(3)->GetRect().right() + 1, bar.CaptionTextRect().right() + 1 - 14);
    EXPECT_EQ(bar.FindContextCaption(2)->GetRect().right() + 1, bar.FindContextCaption(3)->GetRect().left());
}

TEST_F(LoneBarTest, SettingTheActiveCaptionGivesItColourTwoAndTheOthersNone) {
    bar.SetActiveContextCaption(bar.FindContextCaption(3));
    EXPECT_EQ(bar.ActiveContextCaption(), 3);
    const int colors[] = {0, 0, 2};
    for (UINT id = 1; id <= 3; ++id) {
        EXPECT_EQ(bar.FindContextCaption(id)->GetColor(), colors[id - 1]) << id;
        EXPECT_EQ(bar.FindContextCaption(id)->IsActive(), id == 3) << id;
    }
    // Passing null resets the active id to 0 but leaves the colours alone, so caption 3 still has
    // colour 2.
    bar.SetActiveContextCaption(nullptr);
    EXPECT_EQ(bar.ActiveContextCaption(), 0);
    EXPECT_EQ(bar.FindContextCaption(3)->GetColor(), 2);
}

// --- Mouse ------------------------------------------------------------------------------------

TEST_F(CaptionBarFrameTest, ClickingAnInactiveCaptionAsksTheFrameAndFollowsItsAnswer) {
    // A refusal comes first: the frame is asked for mode 2, yet caption 1 stays active. The same
    // click with a yes then moves both the active id and the colour.
    frame.answer = false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, CaptionAt(2));
    EXPECT_EQ(frame.asked, QList<int>({2}));
    EXPECT_EQ(bar->ActiveContextCaption(), 1);
    frame.answer = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, CaptionAt(2));
    EXPECT_EQ(bar->ActiveContextCaption(), 2);
    EXPECT_EQ(bar->FindContextCaption(2)->GetColor(), 2);
    EXPECT_EQ(bar->FindContextCaption(1)->GetColor(), 0);
    EXPECT_EQ(bar->FindContextCaption(3)->GetColor(), 0);
    // The active caption and right clicks on a caption or the strip do nothing.
    frame.asked.clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, CaptionAt(2));
    QTest::mouseClick(bar, Qt::RightButton, {}, CaptionAt(3));
    QTest::mouseClick(bar, Qt::RightButton, {}, StripAt());
    EXPECT_TRUE(frame.asked.isEmpty());
    EXPECT_EQ(bar->ActiveContextCaption(), 2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(frame.commands.isEmpty());
}

TEST_F(CaptionBarFrameTest, TheMainMenuIsTheModesMenuWithOptionsLast) {
    const struct {
        int mode;
        int menuId;
    } cases[] = {{1, 128}, {2, 130}, {3, 130}};
    for (const auto& c : cases) {
        QMenuBar expected;
        // The expected titles come from the same menu tables and language step that a menu bar
        // uses, so a change to a menu's items needs no change here. Modes 2 and 3 share menu 130.
        FillMenuBar(&expected, c.menuId, [&expected](UINT id) {
            auto* action = new QAction(FrameCommandText(id), &expected);
            action->setProperty("commandId", id);
            return action;
        });
        LoadLangText(&expected, QString());
        const std::unique_ptr<QMenu> menu = bar->BuildMainMenu(c.mode);
        EXPECT_EQ(Titles(menu->actions()), Titles(expected.actions()) + QStringList({"-", "&Options..."}))
            << c.mode;
        EXPECT_EQ(CommandActions::CommandIdOf(menu->actions().last()), 32866u);
    }
}

TEST_F(CaptionBarFrameTest, TheArrowOpensTheMainMenuAndItsChoiceReachesTheFrameOnce) {
    QStringList shown;
    WhenMenuShows(bar, [&shown](QMenu* menu) {
        shown = Titles(menu->actions());
        // Options is the last item, so Return on it should send 32866.
        menu->setActiveAction(menu->actions().last());
        QTest::keyClick(menu, Qt::Key_Return);
        // A menu that took no choice must not hold the test up.
        if (menu->isVisible())
            menu->close();
    });
    // The press opens the menu, which is why the handler above is set up first. The release comes
    // after the menu has closed and must not send anything more.
    QTest::mousePress(bar, Qt::LeftButton, {}, ArrowAt());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, ArrowAt());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "&Options...");
    EXPECT_EQ(shown.first(), "&File");
    // Pending events are let through before the count, so that a command delivered twice would
    // show up in the list.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.commands, QList<UINT>({32866}));
    EXPECT_FALSE(bar->QuickAccessToolBar().Arrow()->IsDroppedDown());
    EXPECT_EQ(bar->PressedElement(), nullptr);
}

TEST_F(CaptionBarFrameTest, BothButtonsDownShowNoMenu) {
    bool opened = false;
    // A menu that opens against expectation is closed at once, so the test would fail and not
    // hang.
    WhenMenuShows(bar, [&opened](QMenu* menu) {
        opened = true;
        menu->close();
    });
    CQBCRibbonButton* copy = bar->QuickAccessToolBar().Buttons()[0].get();
    EXPECT_EQ(bar->ShowMainMenu(bar, bar->mapToGlobal(ArrowAt()), copy, Qt::LeftButton | Qt::RightButton), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(frame.commands.isEmpty());
}

TEST_F(CaptionBarFrameTest, AQuickAccessButtonSendsItsCommand) {
    const QPoint at = bar->QuickAccessToolBar().Buttons()[1]->GetRect().center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.commands, QList<UINT>({57601}));
}

// --- Tooltips and deactivation ----------------------------------------------------------------

TEST_F(CaptionBarFrameTest, TooltipsAreTheNameWithoutMnemonicsAndTheKey) {
    ScopedLanguage language("[QUORBEL]\nID_CAPTION_MAIN_MENU=Main Menu\n");
    ASSERT_TRUE(language.Ok());
    frame.Action(33607)->setShortcut(QKeySequence("Ctrl+T"));
    CQBRibbonCategory* category = bar->Categories()[0].get();
    category->AddElement(33777, "Save && Close", 2);
    category->AddElement(33778, "Plain", 2);
    // The copies are made from the category, so both elements had to be added first. 33778 is left
    // out of the list to show that an element without a copy gets no tip.
    bar->SetQuickAccessCommands({33607, 33777});
    bar->RecalcLayout();
    const auto& buttons = bar->QuickAccessToolBar().Buttons();
    // The arrow is in this list too, and its tip comes from the language text set above.
    for (const auto& button : buttons)
        button->UpdateTooltipInfo();
    EXPECT_EQ(buttons[0]->GetToolTipText(), "New Tab (Ctrl+T)");
    EXPECT_EQ(buttons[1]->GetToolTipText(), "Save & Close");
    EXPECT_EQ(bar->QuickAccessToolBar().Arrow()->GetToolTipText(), "Main Menu");
    EXPECT_EQ(category->FindByID(33778)->GetToolTipText(), "") << "no copy: no name as its tip";
    frame.Action(33607)->setShortcut(QKeySequence());
}

TEST_F(CaptionBarFrameTest, DeactivatingTheWindowClearsTheHighlight) {
    QTest::mouseMove(bar, CaptionAt(3));
    ASSERT_NE(bar->HighlightedElement(), nullptr);
    EXPECT_TRUE(bar->FindContextCaption(3)->IsHighlighted());
    QApplication::setActiveWindow(nullptr);
    // The event is sent to the frame by hand, so the test doesn't depend on the platform reporting
    // the change.
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&frame, &change);
    EXPECT_EQ(bar->HighlightedElement(), nullptr);
    EXPECT_FALSE(bar->FindContextCaption(3)->IsHighlighted());
}

TEST_F(CaptionBarFrameTest, GrabsOfTheBarAreKept) {
    Keep(bar, "CaptionBarManager.png");
    QTest::mouseMove(bar, CaptionAt(2));
    Keep(bar, "CaptionBarViewHovered.png");
    QTest::mouseMove(bar, StripAt());
    frame.resize(700, 600);
    QCoreApplication::processEvents();
    // The frame's own layout has been dealt with by now, so it doesn't undo this width, which is
    // set on the bar directly.
    bar->resize(330, bar->height());
    bar->RecalcLayout();
    Keep(bar, "CaptionBarNarrow.png");
}

// --- The frame's mode switch ------------------------------------------------------------------

class FrameCaptionModeTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // This follows the base SetUp so that the empty factory is the one in force when a test
        // opens its tabs.
        CChildFrame::SetWorkViewFactory({});
    }
};

TEST_F(FrameCaptionModeTest, SwitchingNeedsATabAnotherModeAndAPicture) {
    EXPECT_FALSE(frame->SwitchCaptionMode(2)) << "no tab";
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("empty"), true, 0, 0));
    EXPECT_FALSE(frame->SwitchCaptionMode(1)) << "the current mode";
    ClearShownMessageBoxes();
    // The hook answers for the user, so no box waits for a click. Earlier boxes were cleared just
    // before, so the one counted below comes from this switch.
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    EXPECT_FALSE(frame->SwitchCaptionMode(2));
    ASSERT_EQ(ShownMessageBoxes().size(), 1);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "There are no pictures to view.");
    // The hook isn't part of the fixture object, so it is taken out here and not left for later
    // message boxes.
    SetMessageBoxHook({});
    EXPECT_EQ(frame->CaptionMode(), 1);
    MakeDir("photos");
    MakePicture("photos/a.jpg");
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), false, 0, 0));
    EXPECT_TRUE(frame->SwitchCaptionMode(2));
    EXPECT_EQ(frame->CaptionMode(), 2);
    EXPECT_EQ(frame->GetActiveWorkView()->GetMode(), 2);
    // Manager takes the picture's tab back to its folder.
    EXPECT_TRUE(frame->SwitchCaptionMode(1));
    EXPECT_EQ(frame->CaptionMode(), 1);
    EXPECT_EQ(frame->GetActiveWorkView()->GetMode(), 1);
}

TEST_F(FrameCaptionModeTest, TheBarSeesAWholeTabWhileThereIsOne) {
    CQBCaptionBar* bar = frame->CaptionBar();
    EXPECT_FALSE(bar->IsMDIChildMaximized());
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("one"), true, 0, 0));
    EXPECT_TRUE(bar->IsMDIChildMaximized());
}

TEST_F(CaptionBarFrameTest, QuickAccessCopiesFollowTheStateOfTheirCommands) {
    bar->Categories()[0]->AddElement(33779, "Probe", 0);
    bar->SetQuickAccessCommands({33779});
    bool state = false;
    frame.MapCommand(
        33779, [](UINT) {}, [&state](CommandUI& ui) { ui.Enable(state); });
    // The state goes off, on and off again, so the copy has to follow a change in both directions
    // and not just keep its first value.
    for (bool enabled : {false, true, false}) {
        state = enabled;
        bar->UpdateCommands();
        EXPECT_EQ(bar->QuickAccessToolBar().Buttons()[0]->IsEnabled(), enabled);
    }
}
