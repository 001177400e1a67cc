// Start-up, the single instance and shut-down of the application object.
#include <QWidget>

#include "QBCommon/MessageBoxes.h"
#include "QBCommon/SystemQueries.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/RenameJournal.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/StartupServices.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/Messages.h"
#include "platform/ProfileFile.h"
#include "platform/shell/PathEncoding.h"

namespace {

// The names the running instance and a second start meet by.
const char kInstanceLockName[] = "Quorbel3.lock";
const char kHandOverSocketName[] = "QuorbelMainWnd3";
// How long exit waits for thumbnail workers left to finish on their own (a hung network file
// system's read) before it abandons them.
constexpr int kLeftWorkerExitWaitMs = 2000;

QString HandOverSocketPath(const QString& runtimeFolder) {
    return runtimeFolder + QLatin1Char('/') + QLatin1String(kHandOverSocketName);
}

// The token a desktop hands a program it starts, so that the window it raises may take the focus.
QByteArray OwnActivationToken() {
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : token;
}

} // namespace

void CQuorbelApp::SetStartupServices(StartupServices* services) {
    m_pServices = services;
}

StartupServices& CQuorbelApp::Services() {
    if (m_pServices)
        return *m_pServices;
    if (!m_pDefaultServices)
        m_pDefaultServices = std::make_unique<DefaultStartupServices>();
    return *m_pDefaultServices;
}

bool CQuorbelApp::InitInstance(const QStringList& arguments) {
    return InitInstance(arguments, ProgramDirectory(), LocalDataDirectory());
}

