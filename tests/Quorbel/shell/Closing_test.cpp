// The frame's close sequence (the save questions of the tabs, then the exit confirmation) and the
// mouse and key events it takes first: double clicks on the tab bar, Escape.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QTabBar>
#include <QTest>

#include "QBCommon/Backups.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CDlgExit.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "TabFixture.h"
#include "TestInstallation.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"
#include "support/ImageFixtures.h"

namespace {

// A picture made in memory only, with no file behind it.
std::unique_ptr<CxImage> Pasted() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return std::make_unique<CxImage>(image);
}

// Runs the close sequence with dialogs answered by code. The settings, the paths and the program's
// names are global, so each test works on a copy in its own folder and the old values are put back
// afterwards.
class ClosingTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        CChildFrame::SetWorkViewFactory({});
        // The old values are saved before anything is changed, or TearDown would put back the
        // test's own.
        savedSettingsFile = theSettings.m_strSettingFile;
        savedConfirm = theSettings.m_nConfirmExit;
        savedStartMode = theSettings.m_nStartMode;
        savedPaths = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                      theApp.Version()};
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        theSettings.m_strSettingFile = Path("settings.ini");
        // Off by default, so that a test about the save questions meets no second dialog; the test
        // of the confirmation turns it on.
        theSettings.m_nConfirmExit = 0;
        // Notes the title of each dialog before it is answered. A test that sets no answer gets
        // Rejected, which counts as a cancel.
        SetDialogAnswerer([this](QDialog* dialog) {
            dialogs << dialog->windowTitle();
            return answer ? answer(dialog) : int(QDialog::Rejected);
        });
        frame->AddTrayIcon();
        frame->show();
        ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    }
    void TearDown() override {
        // The answerer points to this fixture, so it goes first. The frame goes next, while
        // settings and paths still lead to the test folder; anything it wrote later would reach
        // the restored ones.
        SetDialogAnswerer({});
        frame.reset();
        theSettings.m_strSettingFile = savedSettingsFile;
        theSettings.m_nConfirmExit = savedConfirm;
        theSettings.m_nStartMode = savedStartMode;
        theApp.SetUpPaths(savedPaths[0], savedPaths[1], savedPaths[2], savedPaths[3], savedPaths[4]);
        TabFixture::TearDown();
    }
    // A background tab holding a picture no file holds; the browse tab active again.
    CChildFrame* UnsavedTabBehind() {
        // Remembered first, because opening the picture makes its own tab the active one.
        CChildFrame* browse = frame->GetActiveChildFrame();
        CChildFrame* pasted = frame->OpenImageObject(Pasted());
        EXPECT_NE(pasted, nullptr);
        QImage pixels(30, 20, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        CxImage edited(pixels);
        pasted->GetActiveView()->GetImageWnd()->GetCurrentItem()->PushEditState(&edited, 0);
        frame->TabArea()->Groups().first()->setCurrentWidget(browse);
        return pasted;
    }
    // Presses the button with this id, so that the dialog's own handler runs, and returns the
    // result it leaves. If there is no such button nothing is pressed and the result stays as it
    // was.
    static int Click(QDialog* dialog, int id) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id)))
            button->click();
        return dialog->result();
    }

    std::function<int(QDialog*)> answer;
    QStringList dialogs;
    QString savedSettingsFile;
    int savedConfirm = 1;
    int savedStartMode = 1;
    QStringList savedPaths;
};

