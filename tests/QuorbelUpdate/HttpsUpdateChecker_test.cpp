/*
 * Runs the update check, the update dialog and the installer download against a local HTTPS server
 * in the same thread, and checks the texts shown, the requests made and the addresses opened. A
 * test puts its answers into m_server and calls Configure, which writes the installation's files
 * with the server's address and loads them; then it checks silently or through a dialog. With a
 * newer version, OK downloads the installer if the version file gives a checksum, and otherwise
 * opens the web site. Waits must run the event loop, since client and server both depend on it.
 */
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "HttpsServerFixture.h"
#include "QBUtils/LangHelper.h"
#include "QuorbelUpdate/HttpsUpdateChecker.h"
#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "QuorbelUpdate/QuorbelUpdateDlg.h"
#include "QuorbelUpdate/UpdateTransfer.h"
#include "QuorbelUpdate/UpdateUrls.h"
#include "UpdateFixture.h"
#include "platform/Controls.h"

using updatetest::Answer;
using updatetest::Chunked;
using updatetest::ConnectionCounter;
using updatetest::LocalHttpsServer;
using updatetest::Redirect;
using updatetest::Served;
using updatetest::Stalling;
using updatetest::WriteFile;

namespace {

// The texts all differ, so the status line tells which of these entries was shown. The keys must
// stay spelled as they are here, and %s is where the version or the path goes.
const QByteArray kLanguage = "[DLG_UPDATE]\n"
                             "ID_START_CONNECT=Connecting\n"
                             "ID_FAIL_CONNECT=Cannot connect\n"
                             "ID_FAIL_CHECK=Check failed\n"
                             "ID_HAS_NEW_VERSION=Newer\n"
                             "ID_HAS_NEW_VERSION_INFO=Version %s is out.\n"
                             "ID_NON_NEW_VERSION=Up to date\n"
                             "ID_NON_NEW_VERSOIN_INFO=You have %s.\n"
                             "ID_START_DOWNLOAD=Downloading\n"
                             "ID_RUN_INSTALLER=Installing\n"
                             "ID_VERIFY_FAILED=Not verified\n"
                             "ID_FAIL_RUN_INSTALLER=Kept as %s\n";

// An empty second argument leaves the whole [English] section out, not just its entries. The
// section name has to match the language that Configure writes to settings.ini.
QByteArray VersionFile(const QByteArray& version, const QByteArray& english) {
    return "[General]\nVersion=" + version + "\n" +
           (english.isEmpty() ? QByteArray() : "[English]\n" + english);
}

// An installer of some size with no repeating blocks.
QByteArray InstallerBytes() {
    // Each hash adds 32 bytes, so the loop ends after 6250 rounds with exactly 200000 bytes. The
    // content is the same on each run, and so is its checksum.
    QByteArray bytes;
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256);
    return bytes;
}

