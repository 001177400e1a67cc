#pragma once
// The About box: the product's name and version, its rights line, the web-site link, the
// banner with the installation's description and an excerpt of the licence.
//
// The texts come from the application object's branding values and the language section
// "DLG_ABOUT"; the licence lines from "License.txt" in the program folder. User-interface thread.
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class CQuorbelApp;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 100 };
    enum ControlId {
        IDC_VERSION = 1128,
        IDC_RIGHTS = 1129,
        IDC_WEBSITE = 1036,
        IDC_BANNER = 1218,
        IDC_LICENSE = 1130,
        IDC_DESCRIPTION = 1260,
    };
    explicit CAboutDlg(const CQuorbelApp& app, QWidget* parent = nullptr);

    QLabel* VersionLine() const { return m_pVersion; }
    QLabel* RightsLine() const { return m_pRights; }
    QLabel* DescriptionText() const { return m_pDescription; }
    QPushButton* WebsiteLink() const { return m_pLink; }
    QPlainTextEdit* LicenseBox() const { return m_pLicense; }
    QWidget* BannerFrame() const { return m_pBanner; }

private:
    void OnInitDialog();

    const CQuorbelApp& m_app;
    QPixmap m_banner;
    QLabel* m_pVersion = nullptr;
    QLabel* m_pRights = nullptr;
    QLabel* m_pDescription = nullptr;
    QPushButton* m_pLink = nullptr;
    QPlainTextEdit* m_pLicense = nullptr;
    QWidget* m_pBanner = nullptr;
};

// The licence lines the About box shows: those after the first line starting with "4. " and before
// the next line starting with "6. " (to the end when there is none); nothing without a "4. " line
// or without the file. UTF-16 files with their mark and CRLF line ends read as any other.
QStringList LicenseExcerpt(const QString& path);
