/*
 * Tests CQuorbelUpdateDlg on a loaded CQuorbelUpdateApp and a FakeChecker, so no server is needed.
 * The fixture writes the ini files, loads the app and then its language, after which each test
 * builds its own dialog. The tests click controls found by their number and read the outcome from
 * the controls, the user's settings file and the fake's counters.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "QBUtils/LangHelper.h"
#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "UpdateFixture.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"

using updatetest::FakeChecker;
using updatetest::WriteFile;

namespace {

class UpdateDialog : public updatetest::UpdateFolders {
protected:
    // The order matters: the ini files must exist before LoadAppConfig reads them, and the
    // language is chosen from the settings that loading has put in place.
    void SetUp() override {
        UpdateFolders::SetUp();
        WriteFile(ProgramFolder() + "Config/config.ini",
                  "[General]\nDescription=A powerful multi-tabbed picture manager\n");
        WriteFile(ProgramFolder() + "Config/settings.ini",
                  "[Update]\nAutocheck=1\n[Language]\nLanguage=English\n");
        WriteFile(
            ProgramFolder() + "Language/English/language.ini",
            "[DLG_UPDATE]\nCAPTION=Quorbel Update\n1004=Auto check for update\n[IDSTR]\n1=OK\n2=Cancel\n");
        ASSERT_TRUE(m_app.LoadAppConfig(ProgramFile(), DataRoot()));
        m_app.InitAppLanguage();
    }
    void TearDown() override {
        // g_oLangHelper is global and would go on naming a language file in this test's temporary
        // folder, so it is set up anew before the next test.
        g_oLangHelper.InitLanguage(QString(), QStringLiteral("QUORBEL"), QStringLiteral("IDSTR"));
        UpdateFolders::TearDown();
    }

    // Controls go by their dialog number: 1 is OK, 2 Cancel, 1001 the label, 1002 the progress
    // bar, 1003 the news box and 1004 the check box. A control of another type gives null.
    template <typename T> T* Control(QWidget& dialog, int id) {
        return qobject_cast<T*>(GetDlgItem(&dialog, id));
    }

    CQuorbelUpdateApp m_app;
    FakeChecker m_checker;
};

TEST_F(UpdateDialog, TakesItsTextsFromTheLanguageFileOnly) {
    CQuorbelUpdateDlg dialog(m_app, m_checker, false, QString());
    EXPECT_EQ(dialog.windowTitle(), "Quorbel Update");
    EXPECT_EQ(Control<QCheckBox>(dialog, 1004)->text(), "Auto check for update");
    EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), "OK");
    EXPECT_EQ(Control<QLabel>(dialog, 1001)->text(), "");
    EXPECT_EQ(Control<QProgressBar>(dialog, 1002)->maximum(), 100);
    EXPECT_EQ(Control<QProgressBar>(dialog, 1002)->value(), 0);
    EXPECT_TRUE(Control<QPlainTextEdit>(dialog, 1003)->isReadOnly());
}

TEST_F(UpdateDialog, NormalModeStartsTheCheckWithOkDisabled) {
    CQuorbelUpdateDlg dialog(m_app, m_checker, false, QString());
    // The dialog is never shown, so the check must start in the constructor. OK stays disabled
    // because the fake only counts the start and reports no result.
    EXPECT_FALSE(Control<QPushButton>(dialog, 1)->isEnabled());
    EXPECT_EQ(m_checker.startedChecks, 1);
    EXPECT_TRUE(Control<QCheckBox>(dialog, 1004)->isChecked());
}

TEST_F(UpdateDialog, SilentModeShowsTheHandedOverNewsAsPlainText) {
    // The news must be set before the dialog is built, as the constructor already asks the checker
    // to show it. Read as HTML, the text would come back as a bare x.
    m_checker.news = "<b>x</b>";
    CQuorbelUpdateDlg dialog(m_app, m_checker, true, "2.0");
    EXPECT_EQ(m_checker.startedChecks, 0);
    EXPECT_EQ(m_checker.shownVersion, "2.0");
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, 1003)->toPlainText(), "<b>x</b>");
    EXPECT_TRUE(Control<QPushButton>(dialog, 1)->isEnabled());
}

TEST_F(UpdateDialog, UncheckingWritesTheSettingAtOnceEvenWhenCancelled) {
    {
        // The inner block destroys the dialog before the last read, so neither Cancel nor the
        // destructor may bring the old 1 back.
        CQuorbelUpdateDlg dialog(m_app, m_checker, false, QString());
        dialog.show();
        Control<QCheckBox>(dialog, 1004)->click();
        EXPECT_EQ(GetPrivateProfileInt("Update", "Autocheck", 1, m_app.UserSettingsFile()), 0);
        Control<QPushButton>(dialog, 2)->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(GetPrivateProfileInt("Update", "Autocheck", 1, m_app.UserSettingsFile()), 0);
}

TEST_F(UpdateDialog, OkFormsTheInstallerPathAndStartsTheDownload) {
    // Silent mode gets OK enabled through the fake's ShowNewVersionInfo, so the click below works
    // without a check.
    CQuorbelUpdateDlg dialog(m_app, m_checker, true, "2.0");
    dialog.SetInstallerUrl("QB/Setup-Dialog-Test.DEB");
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_FALSE(Control<QPushButton>(dialog, 1)->isEnabled());
    EXPECT_EQ(dialog.InstallerUrl(), m_app.Website() + "QB/Setup-Dialog-Test.DEB");
    EXPECT_TRUE(dialog.LocalInstallerPath().startsWith(m_app.TempFolder()));
    EXPECT_TRUE(dialog.LocalInstallerPath().endsWith("Setup-Dialog-Test.DEB"));
    EXPECT_EQ(m_checker.downloads, 1);
    // The fake neither fills nor removes the installer, so the test clears what the dialog left at
    // that path.
    QFile::remove(dialog.LocalInstallerPath());
}

TEST_F(UpdateDialog, OkRefusesAnInstallerAddressWithoutAFileName) {
    CQuorbelUpdateDlg dialog(m_app, m_checker, true, "2.0");
    // The address ends in two dots, which is no file name, so the click must stop before a local
    // path is set or a download starts.
    dialog.SetInstallerUrl("https://h/..");
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(m_checker.downloads, 0);
    EXPECT_TRUE(dialog.LocalInstallerPath().isEmpty());
}

TEST_F(UpdateDialog, CancelDuringATransferClosesWhenItHasStopped) {
    CQuorbelUpdateDlg dialog(m_app, m_checker, true, "2.0");
    dialog.show();
    // With a transfer running, Cancel may only ask for the abort; the dialog has to stay until the
    // checker reports Stopped.
    m_checker.busy = true;
    Control<QPushButton>(dialog, 2)->click();
    EXPECT_TRUE(m_checker.aborted);
    EXPECT_TRUE(dialog.isVisible());
    // The fake ends its transfer from a zero timer, so Stopped is emitted in this pass of the
    // event loop and not inside the click.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpdateDialog, GrabWithNewsIsKept) {
    m_checker.news = "Version 2.0\r\n\r\n- Faster thumbnails\r\n- <b>x</b> stays plain";
    CQuorbelUpdateDlg dialog(m_app, m_checker, true, "2.0");
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture goes to QB_GRAB_DIR, or to the working directory when that is not set, and is
    // left there to be looked at. The folder must exist, or saving fails.
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(shot.save(folder + "/QuorbelUpdateDlg_news.png"));
}

} // namespace
