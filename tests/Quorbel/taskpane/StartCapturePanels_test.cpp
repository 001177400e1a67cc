// The Start panel's links to the other pages, and the Screen Capture panel: its choices, the hot
// key it registers with the frame and what it keeps in the profile.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "QBUtils/Settings.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CDlgCapture.h"
#include "Quorbel/taskpane/CDlgStart.h"
#include "Quorbel/taskpane/CSendToFolderDlg.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CQBMFCAcceleratorKeyAssignCtrl.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "support/ScopedLanguage.h"

namespace {

// The tests work two task pane panels through their own widgets and read the outcome from the
// pane, the frame and the profile. The Start tests click links of the panel that lives in the
// frame's pane and check which panel becomes active. Most capture tests create a panel outside the
// pane whose key registration is recorded instead of carried out, then press OK and compare the
// recorded keys, the stored values, the frame's choices and the message boxes. The application
// object, the settings and the hooks are global, so the capture fixture saves or clears what it
// changes.
class StartPanelTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // Set before the pane is asked for its panel; it is a raw pointer to a frame that the
        // fixture owns.
        SetAppServices(frame.get());
        pane = frame->GetTaskPane();
        ASSERT_NE(pane, nullptr);
        pane->ShowPanel(TASK_PANEL_START, true);
        start = qobject_cast<CDlgStart*>(pane->GetPanel(TASK_PANEL_START));
        ASSERT_NE(start, nullptr);
        // A fatal failure in SetUp skips the test body, so the tests can use the links without
        // checking for the window again.
        ASSERT_TRUE(start->HasWindow());
    }
    void TearDown() override {
        // Cleared before the base fixture takes down the frame, so that no pointer to it is left
        // behind.
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    void Click(int link) { QTest::mouseClick(start->PanelLink(link), Qt::LeftButton); }

    CTaskPane* pane = nullptr;
    CDlgStart* start = nullptr;
};

// The links are numbered in the order of the table, 0 for Properties to 5 for Export Image.
TEST_F(StartPanelTest, EachLinkOpensItsPageAndBackReturnsToStart) {
    const struct {
        const char* text;
        int shown;
    } cases[] = {
        {"Properties", TASK_PANEL_PROPERTIES},         {"Rename", TASK_PANEL_RENAME},
        {"Copy to Folder", TASK_PANEL_COPY_TO_FOLDER}, {"Move to Folder", TASK_PANEL_MOVE_TO_FOLDER},
        {"Edit Image", TASK_PANEL_EDIT_IMAGE},         {"Export Image", TASK_PANEL_EXPORT},
    };
    // The link number is the index into the table, so a differing count must stop the test before
    // it reads past the end.
    ASSERT_EQ(int(std::size(cases)), CDlgStart::kLinkCount);
    for (int link = 0; link < CDlgStart::kLinkCount; ++link) {
        CTaskButton* button = start->PanelLink(link);
        EXPECT_EQ(button->text(), QString(cases[link].text));
        EXPECT_FALSE(button->icon().isNull()) << cases[link].text;
        Click(link);
        EXPECT_EQ(pane->GetActivePanelId(), cases[link].shown) << cases[link].text;
        // Going back also puts Start on show again for the next link of the loop.
        ASSERT_TRUE(pane->GoBack()) << cases[link].text;
        EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_START) << cases[link].text;
    }
}

// Copy and Move are two panel ids on one page: link 2 changes the id and the mode but not the page
// number, and link 3 changes the id back. The clicks go straight to the Start panel's buttons
// although another page is on show.
TEST_F(StartPanelTest, CopyToFolderOnTheMovePageSwitchesToCopyOnTheSamePage) {
    pane->ShowPanel(TASK_PANEL_MOVE_TO_FOLDER, false);
    const int page = pane->GetActivePage();
    Click(2);
    EXPECT_EQ(pane->GetActivePage(), page);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_COPY_TO_FOLDER);
    EXPECT_TRUE(static_cast<CSendToFolderDlg*>(pane->GetPanel(TASK_PANEL_COPY_TO_FOLDER))->IsCopyMode());
    Click(3);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_MOVE_TO_FOLDER);
}

// Both ids belong to one tab widget, Organize at index 1 and the file tab at index 0, so the link
// has to change the tab as well.
TEST_F(StartPanelTest, PropertiesOnTheOrganizeTabSwitchesToTheFileTab) {
    pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
    ASSERT_EQ(pane->PropertiesTabs()->currentIndex(), 1);
    Click(0);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_PROPERTIES);
    EXPECT_EQ(pane->PropertiesTabs()->currentIndex(), 0);
}

