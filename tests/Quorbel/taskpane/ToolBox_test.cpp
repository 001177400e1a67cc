// The Photo Effects page's tool boxes: their layout, the pointer over and on their buttons, and
// the previews the effect-preview worker makes for them on a real frame.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/CToolBoxPage.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"
#include "support/ScopedLanguage.h"

namespace {

// The layout tests pass a count to take only the first entries, so a count may not exceed seven.
constexpr ToolBoxEntry kSeven[] = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}};

// --- Layout ---

TEST(ToolBoxLayout, TheHeightFollowsTheWidthInWholeCells) {
    // The expected height is 8 + 44 * rows, with 4 pixels above and below the cells. Width 132
    // gives 132 / 44 = 3 columns, so 7 buttons need 3 rows and 8 + 132 = 140. Width 43 holds no
    // whole cell and counts as one row, 52, where 44 holds one column and puts 2 buttons in 2
    // rows, 96. Without buttons only the margins remain.
    const struct {
        int width;
        int count;
        int height;
    } cases[] = {
        {200, 7, 96},                                         // four 44-pixel cells a row: two rows
        {200, 1, 52}, {200, 4, 52}, {200, 5, 96}, {0, 7, 52}, // no column yet: one row
        {0, 1, 52},   {43, 2, 52},  {44, 2, 96},  {132, 7, 140}, {200, 0, 8},
    };
    for (const auto& c : cases) {
        // A new page for each case keeps the buttons of one case out of the next one's rows.
        CToolBoxPage page;
        ASSERT_TRUE(page.AddButtons(kSeven, c.count));
        EXPECT_EQ(page.TotalHeightFor(c.width), c.height) << c.width << " " << c.count;
    }
}

TEST(ToolBoxLayout, CellsWrapAndOnesPartlyOutsideGetNoRectangle) {
    CToolBoxPage page;
    ASSERT_TRUE(page.AddButtons(kSeven, 7));
    // The second row would end at 48 + 44 = 92, below the page's 60 pixels, so its three buttons
    // get empty rectangles and not clipped ones.
    page.resize(200, 60);
    page.AdjustLayout();
    const QRect expected[] = {{0, 4, 44, 44}, {44, 4, 44, 44}, {88, 4, 44, 44}, {132, 4, 44, 44}, {}, {}, {}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page.GetButton(i)->GetRect(), expected[i]) << i;
    // 92 is the exact bottom of the second row. The cells need no margin below them to be shown,
    // though the page asks for 96. Button 6 is in column 2 of row 1: x = 2 * 44 = 88, y = 4 + 44 =
    // 48.
    page.resize(200, 92);
    page.AdjustLayout();
    EXPECT_EQ(page.GetButton(6)->GetRect(), QRect(88, 48, 44, 44));
    // The height rule counts one row for a page too narrow for a cell, but the layout gives no
    // button a rectangle there.
    page.resize(0, 92);
    page.AdjustLayout();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(page.GetButton(i)->GetRect().isEmpty()) << i;
}

TEST(ToolBoxLayout, APageWhoseButtonsFailIsNotAdded) {
    CToolBoxPage page;
    // A factory that returns null plays the button that can't be made. One such button is enough
    // for AddButtons to report failure, while an empty table is a success.
    const auto none = [](UINT, int, QObject*) -> std::unique_ptr<CToolBoxButton> { return nullptr; };
    EXPECT_FALSE(page.AddButtons(kSeven, 3, none));
    EXPECT_TRUE(page.AddButtons(kSeven, 0));
}

// --- On the frame's task pane ---

