#pragma once
// The updater's dialog: a banner with the product description, a status line, a progress bar,
// the news of a newer version and the "Auto check for update" box. The check and the download
// belong to the checker; the dialog starts them and stops them.
#include <QDialog>
#include <QFont>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class CQuorbelUpdateApp;
class CUpdateChecker;

class CQuorbelUpdateDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 102 };
    enum { IDC_BANNER = 1000, IDC_STATUS = 1001, IDC_PROGRESS = 1002, IDC_NEWS = 1003, IDC_AUTOCHECK = 1004 };
    // The context menu's About command and its text.
    enum { IDM_ABOUTBOX = 16, IDS_ABOUTBOX = 101 };

    CQuorbelUpdateDlg(const CQuorbelUpdateApp& app, CUpdateChecker& checker, bool silent,
                      const QString& newVersion, QWidget* parent = nullptr);

    QLabel* StatusLine() const { return m_pStatus; }
    QProgressBar* ProgressBar() const { return m_pProgress; }
    QPlainTextEdit* NewsBox() const { return m_pNews; }
    QPushButton* OkButton() const { return m_pOk; }
    const CQuorbelUpdateApp& App() const { return m_app; }

    // The installer's address as the version file gives it; OnOK makes it absolute.
    void SetInstallerUrl(const QString& url) { m_strInstallerUrl = url; }
    const QString& InstallerUrl() const { return m_strInstallerUrl; }
    const QString& LocalInstallerPath() const { return m_strLocalInstaller; }

    // Shows the news (silent mode) or starts the check (normal mode).
    bool OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnAutoCheck();
    void OnAbout();

    // Cancel, Escape and the window's close button all cancel.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void MakeBannerFont();

    const CQuorbelUpdateApp& m_app;
    CUpdateChecker& m_checker;
    bool m_bSilent;
    QString m_strNewVersion;
    QString m_strInstallerUrl;
    QString m_strLocalInstaller;
    QPixmap m_banner;
    QFont m_bannerFont;
    bool m_bClosing = false;

    QLabel* m_pBanner = nullptr;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPlainTextEdit* m_pNews = nullptr;
    QCheckBox* m_pAutoCheck = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
