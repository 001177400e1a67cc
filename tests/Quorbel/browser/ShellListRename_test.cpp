// Renaming in the cell and in batches over a real folder and catalogue: the name checks and their
// messages, swaps through a temporary name, a batch that stops, names held outside the batch, and
// the catalogue rows following every file.
#include <QFileInfo>
#include <QTest>
#include <utility>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CPvEdit.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "platform/Messages.h"
#include "platform/shell/SafeFile.h"
#include "support/RawNames.h"

namespace {

// Renames real files through the list, by a typed label, a single call or a batch, and compares
// the disk, the list's items and the catalogue rows afterwards. Touch gives each file its own name
// as content, so a file can still be recognised under another name. A test browses the folder
// before it asks for items, and keeps the item pointers across the rename to check that name and
// row moved with them. The rename hook and the application services are shared by the whole
// program, so a test that replaces them has to put them back.
class ShellListRename : public FileOperationsTest {
public:
    void SetUp() override {
        FileOperationsTest::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"})
            Touch(name);
    }
    // The hook may hold a lambda that captures this fixture, so it is emptied before the fixture
    // goes.
    void TearDown() override {
        SafeFile::SetRenameHook({});
        FileOperationsTest::TearDown();
    }
    int PositionOf(const QString& name) { return Item(name)->GetPosition(); }
    // Every rename's target file name, in order (the journal's writes left out).
    void RecordRenames() {
        // The hook is called with source and target for each rename on disk; returning true lets
        // the rename go ahead.
        SafeFile::SetRenameHook([this](const QString&, const QString& target) {
            if (target.section(u'/', -1) != u"rename-journal")
                renames << target.section(u'/', -1);
            return true;
        });
    }
    QStringList renames;
};

// One name typed over "a.jpg". The text is kept as typed, blanks included, and the messages and
// the sorted folder listing must match in full, so a stray message or leftover file fails the
// case.
struct InPlaceCase {
    const char* title;
    QString typed;
    bool renamed;
    QStringList messages;
    QStringList onDisk;
};

class InPlaceRename : public ShellListRename, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlaceRename, ChecksTheNameAndRenamesFileItemAndRow) {
    const InPlaceCase& c = GetParam();
    ASSERT_TRUE(list->BrowsePath(folder));
    CItemFile* item = Item("a.jpg");
    ASSERT_NE(item, nullptr);
    // A file id other than 0 shows that the catalogue knows the file, which the row check below
    // relies on.
    ASSERT_NE(item->GetFileId(), 0);
    list->OnEndLabelEdit(PositionOf("a.jpg"), c.typed);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(OnDisk(), c.onDisk);
    // A refused name must leave the old one everywhere. An accepted one is stored without the
    // blanks around it.
    const QString expected = c.renamed ? c.typed.trimmed() : QStringLiteral("a.jpg");
    EXPECT_EQ(item->GetFileName(), expected);
    EXPECT_EQ(RowName(item), expected);
    // The content proves that it is the same file under the new name, and that outside.jpg was not
    // overwritten.
    EXPECT_EQ(Contents(expected), "a.jpg");
    EXPECT_EQ(Contents("outside.jpg"), "outside.jpg");
}

