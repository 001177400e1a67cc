/*
 * Passes start-up and exit requests on to the objects that do the work: a global resource manager,
 * and an image cache and skin that are singletons, reached through GetInstance and ended through
 * DeleteInstance. No state is kept here, so the order of set-up and release is the caller's to get
 * right.
 */
#include "Quorbel/shell/StartupServices.h"

#include "QBCommon/Process.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/shell/CSkinHelper.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ResourceManager.h"

AppFrame* DefaultStartupServices::CreateMainFrame() {
    return new CMainFrame;
}

bool DefaultStartupServices::StartProgram(const QString& exe, const QStringList& args) {
    return _CreateProcess(exe, args);
}

bool DefaultStartupServices::InitResourceManager() {
    // The file name is appended without a separator, so the folder must end in one. The image is
    // set before Init runs.
    if (!theApp.ProgramFolder().isEmpty())
        g_oResourceManager.SetLoadingImageFile(theApp.ProgramFolder() + "Resources/Images/hit_bg2.png");
    return g_oResourceManager.Init();
}

void DefaultStartupServices::FreeResourceManager() {
    g_oResourceManager.Release();
}

void DefaultStartupServices::SetImageCacheLimits(int maxPictures, int maxMegabytes) {
    ImageMemoryCache::GetInstance()->SetLimits(maxPictures, maxMegabytes);
}

void DefaultStartupServices::DestroyImageCache() {
    ImageMemoryCache::DeleteInstance();
}

bool DefaultStartupServices::SetUpSkin(const QHash<int, QString>& commandNames, const QString& skinRoot) {
    CSkinHelper* skin = CSkinHelper::GetInstance();
    // Without the registry the program carries on with the built-in look.
    return skin && skin->Init(commandNames, skinRoot);
}

void DefaultStartupServices::DeleteSkin() {
    CSkinHelper::DeleteInstance();
}
