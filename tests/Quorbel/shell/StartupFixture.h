#pragma once
// The application object started over a test installation with recording start-up services and
// a recording main frame; exit and the settings are put back after each test.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/shell/QuorbelApp.h"
#include "StartupFakes.h"
#include "TestInstallation.h"
#include "support/ScopedEnvironment.h"

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.Set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        theApp.SetStartupServices(&services);
    }
    void TearDown() override {
        theApp.ExitInstance();
        theApp.SetStartupServices(nullptr);
        TestInstallation::ResetSettings();
    }

    void Install(const QByteArray& defaultSettings, const QByteArray& config = "[General]\n") {
        m_install = std::make_unique<TestInstallation>(defaultSettings, config);
    }
    bool Start(const QStringList& switches = {}) {
        if (!m_install)
            Install("[General]\n");
        return theApp.InitInstance(QStringList{"Quorbel"} + switches, m_install->Program(),
                                   m_install->LocalData());
    }
    // The calls from the first one equal to `from` on.
    QStringList After(const QString& from) const {
        const qsizetype at = services.log.indexOf(from);
        return at < 0 ? QStringList() : services.log.mid(at);
    }
    bool Logged(const QString& call) const { return services.log.contains(call); }
    // True when the calls appear in the log in this order.
    bool InOrder(const QStringList& calls) const {
        qsizetype at = 0;
        for (const QString& call : calls) {
            at = services.log.indexOf(call, at);
            if (at < 0)
                return false;
        }
        return true;
    }

    FakeStartupServices services;
    std::unique_ptr<TestInstallation> m_install;

private:
    QTemporaryDir m_runtime;
    ScopedEnvironment m_env;
};
