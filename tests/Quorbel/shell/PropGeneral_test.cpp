// The General Operations and Tabs Bar pages: the login entry, the tray icon and the tab bar.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "OptionsSheetFixture.h"
#include "Quorbel/shell/CPropGeneral.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/shell/StartupEntry.h"

namespace {

class PropGeneral : public OptionsSheetFixture {
protected:
    CPropGeneral& General() { return PageAt<CPropGeneral>(0); }
    CPropTab& Tabs() { return PageAt<CPropTab>(1); }
    QAbstractButton* Control(CQBMFCPropertyPage& page, int id) {
        return qobject_cast<QAbstractButton*>(GetDlgItem(&page, id));
    }
    // The configuration folder starts empty, so the autostart folder is made before the file.
    void WriteAutostart(const QByteArray& text) {
        QDir().mkpath(QFileInfo(AutostartFile()).absolutePath());
        TestInstallation::Write(AutostartFile(), text);
    }
    // Saved entries name the running executable, which here is the test program.
    QString Program() const { return QCoreApplication::applicationFilePath(); }
};

constexpr int kAutoRun = 1153, kSilent = 1206, kShowTray = 1150;

// A login entry and the two check marks the page should derive from it.
struct EntryCase {
    const char* name;
    QByteArray entry; // empty: no file
    bool autoRun;
    bool silent;
};

TEST_F(PropGeneral, TheAutostartEntryReadsAsTheLoginStates) {
    StartWith();
    // Auto run counts only when the command is longer than eight characters: "/bin/abc" has eight
    // and is off, "/bin/abcd" has nine and is on. Silent depends on "/silent" alone, even in a
    // command too short to count. With no command at all silent is on, which is why the Exec in
    // another group, without "/silent", still gives true.
    const EntryCase cases[] = {
        {"no file", "", false, true},
        {"eight characters", "[Desktop Entry]\nExec=/bin/abc\n", false, false},
        {"eight with silent", "[Desktop Entry]\nExec=/silent\n", false, true},
        {"nine characters", "[Desktop Entry]\nExec=/bin/abcd\n", true, false},
        {"silent", "[Desktop Entry]\nExec=\"/opt/q/Quorbel\" /silent\n", true, true},
        {"hidden", "[Desktop Entry]\nExec=\"/opt/q/Quorbel\" /silent\nHidden=true\n", false, true},
        {"other group", "[Other]\nExec=\"/opt/q/Quorbel\"\n[Desktop Entry]\nType=Application\n", false, true},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same path, so the entry of the last round has to go; an empty case
        // then runs without a file.
        QFile::remove(AutostartFile());
        if (!c.entry.isEmpty())
            WriteAutostart(c.entry);
        // A new sheet for each case, so that the page reads the entry afresh.
        Open(0);
        CPropGeneral& page = General();
        EXPECT_EQ(Control(page, kAutoRun)->isChecked(), c.autoRun);
        EXPECT_EQ(Control(page, kSilent)->isChecked(), c.silent);
        EXPECT_EQ(page.m_bAutoRunRead, c.autoRun);
        EXPECT_EQ(page.m_bSilentRead, c.silent);
    }
}

TEST_F(PropGeneral, AutoRunOnWithSilentWritesTheQuotedProgramAndSilent) {
    StartWith();
    Open(0);
    // Silent is already checked when there is no entry, so this one change is enough to get
    // "/silent" into the command.
    Control(General(), kAutoRun)->setChecked(true);
    Ok();
    // The quotes keep a program path with spaces in one piece.
    EXPECT_EQ(ReadStartupCommand(AutostartFile()), "\"" + Program() + "\" /silent");
    const QByteArray entry = TestInstallation::Read(AutostartFile());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nX-GNOME-Autostart-enabled=true\n"));
}

TEST_F(PropGeneral, SilentOffAloneRewritesWithoutIt) {
    StartWith();
    WriteAutostart("[Desktop Entry]\nExec=\"/opt/q/Quorbel\" /silent\n");
    Open(0);
    Control(General(), kSilent)->setChecked(false);
    Ok();
    // The command is built anew, so the program path from the old entry is replaced along with the
    // dropped "/silent".
    EXPECT_EQ(ReadStartupCommand(AutostartFile()), "\"" + Program() + "\"");
}

TEST_F(PropGeneral, UnchangedChecksNeverTouchTheEntry) {
    StartWith();
    Open(0);
    General();
    Ok();
    EXPECT_FALSE(QFile::exists(AutostartFile()));
    // "/x" is too short to count as auto run, so the box starts unchecked. Leaving it so is no
    // change and must not delete the file; the comment line would show a rewrite.
    const QByteArray kept = "[Desktop Entry]\nExec=/x\n# mine\n";
    WriteAutostart(kept);
    Open(0);
    General();
    Ok();
    EXPECT_EQ(TestInstallation::Read(AutostartFile()), kept);
}

TEST_F(PropGeneral, AutoRunOffDeletesTheEntry) {
    StartWith();
    // This command is long enough for the box to start checked, which makes unchecking it a real
    // change.
    WriteAutostart("[Desktop Entry]\nExec=\"/opt/q/Quorbel\"\n");
    Open(0);
    Control(General(), kAutoRun)->setChecked(false);
    Ok();
    EXPECT_FALSE(QFile::exists(AutostartFile()));
}

TEST_F(PropGeneral, AnEntryThatCannotBeWrittenIsReported) {
    StartWith();
    // A file where the autostart folder should be.
    TestInstallation::Write(QFileInfo(AutostartFile()).absolutePath(), "not a folder");
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHook([&boxes](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    Open(0);
    Control(General(), kAutoRun)->setChecked(true);
    Ok();
    // Cleared before the fatal assertion, since the hook refers to the local boxes.
    SetMessageBoxHook({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(AutostartFile()));
    // The other keys went to the settings file all the same.
    EXPECT_EQ(Key("General", "OneInstance"), "1");
}

TEST_F(PropGeneral, TrayOffRemovesTheIconOnceAndIsWrittenOnlyWhenChanged) {
    StartWith();
    // Makes sure that unchecking the box below differs from the running setting.
    ASSERT_EQ(theSettings.m_nShowTray, 1);
    Open(0);
    Control(General(), kShowTray)->setChecked(false);
    Ok();
    EXPECT_EQ(apply.calls, QStringList{"ApplyTraySetting"});
    EXPECT_EQ(theSettings.m_nShowTray, 0);
    EXPECT_EQ(Key("General", "ShowTray"), "0");
    // Reads as 0 and would be written back as "0".
    WritePrivateProfileString("General", "ShowTray", "00", File());
    apply.calls.clear();
    Open(0);
    EXPECT_FALSE(Control(General(), kShowTray)->isChecked());
    Ok();
    EXPECT_TRUE(apply.calls.isEmpty());
    EXPECT_EQ(Key("General", "ShowTray"), "00");
}

TEST_F(PropGeneral, OkStoresTheChecksInTheSettings) {
    StartWith("[General]\nOneInstance=0\nMinimizeTray=1\n");
    Open(0);
    CPropGeneral& page = General();
    // Control 1204 belongs to OneInstance and 1151 to MinimizeTray; both start from the file. They
    // are left alone, while 1147 for ConfirmExit and 1152 for CloseTray are changed, so the test
    // covers kept and changed values in one save.
    EXPECT_FALSE(Control(page, 1204)->isChecked());
    EXPECT_TRUE(Control(page, 1151)->isChecked());
    Control(page, 1147)->setChecked(false);
    Control(page, 1152)->setChecked(true);
    Ok();
    EXPECT_EQ(theSettings.m_nOneInstance, 0);
    EXPECT_EQ(theSettings.m_nConfirmExit, 0);
    EXPECT_EQ(theSettings.m_nMinimizeTray, 1);
    EXPECT_EQ(theSettings.m_nCloseTray, 1);
    EXPECT_EQ(Key("General", "ConfirmExit"), "0");
    EXPECT_EQ(Key("General", "CloseTray"), "1");
}

// --- Tabs Bar ---

TEST_F(PropGeneral, NoTabStyleShowsThreeDTabs) {
    StartWith();
    // The settings fall back to 2, yet the page checks 1015 and not 1182, the button a stored 2
    // selects. A missing key thus means something else to the page than to the settings.
    ASSERT_EQ(theSettings.m_nTabStyle, 2);
    Open(1);
    CPropTab& page = Tabs();
    EXPECT_TRUE(Control(page, 1015)->isChecked());
    EXPECT_FALSE(Control(page, 1182)->isChecked());
}

TEST_F(PropGeneral, OkStoresTheFourTabValuesAndRedrawsOnce) {
    StartWith("[General]\n[TabsBar]\nTabStyle=2\n");
    Open(1);
    CPropTab& page = Tabs();
    EXPECT_TRUE(Control(page, 1182)->isChecked());
    Control(page, 1181)->click();
    Control(page, 1178)->setChecked(true);
    Ok();
    // The style and OnTop both change, but they share a single redraw.
    EXPECT_EQ(apply.calls, QStringList{"RedrawAll"});
    EXPECT_EQ(theSettings.m_nTabStyle, 1);
    EXPECT_EQ(theSettings.m_nTabOnTop, 1);
    // TabStyle was in the file and keeps its place; the three new keys follow it.
    EXPECT_EQ(Keys("TabsBar"), (QStringList{"TabStyle", "OnTop", "ShowClose", "ShowMenu"}));
    EXPECT_EQ(Key("TabsBar", "TabStyle"), "1");
}

TEST_F(PropGeneral, OkUnchangedWritesTheTabKeysAndCallsNothing) {
    // The stored 2 matters: without the key the page would start from style 0, differ from the 2
    // in the settings, and OK would count as a change.
    StartWith("[General]\n[TabsBar]\nTabStyle=2\n");
    Open(1);
    Tabs();
    Ok();
    // The keys are written on each OK; only the redraw depends on a change.
    EXPECT_TRUE(apply.calls.isEmpty());
    EXPECT_EQ(Keys("TabsBar"), (QStringList{"TabStyle", "OnTop", "ShowClose", "ShowMenu"}));
}

} // namespace
