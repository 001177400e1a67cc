// The exposure, rotate and flip, edit functions and caption panels on a browse tab of a real
// frame: what they send to the active tab's work view, and what the processing worker makes of it.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/taskpane/CDlgCaption.h"
#include "Quorbel/taskpane/CDlgEdit.h"
#include "Quorbel/taskpane/CDlgExposure.h"
#include "Quorbel/taskpane/CDlgRF.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "Quorbel/ui/CColorPickerButton.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/CTaskButton.h"
#include "Quorbel/workers/CProcessManager.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"
#include "support/ScopedLanguage.h"

namespace {

// What the work views posted, one line per job: the command's fields and the targets' names.
inline QStringList g_posts;

// Turns a job into text that the tests compare whole. The job code decides the downcast: a rotate
// job must carry a CmdRotate. The fill colour is written only in the background mode, giving
// "rotate 30 overflow 2 fill 255,0,0" against "rotate 30 overflow 6". Other jobs show the job code
// in hexadecimal and the command code in decimal, as in "job 1853 code 15".
QString Describe(UINT code, const ImageCmd& command) {
    if (code == UM_PROCESS_ROTATE) {
        const auto& rotate = static_cast<const CmdRotate&>(command);
        QString text = QStringLiteral("rotate %1 overflow %2").arg(rotate.angle).arg(rotate.overflow);
        if (rotate.overflow == CmdRotate::OVERFLOW_BACKGROUND)
            text += QStringLiteral(" fill %1,%2,%3")
                        .arg(rotate.background.red)
                        .arg(rotate.background.green)
                        .arg(rotate.background.blue);
        return text;
    }
    return QStringLiteral("job %1 code %2").arg(code, 0, 16).arg(command.code);
}

// Work view that writes down each job instead of passing it to the worker. Nothing is carried out,
// so the items keep the commands they had, and a later panel refresh sees no rotation from these
// posts.
class RecordingView : public CWorkView {
public:
    using CWorkView::CWorkView;

protected:
    // A plain QObject stands in as the worker's window; the override below never posts to it.
    QObject* ProcessWorkerWindow() override { return &m_window; }
    bool PostToProcessWorker(UINT code, QList<CItemFile*>* targets, ImageCmd* command) override {
        // The callee owns the list and the command, so both are freed on return. The items in the
        // list are only pointed to and stay alive.
        std::unique_ptr<QList<CItemFile*>> ownedTargets(targets);
        std::unique_ptr<ImageCmd> ownedCommand(command);
        QStringList names;
        for (CItemFile* item : *ownedTargets)
            names << item->GetFileName();
        g_posts << Describe(code, *ownedCommand) + " to " + names.join(' ');
        return true;
    }

private:
    QObject m_window;
};

// Ending of every post made while both pictures are selected, in the order of the target list.
const QString kTwo = QStringLiteral(" to a.png b.png");

// Gives each test two selected PNG files on a browse tab and a host widget for the panel. A test
// acts on the panel's controls, then reads g_posts for what reached the work view and the controls
// for what is shown.
class EditPanelsTest : public PanelPageFixture {
protected:
    void SetUp() override {
        PanelPageFixture::SetUp();
        // The list is shared by all tests in the process, so it is emptied before and after each
        // one.
        g_posts.clear();
        // The factory must be set before BrowseAllSelected opens the tab, or the tab would get an
        // ordinary work view and nothing would be recorded.
        if (recording)
            CChildFrame::SetWorkViewFactory(
                [](int mode, QWidget* parent) { return new RecordingView(mode, nullptr, parent); });
        MakeDir("p");
        for (const char* name : {"p/a.png", "p/b.png"}) {
            // The width of 40 matters to the worker test below, which recognises a turned picture
            // by its being wider.
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(20, 120, 200));
            ASSERT_TRUE(image.save(Path(QLatin1String(name)), "PNG"));
        }
        BrowseAllSelected("p", 2);
        host.resize(260, 420);
        host.show();
    }
    void TearDown() override {
        g_posts.clear();
        PanelPageFixture::TearDown();
    }
    // Takes the work view away while a panel stays open and unrefreshed. A failed assertion here
    // ends only this helper, not the calling test.
    void CloseTabs() {
        for (CChildFrame* tab : Tabs())
            frame->CloseTab(tab);
        ASSERT_EQ(frame->GetActiveWorkView(), nullptr);
    }
    // Replaces the field's text key by key. On the rotate panel the Delete alone already posts an
    // angle of 0, so one call can leave several posts; callers clear g_posts or look at the last
    // one.
    static void Type(CQBNumEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The last post, the earlier ones dropped.
    static QString TakeLast() {
        // With no posts this yields a null string, so the comparison in the test fails instead of
        // back() being called on an empty list.
        const QString last = g_posts.isEmpty() ? QString() : g_posts.back();
        g_posts.clear();
        return last;
    }

    // Read in SetUp, so a derived fixture has to change it before calling the base version.
    bool recording = true;
};

// --- Exposure ---

TEST_F(EditPanelsTest, EachExposureLinkSendsItsStepAtEveryClick) {
    // The language is in force before the panel is built; %d takes the number of selected
    // pictures.
    ScopedLanguage language("[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
    CDlgExposure panel;
    Open(panel);
    EXPECT_EQ(panel.Caption()->text(), QStringLiteral("2 picture(s) selected"));
    // "&Lighten" is menu command 33197, whose one-click step is code 15.
    for (int click = 0; click < 3; ++click)
        panel.StepLink(0)->click();
    EXPECT_EQ(g_posts, QStringList(3, "job 1853 code 15" + kTwo));
    g_posts.clear();
    // Command codes in the order of the links. They are not consecutive: no link sends 17 or 20.
    const int codes[CDlgExposure::kStepCount] = {15, 16, 18, 19, 21, 22};
    for (int step = 0; step < CDlgExposure::kStepCount; ++step) {
        CTaskButton* link = panel.StepLink(step);
        EXPECT_FALSE(link->icon().isNull()) << step;
        EXPECT_TRUE(link->isEnabled());
        link->click();
        EXPECT_EQ(TakeLast(), QStringLiteral("job 1853 code %1").arg(codes[step]) + kTwo) << step;
    }
}

TEST_F(EditPanelsTest, ExposureWithoutSelectionOrTabSendsNothing) {
    ScopedLanguage language("[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
    CDlgExposure panel;
    Open(panel);
    Select({});
    // The panel is told of the new selection explicitly; this refresh is what updates the count
    // and disables the links.
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Caption()->text(), QStringLiteral("0 picture(s) selected"));
    for (int step = 0; step < CDlgExposure::kStepCount; ++step)
        EXPECT_FALSE(panel.StepLink(step)->isEnabled()) << step;

    Select({1});
    panel.UpdateFromSelection();
    // click() does nothing on a disabled button, so the link has to be enabled here for the check
    // below to mean anything. No refresh follows CloseTabs, which leaves the click itself to find
    // that the view is gone.
    ASSERT_TRUE(panel.StepLink(1)->isEnabled());
    CloseTabs();
    panel.StepLink(1)->click();
    EXPECT_TRUE(g_posts.isEmpty()) << "the tab of the last refresh has gone";
    EXPECT_EQ(panel.WorkView(), nullptr);
}

TEST_F(EditPanelsTest, TheExposureHeadersReachTheRightEdge) {
    CDlgExposure panel;
    Open(panel);
    // The resize makes the panel lay itself out again; the separators must stretch with it and not
    // keep the width they were created with.
    panel.resize(300, panel.height());
    for (UINT id : {1037u, 1038u, 1039u}) {
        QWidget* header = GetDlgItem(&panel, int(id));
        ASSERT_TRUE(qobject_cast<CQBSeparator*>(header)) << id;
        // QRect::right() is the last pixel inside, so one is added to get the edge: 300 wide less
        // a margin of 10 gives 290.
        EXPECT_EQ(header->geometry().right() + 1, 300 - 10) << id;
    }
}

// --- Rotate and flip ---

TEST_F(EditPanelsTest, QuarterTurnsWrapAndSendTheWholeAngle) {
    CDlgRF panel;
    Open(panel);
    CQBNumEdit* edit = panel.Edit(0);
    // Results stay within -180 to 180 by adding or taking 360. 120 + 90 = 210 becomes -150, -120 -
    // 90 = -210 becomes 150, and -180 - 90 = -270 becomes 90. 180 itself stays 180, and a further
    // half turn gives 360, shown as 0.
    const struct {
        const char* from; // typed first, or null to go on from the angle shown
        CDlgRF::Link link;
        int angle;
    } turns[] = {
        {"0", CDlgRF::kRotateRight, 90},     {nullptr, CDlgRF::kRotateRight, 180},
        {"120", CDlgRF::kRotateRight, -150}, {"-120", CDlgRF::kRotateLeft, 150},
        {"-180", CDlgRF::kRotateLeft, 90},   {"0", CDlgRF::kRotate180, 180},
        {nullptr, CDlgRF::kRotate180, 0},    {"-30", CDlgRF::kRotate180, 150},
    };
    for (const auto& turn : turns) {
        // A null start continues from the previous row's result, so the order of the rows matters.
        if (turn.from)
            Type(edit, QLatin1String(turn.from));
        // Drops the posts made by typing, so that the click alone must account for exactly one.
        g_posts.clear();
        panel.TurnLink(turn.link)->click();
        const QString trace = QStringLiteral("%1 link %2").arg(turn.from).arg(turn.link);
        // The command holds the resulting angle and not the 90 or 180 just added: the second right
        // turn posts 180.
        EXPECT_EQ(g_posts, QStringList{QStringLiteral("rotate %1 overflow 6").arg(turn.angle) + kTwo})
            << qPrintable(trace);
        EXPECT_EQ(panel.Slider(0)->value(), turn.angle) << qPrintable(trace);
        EXPECT_EQ(edit->text(), QString::number(turn.angle)) << qPrintable(trace);
    }
}

TEST_F(EditPanelsTest, TheAngleFollowsTheSliderFieldArrowsAndReset) {
    CDlgRF panel;
    Open(panel);
    CQBNumEdit* edit = panel.Edit(0);
    CTaskSliderCtrl* slider = panel.Slider(0);
    EXPECT_EQ(slider->minimum(), -180);
    EXPECT_EQ(slider->maximum(), 180);
    Type(edit, "30");
    EXPECT_EQ(TakeLast(), "rotate 30 overflow 6" + kTwo);
    EXPECT_EQ(slider->value(), 30);
    // The field limits 250 to the slider's maximum, so the last post and the number shown agree at
    // 180.
    Type(edit, "250");
    EXPECT_EQ(TakeLast(), "rotate 180 overflow 6" + kTwo) << "clamped by the field";

    // Clearing the field turns back to 0 at once, the 0 selected for the next number.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(g_posts, QStringList{"rotate 0 overflow 6" + kTwo});
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0"));
    EXPECT_EQ(slider->value(), 0);
    g_posts.clear();
    Type(edit, "40");
    g_posts.clear();
    edit->selectAll();
    // The minus replaces the selected 40. The field keeps the unfinished text, while the slider
    // and the post fall to 0; the digits that follow complete it to -25.
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), QStringLiteral("-")) << "the start of a negative angle stays";
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(TakeLast(), "rotate 0 overflow 6" + kTwo) << "a lone minus is no turn";
    QTest::keyClicks(edit, "25");
    EXPECT_EQ(TakeLast(), "rotate -25 overflow 6" + kTwo);

