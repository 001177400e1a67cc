// The work view's selection commands reach the list over the view's routing, the file types by
// their place in the ascending extension list.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// Checks what the selection command ids do to a real file list reached through the work view. Each
// test gets a fresh folder holding two pictures, a text file and a subfolder; a command goes in
// through RouteCommand and its effect is read back as sorted names, while Enabled asks the same
// view for the entry's state. The commands run in sequence on one list, so a step's starting
// selection is what the step before it left.
class WorkViewSelectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.filePath("a.jpg"), "JPEG"));
        ASSERT_TRUE(image.save(dir.filePath("b.png"), "PNG"));
        QFile notes(dir.filePath("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("x");
        notes.close();
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        ASSERT_TRUE(list()->BrowsePath(dir.path()));
        ASSERT_EQ(list()->GetItemCount(), 4);
    }
    CShellListCtrl* list() const { return view.GetFileList(); }
    QStringList Selected() const {
        QStringList names;
        for (int position : list()->GetSelectedPositions())
            names << list()->GetItemAt(position)->GetFileName();
        names.sort();
        return names;
    }
    // The enabled state is whatever the view writes into a new CommandUI, so no answer carries
    // over from an earlier query.
    bool Enabled(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled;
    }

    // Declared before the view, so it is destroyed after it and the folder outlives the list
    // browsing it.
    QTemporaryDir dir;
    CWorkView view{1};
};

TEST_F(WorkViewSelectCommandsTest, CommandsSelectOnTheList) {
    ASSERT_TRUE(view.RouteCommand(32821));
    EXPECT_EQ(Selected(), QStringList({"a.jpg", "b.png"}));
    // The expected names are exactly the complement of the two pictures selected just before, so
    // the order of these steps matters.
    ASSERT_TRUE(view.RouteCommand(32824));
    EXPECT_EQ(Selected(), QStringList({"notes.txt", "sub"}));
    ASSERT_TRUE(view.RouteCommand(33337));
    EXPECT_EQ(Selected(), QStringList({"sub"}));
    ASSERT_TRUE(view.RouteCommand(32820));
    EXPECT_EQ(Selected(), QStringList({"a.jpg", "b.png", "notes.txt"}));
    ASSERT_TRUE(view.RouteCommand(32823));
    EXPECT_TRUE(Selected().isEmpty());
    for (UINT id :
         {32820u, 32821u, 32823u, 32824u, 33337u, 33533u, 33536u, 33537u, 33542u, 33543u, 33548u, 35000u})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(WorkViewSelectCommandsTest, FileTypeEntriesFollowTheAscendingList) {
    ASSERT_EQ(list()->BuildExtensionList(), QStringList({"jpg", "png", "txt"}));
    // The id minus 35000 is the index into the extension list: 35001 gives index 1, "png", and so
    // b.png.
    ASSERT_TRUE(view.RouteCommand(35001));
    EXPECT_EQ(Selected(), QStringList({"b.png"}));
    ASSERT_TRUE(view.RouteCommand(35002));
    EXPECT_EQ(Selected(), QStringList({"notes.txt"}));
    // Past the end of the list: nothing changes.
    ASSERT_TRUE(view.RouteCommand(35003));
    EXPECT_EQ(Selected(), QStringList({"notes.txt"}));
}

TEST_F(WorkViewSelectCommandsTest, InImageModeTheyStillActOnTheList) {
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("a.jpg")));
    EXPECT_FALSE(Enabled(32823)) << "in image mode it clears the picture's selection, and there is none";
    ASSERT_TRUE(view.RouteCommand(32820));
    EXPECT_EQ(Selected(), QStringList({"a.jpg", "b.png", "notes.txt"}));
}

TEST_F(WorkViewSelectCommandsTest, TheFolderShownOpensOutsideTheProgram) {
    QStringList asked;
    // The launcher is shared by the whole process and these lambdas hold a reference to a local.
    // The checks up to the reset are therefore EXPECTs: a failing ASSERT would return with the
    // lambdas still installed.
    SetShellLauncher({.open =
                          [&](const QString& path) {
                              asked << "open " + path;
                              return true;
                          },
                      .callFileManager =
                          [&](const QString& method, const QStringList&) {
                              asked << method;
                              return true;
                          },
                      .hasFileManager = [] { return true; }});
    EXPECT_TRUE(Enabled(33107));
    EXPECT_TRUE(view.RouteCommand(33107));
    EXPECT_TRUE(view.RouteCommand(33108));
    SetShellLauncher({});
    EXPECT_EQ(asked, QStringList({"open " + dir.path(), "ShowItemProperties"}));
}

} // namespace
