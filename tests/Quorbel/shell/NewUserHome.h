#pragma once
// The real program as a new user starts it: HOME and the XDG folders in an empty temporary
// folder (the runtime folder private to the user), an installation that starts without a tray
// icon, an exit question or an update check, and an empty "pictures" folder to browse.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "Quorbel/shell/QuorbelApp.h"
#include "TestInstallation.h"
#include "support/ScopedEnvironment.h"

class NewUserHome {
public:
    // False when the folders could not be made.
    bool Make() {
        const QString home = m_home.filePath("home");
        const QString runtime = Runtime();
        if (!m_home.isValid() || !QDir().mkpath(runtime) || !QDir().mkpath(Pictures()))
            return false;
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.Set("HOME", QFile::encodeName(home));
        m_env.Set("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        m_env.Set("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
        m_env.Set("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
        m_env.Set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        m_install = std::make_unique<TestInstallation>(
            "[General]\nShowTray=0\nConfirmExit=0\n[Update]\nAutocheck=0\n");
        return true;
    }
    QString Pictures() const { return m_home.filePath("pictures"); }
    // The user's runtime folder, where the running instance listens for hand-overs.
    QString Runtime() const { return m_home.filePath("home/run"); }
    // Starts the program on the pictures folder, as "Quorbel /b <folder>".
    bool StartBrowsing() const {
        return theApp.InitInstance({"Quorbel", "/b", Pictures()}, m_install->Program(),
                                   m_install->LocalData());
    }

private:
    QTemporaryDir m_home;
    ScopedEnvironment m_env;
    std::unique_ptr<TestInstallation> m_install;
};