TEST(StartPanel, TheLinksAreAsWideAsTheirTranslatedTexts) {
    // Created before the language is replaced, so its widths are those of the untranslated texts
    // and serve as the measure.
    CDlgStart plain;
    ASSERT_TRUE(plain.Create(372, nullptr));
    ScopedLanguage language("[DLG_START]\n1037=Dateiaufgaben\n1031=Eigenschaften der gewählten Dateien\n"
                            "1030=Bild in ein anderes Format ausgeben\n");
    // The language has to be in place before the second panel is created, which takes its texts
    // then.
    ASSERT_TRUE(language.Ok());
    CDlgStart translated;
    ASSERT_TRUE(translated.Create(372, nullptr));
    EXPECT_EQ(translated.PanelLink(0)->text(), QString("Eigenschaften der gewählten Dateien"));
    // Only these two of the compared links have a translation in the test's language text; link 1
    // has none.
    for (int link : {0, 5})
        EXPECT_GT(translated.PanelLink(link)->width(), plain.PanelLink(link)->width() + 40) << link;
    // An untranslated link keeps its width.
    EXPECT_EQ(translated.PanelLink(1)->width(), plain.PanelLink(1)->width());
    // Measured in the button's own font, the first word alone must be narrower than the button.
    EXPECT_GT(translated.PanelLink(0)->width(),
              translated.PanelLink(0)->fontMetrics().horizontalAdvance("Eigenschaften"));
}

// A capture panel whose registrations are recorded, and refused for the keys named.
class RecordingCapture : public CDlgCapture {
public:
    // Pairs of flag and key in the order of the calls, with refused attempts included.
    QList<QPair<int, int>> registered;
    // Pairs for which registration fails; empty at first, so every key is accepted.
    QList<QPair<int, int>> refused;
    // Read when the panel asks, so a test can change it after the panel was created.
    bool global = true;

protected:
    // The attempt is recorded before the answer is worked out, so a refused key still appears in
    // the list, followed by the old key when that is registered again.
    bool RegisterCaptureKey(int accelFlag, int accelKey) override {
        registered << qMakePair(accelFlag, accelKey);
        return !refused.contains(qMakePair(accelFlag, accelKey));
    }
    bool IsCaptureKeyGlobal() const override { return global; }
};

// Gives each test an empty profile in a temporary folder, a shown frame and message boxes that
// answer themselves.
class CapturePanelTest : public TabFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_settingsDir.isValid());
        savedPaths = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                      theApp.Version()};
        // Moved before the base set-up runs, so that whatever it reads or writes in the profile is
        // in the temporary folder and not in the user's.
        theApp.SetUpPaths(m_settingsDir.path(), m_settingsDir.path(), "Halvenor", "Quorbel", "1.0");
        // The profile's folder is created here, because writing a file does not create the folders
        // above it.
        QDir().mkpath(QFileInfo(theApp.ProfileFile()).path());
        TabFixture::SetUp();
        savedShowTray = theSettings.m_nShowTray;
        // Makes the tray count as available whatever desktop the tests run on.
        CMainFrame::SetTrayAvailabilityHook([] { return true; });
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        // The list of shown boxes is shared by all tests, so an earlier test's boxes would spoil
        // the counts.
        ClearShownMessageBoxes();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        // The panel goes first, while the frame still exists; the paths come last, after the base
        // fixture is done with them.
        panel.reset();
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
        CMainFrame::SetTrayAvailabilityHook({});
        theSettings.m_nShowTray = savedShowTray;
        TabFixture::TearDown();
        theApp.SetUpPaths(savedPaths[0], savedPaths[1], savedPaths[2], savedPaths[3], savedPaths[4]);
    }
    // Values meant to be shown must be written before this call, since the panel reads the profile
    // when it is created. A second call replaces the earlier panel.
    void MakePanel() {
        panel = std::make_unique<RecordingCapture>();
        ASSERT_TRUE(panel->Create(324, nullptr));
    }
    void Write(const char* key, const QString& value) {
        ASSERT_TRUE(WritePrivateProfileString(Section(), key, value, theApp.ProfileFile()));
    }
    QString Stored(const char* key) const {
        // The default "none" is never written by a test, so it tells a missing key from a stored
        // one.
        return GetPrivateProfileString(Section(), key, QStringLiteral("none"), theApp.ProfileFile());
    }
    QStringList StoredKeys() const { return GetPrivateProfileKeys(Section(), theApp.ProfileFile()); }
    static QString Section() { return theApp.ProfileSection(QStringLiteral("WinCapture")); }
    QStringList Shown() const {
        QStringList texts;
        for (const MessageBoxRequest& box : ShownMessageBoxes())
            texts << box.text;
        return texts;
    }
    // The field gets the focus first and then takes the key press as a user would type it; F9 with
    // Ctrl and Alt leaves "Ctrl+Alt+F9" in it.
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        panel->HotKeyField()->setFocus();
        QTest::keyClick(panel->HotKeyField(), key, modifiers);
    }

    QTemporaryDir m_settingsDir;
    QStringList savedPaths;
    int savedShowTray = 0;
    std::unique_ptr<RecordingCapture> panel;
};

