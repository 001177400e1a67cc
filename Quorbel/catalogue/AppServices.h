#pragma once
// What the model asks of the running application: the title of a new unsaved picture and, later,
// the main frame's windows. The program installs its implementation at start-up; tests install a
// fake. Installed and used on the user-interface thread.
#include <QString>

class AppServices {
public:
    virtual ~AppServices() = default;
    // "Untitled 1", "Untitled 2", ...: every call takes the next number.
    virtual QString GetNewDocTitle() = 0;
};

// The installed services, not owned; null (the default) makes the callers use their fallbacks.
void SetAppServices(AppServices* services);
AppServices* GetAppServices();
