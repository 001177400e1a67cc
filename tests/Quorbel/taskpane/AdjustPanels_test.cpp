// The colour adjustment panels on a browse tab whose work view records what it is asked to post.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/taskpane/CDlgBC.h"
#include "Quorbel/taskpane/CDlgGamma.h"
#include "Quorbel/taskpane/CDlgHSL.h"
#include "Quorbel/taskpane/CDlgRGB.h"
#include "Quorbel/taskpane/CDlgRemoveRedEye.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "Quorbel/taskpane/SliderDrag.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "platform/MessageBox.h"
#include "support/ScopedLanguage.h"

namespace {

// What the panels posted, one line per command.
inline QStringList g_posts;

// Turns a command into text that the tests compare as a whole. The code decides the downcast, so
// code and type must match. An unexpected kind gives its code, which then shows up in the failed
// comparison.
QString Describe(const ImageCmd& command) {
    switch (command.code) {
    case IMAGE_CMD_BRIGHTNESS_CONTRAST: {
        const auto& bc = static_cast<const CmdBC&>(command);
        return QStringLiteral("BC %1 %2").arg(bc.brightness).arg(bc.contrast);
    }
    case IMAGE_CMD_RGB: {
        const auto& rgb = static_cast<const CmdRGB&>(command);
        return QStringLiteral("RGB %1 %2 %3").arg(rgb.red).arg(rgb.green).arg(rgb.blue);
    }
    case IMAGE_CMD_HSL: {
        const auto& hsl = static_cast<const CmdHSL&>(command);
        return QStringLiteral("HSL %1 %2 %3").arg(hsl.hue).arg(hsl.saturation).arg(hsl.lightness);
    }
    case IMAGE_CMD_GAMMA: {
        const auto& g = static_cast<const CmdGamma&>(command);
        // Numbers print with up to six significant digits, so a float such as 1.01f reads 1.01 and
        // a whole 1.0 reads 1. The flag is cast to print as 0 or 1.
        return QStringLiteral("Gamma %1 %2 %3 %4 ch %5")
            .arg(g.gamma)
            .arg(g.redGamma)
            .arg(g.greenGamma)
            .arg(g.blueGamma)
            .arg(int(g.perChannel));
    }
    case IMAGE_CMD_REMOVE_RED_EYE: {
        const auto& eye = static_cast<const CmdRemoveRedEye&>(command);
        // The last two numbers are the right and bottom edges, not a width and height.
        const QBRect& r = eye.ellipse;
        return QStringLiteral("RedEye %1 %2,%3,%4,%5")
            .arg(eye.strength)
            .arg(r.left)
            .arg(r.top)
            .arg(r.right)
            .arg(r.bottom);
    }
    default:
        return QStringLiteral("code %1").arg(command.code);
    }
}

// Stands in for the view that would hand commands to the worker. It reports success, but the
// command is destroyed on return and reaches no picture, so a test that needs an item to have a
// last command sets it itself.
class RecordingWorkView : public CWorkView {
public:
    using CWorkView::CWorkView;
    bool PostAdjustCmd(std::unique_ptr<ImageCmd> command) override {
        g_posts << Describe(*command);
        return true;
    }
};

// Also checks that each row's number and slider agree. It suits rows that show plain integers; the
// gamma page shows 1.00 for slider position 100, so its test reads the controls directly.
QList<int> ShownValues(CAdjustPanelDlg& panel) {
    QList<int> values;
    for (int row = 0; row < panel.RowCount(); ++row) {
        EXPECT_EQ(panel.Edit(row)->text(), QString::number(panel.Slider(row)->value()));
        values << panel.Slider(row)->value();
    }
    return values;
}
// Every control of a panel shows whole: inside the panel, clear of the others, a label as wide as
// its text.
void ExpectEveryControlShows(QWidget* panel, const char* name) {
    // Only direct children are taken, since their geometry is relative to the panel and can be
    // compared with its width and with one another.
    const QList<QWidget*> controls = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        const auto* label = qobject_cast<QLabel*>(control);
        const QString what = QStringLiteral("%1 %2 \"%3\"")
                                 .arg(QLatin1String(name), QLatin1String(control->metaObject()->className()),
                                      label ? label->text() : QString());
        EXPECT_GE(place.left(), 0) << qPrintable(what);
        // QRect::right() is the last column inside the rectangle, so in a panel 100 wide a control
        // may reach column 99.
        EXPECT_LE(place.right(), panel->width() - 1) << qPrintable(what);
        if (label)
            EXPECT_GE(place.width(), label->sizeHint().width()) << qPrintable(what);
        for (QWidget* other : controls)
            if (other != control && !other->isHidden())
                EXPECT_FALSE(other->geometry().intersects(place))
                    << qPrintable(what) << " and " << other->metaObject()->className();
    }
}