    Type(edit, "30");
    g_posts.clear();
    // Starts from the typed 30, which shows that typing has also updated the value the arrows step
    // from.
    panel.Spin(0)->stepBy(1);
    EXPECT_EQ(g_posts, QStringList{"rotate 31 overflow 6" + kTwo}) << "the arrows count from the typed angle";
    g_posts.clear();

    slider->setValue(-45);
    // 1314 is the slider's control id. With a last argument of 0 the panel only copies the
    // position to the field; with 1 it also posts the rotation, so one drag makes one job.
    SendMessage(&panel, UM_SLIDER_CHANGED, 1314, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("-45"));
    EXPECT_TRUE(g_posts.isEmpty()) << "a drag only moves the number";
    SendMessage(&panel, UM_SLIDER_CHANGED, 1314, 1);
    EXPECT_EQ(g_posts, QStringList{"rotate -45 overflow 6" + kTwo});
    g_posts.clear();

    // The reset counts as a change of angle, so it posts a rotation of 0 as well as setting the
    // field.
    panel.RowResetButton(0)->click();
    EXPECT_EQ(g_posts, QStringList{"rotate 0 overflow 6" + kTwo});
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(GetDlgCtrlID(panel.RowResetButton(0)), 1315);
    EXPECT_TRUE(panel.RowResetButton(0)->text().isEmpty());
    EXPECT_FALSE(panel.RowResetButton(0)->icon().isNull());
}

