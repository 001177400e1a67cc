/*
 * Fetches the version file, compares versions, and downloads and verifies the installer.
 * CheckForUpdate and StartCheck both go through BeginCheck, whose Finished handler gives the
 * collected bytes to ReadVersionFile. StartDownload writes blocks through WriteInstallerBlock, and
 * OnDownloadFinished decides what becomes of the file. The check comes first, since m_versionFile
 * supplies the digest the download is compared with. A non-null m_transfer means busy, so a check
 * and a download never overlap, and once m_bAbort is set neither starts again.
 */
#include "QuorbelUpdate/HttpsUpdateChecker.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "QBUtils/LangHelper.h"
#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "QuorbelUpdate/QuorbelUpdateDlg.h"
#include "QuorbelUpdate/UpdateTransfer.h"

namespace {

// No installer is taken beyond this size.
constexpr qint64 kMaxInstallerSize = qint64(2) * 1024 * 1024 * 1024;

QString UpdateText(const char* key) {
    return GetLangText(QString::fromLatin1(key), QStringLiteral("DLG_UPDATE"));
}

void SetStatus(QLabel* status, const char* key) {
    if (status)
        status->setText(UpdateText(key));
}

// -1 (no length known) shows a busy bar until the transfer ends.
void SetProgress(QProgressBar* progress, int percent) {
    if (!progress)
        return;
    if (percent < 0) {
        progress->setRange(0, 0);
        return;
    }
    // The range is set each time because a busy bar has left it at 0 to 0.
    progress->setRange(0, 100);
    progress->setValue(percent);
}

// The text's first "%s" becomes value. The text is a translation and the value comes from the
// web site, so neither is ever used as a format.
QString FillIn(const QString& text, const QString& value) {
    // With "Version %s found" and "2.1", at is 8 and the result is "Version 2.1 found". A text
    // without "%s" comes back unchanged, and a second "%s" stays as it is.
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    return at < 0 ? text : text.left(at) + value + text.mid(at + 2);
}

CHttpsUpdateChecker::DesktopOpener& Opener() {
    static CHttpsUpdateChecker::DesktopOpener opener;
    return opener;
}

bool OpenOnDesktop(const QUrl& url) {
    return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

// The dialog closes as after Cancel, once the current signal has been handled.
void PostCancel(CQuorbelUpdateDlg* dialog) {
    // The dialog is the context object, so Qt drops the queued call if the dialog is destroyed
    // first.
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->OnCancel(); }, Qt::QueuedConnection);
}

} // namespace

CHttpsUpdateChecker::CHttpsUpdateChecker(const CQuorbelUpdateApp& app) : m_app(app) {}

// Defined here because the header only declares CUpdateTransfer, and unique_ptr needs the complete
// type to delete it.
CHttpsUpdateChecker::~CHttpsUpdateChecker() = default;

void CHttpsUpdateChecker::SetDesktopOpener(DesktopOpener opener) {
    Opener() = std::move(opener);
}

bool CHttpsUpdateChecker::BeginCheck(QLabel* status, QProgressBar* progress, std::function<void(int)> done) {
    // Shared by the block receiver and the Finished handler, because both outlive this call.
    auto bytes = std::make_shared<QByteArray>();
    m_transfer = std::make_unique<CUpdateTransfer>(m_network);
    const bool started =
        m_transfer->Start(QUrl(m_app.UpdateUrl()), kMaxVersionFileSize, [bytes](QByteArrayView block) {
            bytes->append(block);
            return true;
        });
    if (!started) {
        // Cleared before done runs; a transfer left here would make the checker look busy and
        // block later checks.
        m_transfer.reset();
        SetStatus(status, "ID_FAIL_CONNECT");
        done(CheckFailed);
        return false;
    }
    // The widgets may go while the transfer runs. A QPointer then turns null, which SetStatus and
    // SetProgress accept.
    QPointer<QLabel> statusLine(status);
    QPointer<QProgressBar> progressBar(progress);
    connect(m_transfer.get(), &CUpdateTransfer::Progress, this,
            [progressBar](int percent) { SetProgress(progressBar, percent); });
    connect(m_transfer.get(), &CUpdateTransfer::Finished, this,
            [this, bytes, statusLine, progressBar, done](CUpdateTransfer::Outcome outcome) {
                // An aborted transfer matches neither branch below and keeps this value, so a
                // cancelled check is not reported as failed.
                int result = NoNewVersion;
                if (outcome == CUpdateTransfer::Outcome::Failed) {
                    // An error page, a refused certificate or a file too long: a failed check,
                    // never "no newer version".
                    SetStatus(statusLine, "ID_FAIL_CONNECT");
                    result = CheckFailed;
                } else if (outcome == CUpdateTransfer::Outcome::Complete) {
                    result = ReadVersionFile(*bytes, statusLine, progressBar);
                }
                // The transfer is let go before done runs, so the callback already finds the
                // checker idle; Stopped comes last, when the result has been dealt with.
                TransferEnded();
                done(result);
                emit Stopped();
            });
    return true;
}