// The limit counts bytes with the extension: 251 + 4 = 255 passes, 252 + 4 = 256 is refused. A
// bare ".jpg" counts as empty because nothing stands before the extension. A change of letter case
// alone is a real rename, while the unchanged name is passed over without a message.
INSTANTIATE_TEST_SUITE_P(
    Names, InPlaceRename,
    ::testing::Values(
        InPlaceCase{"OtherLetterCase", "A.JPG", true, {}, {"A.JPG", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{"SameNameDoesNothing", "a.jpg", false, {}, {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{"BlanksTrimmed", "  new.jpg  ", true, {}, {"b.jpg", "c.jpg", "new.jpg", "outside.jpg"}},
        InPlaceCase{"BareExtension", ".jpg", false, {"EMPTY"}, {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{"OnlyBlanks", "   ", false, {"EMPTY"}, {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{"Colon", "a:b.jpg", false, {"CHAR"}, {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{"Slash", "a/b.jpg", false, {"CHAR"}, {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{
            "AnotherFile", "outside.jpg", false, {"EXIST"}, {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}},
        InPlaceCase{"TheLongestName",
                    QString(251, 'n') + ".jpg",
                    true,
                    {},
                    {"b.jpg", "c.jpg", QString(251, 'n') + ".jpg", "outside.jpg"}},
        InPlaceCase{"PastTheLongestName",
                    QString(252, 'n') + ".jpg",
                    false,
                    {"A file name may have at most 255 bytes; this one has 256."},
                    {"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.title); });

// Needs a file system that tells letter case apart. A change of case is normally allowed, but here
// "A.JPG" is a second file, so the rename is refused as for any other taken name.
TEST_F(ShellListRename, OtherCaseBesideAnotherFileOfThatNameKeepsBoth) {
    Touch("A.JPG");
    ASSERT_TRUE(list->BrowsePath(folder));
    list->OnEndLabelEdit(PositionOf("a.jpg"), "A.JPG");
    EXPECT_EQ(Messages(), QStringList{"EXIST"});
    EXPECT_EQ(Contents("a.jpg"), "a.jpg");
    EXPECT_EQ(Contents("A.JPG"), "A.JPG");
}

TEST_F(ShellListRename, NameTypedIntoTheOpenEditorRenamesTheFile) {
    ASSERT_TRUE(list->BrowsePath(folder));
    list->show();
    list->activateWindow();
    // The editor takes real key events, so its window has to be active before it opens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->SelectItem(PositionOf("b.jpg"), true);
    list->RenameSelected();
    CPvEdit* edit = list->GetLabelEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->toPlainText(), "b.jpg");
    // The name without its extension is selected: typing replaces it.
    QTest::keyClicks(edit, "typed");
    // Return ends the edit and starts the rename; "typed" took the place of "b" and the extension
    // stayed.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "c.jpg", "outside.jpg", "typed.jpg"}));
    EXPECT_EQ(Contents("typed.jpg"), "b.jpg");
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ShellListRename, SeveralSelectedFilesGoToTheTaskPane) {
    struct PaneServices : RecordingServices {
        void ShowTaskPane() override { g_listCalls << "task pane"; }
    } pane;
    SetAppServices(&pane);
    ASSERT_TRUE(list->BrowsePath(folder));
    list->show();
    Select({"a.jpg", "b.jpg", "c.jpg"});
    // Browsing and selecting may have logged calls of their own; only those made by RenameSelected
    // are to count.
    g_listCalls.clear();
    list->RenameSelected();
    EXPECT_EQ(g_listCalls, QStringList{"task pane"});
    // The list may never have made an editor, so the pointer is tested before its visibility.
    EXPECT_FALSE(list->GetLabelEdit() && list->GetLabelEdit()->isVisible());
    // The replacement is a local object, so the fixture's services return before it is destroyed.
    SetAppServices(&services);
}

TEST_F(ShellListRename, ASwapPassesATemporaryNameAndEndsWithBothRowsRight) {
    ASSERT_TRUE(list->BrowsePath(folder));
    CItemFile* a = Item("a.jpg");
    CItemFile* b = Item("b.jpg");
    RecordRenames();
    EXPECT_TRUE(list->RenameItems({a, b}, {"b.jpg", "a.jpg"}));
    // Each file wants the name the other still holds, so both are first moved aside and then given
    // their final names, in the order of the items: a.jpg goes by a_temp_1.jpg to b.jpg, and b.jpg
    // by b_temp_1.jpg to a.jpg.
    EXPECT_EQ(renames, (QStringList{"a_temp_1.jpg", "b_temp_1.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(Contents("a.jpg"), "b.jpg");
    EXPECT_EQ(Contents("b.jpg"), "a.jpg");
    EXPECT_EQ(RowName(a), "b.jpg");
    EXPECT_EQ(RowName(b), "a.jpg");
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ShellListRename, ATakenTemporaryNameMovesTheCounterOn) {
    Touch("b_temp_1.jpg");
    ASSERT_TRUE(list->BrowsePath(folder));
    RecordRenames();
    EXPECT_TRUE(list->RenameItems({Item("a.jpg"), Item("b.jpg")}, {"b.jpg", "a.jpg"}));
    // Only the name that is taken counts on: a.jpg keeps 1 and b.jpg goes to 2. The file already
    // called b_temp_1.jpg is left as it was.
    EXPECT_EQ(renames.mid(0, 2), (QStringList{"a_temp_1.jpg", "b_temp_2.jpg"}));
    EXPECT_EQ(Contents("b_temp_1.jpg"), "b_temp_1.jpg");
}

TEST_F(ShellListRename, AnEmptyThirdNameRenamesNothing) {
    ASSERT_TRUE(list->BrowsePath(folder));
    CItemFile* a = Item("a.jpg");
    CItemFile* b = Item("b.jpg");
    CItemFile* c = Item("c.jpg");
    // The first two names are good, yet neither file is renamed: one bad name, even the last,
    // refuses the whole batch.
    EXPECT_FALSE(list->RenameItems({a, b, c}, {"one.jpg", "two.jpg", " "}));
    EXPECT_EQ(Messages(), QStringList{"EMPTY"});
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}));
    EXPECT_EQ(RowName(a), "a.jpg");
    EXPECT_EQ(RowName(b), "b.jpg");
}

// A name held outside the batch fails the whole batch: a swap begun before it is taken back.
TEST_F(ShellListRename, ANameHeldOutsideTheBatchRenamesNothing) {
    ASSERT_TRUE(list->BrowsePath(folder));
    CItemFile* a = Item("a.jpg");
    CItemFile* b = Item("b.jpg");
    // In the first batch the first file meets the held name. In the second, a.jpg asks for the
    // name of b.jpg, which itself cannot move on because outside.jpg is held.
    for (const QStringList& names :
         {QStringList{"outside.jpg", "z.jpg"}, QStringList{"b.jpg", "outside.jpg"}}) {
        // Cleared on each round, so that the count of one message below belongs to this batch
        // alone.
        ClearShownMessageBoxes();
        EXPECT_FALSE(list->RenameItems({a, b}, names));
        ASSERT_EQ(Messages().size(), 1);
        // The message names the full path of the file in the way.
        EXPECT_TRUE(Messages().first().contains(folder + "/outside.jpg")) << Messages().first().toStdString();
        EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "outside.jpg"}));
        EXPECT_EQ(Contents("a.jpg"), "a.jpg");
        EXPECT_EQ(Contents("b.jpg"), "b.jpg");
        EXPECT_EQ(Contents("outside.jpg"), "outside.jpg");
        EXPECT_EQ(b->GetFileName(), "b.jpg");
        EXPECT_EQ(RowName(a), "a.jpg");
        EXPECT_EQ(RowName(b), "b.jpg");
    }
}

TEST_F(ShellListRename, ListsOfDifferentLengthsRenameNothing) {
    ASSERT_TRUE(list->BrowsePath(folder));
    // One item with two names cannot be paired up, so the call returns false before touching the
    // file.
    EXPECT_FALSE(list->RenameItems({Item("a.jpg")}, {"x.jpg", "y.jpg"}));
    EXPECT_EQ(Contents("a.jpg"), "a.jpg");
}

// The folder tree hears of a folder renamed in place: it shows the old name until it reads again.
TEST_F(ShellListRename, AFolderRenamedInPlaceRefreshesTheFolderTree) {
    // Stands in for the folder tree and keeps the code of each message it gets. Events that are
    // not messages go on to QWidget, which still needs them.
    struct Tree : QWidget, MessageReceiver {
        bool event(QEvent* event) override {
            return DispatchMessageEvent(event, this) || QWidget::event(event);
        }
        LRESULT OnMessage(UINT code, WPARAM, LPARAM) override {
            codes << code;
            return 0;
        }
        QList<UINT> codes;
    } tree;
    struct TreeServices : RecordingServices {
        QObject* GetFolderTreeWindow() override { return window; }
        QObject* window = nullptr;
    } withTree;
    withTree.window = &tree;
    SetAppServices(&withTree);
    ASSERT_TRUE(QDir(folder).mkdir("Trip"));
    ASSERT_TRUE(list->BrowsePath(folder));
    EXPECT_TRUE(list->RenameItem(PositionOf("Trip"), "Trips 2026"));
    EXPECT_TRUE(QFileInfo(folder + "/Trips 2026").isDir());
    // Exactly one refresh, and it has arrived by the time RenameItem returns: the test runs no
    // event loop of its own before this check.
    EXPECT_EQ(tree.codes, QList<UINT>{UM_TREE_REFRESH_FOLDER});
    SetAppServices(&services);
}

// What the frame does for the pause guards, over the test's lists.
class TwoListServices : public RecordingServices {
public:
    // Stops only the lists that are watching one of the given folders; the others keep their
    // watch.
    void PauseFolderWatch(const QStringList& folders) override {
        for (CShellListCtrl* each : lists)
            if (each->HasFolderWatchThread() && Among(each->GetWatchedFolder(), folders))
                each->StopFolderWatch();
    }
    // Goes by the folder each list shows, since a stopped list has no watch to ask. A list still
    // watching is skipped; one that is restarted gets the reload mark, because changes made during
    // the pause went unseen.
    void ResumeFolderWatch(const QStringList& folders, bool) override {
        for (CShellListCtrl* each : lists) {
            if (each->HasFolderWatchThread() || !Among(each->GetCurrentPath(), folders))
                continue;
            each->StartFolderWatch();
            each->SetReloadMark(true);
        }
    }
    QList<CShellListCtrl*> lists;

private:
    // Compares as folder paths through IsSameFolderPath, not as plain strings.
    static bool Among(const QString& folder, const QStringList& folders) {
        return std::any_of(folders.begin(), folders.end(),
                           [&folder](const QString& path) { return IsSameFolderPath(folder, path); });
    }
};

TEST_F(ShellListRename, ASecondListOnTheFolderSleepsThroughTheBatchAndReloadsAfter) {
    TwoListServices frame;
    SetAppServices(&frame);
    TestList second;
    ASSERT_TRUE(list->BrowsePath(folder));
    ASSERT_TRUE(second.BrowsePath(folder));
    frame.lists = {list.get(), &second};
    ASSERT_TRUE(second.HasFolderWatchThread());
    // One entry for each rename on disk, telling whether the second list was watching at that
    // moment.
    QList<bool> watching;
    SafeFile::SetRenameHook([&](const QString&, const QString&) {
        watching << second.HasFolderWatchThread();
        return true;
    });
    EXPECT_TRUE(list->RenameItems({Item("a.jpg"), Item("b.jpg")}, {"b.jpg", "a.jpg"}));
    // Without this check the next one would also pass if the hook had never been called.
    EXPECT_FALSE(watching.isEmpty());
    EXPECT_FALSE(watching.contains(true));
    EXPECT_TRUE(second.HasFolderWatchThread());
    // The second list did not see the batch, so besides its new watch it must carry the mark to
    // read the folder again.
    EXPECT_TRUE(second.GetReloadMark());
    // The list that renamed shows the new names already.
    EXPECT_FALSE(list->GetReloadMark());
    // The hook captures locals of this test and the services point to them, so both are put back
    // here; TearDown runs only after they are gone.
    SafeFile::SetRenameHook({});
    frame.lists.clear();
    SetAppServices(&services);
}

// "bad\xff.jpg" beside "bad\xef\xbf\xbd.jpg", which reads alike as text: the rename moves the
// raw name alone, and a new name may hold raw bytes of its own.
TEST_F(ShellListRename, ANameOfRawBytesIsRenamedAloneBesideItsLookAlike) {
    using namespace rawnames;
    // Paths are built as bytes from here on, because the two names could not be told apart once
    // turned into ordinary text.
    const QByteArray native = QFile::encodeName(folder) + '/';
    const TreeRemover remover{folder};
    ASSERT_TRUE(Write(native + kRawName, "raw") && Write(native + kTextName, "text"));
    ASSERT_TRUE(list->BrowsePath(folder));
    // DecodePath gives a string that still stands for the raw bytes, so the lookup finds this file
    // and not its look-alike.
    CItemFile* item = Item(DecodePath(kRawName));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetFileId(), 0);

    list->OnEndLabelEdit(item->GetPosition(), "renamed.jpg");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" | ").toStdString();
    // The content "raw" now lies under the new name and the old raw name is gone, while the
    // look-alike still holds "text".
    EXPECT_EQ(Read(native + "renamed.jpg"), "raw");
    EXPECT_EQ(Read(native + kTextName), "text");
    EXPECT_EQ(Read(native + kRawName), "<missing>");
    EXPECT_EQ(RowName(item), "renamed.jpg");

    // The byte 0xfe never occurs in valid UTF-8, so this name too can only survive if the bytes
    // are carried through unchanged.
    const QString rawAgain = DecodePath("new\xfe.jpg");
    list->OnEndLabelEdit(item->GetPosition(), rawAgain);
    EXPECT_EQ(Read(native + "new\xfe.jpg"), "raw");
    // Encoding the item's path must give back the very bytes on disk, or later work on the item
    // would miss its file.
    EXPECT_EQ(EncodePath(item->GetPath()), native + "new\xfe.jpg");
    EXPECT_EQ(RowName(item), rawAgain);
    EXPECT_EQ(Read(native + kTextName), "text");
}

} // namespace