TEST_F(EditPanelsTest, ARefreshShowsTheAgreedLastAngleAndSendsNothing) {
    CDlgRF panel;
    Open(panel);
    // The shown angle comes from the selected items only and must be the same in all of them. 30
    // and 45 disagree and show 0; with just row 0 selected the second angle is ignored. Fractions
    // are cut toward zero, so 30.7 shows 30 and -30.7 shows -30. An empty selection shows 0.
    const struct {
        float first, second;
        QList<int> rows;
        int shown;
    } cases[] = {
        {30, 45, {0, 1}, 0}, {30, 30, {0, 1}, 30}, {-30.7f, -30.7f, {0, 1}, -30},
        {30.7f, 0, {0}, 30}, {30, 30, {}, 0},
    };
    for (const auto& c : cases) {
        // An angle that occurs in no row is typed first, so a refresh that left the controls alone
        // would be noticed.
        Type(panel.Edit(0), "77");
        g_posts.clear();
        // The item takes over the released command. The angle is written afterwards because the
        // cases need fractions.
        Item(0)->SetCommand(BuildRotateCmd(0, -1).release());
        static_cast<CmdRotate*>(Item(0)->GetCommand())->angle = c.first;
        Item(1)->SetCommand(BuildRotateCmd(0, -1).release());
        static_cast<CmdRotate*>(Item(1)->GetCommand())->angle = c.second;
        Select(c.rows);
        panel.UpdateFromSelection();
        EXPECT_EQ(panel.Slider(0)->value(), c.shown) << c.first << " " << c.second;
        EXPECT_EQ(panel.Edit(0)->text(), QString::number(c.shown)) << c.first << " " << c.second;
        EXPECT_TRUE(g_posts.isEmpty()) << c.first << " " << c.second;
    }
    // Another kind of last step on one target: no agreement.
    Select({0, 1});
    // Item 0 still holds a rotation by 30 from the last row, so it is the other item's kind of
    // command that prevents agreement.
    Item(1)->SetCommand(BuildPlainCmd(2).release());
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Slider(0)->value(), 0);
    // An item without any command must not be read as a rotation, nor dereferenced as one.
    Item(1)->SetCommand(nullptr);
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Slider(0)->value(), 0);
}

