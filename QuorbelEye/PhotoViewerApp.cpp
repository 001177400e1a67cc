/*
 * Starts and ends the picture viewer: it works out the folders and settings, reads the command
 * line, and owns the document and the frame that shows it. InitInstance runs LoadAppConfig first,
 * because the files read after it are found through the paths set there; then it makes the
 * document and the frame, carries out the command and shows the window. OpenDocumentFile serves
 * both the command line and the open dialog. The last folder and the document type are kept in the
 * saving file between runs.
 */
#include "QuorbelEye/PhotoViewerApp.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>

#include "QBCommon/TempFiles.h"
#include "QBCommon/UserFolders.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/ui/ModalDialog.h"
#include "QuorbelEye/MainFrame.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "platform/ProfileFile.h"

namespace QuorbelEye {

namespace {

// The configuration's values are read into buffers of this many characters.
constexpr int kConfigBufferSize = 520;

// Set by the constructor and cleared by the destructor, so null while no viewer exists.
CPhotoViewerApp* g_viewer = nullptr;

const QString kGeneral = QStringLiteral("General");

} // namespace

CPhotoViewerApp* ThePhotoViewerApp() {
    return g_viewer;
}

CPhotoViewerApp::CPhotoViewerApp() {
    g_viewer = this;
    SetDefaultAppServices(this);
    MapCommand(ID_FILE_OPEN, [this](UINT) { OnFileOpen(); });
}

CPhotoViewerApp::~CPhotoViewerApp() {
    // The frame goes before the document it shows.
    m_frame.reset();
    m_document.reset();
    // Cleared only now, so the services stay set while the frame and the document are torn down.
    SetDefaultAppServices(nullptr);
    // If a later object has taken the pointer over, it is left alone.
    if (g_viewer == this)
        g_viewer = nullptr;
}

bool CPhotoViewerApp::LoadAppConfig() {
    return LoadAppConfig(QCoreApplication::applicationFilePath(),
                         QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool CPhotoViewerApp::LoadAppConfig(const QString& programFile, const QString& dataRoot) {
    // For "/opt/q/viewer" the program folder becomes "/opt/q/" and the configuration file
    // "/opt/q/Config/config.ini". Folders built here end with "/", so names are simply appended. A
    // path without "/" fails before any member is changed.
    const qsizetype slash = programFile.lastIndexOf(QLatin1Char('/'));
    if (programFile.isEmpty() || slash < 0)
        return false;
    m_strProgramFolder = programFile.left(slash + 1);
    m_strConfigFolder = m_strProgramFolder + QStringLiteral("Config/");
    // ConfigString reads from this file, so the path must stand before the first key is asked for.
    m_strConfigFile = m_strConfigFolder + QStringLiteral("config.ini");
    // The main program's owner, so that both read and write the same per-user folders.
    m_strOwner = ConfigString(QStringLiteral("Owner"), QStringLiteral("Halvenor"));
    m_strName = ConfigString(QStringLiteral("Name"), QStringLiteral("Quorbel"));
    m_strViewer = ConfigString(QStringLiteral("Viewer"), QStringLiteral("Quorbel Picture Viewer"));
    m_strVersion = ConfigString(QStringLiteral("Version"), QStringLiteral("1.0"));
    m_strLanguageFolder = m_strProgramFolder + QStringLiteral("Language/");
    m_strMainProgram = m_strProgramFolder + QStringLiteral("Quorbel");
    m_strImageFolder = m_strProgramFolder + QStringLiteral("Resources/Images/");
    m_strHitImage = m_strImageFolder + QStringLiteral("hit_bg.png");
    m_strZoomImage = m_strImageFolder + QStringLiteral("zoom_bg.png");

    // Owner, name and version feed into the per-user folders, so they are read from the
    // configuration before this.
    const QBUserFolders folders =
        QBGetUserFolders(m_strProgramFolder, dataRoot, m_strOwner, m_strName, m_strVersion);
    m_strSettingsFolder = folders.settingsFolder;
    m_strUserSettingsFile = m_strSettingsFolder + QStringLiteral("settings.ini");
    m_strSavingFile = m_strSettingsFolder + QStringLiteral("saving.ini");
    m_strDataFolder = folders.dataFolder;
    // The shared "<temp>/<Name>/" would let others predict and take our names.
    m_strTempFolder = QBTempPath();
    // A folder that cannot be made shows later as settings that are not kept.
    QBCreateUserFolders(folders);
    m_strDefaultSettingsFile = m_strConfigFolder + QStringLiteral("settings.ini");
    // The order counts: the default file is copied once the user's folders have been made, and
    // theSettings needs both paths before Load.
    QBCopyDefaultSettings(m_strDefaultSettingsFile, m_strUserSettingsFile);
    theSettings.SetSettings(m_strUserSettingsFile, m_strDefaultSettingsFile);
    theSettings.Load();
    return true;
}

QString CPhotoViewerApp::ConfigString(const QString& key, const QString& defaultValue) const {
    // At most 519 characters are kept, the last place of a 520-character buffer being for its end
    // mark.
    return GetPrivateProfileString(kGeneral, key, defaultValue, m_strConfigFile).left(kConfigBufferSize - 1);
}

bool CPhotoViewerApp::InitInstance(const QStringList& arguments) {
    if (!LoadAppConfig())
        return false;
    m_nDocType = GetPrivateProfileInt(kGeneral, QStringLiteral("DocType"), 0, m_strSavingFile);
    // Without the language file the built-in texts serve.
    InitProgramLanguage(m_strLanguageFolder, m_strUserSettingsFile, m_strDefaultSettingsFile);
    ImageMemoryCache::GetInstance()->SetLimitsFromSettings();

    // The frame gets a pointer to the document, so the document is made first.
    m_document = std::make_unique<CPhotoViewerDoc>(*this);
    m_frame = CreateFrame(m_document.get());
    // Only the exact switch, anywhere after the program, starts a slide show.
    m_bSlideShow = arguments.mid(1).contains(QStringLiteral("/ss"));
    // False ends the start without a window: the file did not open, or it was a print request,
    // which is finished by now.
    if (!ProcessShellCommand(ParseCommandLine(arguments)))
        return false;
    ShowFrame();
    return true;
}

CPhotoViewerApp::ShellCommand CPhotoViewerApp::ParseCommandLine(const QStringList& arguments) {
    ShellCommand command;
    // The first argument that is no known switch is the file, and later ones are ignored. "/p
    // a.jpg b.jpg" prints a.jpg, and "/p" may also follow the file.
    for (const QString& argument : arguments.mid(1)) {
        // Only these are switches: a path of this system begins with "/" too.
        if (argument == QLatin1String("/p") || argument == QLatin1String("/pt")) {
            command.kind = ShellCommand::kPrint;
        } else if (argument != QLatin1String("/ss") && command.file.isEmpty()) {
            command.file = argument;
        }
    }
    // Without a file even "/p" becomes kNew, so the viewer starts with no picture and prints
    // nothing.
    if (command.file.isEmpty())
        command.kind = ShellCommand::kNew;
    else if (command.kind == ShellCommand::kNew)
        command.kind = ShellCommand::kOpen;
    return command;
}

bool CPhotoViewerApp::ProcessShellCommand(const ShellCommand& command) {
    // The result tells InitInstance whether to go on and show the window.
    switch (command.kind) {
    case ShellCommand::kNew:
        return true;
    case ShellCommand::kOpen:
        return OpenDocumentFile(command.file);
    case ShellCommand::kPrint:
        // The window stays hidden: the file is printed and the program ends.
        if (OpenDocumentFile(command.file))
            SendMessage(m_frame.get(), WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return false;
    }
    return false;
}

void CPhotoViewerApp::ShowFrame() {
    // No window shows before a slide show or a full-screen start.
    if (m_bSlideShow) {
        SendMessage(m_frame.get(), WM_COMMAND, ID_VIEW_SLIDESHOW);
    } else if (theSettings.m_nPhotoViewFullScreen) {
        m_frame->EnterFullScreen();
        // Whatever nonzero value was set, 1 is stored.
        theSettings.SetPhotoViewFullScreen(1);
    } else {
        m_frame->ShowRestored();
    }
}

int CPhotoViewerApp::ExitInstance() {
    ImageMemoryCache::DeleteInstance();
    return 0;
}

bool CPhotoViewerApp::OpenDocumentFile(const QString& path) {
    // The document and the frame must exist, so this is for use after InitInstance has made them.
    // The frame is told only of a document that did open.
    if (path.isEmpty() || !m_document->OnOpenDocument(path))
        return false;
    m_frame->OnDocumentOpened();
    return true;
}

void CPhotoViewerApp::OnFileOpen() {
    QFileDialog dialog(m_frame.get());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(GetImageNameFilters(true));
    const QString folder = GetLastFolder(false);
    // With no folder saved yet, the dialog keeps its own starting place.
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (RunModalDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenDocumentFile(dialog.selectedFiles().first());
}

QString CPhotoViewerApp::GetLastFolder(bool) {
    // The flag makes no difference: WriteLastFolder writes this same key, so the folder it last
    // stored is where the next open dialog starts.
    return GetPrivateProfileString(kGeneral, QStringLiteral("Save"), QString(), m_strSavingFile)
        .left(kConfigBufferSize - 1);
}

void CPhotoViewerApp::WriteLastFolder(bool, const QString& folder) {
    WritePrivateProfileString(kGeneral, QStringLiteral("Save"), folder, m_strSavingFile);
}

void CPhotoViewerApp::SetDocType(int formatId) {
    m_nDocType = formatId;
    // Zero changes only the member. After SetDocType(5) and SetDocType(0) the file still holds 5,
    // which the next InitInstance reads.
    if (formatId != 0)
        WritePrivateProfileString(kGeneral, QStringLiteral("DocType"), QString::number(formatId),
                                  m_strSavingFile);
}

QString CPhotoViewerApp::GetNewDocTitle() {
    const QString untitled =
        GetLangText(QStringLiteral("ID_UNTITLED"), QStringLiteral("QUORBEL"), QStringLiteral("Untitled"));
    // Each call uses up a number, so asking twice gives two different titles.
    return QStringLiteral("%1 %2").arg(untitled).arg(m_nUntitledCount++);
}

std::unique_ptr<CMainFrame> CPhotoViewerApp::CreateFrame(CPhotoViewerDoc* document) {
    // The caller owns the frame, while the document is only lent and must outlive it.
    return std::make_unique<CMainFrame>(*this, document);
}

} // namespace QuorbelEye