TEST_F(ClosingTest, CancellingTheSaveQuestionOfABackgroundTabKeepsEverything) {
    CChildFrame* pasted = UnsavedTabBehind();
    const qsizetype tabs = Tabs().size();
    answer = [](QDialog* dialog) { return Click(dialog, 2); };
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(dialogs, QStringList({"Save Changes"}));
    // The tab that asks must be visible, so the user can see which picture the question is about.
    // The refusal also comes before the tray icon or any tab is taken away.
    EXPECT_EQ(frame->GetActiveChildFrame(), pasted) << "the tab asking was brought to the front";
    EXPECT_EQ(Tabs().size(), tabs);
    EXPECT_TRUE(frame->HasTrayIcon());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(ClosingTest, WithTheQuestionTurnedOffTheStoredAnswerCountsWithoutSwitchingTabs) {
    CChildFrame* browse = frame->GetActiveChildFrame();
    UnsavedTabBehind();
    theApp.WriteSaveShow(false);
    // Stored answer 3 makes the query fail as a cancel would, and 2 lets it pass. As no question
    // is shown, there is no need to bring the tab forward either.
    theApp.WriteSaveOpt(3);
    EXPECT_FALSE(frame->QuerySaveAllTabs());
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(frame->GetActiveChildFrame(), browse);
    theApp.WriteSaveOpt(2);
    EXPECT_TRUE(frame->QuerySaveAllTabs()) << "Discard";
    EXPECT_EQ(frame->GetActiveChildFrame(), browse);
}

// An edited picture of a folder's list: the close asks once, by the list's question, in either mode.
struct EditedCloseCase {
    const char* name;
    bool shownInPictureWindow;
    int button; // of the save question
    bool closes;
    // Whether the file on disk ends up changed, which must go together with a backup of the
    // original.
    bool written;
};

// Adds one edited list item to the closing fixture. The cases run it as a table, and the plain
// test further down uses the same helper without a parameter.
class EditedPictureClose : public ClosingTest, public ::testing::WithParamInterface<EditedCloseCase> {
protected:
    // "shots/a.jpg" in a tab of its own, with an edit of its list item as the processing worker
    // leaves one: a red work picture of the item's size.
    CItemFile* EditedPicture() {
        MakeDir("shots");
        picture = Path("shots/a.jpg");
        EXPECT_TRUE(fixtures::WriteFile(picture, fixtures::EncodeJpeg(fixtures::Gradient(64, 48))));
        // The bytes before the edit, against which the test later decides whether the file was
        // written.
        original = fixtures::ReadFile(picture);
        EXPECT_TRUE(frame->OpenFolderPath(Path("shots"), true, 0, 0));
        // A value-returning helper cannot use the ASSERT macros, so a missing item comes back as
        // null and the caller asserts on it.
        CItemFile* item = frame->GetActiveWorkView()->GetFileList()->FindItemByName("a.jpg");
        if (!item)
            return nullptr;
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(qRgb(220, 20, 20));
        auto* edited = new CxImage(red);
        item->SetWidth(64);
        item->SetHeight(48);
        item->PushEditState(edited, 1);
        item->SetFullSizeEdit(1);
        item->SetWorkImage(edited, true);
        return item;
    }

    QString picture;
    QByteArray original;
};

TEST_P(EditedPictureClose, AsksOnceAndSavesDiscardsOrStays) {
    const EditedCloseCase& c = GetParam();
    CItemFile* item = EditedPicture();
    ASSERT_NE(item, nullptr);
    if (c.shownInPictureWindow) {
        ASSERT_TRUE(frame->ViewPictureFile(picture, false));
        // The picture window must show the very item of the list. That is why one edit leads to
        // one question, although two windows know the picture.
        ASSERT_EQ(frame->GetActiveWorkView()->GetImageWnd()->GetCurrentItem(), item);
    }
    theApp.WriteSaveShow(true);
    answer = [&c](QDialog* dialog) { return Click(dialog, c.button); };
    EXPECT_EQ(frame->close(), c.closes);
    // Exactly one title: a second entry would mean that the list and the picture window both
    // asked.
    EXPECT_EQ(dialogs, QStringList({"Save Changes"}));
    EXPECT_EQ(frame->isVisible(), !c.closes);
    EXPECT_EQ(fixtures::ReadFile(picture) != original, c.written);
    EXPECT_EQ(QFile::exists(GetBackupFile(picture)), c.written)
        << "the original is kept before it is replaced";
    if (c.written) {
        // JPEG changes colours slightly, so only the upper four bits of each channel are compared.
        // Red 220 is DC in hex and becomes D0, which accepts 208 to 223; 20 becomes 10, which
        // accepts 16 to 31. The pixel is the middle of the 64 by 48 picture.
        EXPECT_EQ(QImage(picture).pixel(32, 24) & 0xF0F0F0, qRgb(220, 20, 20) & 0xF0F0F0);
    }
    if (!c.closes) {
        EXPECT_TRUE(item->CanUndo()) << "Cancel keeps the edit";
    }
}

// Each answer runs once from the list and once from the picture window: button 1 saves, 1029
// discards and 2 cancels. The last argument names the runs after the cases, so a failure says
// which one it was.
INSTANTIATE_TEST_SUITE_P(
    Answers, EditedPictureClose,
    ::testing::Values(EditedCloseCase{"SaveInTheBrowser", false, 1, true, true},
                      EditedCloseCase{"DiscardInTheBrowser", false, 1029, true, false},
                      EditedCloseCase{"CancelInTheBrowser", false, 2, false, false},
                      EditedCloseCase{"SaveInThePictureWindow", true, 1, true, true},
                      EditedCloseCase{"DiscardInThePictureWindow", true, 1029, true, false},
                      EditedCloseCase{"CancelInThePictureWindow", true, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The edit sits in a tab that is not active when the close begins, so the frame has to go through
// the other tabs and not only the one in front. GetParam must not be called here, as a plain test
// has no parameter.
TEST_F(EditedPictureClose, AnEditedListInABackgroundTabIsBroughtToTheFrontAndAsked) {
    CChildFrame* browse = frame->GetActiveChildFrame();
    ASSERT_NE(EditedPicture(), nullptr);
    CChildFrame* edited = frame->GetActiveChildFrame();
    frame->TabArea()->Groups().first()->setCurrentWidget(browse);
    answer = [](QDialog* dialog) { return Click(dialog, 2); };
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(dialogs, QStringList({"Save Changes"}));
    EXPECT_EQ(frame->GetActiveChildFrame(), edited);
}

TEST_F(ClosingTest, TheExitConfirmationRefusesOnCancelAndWritesItsChoicesOnOk) {
    theSettings.m_nConfirmExit = 1;
    theSettings.m_nStartMode = 2;
    // No answer is set yet, so the dialog is rejected: the frame stays, and the choice is not
    // written to the settings file.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(dialogs, QStringList({"Exit Quorbel"}));
    EXPECT_TRUE(frame->HasTrayIcon());
    EXPECT_FALSE(TestInstallation::Read(Path("settings.ini")).contains("ConfirmExit"));

    int shownMode = -1;
    // Reads the mode the dialog opened with before changing it, then sets both controls and
    // presses OK last, since OK is what stores them.
    answer = [&shownMode](QDialog* dialog) {
        auto* modes = qobject_cast<QComboBox*>(GetDlgItem(dialog, CDlgExit::kStartModeId));
        shownMode = modes->currentIndex();
        modes->setCurrentIndex(0);
        qobject_cast<QCheckBox*>(GetDlgItem(dialog, CDlgExit::kDontShowId))->setChecked(true);
        return Click(dialog, 1);
    };
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(shownMode, 2) << "the dialog starts from General/StartMode";
    EXPECT_EQ(GetPrivateProfileInt("General", "ConfirmExit", -1, Path("settings.ini")), 0);
    EXPECT_EQ(GetPrivateProfileInt("General", "StartMode", -1, Path("settings.ini")), 0);
    // The value in memory has to follow the file, or the running program would still ask.
    EXPECT_EQ(theSettings.m_nConfirmExit, 0);
    EXPECT_FALSE(frame->HasTrayIcon());
}

TEST_F(ClosingTest, TheFrameKeepsItsSmallestSize) {
    frame->resize(300, 200);
    // A request for 300 by 200 is raised to at least 700 by 500.
    EXPECT_GE(frame->width(), 700);
    EXPECT_GE(frame->height(), 500);
}

TEST_F(ClosingTest, ADoubleClickOnATabClosesItAndOnTheEmptyBarOpensTheComputer) {
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("other"), true, 0, 0));
    QTabWidget* group = frame->TabArea()->Groups().first();
    const qsizetype tabs = Tabs().size();
    QTabBar* bar = group->tabBar();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(Tabs().size(), tabs - 1);
    // The closed tab is deleted only when its deferred event runs, so this is done before the tabs
    // are used again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Five pixels from the right edge of the group, at the height of the tabs. The check below
    // makes sure that no tab lies there, or the double click would close one.
    const QPoint empty(group->width() - 5, bar->geometry().center().y());
    ASSERT_EQ(bar->tabAt(bar->mapFrom(group, empty)), -1);
    QTest::mouseDClick(group, Qt::LeftButton, {}, empty);
    // One tab was closed and one opened, so the count is back at its first value.
    ASSERT_EQ(Tabs().size(), tabs);
    EXPECT_EQ(frame->GetActiveWorkView()->GetCurrentPath(), "/");
}

TEST_F(ClosingTest, EscapeLeavesFullScreenThenTakesAPictureBackToTheBrowser) {
    ASSERT_TRUE(frame->ViewPictureFile(MakePicture("photos/a.jpg"), false));
    CWorkView* view = frame->GetActiveWorkView();
    ASSERT_EQ(view->GetMode(), 2);
    frame->ToggleFullScreen();
    ASSERT_TRUE(frame->IsFullScreenMode());
    // Looks up the focus at each press, since leaving full screen or the picture can move it, and
    // falls back to the frame when no widget has it.
    auto escape = [this] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame.get(), Qt::Key_Escape);
    };
    escape();
    EXPECT_FALSE(frame->IsFullScreenMode());
    EXPECT_EQ(view->GetMode(), 2) << "one Escape does one thing";
    escape();
    EXPECT_EQ(view->GetMode(), 1);
    EXPECT_EQ(frame->CurrentLayoutMode(), kBrowser);
    // The third press finds neither full screen nor a picture to leave, so the mode stays 1.
    escape();
    EXPECT_EQ(view->GetMode(), 1) << "nothing special in a browse tab";
}

} // namespace