TEST_F(EditPanelsTest, TheBackgroundColourIsSentOnChangeAndOutlivesRefreshes) {
    CDlgRF panel;
    Open(panel);
    CColorPickerButton* colors = panel.ColorButton();
    EXPECT_EQ(GetDlgCtrlID(colors), 1031);
    EXPECT_EQ(colors->GetColor(), CColorPickerButton::kNoColor);
    EXPECT_EQ(colors->AutomaticEntry()->text(), QStringLiteral("Automatic"));
    EXPECT_EQ(colors->OtherEntry()->text(), QStringLiteral("Other..."));
    Type(panel.Edit(0), "30");
    EXPECT_EQ(TakeLast(), "rotate 30 overflow 6" + kTwo) << "no colour: transparent corners";

    int red = -1;
    // Finds the cell by its name, so the test does not depend on the palette's layout.
    for (int cell = 0; cell < CColorPickerButton::kCellCount; ++cell)
        if (CColorPickerButton::CellName(cell) == QLatin1String("Red"))
            red = cell;
    colors->ColorCell(red)->click();
    // Choosing a colour posts at once with the current angle, and the overflow mode changes from 6
    // to 2 so that the fill is used.
    EXPECT_EQ(g_posts, QStringList{"rotate 30 overflow 2 fill 255,0,0" + kTwo});
    g_posts.clear();
    colors->ColorCell(red)->click();
    EXPECT_TRUE(g_posts.isEmpty()) << "the same colour again";

    // The recorded jobs were never carried out, so the items hold no rotation and the angle drops
    // to 0. The colour belongs to the panel and stays. The left turn therefore starts from 0 and
    // posts -90 with the red fill.
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.GetBackgroundColor(), RGB(255, 0, 0));
    EXPECT_EQ(panel.Slider(0)->value(), 0) << "the angle is the targets'";
    panel.TurnLink(CDlgRF::kRotateLeft)->click();
    EXPECT_EQ(TakeLast(), "rotate -90 overflow 2 fill 255,0,0" + kTwo);

    // Automatic removes the colour and posts again with the same angle, returning the mode from 2
    // to 6.
    colors->AutomaticEntry()->click();
    EXPECT_EQ(g_posts, QStringList{"rotate -90 overflow 6" + kTwo});
    EXPECT_EQ(panel.GetBackgroundColor(), CColorPickerButton::kNoColor);
}

