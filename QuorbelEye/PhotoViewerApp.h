#pragma once
// The viewer program: its folders and configuration (shared with the main program: the same
// "config.ini", per-user settings and language files), the settings and language, the decoded-
// picture cache's limits, the command line, the one document and the one frame. It answers the
// model's application facts (AppServices) while it lives.
//
// One instance per process (main.cpp's; tests make their own), reached by ThePhotoViewerApp().
// User-interface thread only.
#include <QString>
#include <QStringList>

#include <memory>

#include "Quorbel/catalogue/AppServices.h"
#include "platform/Commands.h"

class QWidget;

namespace QuorbelEye {

class CMainFrame;
class CPhotoViewerDoc;

// The command ids the viewer's start-up and document use.
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_VIEW_SLIDESHOW = 32815;

class CPhotoViewerApp : public AppServices, public CommandTarget {
public:
    CPhotoViewerApp();
    ~CPhotoViewerApp() override;
    CPhotoViewerApp(const CPhotoViewerApp&) = delete;
    CPhotoViewerApp& operator=(const CPhotoViewerApp&) = delete;

    // Start-up for the arguments (the program first): configuration, settings, language, cache
    // limits, the document and frame, the command line. False when the program is to end (no
    // program file, or the command was a print).
    bool InitInstance(const QStringList& arguments);
    // Frees the decoded-picture cache's list (the pictures stay their items'). Returns 0.
    int ExitInstance();

    // Fills the folders and configuration for the program file and the per-user data root (""
    // when the system gives none), creates the folders, copies the default settings once and
    // loads theSettings. False when the program file is unknown.
    bool LoadAppConfig(const QString& programFile, const QString& dataRoot);
    // The same for this process; tests start from folders of their own.
    virtual bool LoadAppConfig();

    // Opens the file as the document and shows it in the frame; false for an empty path.
    bool OpenDocumentFile(const QString& path);
    // The Open command: a file dialog over the readable formats.
    void OnFileOpen();

    CPhotoViewerDoc* GetDocument() const { return m_document.get(); }
    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    bool IsSlideShow() const { return m_bSlideShow; }
    // The last save format id (0 none), kept in "saving.ini" General/DocType once a save took it.
    int GetLastSaveFormat() const { return m_nDocType; }
    void SetLastSaveFormat(int format) { m_nDocType = format; }

    const QString& ProgramFolder() const { return m_strProgramFolder; }
    const QString& ConfigFile() const { return m_strConfigFile; }
    const QString& LanguageFolder() const { return m_strLanguageFolder; }
    const QString& MainProgram() const { return m_strMainProgram; }
    const QString& ImageFolder() const { return m_strImageFolder; }
    const QString& HitImage() const { return m_strHitImage; }
    const QString& ZoomImage() const { return m_strZoomImage; }
    const QString& UserSettingsFile() const { return m_strUserSettingsFile; }
    const QString& SavingFile() const { return m_strSavingFile; }
    const QString& DefaultSettingsFile() const { return m_strDefaultSettingsFile; }
    const QString& DataFolder() const { return m_strDataFolder; }
    const QString& TempFolder() const { return m_strTempFolder; }
    const QString& Owner() const { return m_strOwner; }
    const QString& Name() const { return m_strName; }
    const QString& ViewerTitle() const { return m_strViewer; }

    // --- AppServices: the facts the model asks ---
    QString Version() override { return m_strVersion; }
    // The wallpaper copy lives beside the settings folder.
    QString SettingsFolder() override { return m_strSettingsFolder; }
    // "saving.ini" General/Save, the folder of the last save (both kinds of dialog share it).
    QString GetLastFolder(bool save) override;
    void WriteLastFolder(bool save, const QString& folder) override;
    int DocType() override { return m_nDocType; }
    void SetDocType(int formatId) override;
    QString GetNewDocTitle() override;

protected:
    // The frame of the document; tests make one that records what it is sent.
    virtual std::unique_ptr<CMainFrame> CreateFrame(CPhotoViewerDoc* document);

private:
    struct ShellCommand {
        enum Kind { kNew, kOpen, kPrint } kind = kNew;
        QString file;
    };
    static ShellCommand ParseCommandLine(const QStringList& arguments);
    QString ConfigString(const QString& key, const QString& defaultValue) const;
    bool ProcessShellCommand(const ShellCommand& command);
    void ShowFrame();

    QString m_strProgramFolder;
    QString m_strConfigFolder;
    QString m_strConfigFile;
    QString m_strOwner;
    QString m_strName;
    QString m_strViewer;
    QString m_strVersion;
    QString m_strLanguageFolder;
    QString m_strMainProgram;
    QString m_strImageFolder;
    QString m_strHitImage;
    QString m_strZoomImage;
    QString m_strSettingsFolder;
    QString m_strUserSettingsFile;
    QString m_strSavingFile;
    QString m_strDataFolder;
    QString m_strTempFolder;
    QString m_strDefaultSettingsFile;
    int m_nDocType = 0;
    bool m_bSlideShow = false;
    int m_nUntitledCount = 1;

    std::unique_ptr<CPhotoViewerDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
};

// The running viewer; null before one is made.
CPhotoViewerApp* ThePhotoViewerApp();

} // namespace QuorbelEye
