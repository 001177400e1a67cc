/*
 * Checks how CQuorbelApp keeps user choices in two INI-style text files, one for the save and open
 * choices and one for the bars of the layouts. The tests write through the app, then compare what
 * its getters return and, in places, the raw text on disk, so key names and section order are
 * pinned as well. Each test gets a fresh app and temporary folder, so saved values do not pass
 * from one test to another.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "TestInstallation.h"
#include "platform/shell/SpecialFolders.h"

namespace {

class Stores : public ::testing::Test {
protected:
    void SetUp() override { app.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0"); }
    // Declared before app and so destroyed after it: the folder outlives the object whose files
    // lie in it.
    QTemporaryDir m_dir;
    CQuorbelApp app;
};

TEST_F(Stores, AnEmptySavingFileGivesTheDefaults) {
    TestInstallation::Write(app.SavingFile(), "");
    EXPECT_EQ(app.GetLastFolder(true), SpecialFolderPath(CSIDL_PERSONAL));
    EXPECT_EQ(app.GetLastFolder(false), SpecialFolderPath(CSIDL_PERSONAL));
    EXPECT_TRUE(app.GetSaveShow());
    EXPECT_EQ(app.GetSaveOpt(), 0);
    EXPECT_TRUE(app.GetSaveMultiple());
    EXPECT_TRUE(app.GetSaveMetadata());
    EXPECT_TRUE(app.GetOpenInNewTab());
}

TEST_F(Stores, ChoicesAreWrittenAsTheDialogsMakeThem) {
    app.WriteSaveShow(false);
    app.WriteSaveOpt(2);
    app.WriteSaveMultiple(false);
    app.WriteSaveMetadata(false);
    app.WriteOpenInNewTab(false);
    app.WriteLastFolder(true, "/pictures/saved");
    app.WriteLastFolder(false, "/pictures/opened");
    // Sections stand in the order of their first write, and booleans become 0 or 1. The flag of
    // WriteLastFolder picks the key: true is Save, false is Load.
    EXPECT_EQ(TestInstallation::Read(app.SavingFile()),
              "[Save]\nShow=0\nOpt=2\nMultiple=0\nMetadata=0\n\n[Open]\nTab=0\n\n"
              "[General]\nSave=/pictures/saved\nLoad=/pictures/opened\n");
    EXPECT_FALSE(app.GetSaveShow());
    EXPECT_EQ(app.GetSaveOpt(), 2);
    EXPECT_FALSE(app.GetSaveMultiple());
    EXPECT_FALSE(app.GetOpenInNewTab());
    EXPECT_EQ(app.GetLastFolder(true), "/pictures/saved");
    EXPECT_EQ(app.GetLastFolder(false), "/pictures/opened");
}

TEST_F(Stores, BarDefaultsFollowTheLayoutName) {
    // The menu bar has its own column because kLayoutNone shows it while hiding the other two
    // bars.
    const struct {
        int layout;
        bool menuBar, browseBars;
    } cases[] = {
        {kBrowserDefault, true, true}, {kBrowser, true, true},     {kViewer, false, false},
        {kEditMode, false, false},     {kLayoutNone, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LayoutSectionName(c.layout).toStdString());
        EXPECT_EQ(app.GetMenuBarVisible(c.layout), c.menuBar);
        EXPECT_EQ(app.GetAddressBarVisible(c.layout), c.browseBars);
        EXPECT_EQ(app.GetFileListToolBarVisible(c.layout), c.browseBars);
    }
    EXPECT_EQ(LayoutSectionName(7), "Null");
}

TEST_F(Stores, SavedBarStatesAreReadBackPerLayout) {
    // All three values differ from the viewer's defaults, so reading true back proves that they
    // were stored.
    app.SaveCustomState(kViewer, true, true, true);
    app.SaveMenuBarState(kBrowser, false);
    EXPECT_TRUE(app.GetAddressBarVisible(kViewer));
    EXPECT_TRUE(app.GetFileListToolBarVisible(kViewer));
    EXPECT_TRUE(app.GetMenuBarVisible(kViewer));
    EXPECT_FALSE(app.GetMenuBarVisible(kBrowser));
    EXPECT_TRUE(app.GetAddressBarVisible(kBrowser)); // untouched: still the default
    app.LoadCustomState();
    EXPECT_FALSE(app.IsMenuBarVisible());
    EXPECT_TRUE(TestInstallation::Read(app.ProfileFile()).startsWith("[ViewerAddressBar]\nIsVisible=1\n"));

    // A menu-bar key without its value counts as shown, even where the layout hides it.
    TestInstallation::Write(app.ProfileFile(), "[EditModeMenuBar]\nOther=0\n");
    // The write above replaced the whole file, so the section exists but has no IsVisible key.
    // With no section at all, kEditMode would give false.
    EXPECT_TRUE(app.GetMenuBarVisible(kEditMode));
}

} // namespace