TEST_F(EditPanelsTest, FlipsAddAStepAndLeaveTheAngle) {
    CDlgRF panel;
    Open(panel);
    Type(panel.Edit(0), "20");
    g_posts.clear();
    panel.TurnLink(CDlgRF::kFlipHorizontal)->click();
    panel.TurnLink(CDlgRF::kFlipVertical)->click();
    // Flips travel as ordinary jobs with codes 2 and 1, not as rotate jobs, and carry no angle.
    // The slider keeps its 20 for the next turn.
    EXPECT_EQ(g_posts, (QStringList{"job 1853 code 2" + kTwo, "job 1853 code 1" + kTwo}));
    EXPECT_EQ(panel.Slider(0)->value(), 20);
}

TEST_F(EditPanelsTest, RotateWithoutSelectionIsDisabledAndWithoutTabSendsNothing) {
    ScopedLanguage language("[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
    CDlgRF panel;
    Open(panel);
    // Turn links, flips, slider, reset and colour button are among these ids; all of them must
    // follow the selection together.
    const UINT controls[] = {1036, 1029, 1030, 1089, 1012, 1314, 1315, 1031, 1039, 1041};
    for (UINT id : controls)
        EXPECT_TRUE(GetDlgItem(&panel, int(id))->isEnabled()) << id;
    Select({});
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Caption()->text(), QStringLiteral("0 picture(s) selected"));
    for (UINT id : controls)
        EXPECT_FALSE(GetDlgItem(&panel, int(id))->isEnabled()) << id;

    // Selecting a picture enables the controls again before the tabs close, so the clicks below
    // really reach the panel's handlers.
    Select({0});
    panel.UpdateFromSelection();
    CloseTabs();
    panel.TurnLink(CDlgRF::kRotateRight)->click();
    panel.TurnLink(CDlgRF::kFlipVertical)->click();
    panel.RowResetButton(0)->click();
    EXPECT_TRUE(g_posts.isEmpty());
}

TEST_F(EditPanelsTest, TheRotateLinksShowTheirCommandsPictures) {
    CDlgRF panel;
    Open(panel);
    for (int link = 0; link < CDlgRF::kLinkCount; ++link)
        EXPECT_FALSE(panel.TurnLink(CDlgRF::Link(link))->icon().isNull()) << link;
    EXPECT_EQ(panel.Label(0)->text(), QStringLiteral("Angle:"));
    EXPECT_EQ(GetDlgCtrlID(panel.Label(0)), 1210);
    panel.resize(320, panel.height());
    // The colour button and the separator both move with the panel's right edge, leaving a margin
    // of 10: 320 gives 310.
    EXPECT_EQ(panel.ColorButton()->geometry().right() + 1, 320 - 10);
    EXPECT_EQ(GetDlgItem(&panel, 1038)->geometry().right() + 1, 320 - 10);
}

// --- Rotate and flip with the real processing worker ---