QByteArray Sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class UpdateFlow : public updatetest::UpdateFolders {
protected:
    void SetUp() override {
        UpdateFolders::SetUp();
        // A fatal failure here keeps the test body from running against a server that has no port.
        ASSERT_TRUE(m_server.IsListening());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        CUpdateTransfer::SetTestAuthorities({LocalHttpsServer::TestAuthority()});
        // Stands in for the desktop: the address is noted and nothing is opened. m_openerWorks is
        // read at the time of the call, so a test can change it any time before pressing OK.
        CHttpsUpdateChecker::SetDesktopOpener([this](const QUrl& url) {
            m_opened.append(url);
            return m_openerWorks;
        });
    }
    void TearDown() override {
        // These settings are static and outlive the fixture. The opener also holds this object's
        // address, so it must be taken out before the object goes; the timeout is put back for the
        // tests that follow one that shortened it.
        CHttpsUpdateChecker::SetDesktopOpener(nullptr);
        CUpdateTransfer::SetTestAuthorities({});
        CUpdateTransfer::SetTimeout(30000);
        g_oLangHelper.InitLanguage(QString(), QStringLiteral("QUORBEL"), QStringLiteral("IDSTR"));
        UpdateFolders::TearDown();
    }

    // The installation's configuration: the installed version and where the version file is.
    void Configure(const QByteArray& installed, const QString& updateUrl = "qb/update.ini") {
        // The web site is the root of the test server, so a relative update address such as
        // "qb/update.ini" is asked for there as "/qb/update.ini". A full address in updateUrl
        // leads to another server instead.
        WriteFile(ProgramFolder() + "Config/config.ini", "[General]\nVersion=" + installed +
                                                             "\nWebsite=" + m_server.Url("/").toUtf8() +
                                                             "\n[Update]\nUrl=" + updateUrl.toUtf8() + "\n");
        WriteFile(ProgramFolder() + "Config/settings.ini", "[Language]\nLanguage=English\n");
        WriteFile(ProgramFolder() + "Language/English/language.ini", kLanguage);
        // The files must be written before this call reads them, and the language is set up after
        // it because the configuration names the language.
        ASSERT_TRUE(m_app.LoadAppConfig(ProgramFile(), DataRoot()));
        m_app.InitAppLanguage();
    }

    // Checks with no label and no progress bar to report to; the outcome is the return value and
    // the version text.
    int SilentCheck(QString& version) { return m_checker.CheckForUpdate(nullptr, nullptr, version); }

    bool WaitUntilIdle() {
        // Waits by running the event loop, which lets the server in this thread answer. Gives
        // false if the checker is still busy after 20 seconds.
        return QTest::qWaitFor([this] { return !m_checker.IsBusy(); }, 20000);
    }

    // Opens the dialog, which checks at once, and waits for the check's end.
    std::unique_ptr<CQuorbelUpdateDlg> CheckedDialog() {
        // Not silent and with no version known beforehand, so the dialog has to ask the server
        // itself.
        auto dialog = std::make_unique<CQuorbelUpdateDlg>(m_app, m_checker, false, QString());
        dialog->show();
        EXPECT_TRUE(WaitUntilIdle());
        return dialog;
    }

    // Serves a newer version whose installer has the given checksum line, and presses OK.
    std::unique_ptr<CQuorbelUpdateDlg> DownloadWith(const QByteArray& sha256Line) {
        // The server tells names by their case, as most do.
        m_server.Serve("/qb/update.ini", Served(VersionFile("2.0", "Url=QB/Setup-2.0.DEB\n" + sha256Line)));
        // The entry's relative address and this path must agree in case, since the answer table
        // compares bytes. An empty checksum line leaves the entry with an address alone, and this
        // installer is then not asked for.
        m_server.Serve("/QB/Setup-2.0.DEB", Served(m_installer));
        Configure("1.0");
        auto dialog = CheckedDialog();
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        // A second wait, this time for whatever pressing OK has started.
        EXPECT_TRUE(WaitUntilIdle());
        return dialog;
    }

    LocalHttpsServer m_server;
    CQuorbelUpdateApp m_app;
    // Bound to m_app, so it has to be declared after it.
    CHttpsUpdateChecker m_checker{m_app};
    QList<QUrl> m_opened;
    bool m_openerWorks = true;
    const QByteArray m_installer = InstallerBytes();
};

// One row of the comparison table; result is what CheckForUpdate must return, 1 for a newer
// version and 0 for none.
struct CompareCase {
    const char* label;
    const char* installed;
    const char* served;
    int result;
};

class VersionCheck : public UpdateFlow, public testing::WithParamInterface<CompareCase> {};

TEST_P(VersionCheck, ComparesTheServedVersionWithTheInstalledOne) {
    m_server.Serve("/qb/update.ini", Served(VersionFile(GetParam().served, "Information=x\n")));
    Configure(GetParam().installed);
    QString version;
    EXPECT_EQ(SilentCheck(version), GetParam().result);
    // The version text is filled in only when the served version is newer; otherwise it must stay
    // empty.
    EXPECT_EQ(version, GetParam().result == CUpdateChecker::NewVersion ? GetParam().served : "");
    // One check makes exactly one request.
    EXPECT_EQ(m_server.Requests(), QList<QByteArray>{"/qb/update.ini"});
}