// Clears the field by key and then types character by character, so the panel reacts to each
// partial text: 150 passes through empty, 1 and 15. An empty text just leaves the field cleared.
void Type(CQBNumEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class AdjustPanelTest : public PanelPageFixture {
protected:
    void SetUp() override {
        PanelPageFixture::SetUp();
        // The list is global and outlives a test, so it is emptied here and again in TearDown.
        g_posts.clear();
        // Installed before the folder is browsed, so that the tab opened for it gets a recording
        // view.
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new RecordingWorkView(mode, nullptr, parent); });
        MakeDir("p");
        MakePicture("p/a.jpg");
        MakePicture("p/b.jpg");
        // Two pictures are selected, so a refresh has to reconcile the last commands of Item(0)
        // and Item(1).
        BrowseAllSelected("p", 2);
        host.resize(260, 400);
        host.show();
    }
    void TearDown() override {
        g_posts.clear();
        PanelPageFixture::TearDown();
    }
    // Delivers just the messages already posted to the panel. Timers do not fire here, which lets
    // a test look at the state during a drag before the pause is noticed.
    static void Deliver(QObject* panel) {
        QCoreApplication::sendPostedEvents(panel, MessageEvent::EventType());
    }
};

TEST_F(AdjustPanelTest, ADragPostsOnlyFinalPositions) {
    CDlgBC panel;
    Open(panel);
    // A contrast other than zero shows that the posted command carries both rows and not only the
    // dragged one. Typing it posts too, hence the clearing that follows.
    Type(panel.Edit(1), "15");
    g_posts.clear();
    CTaskSliderCtrl* slider = panel.Slider(0);
    slider->SetFinalDelay(1);
    const QPoint start = SliderHandle(slider);
    SendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, start + QPoint(20, 0), Qt::LeftButton);
    Deliver(&panel);
    const int first = slider->value();
    ASSERT_GT(first, 0);
    EXPECT_EQ(panel.Edit(0)->text(), QString::number(first)) << "the number follows the drag";
    EXPECT_TRUE(g_posts.isEmpty()) << "nothing while dragging";
    // Waiting runs the event loop, so the slider's short delay can now expire; its message still
    // has to be delivered to the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Deliver(&panel);
        return !g_posts.isEmpty();
    }));
    EXPECT_EQ(g_posts, QStringList{QStringLiteral("BC %1 15").arg(first)}) << "the pause posts once";
    g_posts.clear();
    SendMouse(slider, QEvent::MouseMove, start + QPoint(40, 0), Qt::LeftButton);
    Deliver(&panel);
    const int second = slider->value();
    ASSERT_GT(second, first);
    EXPECT_TRUE(g_posts.isEmpty());
    SendMouse(slider, QEvent::MouseButtonRelease, start + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    Deliver(&panel);
    ASSERT_FALSE(g_posts.isEmpty());
    EXPECT_EQ(g_posts.back(), QStringLiteral("BC %1 15").arg(second));
    // The release may post more than once, but every post must carry the second position.
    EXPECT_EQ(g_posts.count(QStringLiteral("BC %1 15").arg(second)), g_posts.size());
}

TEST_F(AdjustPanelTest, TypedNumbers) {
    CDlgBC panel;
    Open(panel);
    // Both rows start away from zero, so an expected 0 in the first row means that the typing
    // changed it, and the 20 in the posts means that the other row was kept.
    Type(panel.Edit(1), "20");
    Type(panel.Edit(0), "30");
    g_posts.clear();
    struct Case {
        const char* typed;
        int slider;
        QStringList posts;
    };
    // An empty text or a lone minus sets the slider to 0 without posting, as the empty case shows
    // right after the slider stood at 100. A number out of range is brought to the limit: 150
    // gives 100.
    const Case cases[] = {
        {"-", 0, {}}, {"-5", -5, {"BC -5 20"}},       {"150", 100, {"BC 100 20"}},
        {"", 0, {}},  {"-100", -100, {"BC -100 20"}},
    };
    for (const Case& c : cases) {
        Type(panel.Edit(0), QString::fromLatin1(c.typed));
        // Typing "-5" passes through "-": only the whole number posts.
        EXPECT_EQ(g_posts.isEmpty() ? QStringList() : QStringList{g_posts.back()}, c.posts) << c.typed;
        EXPECT_EQ(panel.Slider(0)->value(), c.slider) << c.typed;
        g_posts.clear();
    }
}

