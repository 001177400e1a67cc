#pragma once
// The process-wide objects that start-up makes and exit releases outside the application object:
// the main frame, the shared drawing resources, the decoded-image cache's limits, the skin, the
// tab document template and the start of another program of the suite.
//
// The program's own implementation (DefaultStartupServices) is used unless another is installed;
// the start-up tests install a recording fake. User-interface thread only.
#include <QHash>
#include <QString>
#include <QStringList>

class AppFrame;

class StartupServices {
public:
    virtual ~StartupServices() = default;

    // A new main frame, not yet loaded; null when it cannot be made. The caller owns it.
    virtual AppFrame* CreateMainFrame() = 0;

    // ResourceManager::Init and its release at exit.
    virtual bool InitResourceManager() = 0;
    virtual void FreeResourceManager() = 0;
    // ImageMemoryCache: its limits in pictures and megabytes, and its end at exit.
    virtual void SetImageCacheLimits(int maxPictures, int maxMegabytes) = 0;
    virtual void DestroyImageCache() = 0;
    // The skin object CSkinHelper, made on first use with the toolbar command names and the
    // skin root; true when it exists. DeleteSkin ends it at exit.
    virtual bool SetUpSkin(const QHash<int, QString>& commandNames, const QString& skinRoot) = 0;
    virtual void DeleteSkin() = 0;
    // The tab document template (document, tab frame, work view); false when it cannot be made.
    virtual bool RegisterDocTemplate() = 0;
    // Starts a program detached; false when it did not start.
    virtual bool StartProgram(const QString& exe, const QStringList& args) = 0;
};

// The program's services: the real main frame, drawing resources, image cache and programs; the
// objects other parts of the program have not built yet succeed and hold nothing.
class DefaultStartupServices : public StartupServices {
public:
    AppFrame* CreateMainFrame() override;
    bool InitResourceManager() override;
    void FreeResourceManager() override;
    void SetImageCacheLimits(int maxPictures, int maxMegabytes) override;
    void DestroyImageCache() override;
    bool SetUpSkin(const QHash<int, QString>& commandNames, const QString& skinRoot) override;
    void DeleteSkin() override;
    bool RegisterDocTemplate() override { return true; }
    bool StartProgram(const QString& exe, const QStringList& args) override;
};