// Parts are compared as whole numbers: 1.9 is below 1.10 because 9 is below 10, though as decimals
// it would be above. A third part does not count, so 2.1.5 equals 2.1 and is still above 2.0.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionCheck,
    testing::Values(CompareCase{"OnePointOneIsNewer", "1.0", "1.1", 1},
                    CompareCase{"OnePointNineIsNotAboveOnePointTen", "1.10", "1.9", 0},
                    CompareCase{"OnePointNinetyNineIsNotAboveTwo", "2.0", "1.99", 0},
                    CompareCase{"TwoPointOnePointFiveReadsAsTwoPointOne", "2.1", "2.1.5", 0},
                    CompareCase{"TwoPointOnePointFiveIsAboveTwo", "2.0", "2.1.5", 1}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.label); });

TEST_F(UpdateFlow, ShowsTheNewsAsPlainTextWithLineBreaks) {
    // The doubled backslash puts a backslash and an n into the file, which the news must show as a
    // line break. The markup and percent signs in the version must come through as they are,
    // neither rendered nor taken as placeholders.
    m_server.Serve("/qb/update.ini", Served(VersionFile("2.0 <b>%n%s", "Information=First\\nSecond <i>\\n\n"
                                                                       "Url=qb/setup.deb\n")));
    Configure("1.0");
    auto dialog = CheckedDialog();
    EXPECT_EQ(dialog->StatusLine()->text(), "Newer");
    EXPECT_EQ(dialog->NewsBox()->toPlainText(), "Version 2.0 <b>%n%s is out.\n\nFirst\nSecond <i>\n");
    EXPECT_EQ(dialog->ProgressBar()->value(), 100);
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    EXPECT_EQ(dialog->InstallerUrl(), "qb/setup.deb");
}

TEST_F(UpdateFlow, NoSectionForTheLanguageGivesTheBareNewsAndTheWebsite) {
    // The only language section is for a language that is not installed, so its address must not
    // be used.
    m_server.Serve("/qb/update.ini", Served(VersionFile("2.0", QByteArray()) + "[Deutsch]\nUrl=qb/de.deb\n"));
    Configure("1.0");
    auto dialog = CheckedDialog();
    EXPECT_EQ(dialog->NewsBox()->toPlainText(), "Version 2.0 is out.\n\n");
    ASSERT_TRUE(dialog->OkButton()->isEnabled());
    // The address the dialog holds must resolve to the web site itself when no entry gives one.
    EXPECT_EQ(MakeUpdateUrl(dialog->InstallerUrl(), m_app.Website()), m_app.Website());
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // Without a checksum the web site's page opens in the browser; nothing is downloaded.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(m_app.Website())});
    // The dialog may close a little after the click, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
    EXPECT_EQ(m_server.Requests(), QList<QByteArray>{"/qb/update.ini"});
}

TEST_F(UpdateFlow, NotNewerShowsTheInstalledVersionWithOkDisabled) {
    // 1.9 is below 1.10, and the news box then shows the installed version and nothing of the
    // served information.
    m_server.Serve("/qb/update.ini", Served(VersionFile("1.9", "Information=x\n")));
    Configure("1.10");
    auto dialog = CheckedDialog();
    EXPECT_EQ(dialog->StatusLine()->text(), "Up to date");
    EXPECT_EQ(dialog->NewsBox()->toPlainText(), "You have 1.10.");
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
}

TEST_F(UpdateFlow, ChunkedAnswerWithoutALengthCompletes) {
    // The padding is a comment line of 20003 bytes ahead of the sections. The whole file has 20052
    // bytes and goes out as 20 chunks of 1000 and one of 52, so the version arrives only near the
    // end.
    const QByteArray padding = "; " + QByteArray(20000, 'p') + "\n";
    m_server.Serve("/qb/update.ini", Chunked(padding + VersionFile("1.1", "Url=qb/setup.deb\n")));
    Configure("1.0");
    auto dialog = CheckedDialog();
    EXPECT_EQ(dialog->StatusLine()->text(), "Newer");
    // A Qt progress bar with a maximum of 0 shows a busy state. However the bar looked while the
    // length was unknown, it must end on the scale to 100.
    EXPECT_EQ(dialog->ProgressBar()->maximum(), 100);
    EXPECT_EQ(dialog->ProgressBar()->value(), 100);
}