TEST_F(AdjustPanelTest, ButtonsPostOneCommandEachAndARefreshNone) {
    CDlgBC panel;
    Open(panel);
    Type(panel.Edit(0), "40");
    Type(panel.Edit(1), "25");
    g_posts.clear();
    panel.RowResetButton(0)->click();
    // The command is always whole: resetting the first row sends 0 for it together with the 25
    // still standing in the second.
    EXPECT_EQ(g_posts, QStringList{"BC 0 25"});
    EXPECT_EQ(ShownValues(panel), (QList<int>{0, 25}));
    g_posts.clear();
    // A step changes the number and the slider as well, yet the whole list is compared, so a
    // second post caused by either would fail.
    panel.Spin(1)->stepBy(1);
    EXPECT_EQ(g_posts, QStringList{"BC 0 26"}) << "a spin click posts once";
    g_posts.clear();
    panel.ResetButton()->click();
    EXPECT_EQ(g_posts, QStringList{"BC 0 0"});
    EXPECT_EQ(ShownValues(panel), (QList<int>{0, 0}));
    g_posts.clear();
    // The commands are handed over with new and not deleted here; each item gets its own object
    // even where the values are equal.
    Item(0)->SetCommand(new CmdBC(10, 20));
    Item(1)->SetCommand(new CmdBC(10, 20));
    panel.UpdateFromSelection();
    EXPECT_EQ(ShownValues(panel), (QList<int>{10, 20}));
    EXPECT_TRUE(g_posts.isEmpty()) << "a refresh only shows";
}