class RotateOnWorkerTest : public EditPanelsTest {
protected:
    void SetUp() override {
        // Has to precede the base SetUp, which then leaves the factory alone, and jobs go to the
        // real worker.
        recording = false;
        EditPanelsTest::SetUp();
    }
    // Polls for up to 20 seconds and keeps events running meanwhile, since blocking this thread
    // would hold up whatever the worker needs delivered here. The condition is tested once more at
    // the end, so a result that arrives with the timeout still counts.
    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return done();
    }
    // The target's last step is the code (and for a rotation the angle).
    bool LastStepIs(CItemFile* item, qint32 code, float angle = 0) const {
        // Works on a copy it owns, because the worker may replace the item's command while the
        // test is looking at it. An item without a command gives false.
        const std::unique_ptr<ImageCmd> last = item->CopyCommand();
        return last && last->code == code &&
               (code != IMAGE_CMD_ROTATE || static_cast<const CmdRotate&>(*last).angle == angle);
    }
};

TEST_F(RotateOnWorkerTest, QuarterTurnsMakeOneRotationStepAndAFlipEndsIt) {
    Select({0});
    CDlgRF panel;
    Open(panel);
    CItemFile* item = Item(0);
    // Two clicks without waiting post 90 and then 180. Both end up in a single history step, since
    // a rotation directly after a rotation replaces it.
    panel.TurnLink(CDlgRF::kRotateRight)->click();
    panel.TurnLink(CDlgRF::kRotateRight)->click();
    ASSERT_TRUE(WaitFor([&] { return LastStepIs(item, IMAGE_CMD_ROTATE, 180); }));
    EXPECT_EQ(item->GetHistoryPosition(), 1) << "the second turn replaced the first";

    panel.TurnLink(CDlgRF::kFlipHorizontal)->click();
    ASSERT_TRUE(WaitFor([&] { return LastStepIs(item, 2); }));
    EXPECT_EQ(item->GetHistoryPosition(), 2);
    // The flip did not reset the panel's angle, so the turn goes from 180 to 270, wrapped to -90.
    // With the flip in between, it can no longer replace the earlier rotation.
    panel.TurnLink(CDlgRF::kRotateRight)->click();
    ASSERT_TRUE(WaitFor([&] { return LastStepIs(item, IMAGE_CMD_ROTATE, -90); }));
    EXPECT_EQ(item->GetHistoryPosition(), 3) << "after the flip a new rotation step";
}

TEST_F(RotateOnWorkerTest, TheCornersAreTransparentWithoutAColourAndTakeOne) {
    Select({0});
    CDlgRF panel;
    Open(panel);
    CItemFile* item = Item(0);
    Type(panel.Edit(0), "30");
    // The command alone does not prove that the picture is ready. Turned by 30 degrees, the 40 by
    // 30 picture needs about 40 x 0.87 + 30 x 0.5, or 50 pixels, so a width above 40 rules out the
    // unturned one.
    ASSERT_TRUE(WaitFor([&] {
        return LastStepIs(item, IMAGE_CMD_ROTATE, 30) && item->GetWorkImage() &&
               item->GetWorkImage()->GetWidth() > 40;
    }));
    const CxImage* turned = item->GetWorkImage();
    ASSERT_TRUE(turned->AlphaIsValid());
    // The corner lies outside the turned picture and must be fully transparent, while the centre
    // stays opaque.
    EXPECT_EQ(turned->AlphaGet(0, 0), 0) << "a transparent corner";
    EXPECT_EQ(turned->AlphaGet(turned->GetWidth() / 2, turned->GetHeight() / 2), 255);

    int red = -1;
    for (int cell = 0; cell < CColorPickerButton::kCellCount; ++cell)
        if (CColorPickerButton::CellName(cell) == QLatin1String("Red"))
            red = cell;
    panel.ColorButton()->ColorCell(red)->click();
    // Waits for the pixel and not for the command, because the code and angle are the same before
    // and after the colour change. The image is fetched anew on each poll, as the new rotation may
    // have replaced the earlier one.
    ASSERT_TRUE(WaitFor([&] {
        const QRgb corner = item->GetWorkImage()->GetPixelColor(0, 0, false);
        return qRed(corner) == 255 && qGreen(corner) == 0 && qBlue(corner) == 0;
    })) << "a red corner";
    // A new colour redoes the existing rotation step and adds none to the history.
    EXPECT_EQ(item->GetHistoryPosition(), 1);
}

// --- Edit functions and caption ---

