#pragma once
// The application object: start-up and shut-down, the installation and per-user paths, the
// command line, the single instance and the small per-user stores other subsystems ask it for.
//
// Start-up fills the paths before either catalogue is opened; afterwards they are read from any
// thread and never change. Everything else runs on the user-interface thread.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Quorbel/shell/CommandLineSwitches.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "Quorbel/shell/SingleInstance.h"
#include "platform/Commands.h"
#include "platform/shell/ItemIdList.h"

class AppFrame;
class QPrinter;
class StartupServices;
class QWidget;

// The last command target the frame asks: the commands that need no tab.
class CQuorbelApp : public CommandTarget {
public:
    CQuorbelApp();
    ~CQuorbelApp();
    CQuorbelApp(const CQuorbelApp&) = delete;
    CQuorbelApp& operator=(const CQuorbelApp&) = delete;

    // --- Start-up and shut-down ---
    // From the program's arguments to a shown main window with its first tab; false when the
    // process must end (ExitInstance still runs). The second form takes the installation folder
    // and the user's local data folder instead of asking the system.
    bool InitInstance(const QStringList& arguments);
    bool InitInstance(const QStringList& arguments, const QString& programFolder,
                      const QString& localDataRoot);
    // Destroys the frame, then saves and releases the process-wide objects; the exit code. A
    // thumbnail worker left to finish on its own that does not end within a bounded wait keeps
    // what it uses (the catalogues, settings, resources and image cache are saved, not freed),
    // and main then ends the process without running the destructors it needs.
    int ExitInstance();
    // For an end from inside the event loop, when the toolkit lost the display and exits: the
    // catalogues and the recent files are written and the process ends without tearing down.
    [[noreturn]] void EndWithoutTheDisplay();
    // The process's exit code after a start-up that returned false: 0 after a hand-over to the
    // running instance, 1 after a failure.
    int FailedStartExitCode() const { return m_bHandedOver ? 0 : 1; }

    // Replaces the program's start-up services (tests install fakes); null puts them back.
    void SetStartupServices(StartupServices* services);
    AppFrame* MainFrame() const { return m_pMainFrame.get(); }
    bool IsStartupFinished() const { return m_bStartupFinished; }
    bool IsLayoutApplied() const { return m_bLayoutApplied; }

    // --- Paths, branding and configuration ---
    // Paths and branding from the installation folder's "Config/config.ini" and the user's local
    // data folder; creates the per-user folders, seeds the user's "settings.ini" from the
    // installed one and loads theSettings. False when the program's folder is unknown.
    bool InitPaths() { return InitPaths(ProgramDirectory(), LocalDataDirectory()); }
    bool InitPaths(const QString& programFolder, const QString& localDataRoot);
    // A value of section "General" of the configuration file, at most 519 characters.
    QString GetConfigString(const QString& key, const QString& def = QString()) const;
    // Builds every per-user path below localDataRoot (the program folder when it is empty) from
    // the branding values, and creates the settings, database, roaming and temporary folders.
    void SetUpPaths(const QString& programFolder, const QString& localDataRoot, const QString& owner,
                    const QString& name, const QString& version);

    // The language file of the user's language, else of the installed default language; false
    // when that cannot be opened either.
    bool SetUpLanguage();
    // "Language" of section "Language" of the installed "settings.ini"; "English" when missing.
    QString GetDefaultLanguageName() const;
    // The AUDIO and VIDEO extension lists of the user's settings.
    void LoadFormatLists();
    bool SetUpSkin();

    const QString& ProgramFolder() const { return m_strProgramFolder; }
    const QString& ConfigFolder() const { return m_strConfigFolder; }
    const QString& ConfigFile() const { return m_strConfigFile; }
    const QString& DefaultSettingsFile() const { return m_strDefaultSettingsFile; }
    const QString& SkinRoot() const { return m_strSkinRoot; }
    const QString& LanguageRoot() const { return m_strLanguageRoot; }
    const QString& ImageFolder() const { return m_strImageFolder; }
    const QString& LoadingPicture() const { return m_strLoadingPicture; }
    const QString& HelpFile() const { return m_strHelpFile; }
    const QString& ViewerProgram() const { return m_strViewerProgram; }
    // For tests: the program the viewer commands start.
    void SetViewerProgramForTest(const QString& path) { m_strViewerProgram = path; }
    const QString& UpdaterProgram() const { return m_strUpdaterProgram; }

    const QString& Owner() const { return m_strOwner; }
    const QString& OwnerLabel() const { return m_strOwnerLabel; }
    const QString& Name() const { return m_strName; }
    const QString& Version() const { return m_strVersion; }
    const QString& OriVersion() const { return m_strOriVersion; }
    const QString& Description() const { return m_strDescription; }
    const QString& Website() const { return m_strWebsite; }
    const QString& Email() const { return m_strEmail; }
    const QString& Forum() const { return m_strForum; }
    const QString& SupportPage() const { return m_strSupportPage; }
    // "Software\<Owner>\<Name>\MDIState\": where the frame keeps the tab layout.
    const QString& TabLayoutRegistryPath() const { return m_strTabLayoutRegistryPath; }