// Each button is compared with the one expected number, so a second checked button fails as well
// as a missing one.
TEST_F(CapturePanelTest, AFirstStartShowsRegionViewerAndControlAltP) {
    MakePanel();
    for (int type = 0; type < CDlgCapture::kCaptureTypes; ++type)
        EXPECT_EQ(panel->SourceButton(type)->isChecked(), type == 3) << type;
    for (int type = 0; type < CDlgCapture::kSaveTypes; ++type)
        EXPECT_EQ(panel->DestinationButton(type)->isChecked(), type == 2) << type;
    EXPECT_EQ(panel->SourceButton(3)->text(), QString("Region"));
    EXPECT_EQ(panel->DestinationButton(2)->text(), QString("Viewer"));
    EXPECT_EQ(panel->HotKeyField()->text(), QString("Ctrl+Alt+P"));
    EXPECT_TRUE(panel->HotKeyField()->IsKeyDefined());
}

TEST_F(CapturePanelTest, TheOKButtonIsNamedWhereTheLanguageFileNamesNoStandardButton) {
    ScopedLanguage language("[DLG_CAPTURE_TASK]\n1037=Quelle\n");
    ASSERT_TRUE(language.Ok());
    // Kept before SetUpLanguage, so that the test's own file can be loaded again afterwards.
    const QString file = g_oLangHelper.LanguageFile();
    theApp.SetUpLanguage();
    // The application's language set-up adds the standard buttons' texts; the file stays the test's.
    g_oLangHelper.InitLanguage(file, QStringLiteral("QUORBEL"), QStringLiteral("IDSTR"));
    MakePanel();
    EXPECT_EQ(panel->OKButton()->text(), QString("OK"));
    EXPECT_EQ(panel->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text(), QString("Quelle"));
}

TEST_F(CapturePanelTest, StoredChoicesAreShownAndOutOfRangeOnesTakeTheDefaults) {
    const struct {
        const char* captureType;
        const char* saveType;
        int checkedSource;
        // The third and fourth pairs lie outside the ranges on either side: 9 and -2 both give
        // source 3, while -1 and 3 both give destination 2.
        int checkedDestination;
    } cases[] = {{"1", "0", 1, 0}, {"4", "1", 4, 1}, {"9", "-1", 3, 2}, {"-2", "3", 3, 2}};
    for (const auto& c : cases) {
        Write("CaptureType", c.captureType);
        Write("SaveType", c.saveType);
        MakePanel();
        EXPECT_TRUE(panel->SourceButton(c.checkedSource)->isChecked()) << c.captureType;
        EXPECT_TRUE(panel->DestinationButton(c.checkedDestination)->isChecked()) << c.saveType;
    }
}

TEST_F(CapturePanelTest, ChangingOnlyTheDestinationStoresItWithTheUnchangedKey) {
    // Without the tray option, OK leaves the frame on show.
    theSettings.m_nShowTray = 0;
    MakePanel();
    QTest::mouseClick(panel->DestinationButton(0), Qt::LeftButton);
    QTest::mouseClick(panel->OKButton(), Qt::LeftButton);
    // 24 is FCONTROL | FALT (8 + 16) and 80 is the code of P, the default key. It is registered
    // and stored although only the destination was changed.
    EXPECT_EQ(panel->registered, (QList<QPair<int, int>>{{24, 80}}));
    EXPECT_EQ(Stored("CaptureType"), QString("3"));
    EXPECT_EQ(Stored("SaveType"), QString("0"));
    EXPECT_EQ(Stored("AccelFlag"), QString("24"));
    EXPECT_EQ(Stored("AccelKey"), QString("80"));
    EXPECT_EQ(frame->CaptureType(), 3);
    EXPECT_EQ(frame->SaveType(), 0);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('\n').toStdString();
}