int CHttpsUpdateChecker::ReadVersionFile(const QByteArray& bytes, QLabel* status, QProgressBar* progress) {
    // Kept as a member because the dialog texts, the installer address and the digest are taken
    // from it after the check.
    m_versionFile = ParseVersionFile(bytes, m_app.Language());
    if (!m_versionFile.isVersionFile) {
        // Reading "1.0" from an answer that is no version file would claim nothing newer exists.
        if (status)
            status->setText(GetLangText(
                QStringLiteral("ID_FAIL_CHECK"), QStringLiteral("DLG_UPDATE"),
                QStringLiteral("The update check failed: the server's answer is not a version file.")));
        return CheckFailed;
    }
    SetProgress(progress, 100);
    return IsNewerVersion(m_versionFile.version, m_app.Version()) ? NewVersion : NoNewVersion;
}

int CHttpsUpdateChecker::CheckForUpdate(QLabel* status, QProgressBar* progress, QString& newVersion) {
    if (m_bAbort || m_transfer)
        return NoNewVersion;
    int result = CheckFailed;
    QEventLoop loop;
    // A refused address calls done before the loop runs, and a quit() at that point has no effect.
    // The false result therefore skips exec(), which would otherwise never return. The captured
    // locals stay valid because this call waits for done.
    if (BeginCheck(status, progress, [&result, &loop](int checked) {
            result = checked;
            loop.quit();
        }))
        loop.exec();
    if (result == NewVersion)
        newVersion = m_versionFile.version;
    return result;
}

void CHttpsUpdateChecker::StartCheck(CQuorbelUpdateDlg* dialog) {
    if (m_bAbort || m_transfer)
        return;
    SetStatus(dialog->StatusLine(), "ID_START_CONNECT");
    QPointer<CQuorbelUpdateDlg> target(dialog);
    BeginCheck(dialog->StatusLine(), dialog->ProgressBar(), [this, target](int result) {
        // A cancelled check shows nothing; a failed one already says so.
        if (m_bAbort || !target)
            return;
        if (result == NewVersion)
            ShowNewVersionInfo(target, m_versionFile.version);
        else if (result == NoNewVersion)
            ShowNoNewVersionInfo(target);
    });
}

void CHttpsUpdateChecker::ShowNewVersionInfo(CQuorbelUpdateDlg* dialog, const QString& newVersion) {
    SetStatus(dialog->StatusLine(), "ID_HAS_NEW_VERSION");
    QString information = m_versionFile.information;
    // The version file writes a line break as a backslash and an "n"; these two characters become
    // one real line break.
    information.replace(QLatin1String("\\n"), QLatin1String("\n"));
    // Only the translated text goes through FillIn; the information is appended afterwards, so a
    // "%s" inside it stays as written.
    dialog->NewsBox()->setPlainText(FillIn(UpdateText("ID_HAS_NEW_VERSION_INFO"), newVersion) +
                                    QLatin1String("\n\n") + information);
    dialog->SetInstallerUrl(m_versionFile.url);
    dialog->OkButton()->setEnabled(true);
}

void CHttpsUpdateChecker::ShowNoNewVersionInfo(CQuorbelUpdateDlg* dialog) {
    SetStatus(dialog->StatusLine(), "ID_NON_NEW_VERSION");
    dialog->NewsBox()->setPlainText(FillIn(UpdateText("ID_NON_NEW_VERSOIN_INFO"), m_app.Version()));
}

bool CHttpsUpdateChecker::CanVerifyDownload() const {
    // Without a digest no download could pass, since an empty value never equals the 32 bytes of a
    // SHA-256 result.
    return !m_versionFile.sha256.isEmpty();
}

void CHttpsUpdateChecker::OpenDownloadPage(CQuorbelUpdateDlg* dialog) {
    OpenOnDesktop(QUrl(m_app.Website()));
    PostCancel(dialog);
}