    const QString& LocalDataRoot() const { return m_strLocalDataRoot; }
    // The per-user settings folder, ending with "/".
    const QString& SettingsFolder() const { return m_strSettingsFolder; }
    const QString& SettingsFile() const { return m_strSettingsFile; }
    // A text of the per-user settings file, at most 520 characters; a null default reads as "".
    QString GetSettingString(const QString& section, const QString& key,
                             const QString& def = QString()) const;
    const QString& OlderCataloguePath() const { return m_strOlderCataloguePath; }
    // The folder of "qb_main.db" and the thumbnail databases, without a trailing "/".
    const QString& DatabaseFolder() const { return m_strDatabaseFolder; }
    const QString& SavingFile() const { return m_strSavingFile; }
    const QString& HistoryFile() const { return m_strHistoryFile; }
    // The registry profile of the class library's state: "profile.ini" in the settings folder.
    const QString& ProfileFile() const { return m_strProfileFile; }
    const QString& RoamingFolder() const { return m_strRoamingFolder; }
    const QString& TempFolder() const { return m_strTempFolder; }

    // The database folder of another version of the program: the product word carries that
    // version's major number. Only builds the text.
    QString GetDatabaseFolder(const QString& version) const;
    // The profile section of a registry key path: the part below "Software\<Owner>\<Name>\",
    // without a trailing "\".
    QString ProfileSection(const QString& keyPath) const;

    // --- Command line and single instance ---
    void ParseSwitches(const QStringList& arguments) { m_switches = ParseCommandLineSwitches(arguments); }
    const CommandLineSwitches& Switches() const { return m_switches; }
    // Keeps the program to one instance per user: true when start-up may go on, false when it
    // must end (the lock cannot be made, or a running instance took the hand-over).
    bool ForwardToRunningInstance();
    bool HoldsInstanceLock() const { return m_instanceLock.IsHeld(); }
    int WindowsVersion() const { return m_nWindowsVersion; }

    // --- Per-user stores: "saving.ini" ---
    // The folder the Save As (save) or File Open dialog last used; the documents folder when none.
    QString GetLastFolder(bool save) const;
    void WriteLastFolder(bool save, const QString& folder);
    // The Save As dialog of pictures: path and format (an ImageFormatTable id, 0 for none) go in
    // and take the choice; a title replaces the dialog's caption. False when the user did not save.
    bool DoSaveAsDialog(QString& path, int& format, QWidget* parent = nullptr,
                        const QString& title = QString());
    bool GetSaveShow() const;
    int GetSaveOpt() const;
    void WriteSaveShow(bool show);
    void WriteSaveOpt(int answer);
    bool GetSaveMultiple() const;
    bool GetSaveMetadata() const;
    void WriteSaveMultiple(bool multiple);
    void WriteSaveMetadata(bool metadata);
    bool GetOpenInNewTab() const;
    void WriteOpenInNewTab(bool newTab);
    // The remembered save format: read once at start-up, then kept in memory.
    int DocType() const { return m_nDocType; }
    void SetDocType(int formatId) { m_nDocType = formatId; }

    // --- Per-user stores: bar visibility per window layout, in the profile ---
    bool GetMenuBarVisible(int layoutMode = 2) const;
    bool GetAddressBarVisible(int layoutMode) const;
    bool GetFileListToolBarVisible(int layoutMode) const;
    void SaveMenuBarState(int layoutMode, bool visible);
    void SaveAddressBarState(int layoutMode, bool visible);
    void SaveFileListToolBarState(int layoutMode, bool visible);
    // The class library's custom state hooks: loading sets the menu-bar flag from the profile;
    // saving writes the address bar, the file-list toolbar and the menu bar, in that order.
    void LoadCustomState();
    void SaveCustomState(int layoutMode, bool addressBar, bool fileListToolBar, bool menuBar);
    bool IsMenuBarVisible() const { return m_bMenuBarVisible; }
    void SetMenuBarVisibleFlag(bool visible) { m_bMenuBarVisible = visible; }

    // The recently used document paths, newest first, at most four: read from the profile at
    // start-up, written back at exit.
    void AddToRecentFileList(const QString& path);
    const QStringList& RecentFiles() const { return m_recentFiles; }
    void LoadRecentFileList();
    void SaveRecentFileList() const;

    // "Untitled 1", "Untitled 2", ...: every call takes the next number.
    QString GetNewDocTitle();
    // "Acquired 1", "Acquired 2", ...: the titles of scanned pictures, counted apart.
    QString GetAcquiredTitle();
    // The "Untitled" text alone: the title of a tab that has no name.
    static QString GetUntitledName();

