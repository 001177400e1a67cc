// The work view's opening commands, the typed picture number and the slide-show entries on a real
// frame with a folder of twelve pictures; the viewer program is a script that writes its arguments.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "TabFixture.h"
#include "platform/Controls.h"

namespace {

// The id has two uses: Box() finds the edit field by it inside pane 111 of the viewer's status
// bar, and a test routes it as a command when there is no field to type in.
constexpr UINT kIndexBox = 32994;

// The folder name "p q" holds a space, so a path split at the space would reach the viewer as two
// arguments and fail the comparison. View() and List() ask the frame again on each call and so
// follow whichever tab is active.
class OpenNavigateTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        UseRealWorkViews();
        MakeDir("p q");
        for (int i = 1; i <= 12; ++i)
            MakePicture(Picture(i));
        // theApp outlives the test, so the configured viewer is kept here and put back in
        // TearDown().
        savedViewer = theApp.ViewerProgram();
    }
    // The frame is still used here to empty the strip, so the base TearDown() has to come last.
    void TearDown() override {
        theApp.SetViewerProgramForTest(savedViewer);
        frame->GetFilmstripBar()->ClearItems();
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Padding to two digits makes order by name the same as order by number: 3 gives "p
    // q/p03.jpg", while an unpadded p10.jpg would sort before p2.jpg. The path is relative and
    // needs Path() around it.
    static QString Picture(int i) { return QStringLiteral("p q/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')); }
    CWorkView* View() const { return frame->GetActiveWorkView(); }
    CShellListCtrl* List() const { return View()->GetFileList(); }
    // Nothing shown gives an empty name, so a comparison fails with a message instead of following
    // a null item.
    QString ShownName() const {
        CItemFile* item = View()->GetImageWnd()->GetCurrentItem();
        return item ? item->GetFileName() : QString();
    }
    QLineEdit* Box() const {
        return qobject_cast<QLineEdit*>(GetDlgItem(frame->ViewerStatusBar()->FindByID(111), kIndexBox));
    }
    // Selection and focus are set apart: NoUpdate moves the current index without selecting it.
    // Without a focused name the focus is not moved here, and names the list does not hold are
    // skipped silently.
    void Select(const QStringList& names, const QString& focused = QString()) {
        QItemSelectionModel* selection = List()->GetSelectionModel();
        selection->clearSelection();
        for (int i = 0; i < List()->GetItemCount(); ++i) {
            const QModelIndex index = selection->model()->index(i, 0);
            if (names.contains(List()->GetItemAt(i)->GetFileName()))
                selection->select(index, QItemSelectionModel::Select);
            if (List()->GetItemAt(i)->GetFileName() == focused)
                selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    // The state is asked from the view at this moment, not read from a menu action that may have
    // been updated earlier.
    bool Enabled(UINT id) const {
        CommandUI ui(id);
        View()->RouteUpdate(ui);
        return ui.enabled;
    }
    // The viewer stand-in: writes each argument on a line of its own.
    QString UseRecordingViewer() {
        const QString script = Path("viewer.sh");
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The arguments go to a temporary name that is then renamed, because ArgumentsIn() takes
        // the mere existence of the .out file as the sign that it is complete. "$0" is the
        // script's own path, so the file lands beside it.
        file.write(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out.tmp\"\nmv \"$0.out.tmp\" "
            "\"$0.out\"\n");
        file.close();
        // A freshly written file lacks the execute bit, and without it the script could not be
        // started as a program.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        theApp.SetViewerProgramForTest(script);
        return script + ".out";
    }
    static QStringList ArgumentsIn(const QString& out) {
        QElapsedTimer clock;
        clock.start();
        // The viewer is a separate process, so its output is polled for up to ten seconds while
        // events keep running. After that the open below fails and a marker text is returned,
        // which matches no expected argument list.
        while (!QFile::exists(out) && clock.elapsed() < 10000)
            QTest::qWait(20);
        QFile file(out);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("(the viewer did not run)")};
        // The last line also ends in a newline, and skipping empty parts drops the empty piece
        // after it. An empty argument would vanish the same way.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString savedViewer;
};

TEST_F(OpenNavigateTest, ATypedNumberShowsThatPicture) {
    ASSERT_TRUE(frame->ViewPictureFile(Path(Picture(1)), true));
    ASSERT_EQ(frame->GetFilmstripBar()->GetList()->GetItemCount(), 12);
    EXPECT_TRUE(Enabled(kIndexBox));
    // The rows run in order and build on each other: "0" and "abc" choose nothing, so p05.jpg
    // stays from the first row and the box keeps the typed text. 999 is held to 12, -3 to 1, and
    // "7 / 12" is read as 7.
    const struct {
        const char* typed;
        const char* shown;
        const char* position;
    } cases[] = {{"5", "p05.jpg", "5 / 12"},    {"0", "p05.jpg", "0"},       {"abc", "p05.jpg", "abc"},
                 {"999", "p12.jpg", "12 / 12"}, {"-3", "p01.jpg", "1 / 12"}, {"7 / 12", "p07.jpg", "7 / 12"}};
    for (const auto& c : cases) {
        Box()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(Box(), Qt::Key_Return);
        EXPECT_EQ(ShownName(), c.shown) << c.typed;
        EXPECT_EQ(Box()->text(), c.position) << c.typed << ": nothing shown writes nothing";
        // The strip counts from zero and the names from one: for "p05.jpg" the two characters
        // after the p give 5, which matches index 4 plus 1.
        EXPECT_EQ(frame->GetFilmstripBar()->GetList()->GetSelectedIndex() + 1,
                  QString(c.shown).mid(1, 2).toInt())
            << c.typed;
    }
}

TEST_F(OpenNavigateTest, WithoutTheIndexBoxTheNumberDoesNothing) {
    ASSERT_TRUE(frame->ViewPictureFile(Path(Picture(3)), true));
    // With the field gone Box() would return null, so the command is routed directly. It must
    // still report itself handled and leave the picture alone.
    delete Box();
    EXPECT_TRUE(View()->RouteCommand(kIndexBox));
    EXPECT_EQ(ShownName(), "p03.jpg");
}

TEST_F(OpenNavigateTest, NextImageFollowsTheListNotTheStrip) {
    ASSERT_TRUE(frame->ViewPictureFile(Path(Picture(1)), true));
    // Only the list's selection moves here; the strip stays on p01.jpg. That separates 33417 and
    // 33418, which go by the list, from 32936, which goes by the strip.
    Select({"p12.jpg"});
    EXPECT_FALSE(Enabled(33417)) << "the list's last item is selected";
    EXPECT_TRUE(Enabled(33418));
    EXPECT_TRUE(Enabled(32936)) << "the strip is still on the first";
    Select({"p01.jpg"});
    EXPECT_TRUE(Enabled(33417));
    EXPECT_FALSE(Enabled(33418));
    Select({});
    EXPECT_TRUE(Enabled(33417)) << "no selection is neither end";
    EXPECT_TRUE(Enabled(33418));
}

TEST_F(OpenNavigateTest, PagesAreNeverOfferedForASinglePictureOrInBrowseMode) {
    ASSERT_TRUE(frame->OpenFolderPath(Path("p q"), true, 0, 0));
    for (UINT id : {33172u, 33171u, 33323u, 33170u, 33322u, 33173u})
        EXPECT_FALSE(Enabled(id)) << id << " in browse mode";
    ASSERT_TRUE(frame->ViewPictureFile(Path(Picture(2)), true));
    for (UINT id : {33172u, 33171u, 33323u, 33170u, 33322u, 33173u})
        EXPECT_FALSE(Enabled(id)) << id << " with one frame";
    // Two commands that are enabled in the same state show that the refusals above come from the
    // single frame and not from update routing that disables everything.
    EXPECT_TRUE(Enabled(32916));
    EXPECT_TRUE(Enabled(33420));
}

TEST_F(OpenNavigateTest, EditWithThreePicturesShowsThePanelWithoutOpeningOne) {
    ASSERT_TRUE(frame->OpenFolderPath(Path("p q"), true, 0, 0));
    auto* pane = static_cast<CTaskPane*>(frame->PaneById(137));
    // Hidden first, so that the later check can see the command bring it up.
    pane->hide();
    Select({"p01.jpg", "p02.jpg", "p03.jpg"});
    ASSERT_TRUE(Enabled(32982));
    ASSERT_TRUE(frame->OnCommand(32982));
    // Three pictures leave the view in browse mode with just the panel shown; a single one, below,
    // is opened in mode 2 with the edit layout.
    EXPECT_EQ(View()->GetMode(), 1);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), 7);
    Select({"p02.jpg"});
    ASSERT_TRUE(frame->OnCommand(32982));
    EXPECT_EQ(View()->GetMode(), 2);
    EXPECT_EQ(ShownName(), "p02.jpg");
    EXPECT_EQ(frame->CurrentLayoutMode(), kEditMode);
    EXPECT_FALSE(Enabled(32982)) << "already in the edit layout";
}

TEST_F(OpenNavigateTest, ViewingNeedsASelectedPicture) {
    MakeDir("p q/sub");
    ASSERT_TRUE(frame->OpenFolderPath(Path("p q"), true, 0, 0));
    // The folder gets the focus as well as the selection, so no focused picture can enable the
    // commands.
    Select({"sub"}, "sub");
    for (UINT id : {32912u, 32913u, 32914u, 32982u})
        EXPECT_FALSE(Enabled(id)) << id << " on a folder";
    Select({"p04.jpg"}, "p04.jpg");
    ASSERT_TRUE(Enabled(32914));
    ASSERT_TRUE(frame->OnCommand(32914));
    EXPECT_EQ(ShownName(), "p04.jpg");
    EXPECT_TRUE(frame->IsFullScreenMode());
    frame->ToggleFullScreen();
}

TEST_F(OpenNavigateTest, TheViewerGetsTheLinksTargetAsOneArgument) {
    ASSERT_TRUE(QFile::link(Path(Picture(6)), Path("p q/link to six.jpg")));
    const QString out = UseRecordingViewer();
    ASSERT_TRUE(frame->OpenFolderPath(Path("p q"), true, 0, 0));
    Select({"link to six.jpg"}, "link to six.jpg");
    ASSERT_TRUE(Enabled(32913));
    ASSERT_TRUE(frame->OnCommand(32913));
    // The expected path is that of p06.jpg, not of the link, and it stays one list entry although
    // it contains a space.
    EXPECT_EQ(ArgumentsIn(out), QStringList{Path(Picture(6))});
}

TEST_F(OpenNavigateTest, TheViewersSlideShowStartsOnTheFirstPictureWhenNothingIsFocused) {
    // This name sorts ahead of the pictures, so a show that simply took the first entry of the
    // list would be handed a folder.
    MakeDir("p q/a folder first");
    const QString out = UseRecordingViewer();
    ASSERT_TRUE(frame->OpenFolderPath(Path("p q"), true, 0, 0));
    Select({});
    ASSERT_TRUE(Enabled(33705));
    ASSERT_TRUE(frame->OnCommand(33705));
    EXPECT_EQ(ArgumentsIn(out), (QStringList{"/ss", Path(Picture(1))}));
}

TEST_F(OpenNavigateTest, TheSlideShowRunsAtTheDelayAndTakesFullScreenOnlyWhenAsked) {
    // theSettings is shared by the whole program, so both values are put back at the end.
    const int savedDelay = theSettings.m_nSlideDelay;
    const int savedFullScreen = theSettings.m_nSlideFullScreen;
    theSettings.m_nSlideDelay = 5;
    theSettings.m_nSlideFullScreen = 0;
    ASSERT_TRUE(frame->OpenFolderPath(Path("p q"), true, 0, 0));
    EXPECT_FALSE(Enabled(33419)) << "browse mode";
    EXPECT_FALSE(Enabled(33186));
    ASSERT_TRUE(frame->ViewPictureFile(Path(Picture(1)), true));
    CImageWnd* window = View()->GetImageWnd();
    ASSERT_TRUE(frame->OnCommand(33419));
    // The setting is in seconds and the window's interval in milliseconds: 5 becomes 5000.
    EXPECT_EQ(window->GetSlideShowInterval(), 5000);
    EXPECT_FALSE(frame->IsFullScreenMode()) << "not asked for";
    CommandUI ui(33419);
    View()->RouteUpdate(ui);
    EXPECT_TRUE(ui.checked);
    // Both commands switch the same show: 33186 stops what 33419 started, and further down 33419
    // stops what 33186 started.
    ASSERT_TRUE(frame->OnCommand(33186));
    EXPECT_FALSE(window->IsSlideShowRunning());
    theSettings.m_nSlideFullScreen = 1;
    ASSERT_TRUE(frame->OnCommand(33186));
    EXPECT_TRUE(window->IsSlideShowRunning());
    EXPECT_TRUE(frame->IsFullScreenMode());
    ASSERT_TRUE(frame->OnCommand(33419));
    EXPECT_FALSE(window->IsSlideShowRunning());
    EXPECT_FALSE(frame->IsFullScreenMode()) << "stopping leaves full screen";
    theSettings.m_nSlideDelay = savedDelay;
    theSettings.m_nSlideFullScreen = savedFullScreen;
}

} // namespace
