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

// The checker until the network transfers exist: it cannot reach the web site, so every check
// fails and nothing is downloaded.
class CUnreachableChecker : public CUpdateChecker {
    Q_OBJECT
public:
    int CheckForUpdate(QLabel* status, QProgressBar* progress, QString& newVersion) override;
    void StartCheck(CQuorbelUpdateDlg* dialog) override;
    void ShowNewVersionInfo(CQuorbelUpdateDlg* dialog, const QString& newVersion) override;
    void StartDownload(CQuorbelUpdateDlg* dialog) override;
    void Abort() override {}
    bool IsBusy() const override { return false; }
};
