/*
 * Runs application commands by id and checks what they cause: a dialog, an address given to the
 * desktop, a log entry or a remembered setting. A test calls StartWith() first, which writes the
 * branding and language files and then starts the application. OpenedAddresses stands in for the
 * desktop while it lives, and WhenShown() stands in for the user and has to be queued before the
 * command that opens a modal dialog. The licence excerpt, command routing and item id text are
 * tested without that start.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/shell/CAboutDlg.h"
#include "Quorbel/shell/CQBPropertySheet.h"
#include "Quorbel/shell/MainFrame.h"
#include "StartupFixture.h"
#include "platform/MessageBox.h"
#include "platform/shell/SpecialFolders.h"

namespace {

const QByteArray kBranding = "[General]\nName=Quorbel\nOriVersion=2.5.0.7\nOwnerLabel=Halvenor Labs\n"
                             "Email=help@quorbel.example\nWebsite=https://quorbel.example/\n"
                             "Forum=https://quorbel.example/forum/\nDescription=Pictures, quickly\n";

// Records every address handed to the desktop, local files and web pages alike.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    OpenedAddresses() {
        // Qt finds the handler by its name, so Open has to stay a slot of a Q_OBJECT class.
        // Handlers are global with one for a scheme, so two of these objects must not live at
        // once.
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenedAddresses() override {
        // Later tests depend on this: the one without a browser needs the web schemes to have no
        // handler.
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public slots:
    void Open(const QUrl& url) { opened << url.toString(); }
};

// Runs check on the modal dialog of type Dialog as soon as it shows, then closes it.
template <class Dialog> void WhenShown(std::function<void(Dialog&)> check, bool* seen) {
    // The zero timer fires once an event loop runs, which is the dialog's own loop when the
    // command opens it. The command returns after the dialog closes, so seen must live until then.
    QTimer::singleShot(0, [check, seen] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* any = qobject_cast<QDialog*>(modal)) {
                if (dialog)
                    check(*dialog);
                // Rejected even when it is not the expected type, so a wrong dialog shows as seen
                // being false and does not block the test.
                any->reject();
            }
    });
}

class AppCommands : public StartupFixture {
protected:
    void StartWith(const QByteArray& language = "[QUORBEL]\n") {
        // Both files must be in place before Start(). The default language text has a section but
        // no entries, which leaves the built-in texts in use.
        Install("[General]\n", kBranding);
        TestInstallation::Write(m_install->Program() + "Language/English/language.ini", language);
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
        ASSERT_TRUE(Start());
    }
    bool Run(UINT id) { return theApp.RouteCommand(id); }
};

TEST_F(AppCommands, AboutBoxShowsTheVersionRightsLinkAndDescription) {
    StartWith("[QUORBEL]\n[DLG_ABOUT]\nID_VERSION=%s version %s\nID_DESCRIPTION=Made for photographers\n");
    CAboutDlg about(theApp);
    EXPECT_EQ(about.VersionLine()->text(), "Quorbel version 2.5.0.7");
    EXPECT_TRUE(about.RightsLine()->text().contains("Halvenor Labs"));
    EXPECT_TRUE(about.RightsLine()->text().contains("help@quorbel.example"));
    EXPECT_EQ(about.DescriptionText()->text(), "Made for photographers");
    EXPECT_EQ(about.WebsiteLink()->text(), "https://quorbel.example/");
    EXPECT_TRUE(about.LicenseBox()->isReadOnly());

    OpenedAddresses desktop;
    about.WebsiteLink()->click();
    EXPECT_EQ(desktop.opened, QStringList{"https://quorbel.example/"});

    about.show();
    const QImage shot = about.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // QB_GRAB_DIR chooses the folder for the picture; without it the working folder is used and
    // has to be writable.
    EXPECT_TRUE(shot.save(qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath()) + "/AboutBox.png"));
}

TEST_F(AppCommands, AboutBoxWithoutLanguageTextsUsesTheDefaults) {
    StartWith();
    // The excerpt begins after the line of clause 4 and ends before that of clause 6, so the
    // heading "5. Copies" is part of it and "4. Use" is not.
    TestInstallation::Write(m_install->Program() + "License.txt",
                            "Terms\n4. Use\nYou may use it.\n5. Copies\n6. End\nNot shown\n");
    bool seen = false;
    WhenShown<CAboutDlg>(
        [](CAboutDlg& about) {
            EXPECT_EQ(about.VersionLine()->text(), "Quorbel, version 2.5.0.7");
            EXPECT_TRUE(about.DescriptionText()->text().isEmpty());
            EXPECT_EQ(about.LicenseBox()->toPlainText(), "You may use it.\n5. Copies");
        },
        &seen);
    EXPECT_TRUE(Run(57664));
    // Expectations inside the callback cannot fail if it never runs, so seen is checked as well.
    EXPECT_TRUE(seen);
}

struct LicenseCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters and digits but no
    // spaces.
    const char* name;
    QByteArray text;
    QStringList lines;
};

class LicenseText : public ::testing::TestWithParam<LicenseCase> {};

TEST_P(LicenseText, ShowsTheLinesBetweenTheFourthAndSixthClause) {
    QTemporaryDir dir;
    const QString path = dir.filePath("License.txt");
    TestInstallation::Write(path, GetParam().text);
    EXPECT_EQ(LicenseExcerpt(path), GetParam().lines);
}

QByteArray Utf16WithMark(const QString& text) {
    // FF FE marks little-endian UTF-16. The units are copied in the machine's own byte order, so
    // the mark fits on a little-endian machine. The length is in bytes, two for each unit, and
    // leaves out the closing zero.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// In the last case "x 4. B" does not begin with the number and "4.B" lacks the blank, so the third
// line opens the excerpt. " x6. C" does not close it and is kept as text.
INSTANTIATE_TEST_SUITE_P(
    Excerpts, LicenseText,
    ::testing::Values(LicenseCase{"BetweenFourAndSix", "1. A\n4. B\nb1\nb2\n6. C\nc1\n", {"b1", "b2"}},
                      LicenseCase{"WithoutSixToTheEnd", "4. B\nb1\n5. D\nd1", {"b1", "5. D", "d1"}},
                      LicenseCase{"WithoutFourNothing", "1. A\n6. C\nc1\n", {}},
                      LicenseCase{"CrLfLineEnds", "4. B\r\nb1\r\n6. C\r\n", {"b1"}},
                      LicenseCase{"Utf16WithItsMark", Utf16WithMark("4. B\r\nÉtat\r\n6. C\r\n"), {"État"}},
                      LicenseCase{
                          "OnlyAtTheStartOfALine", "x 4. B\n4.B\n4. B\nb1\n x6. C\n", {"b1", " x6. C"}}),
    [](const ::testing::TestParamInfo<LicenseCase>& info) { return std::string(info.param.name); });

TEST(AppLicenseText, MissingFileShowsNothing) {
    EXPECT_TRUE(LicenseExcerpt(QDir::tempPath() + "/no-such-folder/License.txt").isEmpty());
}

TEST_F(AppCommands, HelpOpensTheHelpFileOrElseTheSupportPage) {
    StartWith();
    OpenedAddresses desktop;
    EXPECT_TRUE(Run(33095));
    EXPECT_EQ(desktop.opened, QStringList{"https://quorbel.example/support.html"});

    // The file appears while the application is running, so the command has to look for it at the
    // time of the call and not at the start.
    TestInstallation::Write(theApp.HelpFile(), "help");
    desktop.opened.clear();
    EXPECT_TRUE(Run(33095));
    EXPECT_EQ(desktop.opened, QStringList{QUrl::fromLocalFile(theApp.HelpFile()).toString()});
}

TEST_F(AppCommands, WithoutABrowserHelpSaysSoAndNamesTheAddress) {
    StartWith();
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHook([&boxes](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    // No handler: the test platform has no opener for web pages.
    EXPECT_TRUE(Run(33095));
    // The hook refers to the local boxes. It is removed before the ASSERT, which could leave the
    // test early and keep a hook to a vanished vector.
    SetMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No web browser could be started to show https://quorbel.example/support.html.");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONSTOP));
}

TEST_F(AppCommands, WebsiteAndForumOpenTheirAddresses) {
    StartWith();
    OpenedAddresses desktop;
    EXPECT_TRUE(Run(33414));
    EXPECT_TRUE(Run(33415));
    EXPECT_EQ(desktop.opened, (QStringList{"https://quorbel.example/", "https://quorbel.example/forum/"}));
}

TEST_F(AppCommands, CheckForUpdateStartsTheUpdaterWithoutArguments) {
    StartWith();
    // Drops what was logged up to here, so the comparison covers this command alone.
    services.log.clear();
    EXPECT_TRUE(Run(33704));
    // The blank at the end is followed by the arguments, which are empty here.
    EXPECT_EQ(services.log, QStringList{"StartProgram QuorbelUpdate "});
}

TEST_F(AppCommands, NewMakesATabAndOptionsOpensItsFirstPage) {
    StartWith();
    services.log.clear();
    EXPECT_TRUE(Run(57600));
    EXPECT_EQ(services.log, QStringList{"NewDocumentTab"});

    bool seen = false;
    WhenShown<CQBPropertySheet>([](CQBPropertySheet& sheet) { EXPECT_EQ(sheet.ActivePage(), 0); }, &seen);
    EXPECT_TRUE(Run(32866));
    EXPECT_TRUE(seen);

    WhenShown<CQBPropertySheet>([](CQBPropertySheet& sheet) { EXPECT_EQ(sheet.ActivePage(), 3); }, &seen);
    // Page numbers count from 0, so this is the fourth page; the command above opens page 0.
    theApp.ShowOptions(3);
    EXPECT_TRUE(seen);
}

TEST_F(AppCommands, PrintSetupEditsTheOnePrinterOfTheApplication) {
    StartWith();
    bool seen = false;
    QPrinter* printer = &theApp.PrintSettings();
    // Comparing addresses shows that the dialog works on the application's own printer and not on
    // a copy, so its changes stay for later use.
    WhenShown<QPageSetupDialog>([printer](QPageSetupDialog& dialog) { EXPECT_EQ(dialog.printer(), printer); },
                                &seen);
    EXPECT_TRUE(Run(57606));
    EXPECT_TRUE(seen);
    EXPECT_EQ(&theApp.PrintSettings(), printer);
}

TEST_F(AppCommands, FileOpenStartsInTheDocumentsFolderWithTheNewTabBoxTicked) {
    StartWith();
    QString askedFolder;
    bool askedNewTab = false;
    theApp.SetFileOpenDialog([&](const QString& folder, const QString& filter, QString&, bool& newTab) {
        askedFolder = folder;
        askedNewTab = newTab;
        EXPECT_TRUE(filter.startsWith("All Supported Graphics"));
        // False stands for a cancelled dialog. The command still returns true, and the state of
        // the new tab box is not written to the saving file.
        return false;
    });
    EXPECT_TRUE(Run(57601));
    theApp.SetFileOpenDialog(nullptr);
    EXPECT_EQ(askedFolder, theApp.GetLastFolder(false));
    // Compared as QDir, so that a slash at the end of one path makes no difference.
    EXPECT_EQ(QDir(askedFolder), QDir(SpecialFolderPath(CSIDL_PERSONAL)));
    EXPECT_TRUE(askedNewTab);
    EXPECT_FALSE(TestInstallation::Read(theApp.SavingFile()).contains("Tab"));
}

TEST_F(AppCommands, FileOpenRemembersTheFolderOnlyOfAPictureTheFrameTook) {
    StartWith();
    theApp.SetFileOpenDialog([](const QString&, const QString&, QString& path, bool& newTab) {
        path = "/pictures/trip/a.jpg";
        newTab = false;
        return true;
    });
    services.log.clear();
    EXPECT_TRUE(Run(57601));
    // The 0 at the end is the unticked new tab box.
    EXPECT_EQ(services.log, QStringList{"ViewPictureFile /pictures/trip/a.jpg 0"});
    EXPECT_EQ(theApp.GetLastFolder(false), "/pictures/trip");
    EXPECT_FALSE(theApp.GetOpenInNewTab());

    // The frame now refuses the file. The folder stays /pictures/trip and does not become /notes,
    // yet the new tab choice is kept, so the two are remembered under different conditions.
    services.frame->acceptsPictures = false;
    theApp.SetFileOpenDialog([](const QString&, const QString&, QString& path, bool& newTab) {
        path = "/notes/readme.txt";
        newTab = true;
        return true;
    });
    EXPECT_TRUE(Run(57601));
    theApp.SetFileOpenDialog(nullptr);
    EXPECT_EQ(theApp.GetLastFolder(false), "/pictures/trip");
    EXPECT_TRUE(theApp.GetOpenInNewTab());
}

TEST(AppCommandRouting, EachCommandReachesTheApplicationAndIsEnabled) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    CQuorbelApp app;
    frame.SetAppCommandTarget(&app);
    for (UINT id : {57664u, 57600u, 57601u, 57606u, 32866u, 33095u, 33414u, 33415u, 33704u}) {
        EXPECT_TRUE(app.HandlesCommand(id)) << id;
        // The frame does not handle the id itself, so the enabled state found below comes through
        // the target set above.
        EXPECT_FALSE(frame.HandlesCommand(id)) << id;
        CommandUI ui(id);
        EXPECT_TRUE(CommandTarget::RouteUpdateOver(frame.CommandTargets(), ui)) << id;
        EXPECT_TRUE(ui.enabled) << id;
    }
}

TEST(AppItemIdText, TextOutsideTheAlphabetGivesNoList) {
    EXPECT_EQ(PidlFromBase64("AAAA*AAA"), nullptr);
    EXPECT_EQ(PidlFromBase64("not base64!"), nullptr);
    LPITEMIDLIST home = nullptr;
    // The way back is checked with a real folder: its list becomes text, the text a list again,
    // and both lists must name the same path. Both belong to the test, which frees them at the
    // end.
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(QDir::tempPath(), home), S_OK);
    LPITEMIDLIST back = PidlFromBase64(PidlToBase64(home));
    ASSERT_NE(back, nullptr);
    QString homePath, backPath;
    EXPECT_TRUE(g_oShellHelper.GetPath(back, backPath));
    g_oShellHelper.GetPath(home, homePath);
    EXPECT_EQ(backPath, homePath);
    g_oShellHelper.FreeITEMID(back);
    g_oShellHelper.FreeITEMID(home);
}

TEST_F(AppCommands, NewPictureTitlesCountUpForTheWholeRun) {
    StartWith();
    const QString first = theApp.GetNewDocTitle();
    // Counting starts from the title just received, because earlier tests in the same process may
    // have used some numbers. If the first is "Untitled 4", the next two must be 5 and 6.
    const int n = first.section(' ', -1).toInt();
    EXPECT_EQ(theApp.GetNewDocTitle(), QStringLiteral("Untitled %1").arg(n + 1));
    EXPECT_EQ(theApp.GetNewDocTitle(), QStringLiteral("Untitled %1").arg(n + 2));
}

} // namespace

#include "AppCommands_test.moc"