bool CHttpsUpdateChecker::WriteInstallerBlock(QByteArrayView block) {
    // A short write refuses the block before it reaches the digest, so the digest covers only
    // blocks that were written in full.
    if (m_installer.write(block.data(), block.size()) != block.size())
        return false;
    m_digest.addData(block);
    return true;
}

void CHttpsUpdateChecker::StartDownload(CQuorbelUpdateDlg* dialog) {
    if (m_bAbort || m_transfer)
        return;
    SetStatus(dialog->StatusLine(), "ID_START_DOWNLOAD");
    // Bytes of an earlier attempt would otherwise count towards this file's digest.
    m_digest.reset();
    m_installer.setFileName(dialog->LocalInstallerPath());
    // The file was made empty and exclusively for this download, so it is only opened here.
    m_transfer = std::make_unique<CUpdateTransfer>(m_network);
    // If the file does not open, the transfer is not started; both failures share the same
    // clean-up.
    if (!m_installer.open(QIODevice::WriteOnly) ||
        !m_transfer->Start(QUrl(dialog->InstallerUrl()), kMaxInstallerSize,
                           [this](QByteArrayView block) { return WriteInstallerBlock(block); })) {
        m_transfer.reset();
        DiscardDownload(dialog, "ID_FAIL_CONNECT");
        return;
    }
    QPointer<QProgressBar> progressBar(dialog->ProgressBar());
    connect(m_transfer.get(), &CUpdateTransfer::Progress, this,
            [progressBar](int percent) { SetProgress(progressBar, percent); });
    QPointer<CQuorbelUpdateDlg> target(dialog);
    connect(m_transfer.get(), &CUpdateTransfer::Finished, this,
            [this, target](CUpdateTransfer::Outcome outcome) {
                // Done first, so IsBusy() is already false while the result is handled. If the
                // dialog has gone, the file is just closed and not opened.
                TransferEnded();
                if (target)
                    OnDownloadFinished(target, int(outcome));
                else
                    m_installer.close();
                emit Stopped();
            });
}

void CHttpsUpdateChecker::OnDownloadFinished(CQuorbelUpdateDlg* dialog, int outcome) {
    if (outcome == int(CUpdateTransfer::Outcome::Aborted)) {
        // A cancelled download keeps its partial file, which is never handed on.
        m_installer.close();
        return;
    }
    // A disk that fills up shows here at the latest.
    if (outcome == int(CUpdateTransfer::Outcome::Failed) || !m_installer.flush()) {
        DiscardDownload(dialog, "ID_FAIL_CONNECT");
        return;
    }
    m_installer.close();
    if (m_digest.result() != m_versionFile.sha256) {
        DiscardDownload(dialog, "ID_VERIFY_FAILED");
        return;
    }
    SetProgress(dialog->ProgressBar(), 100);
    SetStatus(dialog->StatusLine(), "ID_RUN_INSTALLER");
    // An abort that came too late to stop the transfer still keeps the installer from being
    // opened.
    if (m_bAbort)
        return;
    if (!OpenOnDesktop(QUrl::fromLocalFile(m_installer.fileName()))) {
        // Closing now would pass for a started installer. The verified file stays for the user.
        dialog->StatusLine()->setText(FillIn(UpdateText("ID_FAIL_RUN_INSTALLER"), m_installer.fileName()));
        return;
    }
    PostCancel(dialog);
}

void CHttpsUpdateChecker::DiscardDownload(CQuorbelUpdateDlg* dialog, const char* statusKey) {
    // QFile::remove keeps a file whose last bytes could not be written on closing.
    m_installer.close();
    // QFile keeps its file name after close(), so the name can still be used here.
    QFile::remove(m_installer.fileName());
    SetProgress(dialog->ProgressBar(), 0);
    SetStatus(dialog->StatusLine(), statusKey);
}

void CHttpsUpdateChecker::Abort() {
    // Set before the transfer is aborted, so that handlers run by the abort already see it.
    // Nothing in this class lowers it again.
    m_bAbort = true;
    if (m_transfer)
        m_transfer->Abort();
}

bool CHttpsUpdateChecker::IsBusy() const {
    return m_transfer != nullptr;
}

void CHttpsUpdateChecker::TransferEnded() {
    // release() makes m_transfer null at once, while the object lives on until the event loop
    // deletes it. Destroying it here would delete the sender inside its own signal. There must be
    // a transfer when this is called.
    m_transfer.release()->deleteLater();
}