bool CQuorbelApp::InitInstance(const QStringList& arguments, const QString& programFolder,
                               const QString& localDataRoot) {
    m_bStartupFinished = m_bLayoutApplied = m_bHandedOver = false;
    // The common controls, OLE and the ActiveX container have no counterpart here.
    if (!InitPaths(programFolder, localDataRoot))
        return false;
    ParseSwitches(arguments);
    if (!ForwardToRunningInstance())
        return false;
    m_nWindowsVersion = GetWindowsVersion();
    m_nDocType =
        GetPrivateProfileInt(QStringLiteral("General"), QStringLiteral("DocType"), 0, m_strSavingFile);
    if (!SetUpLanguage())
        return false;
    LoadFormatLists();
    LoadRecentFileList();
    SetUpSkin(); // a missing skin leaves the built-in look
    StartupServices& services = Services();
    services.SetImageCacheLimits(theSettings.m_nMaxCache, theSettings.m_nMaxMemSize);
    if (!services.InitResourceManager())
        return false;
    if (!services.RegisterDocTemplate())
        return false;
    if (!OpenCatalogues())
        return false;
    m_bCataloguesOpen = true;
    RecoverRenameJournal();
    if (!CreateMainFrame())
        return false;
    if (theSettings.m_nShowTray)
        m_pMainFrame->AddTrayIcon();
    OpenFirstTab();
    m_bStartupFinished = true;
    m_pMainFrame->RefreshPendingBrowseList();
    ShowMainWindow();
    SetUpLayouts();
    if (QObject* taskPane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(taskPane, UM_ITEMS_CHANGED, 0, 0);
    m_pMainFrame->UpdateActiveViewStatus();
    StartUpdater();
    return true;
}

namespace {

QString ErrText(const char* key, const char* text) {
    return GetLangText(QLatin1String(key), QStringLiteral("ERR"), QLatin1String(text));
}

QString DisplayPaths(const QStringList& paths) {
    QStringList shown;
    for (const QString& path : paths)
        shown << DisplayPath(path);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

void CQuorbelApp::RecoverRenameJournal() {
    RenameJournal journal(m_strSettingsFolder);
    switch (journal.Inspect()) {
    case RenameJournal::Found::None:
    case RenameJournal::Found::Busy:
        return;
    case RenameJournal::Found::Unreadable:
        QBStopMsgBox(ErrText("ID_RENAME_JOURNAL_BAD",
                             "A batch rename was stopped, but its journal cannot be read. No file was "
                             "renamed; the journal is kept as:\n%1")
                         .arg(DisplayPath(journal.Path() + QStringLiteral(".bad"))));
        return;
    case RenameJournal::Found::Pending:
        break;
    }
    const int answer = QBAfxMessageBox(ErrText("ID_RENAME_JOURNAL_ASK",
                                               "Quorbel stopped while renaming %1 file(s) in a batch.\n\n"
                                               "Yes finishes the batch: the files get their new names.\n"
                                               "No undoes it: the files get their old names back.")
                                           .arg(journal.Entries().size()),
                                       MB_YESNO | MB_ICONQUESTION);
    const RenameJournal::Report report =
        journal.Recover(answer == IDYES ? RenameJournal::Direction::Finish : RenameJournal::Direction::Undo,
                        CDBManager2::GetInstance());
    if (!report.missing.isEmpty())
        QBClamMsgBox(ErrText("ID_RENAME_JOURNAL_MISSING",
                             "These files of the stopped batch rename were found under none of their names "
                             "and are left as they are:\n%1")
                         .arg(DisplayPaths(report.missing)));
    QStringList failed;
    for (const RenameFailure& failure : report.failed)
        failed << DisplayPath(failure.path) + QStringLiteral(": ") + failure.reason;
    if (!failed.isEmpty())
        QBClamMsgBox(ErrText("ID_RENAME_JOURNAL_FAILED",
                             "These files of the stopped batch rename could not be renamed; the next start "
                             "asks again:\n%1")
                         .arg(failed.join(QLatin1Char('\n'))));
}

bool CQuorbelApp::ForwardToRunningInstance() {
    const QString runtimeFolder = InstanceRuntimeFolder();
    const InstanceLock::Result lock = m_instanceLock.Acquire(runtimeFolder, QLatin1String(kInstanceLockName));
    if (lock == InstanceLock::Failed)
        return false;
    // With OneInstance off a second instance runs beside the first; it never listens.
    if (!theSettings.m_nOneInstance || lock == InstanceLock::Acquired)
        return true;
    HandOverRecord record;
    record.activationToken = OwnActivationToken();
    if (m_switches.browse) {
        record.code = COPYDATA_BROWSE;
        record.path = m_switches.browsePath;
    } else if (m_switches.edit) {
        record.code = COPYDATA_EDIT;
        record.path = m_switches.editPath;
    }
    // A running instance that does not listen yet is still starting: this start ends silently.
    m_bHandedOver = SendHandOver(HandOverSocketPath(runtimeFolder), record) == HandOverResult::Answered;
    return false;
}

bool CQuorbelApp::CreateMainFrame() {
    m_pMainFrame.reset(Services().CreateMainFrame());
    if (!m_pMainFrame)
        return false;
    // The model reaches the frame's panes through these; the frame's workers start in LoadFrame.
    SetAppServices(m_pMainFrame->FrameServices());
    m_pMainFrame->SetAppCommandTarget(this);
    LoadCustomState();
    if (!m_pMainFrame->LoadFrame()) {
        DestroyMainFrame();
        return false;
    }
    if (m_instanceLock.IsHeld()) {
        m_pHandOverServer =
            std::make_unique<HandOverServer>([this](const HandOverRecord& record) { OnHandOver(record); });
        // Without the socket a second start cannot reach us; this one runs on all the same.
        m_pHandOverServer->Listen(HandOverSocketPath(InstanceRuntimeFolder()));
    }
    return true;
}

void CQuorbelApp::OnHandOver(const HandOverRecord& record) {
    if (!m_pMainFrame)
        return;
    m_pMainFrame->BringToFront(record.activationToken);
    if (record.code == COPYDATA_BROWSE)
        m_pMainFrame->OpenPath(record.path);
    else if (record.code == COPYDATA_EDIT)
        m_pMainFrame->EditPictureFile(record.path);
}

void CQuorbelApp::OpenFirstTab() {
    if (m_switches.browse) {
        m_pMainFrame->OpenPath(m_switches.browsePath);
    } else if (m_switches.edit) {
        m_pMainFrame->EditPictureAtStartup(m_switches.editPath);
    } else if (theSettings.m_nStartMode == 1) {
        m_pMainFrame->OpenHomeFolder();
    } else if (theSettings.m_nStartMode != 0) {
        if (m_pMainFrame->RestoreTabs(m_strTabLayoutRegistryPath) == 0 && theSettings.m_pidlHome)
            m_pMainFrame->OpenHomeFolder();
    }
}

void CQuorbelApp::ShowMainWindow() {
    if (m_switches.silent) {
        // Hidden, but reachable from the tray.
        if (!m_pMainFrame->HasTrayIcon())
            m_pMainFrame->AddTrayIcon();
        m_pMainFrame->StartInTray();
        return;
    }
    if (!m_pMainFrame->RestoreWindowPlacement())
        m_pMainFrame->ShowWindow();
}

void CQuorbelApp::SetUpLayouts() {
    if (!m_pMainFrame->HasSavedLayout(kBrowser)) {
        m_pMainFrame->LoadLayout(kBrowser);
        m_pMainFrame->SaveLayout(kBrowser);
    } else {
        m_pMainFrame->SetMenuBarVisible(m_bMenuBarVisible);
    }
    if (!m_pMainFrame->HasSavedLayout(kBrowserDefault))
        m_pMainFrame->SaveLayout(kBrowserDefault);
    m_pMainFrame->ApplyLayout(m_switches.edit ? kEditMode : kBrowser);
    m_bLayoutApplied = true;
}

void CQuorbelApp::StartUpdater() {
    if (theSettings.GetSetting(QStringLiteral("Update"), QStringLiteral("Autocheck"), 1) == 1)
        Services().StartProgram(m_strUpdaterProgram, {QStringLiteral("/silent")});
}

void CQuorbelApp::DestroyMainFrame() {
    m_pHandOverServer.reset();
    SetAppServices(nullptr);
    m_pMainFrame.reset();
}

int CQuorbelApp::ExitInstance() {
    // The window is gone before the objects it borrows from are released.
    DestroyMainFrame();
    // A thumbnail worker left to finish on its own still reads the catalogue, the settings, the
    // resources and the image cache: they are freed only once none runs.
    const bool workersEnded = CThumbManager::WaitForLeftWorkers(kLeftWorkerExitWaitMs);
    // Only catalogues that were opened are written back: an unopened one would be saved empty.
    if (m_bCataloguesOpen)
        CloseCatalogues(workersEnded);
    m_bCataloguesOpen = m_bCataloguesOpen && !workersEnded;
    SaveRecentFileList();
    if (workersEnded) {
        StartupServices& services = Services();
        services.DeleteSkin();
        theSettings.Free();
        services.FreeResourceManager();
        services.DestroyImageCache();
    }
    m_instanceLock.Release();
    return 0;
}
