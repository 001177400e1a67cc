#pragma once
// The updater's version check and download over checked HTTPS (see UpdateTransfer.h), on the UI
// thread's event loop; the silent check runs its own local loop before any window exists.
//
// The check fetches the version file (at most 64 KiB) into memory. The download streams the
// installer into its local file while its SHA-256 is computed; only a file whose digest matches
// the version file's is handed to the desktop, which opens it with the program registered for its
// type (the system's software installer for a package, which asks the user). Nothing downloaded is
// ever made executable or run by the updater itself.
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <memory>

#include "QuorbelUpdate/UpdateChecker.h"
#include "QuorbelUpdate/VersionFile.h"

class CQuorbelUpdateApp;
class CUpdateTransfer;

class CHttpsUpdateChecker : public CUpdateChecker {
    Q_OBJECT
public:
    // Reads the update address, installed version, language and web site from app when a check
    // starts.
    explicit CHttpsUpdateChecker(const CQuorbelUpdateApp& app);
    ~CHttpsUpdateChecker() override;

    int CheckForUpdate(QLabel* status, QProgressBar* progress, QString& newVersion) override;
    void StartCheck(CQuorbelUpdateDlg* dialog) override;
    void ShowNewVersionInfo(CQuorbelUpdateDlg* dialog, const QString& newVersion) override;
    void ShowNoNewVersionInfo(CQuorbelUpdateDlg* dialog);
    bool CanVerifyDownload() const override;
    void OpenDownloadPage(CQuorbelUpdateDlg* dialog) override;
    void StartDownload(CQuorbelUpdateDlg* dialog) override;
    void Abort() override;
    bool IsBusy() const override;

    // What hands a verified installer (a file URL) and the download page to the desktop:
    // QDesktopServices::openUrl, unless a test records them instead. An empty opener restores it.
    using DesktopOpener = std::function<bool(const QUrl& url)>;
    static void SetDesktopOpener(DesktopOpener opener);

private:
    // Starts fetching the version file; done receives CheckForUpdate's result. False when the
    // address was refused, after done(CheckFailed) ran.
    bool BeginCheck(QLabel* status, QProgressBar* progress, std::function<void(int result)> done);
    // Reads the fetched version file: CheckForUpdate's result, CheckFailed (said on the status
    // line) for an answer that is no version file.
    int ReadVersionFile(const QByteArray& bytes, QLabel* status, QProgressBar* progress);
    // Writes one block of the installer and adds it to the digest.
    bool WriteInstallerBlock(QByteArrayView block);
    void OnDownloadFinished(CQuorbelUpdateDlg* dialog, int outcome);
    // The download failed: its file goes, and the status line says why.
    void DiscardDownload(CQuorbelUpdateDlg* dialog, const char* statusKey);
    // Lets the finished transfer go; it is still emitting its last signal.
    void TransferEnded();

    const CQuorbelUpdateApp& m_app;
    QNetworkAccessManager m_network;
    std::unique_ptr<CUpdateTransfer> m_transfer;
    VersionFileInfo m_versionFile;
    QFile m_installer;
    QCryptographicHash m_digest{QCryptographicHash::Sha256};
    bool m_bAbort = false;
};
