// The application's own commands: About, help, the web pages, the update check, File New, File
// Open, Print Setup and Options. The frame routes a command here when neither the focused pane,
// the view, the tab nor the frame itself handles it.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QUrl>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/CAboutDlg.h"
#include "Quorbel/shell/CDlgPreview.h"
#include "Quorbel/shell/CQBPropertySheet.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/StartupServices.h"
#include "Quorbel/ui/ModalDialog.h"

namespace {

enum AppCommand : UINT {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_PRINT_SETUP = 57606,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_OPTIONS = 32866,
    ID_HELP_CONTENTS = 33095,
    ID_WEBSITE = 33414,
    ID_FORUM = 33415,
    ID_CHECK_UPDATE = 33704,
};

// The desktop opens the page or file in the user's web browser; without one the user, who asked
// for it, is told so and given the address.
void OpenInBrowser(const QUrl& url) {
    if (QDesktopServices::openUrl(url))
        return;
    QString text = GetLangText(QStringLiteral("ID_NO_BROWSER"), QStringLiteral("ERR"),
                               QStringLiteral("No web browser could be started to show %s."));
    QBStopMsgBox(text.replace(QStringLiteral("%s"), url.toDisplayString(QUrl::PreferLocalFile)));
}

void OpenAddress(const QString& address) {
    if (!address.isEmpty())
        OpenInBrowser(QUrl(address));
}

// "Description (*.a;*.b)" NUL "*.a;*.b" pairs as the dialog's name filters.
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split(QChar(u'\0'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QString(parts[i]).replace(QLatin1Char(';'), QLatin1Char(' '));
    return filters;
}

// The program's File Open dialog, with the picture preview and the "Open in a new tab." box.
bool RunFileOpenDialog(QWidget* parent, const QString& folder, const QString& filter, QString& path,
                       bool& newTab) {
    CDlgPreview dialog(folder, NameFilters(filter), newTab, parent);
    if (RunModalDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    newTab = dialog.IsNewTab();
    return true;
}

} // namespace

void CQuorbelApp::MapAppCommands() {
    // The commands the class library enabled by handling them need no update function either.
    MapCommand(ID_APP_ABOUT, [this](UINT) { OnAppAbout(); });
    // Closing the frame asks about unsaved pictures and the exit question, as the window's own
    // close button does.
    MapCommand(ID_APP_EXIT, [this](UINT) {
        if (QWidget* frame = DialogParent())
            frame->close();
    });
    MapCommand(ID_FILE_NEW, [this](UINT) { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this](UINT) { OnFileOpen(); });
    MapCommand(ID_FILE_PRINT_SETUP, [this](UINT) { OnFilePrintSetup(); });
    MapCommand(ID_OPTIONS, [this](UINT) { ShowOptions(0); });
    MapCommand(ID_HELP_CONTENTS, [this](UINT) { OnHelp(); });
    MapCommand(ID_WEBSITE, [this](UINT) { OpenAddress(m_strWebsite); });
    MapCommand(ID_FORUM, [this](UINT) { OpenAddress(m_strForum); });
    // The updater shows its own dialog; whether it started is not the application's concern.
    MapCommand(ID_CHECK_UPDATE, [this](UINT) { Services().StartProgram(m_strUpdaterProgram, {}); });
}

QWidget* CQuorbelApp::DialogParent() const {
    return m_pMainFrame ? m_pMainFrame->FrameWindow() : nullptr;
}

void CQuorbelApp::ShowOptions(int page) {
    CQBPropertySheet sheet(page, DialogParent());
    RunModalDialog(&sheet);
}

QPrinter& CQuorbelApp::PrintSettings() {
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>();
    return *m_pPrinter;
}

void CQuorbelApp::OnAppAbout() {
    CAboutDlg about(*this, DialogParent());
    about.exec();
}

void CQuorbelApp::OnFileNew() {
    if (m_pMainFrame)
        m_pMainFrame->NewDocumentTab();
}

void CQuorbelApp::OnFilePrintSetup() {
    QPageSetupDialog dialog(&PrintSettings(), DialogParent());
    dialog.exec();
}

void CQuorbelApp::OnHelp() {
    if (QFileInfo(m_strHelpFile).isFile())
        OpenInBrowser(QUrl::fromLocalFile(m_strHelpFile));
    else
        OpenAddress(m_strSupportPage);
}

void CQuorbelApp::OnFileOpen() {
    const QString folder = GetLastFolder(false);
    const QString filter = GetImageFileFilter(true);
    QString path;
    bool newTab = GetOpenInNewTab();
    const bool chosen = m_fileOpenDialog ? m_fileOpenDialog(folder, filter, path, newTab)
                                         : RunFileOpenDialog(DialogParent(), folder, filter, path, newTab);
    if (!chosen)
        return;
    WriteOpenInNewTab(newTab);
    // The folder is remembered only for a picture the frame took.
    if (m_pMainFrame && m_pMainFrame->ViewPictureFile(path, newTab))
        WriteLastFolder(false, QFileInfo(path).absolutePath());
}