class EditFunctionsTest : public EditPanelsTest {
protected:
    // Uses the frame's own task pane instead of a panel on the host, because the links act by
    // switching the pane's page.
    void SetUp() override {
        EditPanelsTest::SetUp();
        pane = frame->GetTaskPane();
        frame->show();
        pane->show();
        pane->raise();
        pane->ShowPanel(TASK_PANEL_EDIT_IMAGE, false);
        // The panel id decides the cast. The panel is looked up after ShowPanel, and the assertion
        // makes sure its window exists before links are clicked.
        edit = static_cast<CDlgEdit*>(pane->GetPanel(TASK_PANEL_EDIT_IMAGE));
        ASSERT_TRUE(edit->HasWindow());
    }
    // Both pointers are borrowed from the frame and its pane; the fixture does not delete them.
    CTaskPane* pane = nullptr;
    CDlgEdit* edit = nullptr;
};

TEST_F(EditFunctionsTest, EveryLinkOpensItsPage) {
    // Page ids by link position; they follow no numeric order. Link 4, Gamma, opens page 17, and
    // link 9 opens page 20.
    const int pages[CDlgEdit::kFunctionCount] = {8, 15, 16, 14, 17, 9, 13, 10, 18, 20, 11, 12};
    for (int function = 0; function < CDlgEdit::kFunctionCount; ++function) {
        // Returns to the edit page each time, so every link is clicked from the page that holds
        // it.
        pane->ShowPanel(TASK_PANEL_EDIT_IMAGE, false);
        CTaskButton* link = edit->FunctionLink(function);
        EXPECT_EQ(GetDlgCtrlID(link), int(CDlgEdit::kFunctions[function].linkId));
        EXPECT_FALSE(link->icon().isNull()) << function;
        link->click();
        EXPECT_EQ(pane->GetActivePanelId(), pages[function]) << qPrintable(link->text());
        EXPECT_TRUE(pane->GetPanel(pages[function])->HasWindow()) << qPrintable(link->text());
    }
    EXPECT_EQ(edit->FunctionLink(4)->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(GetDlgItem(edit, 1038)->property("text").toString(), QStringLiteral("Resize"));
}

TEST_F(EditFunctionsTest, GammaOnTheGammaPageChangesNothing) {
    pane->ShowPanel(TASK_PANEL_GAMMA, false);
    // The spy is created after the page is shown, so it counts only signals caused by the click.
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    edit->FunctionLink(4)->click();
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_GAMMA);
    EXPECT_TRUE(refreshed.isEmpty());
    // One step back must reach the edit page. A second entry for the same page would leave Gamma
    // active here.
    ASSERT_TRUE(pane->GoBack());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_EDIT_IMAGE) << "no second history entry";
}

TEST_F(EditFunctionsTest, PhotoEffectsShowsTheCaptionWithTheCount) {
    ScopedLanguage language("[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n");
    edit->FunctionLink(9)->click();
    ASSERT_EQ(pane->GetActivePanelId(), TASK_PANEL_PHOTO_EFFECTS);
    // The cast relies on the page id asserted just above. The count is already there, so opening
    // the page has refreshed the panel.
    auto* caption = static_cast<CDlgCaption*>(pane->GetPanel(TASK_PANEL_PHOTO_EFFECTS));
    EXPECT_EQ(caption->Caption()->text(), QStringLiteral("2 picture(s) selected"));
}

TEST_F(EditPanelsTest, TheCaptionKeepsItsOwnTextUntilTheFirstRefresh) {
    ScopedLanguage language(
        "[TASKPANE]\nID_IMG_SELECTED=%d picture(s) selected\n[DLG_CAPTION]\n1040=Other\n");
    CDlgCaption panel;
    // Create alone builds the window without the refresh that the other tests see after Open, so
    // the initial text can be checked. The entry for control 1040 must not replace that text.
    ASSERT_TRUE(panel.Create(panel.TemplateId(), &host));
    EXPECT_EQ(panel.Caption()->text(), QStringLiteral("Selected item(s)"));
    EXPECT_EQ(GetDlgCtrlID(panel.Caption()), 1040);
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.Caption()->text(), QStringLiteral("2 picture(s) selected"));
}

} // namespace
