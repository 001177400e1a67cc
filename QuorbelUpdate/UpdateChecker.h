#pragma once
// What the updater's dialog asks of the version check and the downloads. The transfers run
// asynchronously; the dialog only starts them, raises the abort and waits for Stopped.
#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class CQuorbelUpdateDlg;

class CUpdateChecker : public QObject {
    Q_OBJECT
public:
    // Results of CheckForUpdate.
    enum { NoNewVersion = 0, NewVersion = 1, CheckFailed = 2 };

    // Checks on the calling thread; status and progress may be null (the silent check). Sets
    // newVersion for NewVersion.
    virtual int CheckForUpdate(QLabel* status, QProgressBar* progress, QString& newVersion) = 0;
    // Starts the check for the dialog; the result is shown in the dialog.
    virtual void StartCheck(CQuorbelUpdateDlg* dialog) = 0;
    // Shows the news of the new version in the dialog and lets OK start the download.
    virtual void ShowNewVersionInfo(CQuorbelUpdateDlg* dialog, const QString& newVersion) = 0;
    // True when the version file gives what a download is verified against. Without it nothing is
    // downloaded: OpenDownloadPage sends the user to the web site's download page instead.
    virtual bool CanVerifyDownload() const = 0;
    virtual void OpenDownloadPage(CQuorbelUpdateDlg* dialog) = 0;
    // Starts downloading the dialog's installer URL to its local installer path.
    virtual void StartDownload(CQuorbelUpdateDlg* dialog) = 0;
    // Raises the abort: every transfer stops at its next step.
    virtual void Abort() = 0;
    // True while a check or a download runs.
    virtual bool IsBusy() const = 0;

signals:
    // Emitted when the last running transfer has ended.
    void Stopped();
};