class ToolBoxTest : public PanelPageFixture {
protected:
    // The frame must exist before it is handed over as the services, and both pictures must be on
    // disk before the folder is browsed, since the browse expects two items. a.png, the red one,
    // becomes item 0 and b.png, the blue one, item 1; the preview tests rely on that order.
    void SetUp() override {
        PanelPageFixture::SetUp();
        SetAppServices(frame.get());
        MakeDir("p");
        Picture("p/a.png", QColor(200, 40, 40));
        Picture("p/b.png", QColor(30, 60, 210));
        BrowseAllSelected("p", 2);
        pane = frame->GetTaskPane();
        frame->show();
        pane->show();
        pane->raise();
    }
    // The frame pointer given out in SetUp is withdrawn before the base fixture takes its own
    // things down.
    void TearDown() override {
        SetAppServices(nullptr);
        PanelPageFixture::TearDown();
    }
    // One flat colour makes the result of an effect predictable. The single white pixel lies near
    // the corner, away from the point (20, 20) at which the tests read the previews.
    void Picture(const QString& name, const QColor& colour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        image.setPixelColor(3, 3, Qt::white);
        ASSERT_TRUE(image.save(Path(name), "PNG"));
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The heights must
    // settle before a test uses a button's rectangle, because the rectangles come from the layout.
    void ShowEffects() {
        pane->ShowPanel(TASK_PANEL_PHOTO_EFFECTS, true);
        ASSERT_EQ(pane->ToolBoxPages().size(), 5);
        Settle();
    }
    // The layouts' requests and the heights that follow them (the page's scroll bar may come
    // with the new heights and narrow it again).
    static void Settle() {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    // Until the running preview job has handed its previews over.
    void WaitForPreviews() {
        // An idle worker isn't enough: what it posted to this thread still has to be delivered
        // before the buttons hold their previews.
        WaitForWorkerIdle(pane->EffectsManager()->GetThread()->Ready());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    CToolBoxPage* Group(int index) const { return pane->ToolBoxPages().at(index); }
    // Goes group by group and button by button, so the list has the order of the effect table.
    QList<CToolBoxButton*> Buttons() const {
        QList<CToolBoxButton*> all;
        for (CToolBoxPage* group : pane->ToolBoxPages())
            for (int i = 0; i < group->GetButtonCount(); ++i)
                all << group->GetButton(i);
        return all;
    }
    // Buttons without a preview return null and aren't counted; 22 means that each button of the
    // five groups has one.
    int Previews() const {
        int count = 0;
        for (CToolBoxButton* button : Buttons())
            count += button->GetPreviewImage() != nullptr;
        return count;
    }
    // In the page's own coordinates, as the mouse helpers want them. It needs a laid-out page,
    // since a button without a cell has an empty rectangle.
    static QPoint Centre(CToolBoxPage* group, int button) {
        return group->GetButton(button)->GetRect().center();
    }

    // Taken from the frame in SetUp, so it may not be used once a test has reset the frame.
    CTaskPane* pane = nullptr;
};

TEST_F(ToolBoxTest, FiveCaptionedGroupsHoldTheirEffectsInTableOrder) {
    // Set before the groups are shown, so that their texts can come from it. It renames one effect
    // and one group; the other texts show what happens without an entry.
    ScopedLanguage language("[IDSTR]\n33288=Old Photo\n[TASKPANE]\nID_MISC=&Other\n");
    ShowEffects();
    // The 22 commands split into the groups by the counts below: 4 + 5 + 5 + 1 + 7. Moving an
    // effect to another group therefore changes the counts even if this list stays the same.
    const QList<UINT> commands = {33210, 33211, 33213, 33214, 33288, 33439, 33284, 33285,
                                  33300, 33257, 33273, 33259, 33261, 33260, 33263, 33265,
                                  33301, 33267, 33268, 33269, 33270, 33271};
    QList<UINT> shown;
    for (CToolBoxButton* button : Buttons())
        shown << button->GetCommandId();
    EXPECT_EQ(shown, commands);
    const int counts[] = {4, 5, 5, 1, 7};
    const char* captions[] = {"Color", "Mono Color", "Blur and Sharpen", "Noise", "Other"};
    for (int group = 0; group < 5; ++group) {
        EXPECT_EQ(Group(group)->GetButtonCount(), counts[group]);
        EXPECT_EQ(GetDlgCtrlID(Group(group)), 9);
        EXPECT_EQ(Group(group)->GetOwner(), pane);
        // The five groups follow one another in the pane's numbering, wherever the first one
        // stands.
        EXPECT_EQ(pane->FindGroupOfWindow(Group(group)), pane->FindGroupOfWindow(Group(0)) + group);
        // The caption isn't part of the page: it is a label under the page's parent.
        const QLabel* title = Group(group)->parentWidget()->findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QLatin1String(captions[group]));
        EXPECT_EQ(title->palette().color(QPalette::WindowText), title->palette().color(QPalette::Link));
    }
    // A label the language file names is its text; the others are the table's.
    EXPECT_EQ(Group(1)->GetButton(0)->GetLabel(), QStringLiteral("Old Photo"));
    // Button labels keep their ampersand, while the group caption above lost the one in
    // \"&Other\".
    EXPECT_EQ(Group(1)->GetButton(1)->GetLabel(), QStringLiteral("&Red"));
    EXPECT_EQ(Group(4)->GetButton(6)->GetLabel(), QStringLiteral("&Jitter"));
    EXPECT_EQ(pane->FindGroupOfWindow(pane), -1);
}

TEST_F(ToolBoxTest, EachGroupTakesTheHeightOfItsWidthAlsoWhenThePaneNarrows) {
    ShowEffects();
    // Width 0 means the pane is left as it came up; 150 then narrows it, so the cells wrap into
    // more rows and the heights must follow.
    for (int width : {0, 150}) {
        if (width)
            frame->resizeDocks({pane}, {width}, Qt::Horizontal);
        Settle();
        for (CToolBoxPage* group : pane->ToolBoxPages()) {
            // Without a real width the height check below would pass on the one-row rule alone.
            ASSERT_GT(group->width(), 0);
            EXPECT_EQ(group->height(), group->TotalHeightFor(group->width())) << width;
            for (int i = 0; i < group->GetButtonCount(); ++i)
                EXPECT_FALSE(group->GetButton(i)->GetRect().isEmpty()) << width << " " << i;
        }
    }
}

// Keeps the commands posted to the frame, which does not run them.
class CommandLog : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is tested first, because the cast to MessageEvent is valid only for events of
        // that type.
        if (event->type() != MessageEvent::EventType() ||
            static_cast<MessageEvent*>(event)->code != WM_COMMAND)
            return false;
        commands << UINT(static_cast<MessageEvent*>(event)->wParam);
        return true;
    }
    QList<UINT> commands;
};

