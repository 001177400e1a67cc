/*
 * Lets a test start the program over a settings and language file of its choice, work the options
 * sheet and read back what was saved. StartWith comes first, since it sets up the installation and
 * the settings file that File, Key and Keys look at. Open then builds the sheet in m_sheet, on
 * which PageAt, Ok and Cancel act. What the sheet asks of the main frame ends up as a list of
 * names in apply.
 */
#pragma once
// The options sheet over a test installation: its own settings file, language file and autostart
// folder, and a recording stand-in for the main frame's apply operations.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/shell/CQBMFCPropertyPage.h"
#include "Quorbel/shell/CQBPropertySheet.h"
#include "Quorbel/shell/OptionsApply.h"
#include "StartupFixture.h"
#include "platform/ProfileFile.h"

class RecordingApply : public OptionsApply {
public:
    void ApplyViewColors() override { calls << "ApplyViewColors"; }
    void ApplyTraySetting() override { calls << "ApplyTraySetting"; }
    void ApplyAddressBarSetting() override { calls << "ApplyAddressBarSetting"; }
    void ApplyBrowserSettings() override { calls << "ApplyBrowserSettings"; }
    void RefreshAllTabs() override { calls << "RefreshAllTabs"; }
    void RedrawAll() override { calls << "RedrawAll"; }
    // Keeps call order and repeats, so comparing it with a one-entry list proves that the
    // operation ran once and nothing else did. It carries over to the next sheet until a test
    // clears it.
    QStringList calls;
};

class OptionsSheetFixture : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        m_env.Set("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void TearDown() override {
        // Done by hand so that the sheet does not outlive the base fixture's TearDown, as it would
        // if left to the member destructors.
        m_sheet.reset();
        StartupFixture::TearDown();
    }
    // Starts the program over the user settings and language file given.
    void StartWith(const QByteArray& settings = "[General]\n", const QByteArray& language = "[QUORBEL]\n") {
        Install(settings);
        TestInstallation::Write(m_install->Program() + "Language/English/language.ini", language);
        // A failed assertion leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(Start());
    }
    CQBPropertySheet& Open(int page) {
        // The new sheet is built before the old one is deleted. References to the old sheet or its
        // pages must not be used after a second Open.
        m_sheet = std::make_unique<CQBPropertySheet>(page, nullptr, &apply);
        return *m_sheet;
    }
    template <class Page> Page& PageAt(int index) {
        // Selecting comes first because a page's controls are made only then.
        m_sheet->SetActivePage(index);
        auto* page = dynamic_cast<Page*>(m_sheet->Page(index));
        EXPECT_TRUE(page);
        return *page;
    }
    void Ok() { m_sheet->accept(); }
    void Cancel() { m_sheet->reject(); }

    const QString& File() const { return theApp.SettingsFile(); }
    QByteArray FileBytes() const { return TestInstallation::Read(File()); }
    QString Key(const QString& section, const QString& key) const {
        return GetPrivateProfileString(section, key, QStringLiteral("(none)"), File());
    }
    QStringList Keys(const QString& section) const { return GetPrivateProfileKeys(section, File()); }
    QString AutostartFile() const { return m_config.path() + "/autostart/Quorbel.desktop"; }
    // Where a test keeps its pictures for a look: QB_GRAB_DIR, else beside the test program.
    static QString GrabFile(const QString& name) {
        const QString folder = qEnvironmentVariableIsEmpty("QB_GRAB_DIR")
                                   ? QCoreApplication::applicationDirPath()
                                   : qEnvironmentVariable("QB_GRAB_DIR");
        return QDir(folder).filePath(name);
    }

    // Declared before m_sheet, so it is destroyed after the sheet that was given its address.
    RecordingApply apply;
    std::unique_ptr<CQBPropertySheet> m_sheet;

private:
    QTemporaryDir m_config;
    ScopedEnvironment m_env;
};
