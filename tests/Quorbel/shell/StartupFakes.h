/*
 * Stands in for the main window and the start-up services, so that a start can be checked as a
 * sequence of text lines. The services keep one log, and the frame made by CreateMainFrame writes
 * into it through a callback, so calls to either object keep their order relative to each other.
 * Public fields set the answers beforehand, such as a frame that fails to load, and the callback
 * fields let a test act in the middle of a start.
 */
#pragma once
// A recording main frame and recording start-up services for the application object's tests.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/StartupServices.h"

// Every call the frame and the services are asked is recorded as one line of text.
using CallRecorder = std::function<void(const QString&)>;

class FakeFrame : public AppFrame {
public:
    explicit FakeFrame(CallRecorder record) : m_record(std::move(record)) {}
    ~FakeFrame() override { m_record("frame destroyed"); }

    QWidget* FrameWindow() override { return nullptr; }
    AppServices* FrameServices() override { return nullptr; }
    bool LoadFrame() override {
        m_record("LoadFrame");
        return loadSucceeds;
    }
    void AddTrayIcon() override {
        m_record("AddTrayIcon");
        m_bTray = true;
    }
    bool HasTrayIcon() const override { return m_bTray; }
    void StartInTray() override { m_record("StartInTray"); }
    void OpenPath(const QString& path) override { m_record("OpenPath " + path); }
    void EditPictureFile(const QString& path) override { m_record("EditPictureFile " + path); }
    void EditPictureAtStartup(const QString& path) override { m_record("EditPictureAtStartup " + path); }
    void OpenHomeFolder() override { m_record("OpenHomeFolder"); }
    int RestoreTabs(const QString& registryPath) override {
        m_record("RestoreTabs " + registryPath);
        // Runs after the line is logged and before the count is returned, so whatever the callback
        // causes is logged between RestoreTabs and the caller's next call.
        if (onRestoreTabs)
            onRestoreTabs();
        return restoredTabs;
    }
    void RefreshPendingBrowseList() override { m_record("RefreshPendingBrowseList"); }
    void UpdateActiveViewStatus() override { m_record("UpdateActiveViewStatus"); }
    bool RestoreWindowPlacement() override {
        m_record("RestoreWindowPlacement");
        return false;
    }
    void ShowWindow() override { m_record("ShowWindow"); }
    void BringToFront(const QByteArray& token) override {
        // An empty token gives the bare word without a trailing blank, so a test can match the
        // line exactly; the token abc gives "BringToFront abc".
        m_record(token.isEmpty() ? QStringLiteral("BringToFront")
                                 : "BringToFront " + QString::fromUtf8(token));
    }
    // Not logged, like the other plain queries. The answer comes from savedLayouts alone, which
    // SaveLayout does not extend.
    bool HasSavedLayout(int mode) const override { return savedLayouts.contains(mode); }
    void LoadLayout(int mode) override { m_record(QStringLiteral("LoadLayout %1").arg(mode)); }
    void SaveLayout(int mode) override { m_record(QStringLiteral("SaveLayout %1").arg(mode)); }
    void ApplyLayout(int mode) override { m_record(QStringLiteral("ApplyLayout %1").arg(mode)); }
    void SetMenuBarVisible(bool visible) override {
        // The flag is written as a number: "SetMenuBarVisible 1" for showing, 0 for hiding.
        m_record(QStringLiteral("SetMenuBarVisible %1").arg(visible));
    }
    void SetAppCommandTarget(CommandTarget* target) override { appTarget = target; }
    void NewDocumentTab() override { m_record("NewDocumentTab"); }
    bool ViewPictureFile(const QString& path, bool newTab) override {
        m_record(QStringLiteral("ViewPictureFile %1 %2").arg(path).arg(newTab));
        return acceptsPictures;
    }

    bool loadSucceeds = true;
    bool acceptsPictures = true;
    CommandTarget* appTarget = nullptr;
    int restoredTabs = 0;
    QList<int> savedLayouts;
    std::function<void()> onRestoreTabs;

private:
    CallRecorder m_record;
    bool m_bTray = false;
};

class FakeStartupServices : public StartupServices {
public:
    AppFrame* CreateMainFrame() override {
        // Logged before the check, so a refused creation still leaves its line.
        Record("CreateMainFrame");
        if (!frameMade)
            return nullptr;
        // The lambda keeps a bare pointer to this object, so the services must outlive the frame,
        // whose destructor still logs a line.
        frame = new FakeFrame([this](const QString& line) { Record(line); });
        // The last chance to set the frame's answers: the caller has not seen the frame yet.
        if (prepareFrame)
            prepareFrame(*frame);
        return frame;
    }
    bool InitResourceManager() override {
        Record("InitResourceManager");
        return resourcesSucceed;
    }
    void FreeResourceManager() override { Record("FreeResourceManager"); }
    void SetImageCacheLimits(int pictures, int megabytes) override {
        Record(QStringLiteral("SetImageCacheLimits %1 %2").arg(pictures).arg(megabytes));
    }
    void DestroyImageCache() override { Record("DestroyImageCache"); }
    bool SetUpSkin(const QHash<int, QString>& names, const QString& root) override {
        // Only the number of names and the last folder are logged, which keeps the leading folders
        // out of expected texts: 17 names and /x/y/skin give "SetUpSkin 17 skin".
        Record(QStringLiteral("SetUpSkin %1 %2").arg(names.size()).arg(QDir(root).dirName()));
        return true;
    }
    void DeleteSkin() override { Record("DeleteSkin"); }
    bool RegisterDocTemplate() override {
        Record("RegisterDocTemplate");
        return templateSucceeds;
    }
    bool StartProgram(const QString& exe, const QStringList& args) override {
        // The part after the last slash is kept: /opt/x/tool with -a and b gives "StartProgram
        // tool -a b". Without arguments the line ends in a blank.
        Record("StartProgram " + exe.section('/', -1) + " " + args.join(' '));
        return true;
    }

    void Record(const QString& line) {
        log << line;
        if (echo)
            echo(line);
    }

    QStringList log;
    CallRecorder echo;          // also handed every line, as it happens
    FakeFrame* frame = nullptr; // owned by the application object
    bool frameMade = true;
    bool resourcesSucceed = true;
    bool templateSucceeds = true;
    std::function<void(FakeFrame&)> prepareFrame;
};