    // --- Commands that need no tab ---
    // The options sheet at the given page index, modal.
    void ShowOptions(int page);
    // The printer whose settings Print Setup edits and printing uses; made on first use.
    QPrinter& PrintSettings();
    // The File Open dialog: starts in folder with the file-dialog filter (GetImageFileFilter's
    // NUL-separated pairs) and the "Open in a new tab." choice; true with the chosen path when
    // the user pressed OK. Tests answer it; null puts the program's dialog back.
    using FileOpenDialog =
        std::function<bool(const QString& folder, const QString& filter, QString& path, bool& newTab)>;
    void SetFileOpenDialog(FileOpenDialog dialog) { m_fileOpenDialog = std::move(dialog); }

    void SetFormatLists(const QString& audioExtensions, const QString& videoExtensions);
    bool IsVideoFile(const QString& path) const;
    bool IsAudioFile(const QString& path) const;

    // The catalogue steps of start-up: the older archive catalogue, then "qb_main.db". FALSE when
    // start-up must end (the older catalogue can be neither read nor created); both catalogue
    // objects are gone again then, and nothing was written.
    bool OpenCatalogues();
    // A batch rename stopped by a crash (its journal in the settings folder, not held by another
    // process): asks whether to finish or undo it and does so, files and rows, before any folder
    // is listed; reports files found nowhere and a journal that cannot be read.
    void RecoverRenameJournal();
    // The catalogue steps of exit: the older catalogue written back with its backup, then (free)
    // the day's backup copy of "qb_main.db" and both catalogue objects deleted.
    void CloseCatalogues(bool free = true);

private:
    // Tells what start-up met in "qb_main.db" and, for a damaged one replaced by what could be
    // read of it, offers to restore the newest backup copy.
    void ReportCatalogueOpening();
    static QString ProgramDirectory();
    // ~/.local/share: where the desktop keeps each user's application data.
    static QString LocalDataDirectory();

    StartupServices& Services();
    void MapAppCommands();
    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnHelp();
    QWidget* DialogParent() const;
    void ReadBranding();
    void CopyDefaultSettings();
    bool CreateMainFrame();
    void OnHandOver(const HandOverRecord& record);
    void OpenFirstTab();
    void ShowMainWindow();
    void SetUpLayouts();
    void StartUpdater();
    void DestroyMainFrame();
    bool ReadBarVisible(int layoutMode, const char* bar, bool defaultValue) const;
    void WriteBarVisible(int layoutMode, const char* bar, bool visible);

    QString m_strProgramFolder;
    QString m_strConfigFolder;
    QString m_strConfigFile;
    QString m_strDefaultSettingsFile;
    QString m_strSkinRoot;
    QString m_strLanguageRoot;
    QString m_strImageFolder;
    QString m_strLoadingPicture;
    QString m_strHelpFile;
    QString m_strViewerProgram;
    QString m_strUpdaterProgram;

    QString m_strOwner = QStringLiteral("Halvenor");
    QString m_strOwnerLabel = QStringLiteral("Halvenor");
    QString m_strName = QStringLiteral("Quorbel");
    QString m_strVersion = QStringLiteral("1.0");
    QString m_strOriVersion;
    QString m_strDescription;
    QString m_strWebsite;
    QString m_strEmail;
    QString m_strForum;
    QString m_strSupportPage;
    QString m_strTabLayoutRegistryPath;

    QString m_strLocalDataRoot;
    QString m_strSettingsFolder;
    QString m_strSettingsFile;
    QString m_strOlderCataloguePath;
    QString m_strDatabaseFolder;
    QString m_strSavingFile;
    QString m_strHistoryFile;
    QString m_strProfileFile;
    QString m_strRoamingFolder;
    QString m_strTempFolder;
    QString m_strAudioExtensions;
    QString m_strVideoExtensions;

    CommandLineSwitches m_switches;
    InstanceLock m_instanceLock;
    std::unique_ptr<HandOverServer> m_pHandOverServer;
    bool m_bHandedOver = false;
    int m_nWindowsVersion = 0;

    StartupServices* m_pServices = nullptr;
    std::unique_ptr<StartupServices> m_pDefaultServices;
    std::unique_ptr<AppFrame> m_pMainFrame;
    bool m_bCataloguesOpen = false;
    bool m_bStartupFinished = false;
    bool m_bLayoutApplied = false;
    bool m_bMenuBarVisible = true;
    int m_nDocType = 0;
    int m_nUntitledCount = 1;
    int m_nAcquiredCount = 1;
    std::unique_ptr<QPrinter> m_pPrinter;
    // What the model asks of the application before and after the main frame (the default).
    QuorbelServices m_services;
    QStringList m_recentFiles;
    bool m_bRecentFilesLoaded = false;
    FileOpenDialog m_fileOpenDialog;
};

// An item-ID list as Base64 text (terminator included) and back, the form in which the tab state
// and the Home folder setting keep a location. Empty for null; PidlFromBase64 gives null for text
// that is no Base64 of a whole list, else a new list the caller frees with g_oShellHelper.
QString PidlToBase64(LPCITEMIDLIST pidl);
LPITEMIDLIST PidlFromBase64(const QString& text);

extern CQuorbelApp theApp;
