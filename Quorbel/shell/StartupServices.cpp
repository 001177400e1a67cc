#include "Quorbel/shell/StartupServices.h"

#include "QBCommon/Process.h"
#include "Quorbel/shell/MainFrame.h"

AppFrame* DefaultStartupServices::CreateMainFrame() {
    return new CMainFrame;
}

bool DefaultStartupServices::StartProgram(const QString& exe, const QStringList& args) {
    return _CreateProcess(exe, args);
}