TEST_F(AdjustPanelTest, ARefreshShowsWhatTheTargetsAgreeOn) {
    ScopedLanguage language("[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
    CDlgBC panel;
    Open(panel);
    // The commands are given as functions so that every case creates fresh objects to hand to the
    // items.
    struct Case {
        const char* name;
        std::function<ImageCmd*()> first, second;
        QList<int> rows;
        QList<int> shown;
    };
    // One difference clears every row: with contrasts 20 and 25 the equal brightness 10 is not
    // shown either. The RGB command repeats the numbers 10 and 20, so agreement must depend on the
    // kind of command too. With one target only its own command counts.
    const Case cases[] = {
        {"agreeing", [] { return new CmdBC(10, 20); }, [] { return new CmdBC(10, 20); }, {0, 1}, {10, 20}},
        {"differing", [] { return new CmdBC(10, 20); }, [] { return new CmdBC(10, 25); }, {0, 1}, {0, 0}},
        {"other kind",
         [] { return new CmdBC(10, 20); },
         [] { return new CmdRGB(10, 20, 0); },
         {0, 1},
         {0, 0}},
        {"none second", [] { return new CmdBC(10, 20); }, [] { return nullptr; }, {0, 1}, {0, 0}},
        {"one target", [] { return new CmdBC(-7, 3); }, [] { return new CmdBC(1, 1); }, {0}, {-7, 3}},
        {"no selection", [] { return new CmdBC(10, 20); }, [] { return new CmdBC(10, 20); }, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        Item(0)->SetCommand(c.first());
        Item(1)->SetCommand(c.second());
        Select(c.rows);
        panel.UpdateFromSelection();
        EXPECT_EQ(ShownValues(panel), c.shown) << c.name;
        EXPECT_EQ(panel.Caption()->text(), QStringLiteral("%1 picture(s) selected").arg(c.rows.size()))
            << c.name;
        // An empty selection still refreshes the page: the caption counts 0, the rows show 0 and
        // the controls are off.
        const bool enabled = !c.rows.isEmpty();
        for (int row = 0; row < panel.RowCount(); ++row) {
            EXPECT_EQ(panel.Slider(row)->isEnabled(), enabled) << c.name;
            EXPECT_EQ(panel.Edit(row)->isEnabled(), enabled) << c.name;
            EXPECT_EQ(panel.Spin(row)->isEnabled(), enabled) << c.name;
            EXPECT_EQ(panel.RowResetButton(row)->isEnabled(), enabled) << c.name;
        }
        EXPECT_EQ(panel.ResetButton()->isEnabled(), enabled) << c.name;
    }
    EXPECT_TRUE(g_posts.isEmpty());
}

TEST_F(AdjustPanelTest, WithoutAWorkViewNothingIsSent) {
    CDlgBC panel;
    Open(panel);
    // With every tab closed the frame has no active work view, so Reset and typing must cope with
    // a null one.
    for (CChildFrame* tab : Tabs())
        frame->CloseTab(tab);
    ASSERT_EQ(frame->GetActiveWorkView(), nullptr);
    panel.ResetButton()->click();
    Type(panel.Edit(0), "12");
    EXPECT_TRUE(g_posts.isEmpty());
}

// The RGB and HSL panels: each row's range, its part of the command, and the agreement on their
// own kind only.
TEST_F(AdjustPanelTest, TheThreeRowPanels) {
    CDlgRGB rgb;
    CDlgHSL hsl;
    struct Case {
        CAdjustPanelDlg* panel;
        QList<int> mins, maxs;
        QStringList typed;
        QStringList posts;
        std::function<ImageCmd*()> own, other;
        QList<int> agreed;
    };
    // The rows are typed in turn and keep their values, so the posts build up: 300 is limited to
    // 255, then -12 and 7 join it. In HSL, -200 becomes -180 and -101 becomes -100. The other
    // command has the same three numbers but the wrong kind.
    const Case cases[] = {
        {&rgb,
         {-255, -255, -255},
         {255, 255, 255},
         {"300", "-12", "7"},
         {"RGB 255 0 0", "RGB 255 -12 0", "RGB 255 -12 7"},
         [] { return new CmdRGB(1, -2, 3); },
         [] { return new CmdHSL(1, -2, 3); },
         {1, -2, 3}},
        {&hsl,
         {-180, -100, -100},
         {180, 100, 100},
         {"-200", "50", "-101"},
         {"HSL -180 0 0", "HSL -180 50 0", "HSL -180 50 -100"},
         [] { return new CmdHSL(4, 5, -6); },
         [] { return new CmdRGB(4, 5, -6); },
         {4, 5, -6}},
    };
    for (const Case& c : cases) {
        Open(*c.panel);
        ASSERT_EQ(c.panel->RowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(c.panel->Slider(row)->minimum(), c.mins[row]);
            EXPECT_EQ(c.panel->Slider(row)->maximum(), c.maxs[row]);
            Type(c.panel->Edit(row), c.typed[row]);
            ASSERT_FALSE(g_posts.isEmpty());
            EXPECT_EQ(g_posts.back(), c.posts[row]);
        }
        g_posts.clear();
        Item(0)->SetCommand(c.own());
        Item(1)->SetCommand(c.own());
        c.panel->UpdateFromSelection();
        EXPECT_EQ(ShownValues(*c.panel), c.agreed);
        Item(1)->SetCommand(c.other());
        c.panel->UpdateFromSelection();
        EXPECT_EQ(ShownValues(*c.panel), (QList<int>{0, 0, 0}));
        // The row already stands at 0, yet its reset button still posts exactly one command.
        c.panel->RowResetButton(2)->click();
        EXPECT_EQ(g_posts.size(), 1);
        g_posts.clear();
    }
}

TEST_F(AdjustPanelTest, RedEyeInBrowseModeTreatsTheWholePicture) {
    CDlgRemoveRedEye panel;
    // The slider can be read before Create() has given the panel its window.
    EXPECT_EQ(panel.Slider(0)->value(), 0);
    ASSERT_TRUE(panel.Create(panel.TemplateId(), &host));
    panel.UpdateFromSelection();
    EXPECT_EQ(ShownValues(panel), QList<int>{0});
    Type(panel.Edit(0), "60");
    // The digits 6 and 60 give strengths 0.06 and 0.6. The rectangle stays 0,0,0,0 because a
    // browse tab has no selection on a picture; such an empty rectangle goes with treating all of
    // it.
    EXPECT_EQ(g_posts, (QStringList{"RedEye 0.06 0,0,0,0", "RedEye 0.6 0,0,0,0"}))
        << "each typed number applies";
    g_posts.clear();
    panel.RowResetButton(0)->click();
    EXPECT_EQ(g_posts, QStringList{"RedEye 0.8 0,0,0,0"}) << "R sets 80 and applies once";
    // This page has no Reset for all rows, so code that handles the panels alike must expect a
    // null button here.
    EXPECT_EQ(panel.ResetButton(), nullptr);
    Select({});
    panel.UpdateFromSelection();
    EXPECT_FALSE(panel.Slider(0)->isEnabled());
    EXPECT_FALSE(panel.Edit(0)->isEnabled());
    EXPECT_TRUE(panel.Spin(0)->isEnabled()) << "the spin and R stay enabled";
    EXPECT_TRUE(panel.RowResetButton(0)->isEnabled());
}

// At the narrowest a panel can be, with the built-in texts and with longer ones from a language
// file, which the labels and Reset take by number where it has them.
TEST_F(AdjustPanelTest, EveryLabelShowsAtTheNarrowestWidth) {
    for (const bool translated : {false, true}) {
        // Set before the panels are made, so that they find the texts. It is declared first in the
        // loop body and so outlives them.
        ScopedLanguage language(translated
                                    ? "[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n"
                                      "[DLG_BC]\n1201=Brightness of the whole picture:\n"
                                      "1030=Reset every row\n"
                                      "[DLG_RGB]\n1211=Red, the colour added\n1202=Magenta removed\n"
                                      "[DLG_HSL]\n1203=Lightness of every pixel:\n"
                                      "[DLG_REMOVEREDEYE]\n1201=Intensity of the treatment:\n"
                                      "[DLG_GAMMA]\n1203=Green channel gamma:\n1121=Each channel alone\n"
                                    : "[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
        CDlgBC bc;
        CDlgRGB rgb;
        CDlgHSL hsl;
        CDlgRemoveRedEye redEye;
        CDlgGamma gamma;
        // The text is a function because the cases are listed before the panels have windows; it
        // is read only after Create(). Contrast has no entry in the language file, so its built-in
        // text is expected in both passes.
        const struct {
            const char* name;
            CTaskPanelDlg* panel;
            std::function<QString()> text;
            const char* english;
            const char* file;
        } cases[] = {
            {"bc", &bc, [&] { return bc.Label(0)->text(); },
             "Brightness:", "Brightness of the whole picture:"},
            {"bc reset", &bc, [&] { return bc.ResetButton()->text(); }, "Reset", "Reset every row"},
            {"bc contrast", &bc, [&] { return bc.Label(1)->text(); }, "Contrast:", "Contrast:"},
            {"rgb right", &rgb, [&] { return rgb.RightLabel(0)->text(); }, "Red", "Red, the colour added"},
            {"rgb left", &rgb, [&] { return rgb.Label(1)->text(); }, "Magenta", "Magenta removed"},
            {"hsl", &hsl, [&] { return hsl.Label(2)->text(); }, "Lightness:", "Lightness of every pixel:"},
            {"red eye", &redEye, [&] { return redEye.Label(0)->text(); },
             "Intensity:", "Intensity of the treatment:"},
            {"gamma", &gamma, [&] { return gamma.Label(2)->text(); }, "Green:", "Green channel gamma:"},
            {"gamma mode", &gamma, [&] { return gamma.RadioButton(1)->text(); }, "Independent channel",
             "Each channel alone"},
        };
        for (const auto& c : cases) {
            // A panel can occur in several cases, as bc does, but is created, narrowed and checked
            // only once.
            if (!c.panel->HasWindow()) {
                ASSERT_TRUE(c.panel->Create(c.panel->TemplateId(), &host));
                c.panel->UpdateFromSelection();
                c.panel->show();
                // Asks for less width than the panel needs, which leaves it at its minimum. The
                // limit of 237 is checked only for the built-in texts, as longer ones may need
                // more room.
                c.panel->resize(100, c.panel->height());
                if (!translated)
                    EXPECT_LE(c.panel->width(), 237) << c.name << ": no wider than it was built";
                ExpectEveryControlShows(c.panel, c.name);
            }
            EXPECT_EQ(c.text(), QLatin1String(translated ? c.file : c.english)) << c.name;
        }
    }
}

// The last commands are replaced on another thread, as the processing worker records them, while
// the panel refreshes from them.
TEST_F(AdjustPanelTest, ARefreshWhileAnotherThreadReplacesTheCommands) {
    CDlgBC panel;
    Open(panel);
    // 2000 % 97 is 60, so both items end with brightness 60 and contrast -60.
    constexpr int kCommands = 2000;
    std::atomic<bool> running{true};
    std::thread worker([&] {
        // The items are set one after the other, so a refresh in between may find them differing.
        // The values shown during the run are therefore not checked, only those after the thread
        // has ended.
        for (int i = 1; i <= kCommands; ++i)
            for (int row : {0, 1})
                Item(row)->SetCommand(new CmdBC(i % 97, -(i % 97)));
        running = false;
    });
    int refreshes = 0;
    while (running) {
        panel.UpdateFromSelection();
        ++refreshes;
    }
    // Nothing between the start and this join may leave the test early, because destroying a
    // std::thread that is still joinable ends the program.
    worker.join();
    panel.UpdateFromSelection();
    EXPECT_EQ(ShownValues(panel), (QList<int>{kCommands % 97, -(kCommands % 97)}));
    EXPECT_GT(refreshes, 0);
    EXPECT_TRUE(g_posts.isEmpty());
}

TEST_F(AdjustPanelTest, GammaModesSpinsAndStoredValues) {
    CDlgGamma panel;
    ASSERT_TRUE(panel.Create(panel.TemplateId(), &host));
    panel.show();
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Edit(0)->text(), "1.00");
    EXPECT_TRUE(panel.Slider(0)->isEnabled());
    EXPECT_FALSE(panel.Slider(1)->isEnabled()) << "linked mode: the channel rows are off";
    QTest::mouseClick(panel.RadioButton(1), Qt::LeftButton);
    EXPECT_EQ(panel.GetChannelMode(), 1);
    EXPECT_TRUE(panel.Slider(1)->isEnabled());
    EXPECT_FALSE(panel.Slider(0)->isEnabled());
    EXPECT_TRUE(g_posts.isEmpty()) << "a mode switch sends nothing";
    panel.Slider(1)->setValue(250);
    // The last argument separates a passing position from a final one: with 0 only the number
    // changes to 2.50, with 1 the command is posted as well.
    SendMessage(&panel, UM_SLIDER_CHANGED, 1077, 0);
    EXPECT_EQ(panel.Edit(1)->text(), "2.50");
    EXPECT_TRUE(g_posts.isEmpty());
    SendMessage(&panel, UM_SLIDER_CHANGED, 1077, 1);
    EXPECT_EQ(g_posts, QStringList{"Gamma 1 2.5 1 1 ch 1"});
    g_posts.clear();
    QTest::mouseClick(panel.RadioButton(0), Qt::LeftButton);
    EXPECT_TRUE(g_posts.isEmpty());
    panel.Spin(0)->stepBy(1);
    // Back in linked mode the channel values are sent as 1, although the second row had been set
    // to 2.50.
    EXPECT_EQ(g_posts, QStringList{"Gamma 1.01 1 1 1 ch 0"}) << "one command per click";
    EXPECT_EQ(panel.Slider(0)->value(), 100) << "1.01 as a float, times 100 and truncated";
    g_posts.clear();
    panel.RowResetButton(0)->click();
    EXPECT_EQ(g_posts, QStringList{"Gamma 1 1 1 1 ch 0"});
    g_posts.clear();

    Item(0)->SetCommand(new CmdGamma(1.15f));
    Item(1)->SetCommand(new CmdGamma(1.15f));
    panel.UpdateFromSelection();
    // 1.15f is really about 1.14999998, so a hundred times it falls just short of 115 and
    // truncates to 114. The number field rounds to two decimals and still reads 1.15.
    EXPECT_EQ(panel.Slider(0)->value(), 114) << "the product is truncated";
    EXPECT_EQ(panel.Edit(0)->text(), "1.15");
    // The same 1.15 now applies to the red channel only, so it does not agree with the linked 1.15
    // of the first item, and the slider returns to 100, which stands for 1.00.
    Item(1)->SetCommand(new CmdGamma(1.0f, 1.15f, 1.0f, 1.0f, true));
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Slider(0)->value(), 100) << "the targets differ";
    Item(0)->SetCommand(new CmdGamma(1.0f, 1.15f, 1.0f, 1.0f, true));
    panel.UpdateFromSelection();
    // The panel was in linked mode; the refresh switches it because both items hold a command for
    // separate channels.
    EXPECT_EQ(panel.GetChannelMode(), 1);
    EXPECT_EQ(panel.Slider(1)->value(), 114);
    EXPECT_TRUE(g_posts.isEmpty()) << "a refresh only shows";

    // The hook answers the box at once, so it does not wait for a user. The record is cleared
    // first so that the count covers this box alone, and the hook is removed at the end so that it
    // does not reach other tests.
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    ClearShownMessageBoxes();
    panel.Edit(1)->setText("abc");
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << "a box asks for a number";
    EXPECT_TRUE(g_posts.isEmpty());
    SetMessageBoxHook({});
}

// The red-eye page on a picture shown by the program's picture window in an image tab.
class RedEyeImageTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        g_posts.clear();
        SetAppServices(frame.get());
        // Must be in place before the picture is opened, since the image tab's view comes from
        // this factory.
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new RecordingWorkView(mode, nullptr, parent); });
        MakeDir("p");
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(Path("p/a.jpg"), "JPEG"));
        ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.jpg"), true));
        CWorkView* view = frame->GetActiveWorkView();
        ASSERT_TRUE(view && view->GetMode() == 2);
        window = view->GetImageWnd();
        ASSERT_NE(window, nullptr);
        // The picture is decoded asynchronously, so the tests begin only once a valid one is
        // shown.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel.Create(panel.TemplateId(), &host));
        host.show();
    }
    void TearDown() override {
        g_posts.clear();
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Gives the selection in picture coordinates, the same ones the posted ellipse uses, so the
    // two can be compared directly.
    QBRect PictureSelection() const { return CDrawObj::Normalized(window->SelectionRect().m_rcImage); }

    CImageWnd* window = nullptr;
    QWidget host;
    // Declared after host and so destroyed before it. The other order would let the host delete a
    // child widget that is a member and not a heap object.
    CDlgRemoveRedEye panel;
};