TEST_F(ToolBoxTest, AClickPostsTheEffectToTheFrameAndClearsTheOtherGroups) {
    ShowEffects();
    CommandLog log;
    frame->installEventFilter(&log);
    QList<UINT>& ran = log.commands;
    QTest::mouseClick(Group(0), Qt::LeftButton, {}, Centre(Group(0), 0));
    // The selection changes within the click itself; only the command waits for the event queue.
    EXPECT_EQ(Group(0)->GetSelected(), 0);
    QTest::mouseClick(Group(1), Qt::LeftButton, {}, Centre(Group(1), 0));
    EXPECT_TRUE(ran.isEmpty()) << "posted, not sent";
    // Delivers both commands in the order of the clicks: the first button of group 0 and then that
    // of group 1.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (QList<UINT>{33210, 33288}));
    EXPECT_EQ(Group(1)->GetSelected(), 0);
    EXPECT_EQ(Group(0)->GetSelected(), -1);
    // Between the buttons nothing happens.
    QTest::mouseClick(Group(1), Qt::LeftButton, {}, QPoint(2, 1));
    // The point (2, 1) lies above the first row, which starts at y = 4, so no third command may
    // arrive here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran.size(), 2);
    frame->removeEventFilter(&log);
}

TEST_F(ToolBoxTest, HoveringHighlightsAndNamesTheButtonUntilThePointerLeaves) {
    ShowEffects();
    CToolBoxPage* mono = Group(1);
    const QRect sepia = mono->GetButton(0)->GetRect();
    // Taken before the pointer arrives, one pixel inside the cell's corner. The same pixel is
    // compared during the hover and after it.
    const QColor plain = mono->grab().toImage().pixelColor(sepia.topLeft() + QPoint(1, 1));
    // The window's first move only brings the pointer in.
    QTest::mouseMove(mono, QPoint(2, 1));
    EXPECT_EQ(mono->GetHot(), -1);
    QTest::mouseMove(mono, sepia.center());
    EXPECT_EQ(mono->GetHot(), 0);
    EXPECT_TRUE(mono->GetButton(0)->IsHighlighted());
    // While a button is hot the page holds the mouse, so it still hears of a move outside itself
    // and can drop the highlight. The grab must be gone once the pointer has left, or other
    // windows would get no mouse events.
    EXPECT_EQ(QWidget::mouseGrabber(), mono);
    EXPECT_NE(mono->grab().toImage().pixelColor(sepia.topLeft() + QPoint(1, 1)), plain) << "the hover look";
    // The help event is sent by hand, so the test needn't wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, sepia.center(), mono->mapToGlobal(sepia.center()));
    QApplication::sendEvent(mono, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Sepia"));
    QTest::mouseMove(mono, Centre(mono, 1));
    EXPECT_EQ(mono->GetHot(), 1);
    EXPECT_FALSE(mono->GetButton(0)->IsHighlighted());
    QTest::mouseMove(mono, QPoint(-5, -5));
    EXPECT_EQ(mono->GetHot(), -1);
    EXPECT_FALSE(mono->GetButton(1)->IsHighlighted());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(mono->grab().toImage().pixelColor(sepia.topLeft() + QPoint(1, 1)), plain);
    // The tooltip belongs to the whole application and would otherwise stay up for the next test.
    QToolTip::hideText();
}

TEST_F(ToolBoxTest, ARightClickSelectsTheButtonUnderThePointerAndOpensThePaneMenu) {
    ShowEffects();
    CToolBoxPage* misc = Group(4);
    QTest::mouseMove(misc, QPoint(2, 1));
    QTest::mouseMove(misc, Centre(misc, 2));
    ASSERT_EQ(misc->GetHot(), 2);
    // The request comes at button 5 while button 2 is hot, which shows that the selection follows
    // the event's position and not the last hover.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, Centre(misc, 5), misc->mapToGlobal(Centre(misc, 5)));
    QApplication::sendEvent(misc, &menu);
    EXPECT_EQ(misc->GetSelected(), 5);
    // The hover and the mouse grab must end before the menu is up, since the menu needs the mouse
    // for itself.
    EXPECT_EQ(misc->GetHot(), -1);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QWidget* popup = QApplication::activePopupWidget();
    // The menu is already open when sendEvent returns, so it is shown without blocking. The cast
    // gives null for a missing popup too, so this check covers both cases.
    ASSERT_NE(qobject_cast<QMenu*>(popup), nullptr);
    popup->close();
}

TEST_F(ToolBoxTest, NothingSelectedPreviewsTheSampleOnEveryButton) {
    // With nothing selected the preview job has no picture of the folder to work on and takes the
    // pane's sample instead.
    Select({});
    ShowEffects();
    EXPECT_EQ(pane->EffectsManager()->GetItem(), pane->SampleItem());
    WaitForPreviews();
    EXPECT_EQ(Previews(), 22);
    for (CToolBoxButton* button : Buttons())
        EXPECT_EQ(button->GetPreviewImage()->GetWidth(), 32u);
}

TEST_F(ToolBoxTest, TheFirstSelectedPictureIsPreviewedAndASecondShowTakesOver) {
    ShowEffects();
    EXPECT_EQ(pane->EffectsManager()->GetItem(), Item(0));
    // At once again with the other picture: the first job is stopped, the second's previews stay.
    Select({1});
    pane->ShowPanel(TASK_PANEL_PHOTO_EFFECTS, true);
    EXPECT_EQ(pane->EffectsManager()->GetItem(), Item(1));
    WaitForPreviews();
    ASSERT_EQ(Previews(), 22);
    // Negative of the blue picture: yellowish.
    const QRgb negative = Group(0)->GetButton(0)->GetPreviewImage()->GetPixelColor(20, 20, false);
    // The picture is (30, 60, 210), so its negative is about (225, 195, 45). Previews of the red
    // first picture would give about (55, 215, 215) and fail both limits.
    EXPECT_GT(qRed(negative), 150);
    EXPECT_LT(qBlue(negative), 100);
}

TEST_F(ToolBoxTest, AnUndecodablePictureGivesNoPreviewsAndTheOldOnesStay) {
    // The name ends like a picture's, so the folder lists it as the third item, but the contents
    // can't be decoded.
    QFile bad(Path("p/c.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    BrowseAllSelected("p", 3);
    Select({2});
    ShowEffects();
    WaitForPreviews();
    // No button had a preview before, and the failed job hands over none.
    EXPECT_EQ(Previews(), 0);
    Select({0});
    ShowEffects();
    WaitForPreviews();
    ASSERT_EQ(Previews(), 22);
    Select({2});
    ShowEffects();
    WaitForPreviews();
    // A failed job doesn't clear what the buttons hold: these are the 22 previews of the job
    // before.
    EXPECT_EQ(Previews(), 22);
    // Still the negative of the red picture: cyan.
    const QRgb negative = Group(0)->GetButton(0)->GetPreviewImage()->GetPixelColor(20, 20, false);
    // The negative of (200, 40, 40) is about (55, 215, 215).
    EXPECT_LT(qRed(negative), 100);
    EXPECT_GT(qBlue(negative), 150);
}

// Records the rectangles the page paints.
class PaintLog : public QObject {
public:
    // Returning false lets the page go on and paint; the log only listens.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted << static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
    QList<QRect> painted;
};

TEST_F(ToolBoxTest, APreviewRepaintsOnlyItsButton) {
    ShowEffects();
    WaitForPreviews();
    // Paints still waiting from the new previews must be done before the log is installed, or they
    // would be recorded too.
    QApplication::processEvents();
    PaintLog log;
    CToolBoxPage* blur = Group(2);
    blur->installEventFilter(&log);
    // Only the painted area matters here, so the image's pixels are left unset.
    blur->GetButton(3)->SetPreviewImage(new CxImage(QImage(32, 32, QImage::Format_RGB32)));
    EXPECT_TRUE(log.painted.isEmpty()) << "posted";
    QCoreApplication::sendPostedEvents();
    // One paint event with exactly the button's cell. An update of the whole page would record the
    // page's rectangle instead.
    EXPECT_EQ(log.painted, (QList<QRect>{blur->GetButton(3)->GetRect()}));
    blur->removeEventFilter(&log);
}

TEST_F(ToolBoxTest, ThePaneGoesWhileAJobRuns) {
    ShowEffects();
    // Nothing waits for the worker first, so the frame and its pane go while previews may still be
    // on their way. Delivering the posted events afterwards must not reach a button that is gone;
    // the test passes by getting through.
    frame.reset();
    QCoreApplication::sendPostedEvents();
}

} // namespace