// The profile starts with Ctrl+Shift+F1, flag 12 (8 + 4) and key 112. OK tries Ctrl+Alt+F9 first,
// is refused, and registers the old pair again so that the user is not left without a hot key.
TEST_F(CapturePanelTest, ARefusedKeyIsToldStoresNothingAndTakesTheOldKeyAgain) {
    Write("AccelFlag", "12");
    Write("AccelKey", "112");
    MakePanel();
    ASSERT_EQ(panel->HotKeyField()->text(), QString("Ctrl+Shift+F1"));
    panel->refused << qMakePair(int(FCONTROL | FALT), 0x78);
    PressKey(Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(panel->HotKeyField()->text(), QString("Ctrl+Alt+F9"));
    QTest::mouseClick(panel->SourceButton(0), Qt::LeftButton);
    panel->OnOK();
    EXPECT_EQ(panel->registered, (QList<QPair<int, int>>{{24, 0x78}, {12, 112}}));
    EXPECT_EQ(Shown(), QStringList{"Failed to Register hot key, please try another one."});
    // Still just the two values written by the test; the clicked source 0 reaches neither the
    // profile nor the frame.
    EXPECT_EQ(StoredKeys().size(), 2);
    EXPECT_EQ(Stored("CaptureType"), QString("none"));
    EXPECT_EQ(frame->CaptureType(), 3);
}

TEST_F(CapturePanelTest, OKSendsTheWindowToTheTrayOnlyWithTheTrayOption) {
    for (int showTray : {1, 0}) {
        theSettings.m_nShowTray = showTray;
        // The pass with the tray option hides the frame, so it is shown again before the pass
        // without it.
        frame->show();
        MakePanel();
        panel->OnOK();
        EXPECT_EQ(frame->isHidden(), showTray == 1) << showTray;
        EXPECT_EQ(Stored("AccelKey"), QString("80"));
    }
}

// An empty key field makes OK do nothing, without a message: the clicked source 1 is dropped and
// the frame keeps 3.
TEST_F(CapturePanelTest, WithoutAKeyNothingIsRegisteredOrStored) {
    MakePanel();
    panel->HotKeyField()->ResetKey();
    QTest::mouseClick(panel->SourceButton(1), Qt::LeftButton);
    panel->OnOK();
    EXPECT_TRUE(panel->registered.isEmpty());
    EXPECT_TRUE(StoredKeys().isEmpty());
    EXPECT_EQ(frame->CaptureType(), 3);
    EXPECT_TRUE(Shown().isEmpty());
}

// A key that works only inside the program is still accepted, so both choices are stored; the
// notice comes with the first OK and not with the second on the same panel.
TEST_F(CapturePanelTest, AKeyForTheProgramOnlyStoresTheChoicesAndSaysSoOnce) {
    theSettings.m_nShowTray = 0;
    MakePanel();
    panel->global = false;
    QTest::mouseClick(panel->SourceButton(1), Qt::LeftButton);
    panel->OnOK();
    EXPECT_EQ(Stored("CaptureType"), QString("1"));
    EXPECT_EQ(frame->CaptureType(), 1);
    QTest::mouseClick(panel->SourceButton(0), Qt::LeftButton);
    panel->OnOK();
    EXPECT_EQ(Stored("CaptureType"), QString("0"));
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains("only while this program has the focus")) << Shown()[0].toStdString();
}

TEST_F(CapturePanelTest, AProfileThatCannotBeWrittenIsTold) {
    theSettings.m_nShowTray = 0;
    MakePanel();
    SetProfileWriteHook([](const QString&) { return false; });
    panel->OnOK();
    // Removed before the checks, so that a failing assertion cannot leave the hook to later tests.
    SetProfileWriteHook({});
    EXPECT_EQ(frame->SaveType(), 2);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains("could not be saved"));
}

// Uses the pane's real panel, so the key goes through the program's own registration to the frame
// instead of into a list.
TEST_F(CapturePanelTest, ThePanesCapturePageGivesTheFrameItsNewKeyAndChoices) {
    theSettings.m_nShowTray = 0;
    SetAppServices(frame.get());
    CTaskPane* pane = frame->GetTaskPane();
    pane->ShowPanel(TASK_PANEL_SCREEN_CAPTURE, false);
    auto* capture = qobject_cast<CDlgCapture*>(pane->GetPanel(TASK_PANEL_SCREEN_CAPTURE));
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(capture->HasWindow());
    capture->SourceButton(1)->setChecked(true);
    capture->DestinationButton(0)->setChecked(true);
    capture->HotKeyField()->setFocus();
    QTest::keyClick(capture->HotKeyField(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    capture->OnOK();
    SetAppServices(nullptr);
    EXPECT_EQ(frame->CaptureShortcutKeys(), QKeySequence("Ctrl+Shift+F9"));
    EXPECT_EQ(frame->CaptureType(), 1);
    EXPECT_EQ(frame->SaveType(), 0);
    EXPECT_EQ(Stored("AccelFlag"), QString("12"));
    // The key is stored in decimal, so F9, 0x78, reads back as "120".
    EXPECT_EQ(Stored("AccelKey"), QString::number(0x78));
}

} // namespace