// Holds a complete answer, so one table can mix statuses, sizes and ways of sending. Two suites
// use it, with different texts expected.
struct RefusalCase {
    const char* label;
    Answer answer;
};

class RefusedAnswer : public UpdateFlow, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedAnswer, IsAFailedCheckNeverNoNewerVersion) {
    m_server.Serve("/qb/update.ini", GetParam().answer);
    Configure("1.0");
    auto dialog = CheckedDialog();
    // The refused bodies name version 9.0, above the installed 1.0, so a checker that ignored the
    // status or the size would show "Newer" here.
    EXPECT_EQ(dialog->StatusLine()->text(), "Cannot connect");
    EXPECT_TRUE(dialog->NewsBox()->toPlainText().isEmpty());
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    QString version;
    // The answer stays in the server's table, so the same refusal can be checked again without a
    // dialog.
    EXPECT_EQ(SilentCheck(version), CUpdateChecker::CheckFailed);
}

// A well-formed version file with 1048576 bytes of information, so its size is the one reason to
// refuse it. The chunked file of 20052 bytes above is accepted, which puts the limit somewhere
// between.
const QByteArray kMegabyteVersionFile = VersionFile("9.0", "Information=" + QByteArray(1 << 20, 'x') + "\n");

// The large file comes once with a length and once in chunks, so a limit that looked only at the
// announced length would miss the second.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedAnswer,
    testing::Values(RefusalCase{"NotFound", Served(VersionFile("9.0", QByteArray()), 404)},
                    RefusalCase{"ServerError", Served(VersionFile("9.0", QByteArray()), 500)},
                    RefusalCase{"MegabyteWithLength", Served(kMegabyteVersionFile)},
                    RefusalCase{"MegabyteChunked", Chunked(kMegabyteVersionFile)}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// Here the transfer itself succeeds with status 200 and the content is at fault, which gives
// "Check failed" and not the "Cannot connect" of RefusedAnswer.
class NotAVersionFile : public UpdateFlow, public testing::WithParamInterface<RefusalCase> {};

TEST_P(NotAVersionFile, IsAFailedCheckNeverTheNewestVersion) {
    m_server.Serve("/qb/update.ini", GetParam().answer);
    Configure("1.0");
    auto dialog = CheckedDialog();
    EXPECT_EQ(dialog->StatusLine()->text(), "Check failed");
    EXPECT_TRUE(dialog->NewsBox()->toPlainText().isEmpty());
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    QString version;
    EXPECT_EQ(SilentCheck(version), CUpdateChecker::CheckFailed);
    // No part of the unreadable content may come back as a version.
    EXPECT_TRUE(version.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotAVersionFile,
    testing::Values(RefusalCase{"RandomBytes", Served(updatetest::RandomBytes())},
                    RefusalCase{"Gzip", Served(updatetest::GzipVersionFile())},
                    RefusalCase{"TextWithoutGeneral", Served(updatetest::TextWithoutGeneral())}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

TEST_F(UpdateFlow, MixedCaseUpdateAddressIsAskedForInItsOwnCase) {
    // A request in another case would find no entry, get a 404 and turn the result into a failed
    // check.
    m_server.Serve("/QB/Update-Stable.INI", Served(VersionFile("1.1", QByteArray())));
    Configure("1.0", "QB/Update-Stable.INI");
    QString version;
    EXPECT_EQ(SilentCheck(version), CUpdateChecker::NewVersion);
    EXPECT_EQ(m_server.Requests(), QList<QByteArray>{"/QB/Update-Stable.INI"});
}

TEST_F(UpdateFlow, CertificateOfAnotherAuthorityIsRefusedBeforeAnyRequest) {
    LocalHttpsServer other(LocalHttpsServer::Issuer::OtherAuthority);
    other.Serve("/qb/update.ini", Served(VersionFile("9.0", QByteArray())));
    // A full address takes the check to the second server instead of the configured web site.
    Configure("1.0", other.Url("/qb/update.ini"));
    QString version;
    QLabel status;
    // A label is passed in so that the status text can be read without a dialog.
    EXPECT_EQ(m_checker.CheckForUpdate(&status, nullptr, version), CUpdateChecker::CheckFailed);
    EXPECT_EQ(status.text(), "Cannot connect");
    // The handshake began, so the server was reached; the empty request list then shows that the
    // certificate ended it before a path was sent.
    EXPECT_GE(other.Handshakes(), 1);
    EXPECT_TRUE(other.Requests().isEmpty());
}

TEST_F(UpdateFlow, PlainHttpIsNeverConnectedTo) {
    ConnectionCounter plain;
    Configure("1.0", plain.Url("/qb/update.ini"));
    QString version;
    QLabel status;
    EXPECT_EQ(m_checker.CheckForUpdate(&status, nullptr, version), CUpdateChecker::CheckFailed);
    EXPECT_EQ(status.text(), "Cannot connect");
    // Runs the event loop a little longer, so that a connection made late would still be counted
    // before the check for zero.
    QTest::qWait(200);
    EXPECT_EQ(plain.Connections(), 0);
}

TEST_F(UpdateFlow, RedirectToPlainHttpIsNotFollowed) {
    ConnectionCounter plain;
    // The first request goes over HTTPS and is answered; it is the step down to plain HTTP that
    // must end the check.
    m_server.Serve("/qb/update.ini", Redirect(plain.Url("/qb/update.ini")));
    Configure("1.0");
    QString version;
    EXPECT_EQ(SilentCheck(version), CUpdateChecker::CheckFailed);
    QTest::qWait(200);
    EXPECT_EQ(plain.Connections(), 0);
}

TEST_F(UpdateFlow, RedirectWithinHttpsIsFollowed) {
    // Both paths are on the same server, and version 1.1 can only come from the second one.
    m_server.Serve("/qb/update.ini", Redirect(m_server.Url("/qb/moved.ini")));
    m_server.Serve("/qb/moved.ini", Served(VersionFile("1.1", QByteArray())));
    Configure("1.0");
    QString version;
    EXPECT_EQ(SilentCheck(version), CUpdateChecker::NewVersion);
    EXPECT_EQ(version, "1.1");
}

TEST_F(UpdateFlow, StalledServerThenCancelShowsNothingAndClosesAtOnce) {
    m_server.Serve("/qb/update.ini", Stalling(VersionFile("9.0", QByteArray())));
    Configure("1.0");
    CQuorbelUpdateDlg dialog(m_app, m_checker, false, QString());
    dialog.show();
    // The server has the request and sends nothing back, so from here on the check is surely under
    // way when it is cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.Requests().size() == 1; }, 10000));
    EXPECT_EQ(dialog.StatusLine()->text(), "Connecting");
    // Clicking item 2 must stop the check and hide the dialog without waiting for the timeout.
    QTest::mouseClick(qobject_cast<QPushButton*>(GetDlgItem(&dialog, 2)), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(m_checker.IsBusy());
    // The text from before the click is still there: a cancelled check is not reported as a failed
    // one.
    EXPECT_EQ(dialog.StatusLine()->text(), "Connecting");
    EXPECT_TRUE(dialog.NewsBox()->toPlainText().isEmpty());
}

TEST_F(UpdateFlow, StalledServerTimesOutAsAFailedCheck) {
    // Has to be set before the check starts; TearDown puts 30000 back.
    CUpdateTransfer::SetTimeout(300);
    m_server.Serve("/qb/update.ini", Stalling(VersionFile("9.0", QByteArray())));
    Configure("1.0");
    QString version;
    EXPECT_EQ(SilentCheck(version), CUpdateChecker::CheckFailed);
}

TEST_F(UpdateFlow, MatchingChecksumHandsTheIdenticalFileToTheDesktop) {
    // The checksum is that of the very bytes served, so the download passes and goes on to the
    // opener.
    auto dialog = DownloadWith("Sha256=" + Sha256Hex(m_installer) + "\n");
    EXPECT_EQ(dialog->InstallerUrl(), m_server.Url("/QB/Setup-2.0.DEB"));
    EXPECT_EQ(m_server.Requests(), (QList<QByteArray>{"/qb/update.ini", "/QB/Setup-2.0.DEB"}));
    const QString path = dialog->LocalInstallerPath();
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(dialog->StatusLine()->text(), "Installing");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a mismatch does not print 200000 bytes of binary data.
    EXPECT_TRUE(file.readAll() == m_installer);
    // The file is handed over to be opened, not run, so no execute bit may be set for anyone.
    EXPECT_FALSE(QFileInfo(path).permissions() &
                 (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
    // The file outlives the dialog, so the test removes it itself.
    file.remove();
}

TEST_F(UpdateFlow, InstallerThatNothingOpensIsKeptAndTheDialogStays) {
    // The opener will report failure, although it still records the address it was given.
    m_openerWorks = false;
    auto dialog = DownloadWith("Sha256=" + Sha256Hex(m_installer) + "\n");
    const QString path = dialog->LocalInstallerPath();
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(dialog->StatusLine()->text(), "Kept as " + path);
    // A successful hand-over closes the dialog after a moment, so the test gives it time before
    // checking that it is still open.
    QTest::qWait(100);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QFileInfo::exists(path));
    QFile::remove(path);
}

TEST_F(UpdateFlow, OneWrongHexDigitDeletesTheFileAndOpensNothing) {
    QByteArray wrong = Sha256Hex(m_installer);
    // Swaps one digit for a different one, "0" for "1" and anything else for "0". The checksum
    // keeps its 64 valid digits, so only comparing it with the file can reject it.
    wrong[10] = wrong[10] == '0' ? '1' : '0';
    auto dialog = DownloadWith("Sha256=" + wrong + "\n");
    // Two requests show that the installer was really downloaded before it was turned down.
    EXPECT_EQ(m_server.Requests().size(), 2);
    EXPECT_EQ(dialog->StatusLine()->text(), "Not verified");
    EXPECT_FALSE(QFileInfo::exists(dialog->LocalInstallerPath()));
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(UpdateFlow, WithoutAChecksumNothingIsDownloadedAndTheWebsiteOpens) {
    auto dialog = DownloadWith(QByteArray());
    // The installer is there to be fetched, yet only the version file is asked for.
    EXPECT_EQ(m_server.Requests(), QList<QByteArray>{"/qb/update.ini"});
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(m_app.Website())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
}

TEST_F(UpdateFlow, FailedDownloadDeletesTheFileAndSaysSo) {
    // No answer is set up for qb/gone.deb, so the server gives its 404. The checksum has to be
    // present, or OK would open the web site and try no download.
    m_server.Serve("/qb/update.ini",
                   Served(VersionFile("2.0", "Url=qb/gone.deb\nSha256=" + Sha256Hex(m_installer) + "\n")));
    Configure("1.0");
    auto dialog = CheckedDialog();
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(dialog->StatusLine()->text(), "Cannot connect");
    EXPECT_FALSE(QFileInfo::exists(dialog->LocalInstallerPath()));
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(m_opened.isEmpty());
}

// Files of this process may not grow beyond a size while the object lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that the download can report, so this must come before
        // the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes down. The hard limit keeps its value, as a process without
        // privileges could not raise it again afterwards.
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so the default handler is not in force
        // while the low limit still is.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(UpdateFlow, InstallerThatCannotBeWrittenIsAFailureNotAStall) {
    // The installer has 3145728 bytes and the limit below is 1048576, so writing must fail about a
    // third of the way through.
    const QByteArray installer(3 << 20, 'i');
    m_server.Serve("/qb/update.ini",
                   Served(VersionFile("2.0", "Url=qb/big.deb\nSha256=" + Sha256Hex(installer) + "\n")));
    m_server.Serve("/qb/big.deb", Served(installer));
    Configure("1.0");
    auto dialog = CheckedDialog();
    {
        // The limit holds for the whole process, so it is kept to the download alone. It is lifted
        // at the end of this block, even when the ASSERT below leaves the test early.
        const FileSizeLimit limit(1 << 20);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntilIdle());
    }
    EXPECT_EQ(dialog->StatusLine()->text(), "Cannot connect");
    EXPECT_FALSE(QFileInfo::exists(dialog->LocalInstallerPath()));
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(UpdateFlow, PlainHttpInstallerIsNeverConnectedTo) {
    ConnectionCounter plain;
    // The version file itself comes over HTTPS with a checksum, so the installer's plain HTTP
    // address is the only thing left to refuse.
    m_server.Serve("/qb/update.ini",
                   Served(VersionFile("2.0", "Url=" + plain.Url("/setup.deb").toUtf8() +
                                                 "\nSha256=" + Sha256Hex(m_installer) + "\n")));
    Configure("1.0");
    auto dialog = CheckedDialog();
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntilIdle());
    QTest::qWait(200);
    EXPECT_EQ(plain.Connections(), 0);
    EXPECT_EQ(dialog->StatusLine()->text(), "Cannot connect");
    EXPECT_FALSE(QFileInfo::exists(dialog->LocalInstallerPath()));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(UpdateFlow, CancelDuringTheDownloadKeepsThePartialFileAndHandsNothingOn) {
    m_server.Serve("/qb/update.ini",
                   Served(VersionFile("2.0", "Url=qb/setup.deb\nSha256=" + Sha256Hex(m_installer) + "\n")));
    // The head announces 200000 bytes and 50000 follow, so the bar can reach about 25 and the
    // download then hangs.
    m_server.Serve("/qb/setup.deb", Stalling(m_installer, 50000));
    Configure("1.0");
    auto dialog = CheckedDialog();
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    const QString path = dialog->LocalInstallerPath();
    // Waiting for more than 10 makes sure the installer's data is arriving when the cancel comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->ProgressBar()->value() > 10; }, 10000));
    // Progress on the bar does not prove that bytes are in the file yet, so that is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 10000));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(m_checker.IsBusy());
    // Unlike a failed download or a wrong checksum, cancelling leaves the file behind, with no
    // more than the 50000 bytes sent.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_LE(QFileInfo(path).size(), 50000);
    EXPECT_TRUE(m_opened.isEmpty());
    QFile::remove(path);
}

// Starts from the test's program folder, opens the real dialog where the application would, and
// notes what it shows.
class DialogApp : public CQuorbelUpdateApp {
public:
    DialogApp(const QString& programFile, const QString& dataRoot)
        : m_programFile(programFile), m_dataRoot(dataRoot) {}
    // Start-up calls this form without arguments; it passes on the test's paths so that the test's
    // own installation is read.
    bool LoadAppConfig() override { return CQuorbelUpdateApp::LoadAppConfig(m_programFile, m_dataRoot); }

    QString news;
    bool okEnabled = false;
    int dialogs = 0;

protected:
    void RunDialog(bool silent, const QString& newVersion, CUpdateChecker& checker) override {
        // The dialog is built and read but not shown or run, so start-up does not wait for a user.
        // It is gone when this returns, which is why its contents are copied into the fields.
        CQuorbelUpdateDlg dialog(*this, checker, silent, newVersion);
        ++dialogs;
        news = dialog.NewsBox()->toPlainText();
        okEnabled = dialog.OkButton()->isEnabled();
    }

private:
    QString m_programFile;
    QString m_dataRoot;
};

TEST_F(UpdateFlow, SilentStartWithANewerVersionOpensTheDialogWithTheNews) {
    m_server.Serve("/qb/update.ini", Served(VersionFile("1.1", "Information=Faster\n")));
    Configure("1.0");
    DialogApp app(ProgramFile(), DataRoot());
    CHttpsUpdateChecker checker(app);
    // The silent check finds 1.1 above 1.0 and goes on to RunDialog, which must happen once. The
    // news is already there when the dialog is built, since the version is handed to it.
    EXPECT_FALSE(app.InitInstance({"QuorbelUpdate", "/silent"}, checker));
    EXPECT_EQ(app.dialogs, 1);
    EXPECT_EQ(app.news, "Version 1.1 is out.\n\nFaster");
    EXPECT_TRUE(app.okEnabled);
}

} // namespace