TEST_F(RedEyeImageTest, ANewSquareSelectionMarksTheEye) {
    // A refresh alone prepares the window: it turns on selecting and places an elliptical
    // selection of 50 by 50 picture pixels, without posting.
    panel.UpdateFromSelection();
    EXPECT_EQ(window->GetInteractionMode(), int(CImageWnd::kModeSelect));
    EXPECT_TRUE(window->IsEllipticSelection());
    const QBRect eye = PictureSelection();
    EXPECT_EQ(eye.Width(), 50);
    EXPECT_EQ(eye.Height(), 50);
    EXPECT_EQ(window->SelectionRect().m_nShape, int(CDrawRect::kEllipse));
    EXPECT_EQ(ShownValues(panel), QList<int>{0});
    EXPECT_TRUE(g_posts.isEmpty());
    EXPECT_GT(window->GetZoom(), 0.0);
    Type(panel.Edit(0), "60");
    ASSERT_FALSE(g_posts.isEmpty());
    // The rectangle was read before typing, so this also checks that entering a number leaves the
    // selection alone. The first digit posts 0.06, hence only the last post counts.
    EXPECT_EQ(QStringList{g_posts.back()}, QStringList{QStringLiteral("RedEye 0.6 %1,%2,%3,%4")
                                                           .arg(eye.left)
                                                           .arg(eye.top)
                                                           .arg(eye.right)
                                                           .arg(eye.bottom)});
}

TEST_F(RedEyeImageTest, AnEarlierCommandGivesItsEllipseAndIntensity) {
    // The edges 5,6,25,26 give a selection 20 wide and 20 high in place of the new one of 50, and
    // the strength 0.35 is shown as 35.
    window->GetCurrentItem()->SetCommand(new CmdRemoveRedEye(0.35f, QBRect(5, 6, 25, 26)));
    panel.UpdateFromSelection();
    const QBRect eye = PictureSelection();
    EXPECT_EQ(eye.left, 5);
    EXPECT_EQ(eye.top, 6);
    EXPECT_EQ(eye.Width(), 20);
    EXPECT_EQ(eye.Height(), 20);
    EXPECT_EQ(ShownValues(panel), QList<int>{35});
    EXPECT_TRUE(g_posts.isEmpty());
    // Nothing was edited, so the post repeats the stored command exactly; this shows that its
    // ellipse and intensity survive the way through the page.
    QTest::keyClick(&panel, Qt::Key_Return);
    EXPECT_EQ(g_posts, QStringList{"RedEye 0.35 5,6,25,26"}) << "Enter applies";
}

} // namespace
