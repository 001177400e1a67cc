// The work view's stack commands over a real list of a catalogue folder: what they make and
// select, when they are offered, and the extension entries that the folder may have outgrown.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"

namespace {

// Browses a temporary folder of three images, a text file and a subfolder in a CWorkView, routes
// stack command ids to it and compares the resulting entries as text. Some commands work on the
// selection and others on the whole list, and the tests check both the new entries and what is
// left selected. The catalogue and the installed list source factory are shared by the whole
// process, so the fixture sets the catalogue up before the view and takes both down after it. The
// last test swaps the folder for a made-up result list through that factory.
constexpr UINT kStack = 33466;
constexpr UINT kUnstackAllPages = 33469;
constexpr UINT kStackAllImages = 33552;
constexpr UINT kStackAllByRating = 33569;
constexpr UINT kStackAllByColor = 33570;
// First id of a range that runs along the list's extensions: this id stands for the first
// extension, the next id for the second.
constexpr UINT kStackByTypeFirst = 35801;
// Every stack entry but the extension range.
const UINT kStackEntries[] = {33466, 33468, 33469, 33484, 33549, 33550, 33551, 33552,
                              33553, 33554, 33557, 33558, 33559, 33560, 33561, 33562,
                              33563, 33564, 33565, 33566, 33567, 33568, 33569, 33570};

class WorkViewStackCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Both paths lie inside the temporary directory and are set before the catalogue is
        // initialized.
        theApp.SetUpPaths(dir.filePath("app"), dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        folder = dir.filePath("pictures");
        // mkpath creates the parent folder too, so this one call makes both the browsed folder and
        // its subfolder.
        ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (const char* name : {"a.jpg", "b.jpg", "c.png"})
            ASSERT_TRUE(image.save(QDir(folder).filePath(name)));
        QFile notes(QDir(folder).filePath("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("x");
        notes.close();
        view = std::make_unique<CWorkView>(1);
        ASSERT_TRUE(list()->BrowsePath(folder));
        // Three images, notes.txt and sub make five entries; the later counts build on this
        // number.
        ASSERT_EQ(list()->GetItemCount(), 5);
    }
    void TearDown() override {
        // The view goes first, while the catalogue it was created under still exists.
        view.reset();
        // A factory installed by a test is a local of that test, so its address must not remain
        // for the next one.
        ListSourceFactory::Install(nullptr);
        CDBManager2::DeleteInstance();
    }
    CShellListCtrl* list() const { return view->GetFileList(); }
    CItemFile* Item(const QString& name) const { return list()->FindItemByName(name); }
    // Replaces the selection with exactly these names. Each must be an entry of the list itself,
    // not a member inside a stack, since its item's position is used directly.
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = list()->GetSelectionModel();
        selection->clearSelection();
        for (const QString& name : names)
            selection->select(selection->model()->index(Item(name)->GetPosition(), 0),
                              QItemSelectionModel::Select);
    }
    // A stack as its members' names joined by "+".
    QStringList Entries(const QList<int>& positions) const {
        QStringList entries;
        for (int position : positions) {
            CItemFile* item = list()->GetItemAt(position);
            QStringList names;
            // The IsStack test in the loop condition leaves names empty for a plain item, whose
            // own file name is used instead.
            for (int index = 0; item->IsStack() && index < item->GetMemberCount(); ++index)
                names << item->GetMember(index)->GetFileName();
            // Sorting the members here and the entries below makes the text independent of list
            // order and stacking order, so a.jpg and notes.txt give "a.jpg+notes.txt" either way
            // round.
            names.sort();
            entries << (item->IsStack() ? names.join('+') : item->GetFileName());
        }
        entries.sort();
        return entries;
    }
    QStringList AllEntries() const {
        QList<int> positions;
        for (int position = 0; position < list()->GetItemCount(); ++position)
            positions << position;
        return Entries(positions);
    }
    QStringList SelectedEntries() const { return Entries(list()->GetSelectedPositions()); }
    bool Enabled(UINT id) {
        CommandUI ui(id);
        view->RouteUpdate(ui);
        return ui.enabled;
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<CWorkView> view;
};

TEST_F(WorkViewStackCommandsTest, StackNeedsTwoSelectedItems) {
    Select({"a.jpg"});
    EXPECT_FALSE(Enabled(kStack));
    EXPECT_FALSE(Enabled(kUnstackAllPages));
    Select({"a.jpg", "notes.txt"});
    EXPECT_TRUE(Enabled(kStack));
    ASSERT_TRUE(view->RouteCommand(kStack));
    // The new stack itself ends up selected in place of its two members, which is what enables
    // unstacking below.
    EXPECT_EQ(SelectedEntries(), QStringList{"a.jpg+notes.txt"});
    EXPECT_TRUE(Enabled(kUnstackAllPages));
}

TEST_F(WorkViewStackCommandsTest, StackAllImagesMakesOneSelectedStackThatUnstackDissolves) {
    // Nothing is selected beforehand: the command picks the images from the whole list.
    ASSERT_TRUE(view->RouteCommand(kStackAllImages));
    EXPECT_EQ(SelectedEntries(), QStringList{"a.jpg+b.jpg+c.png"});
    // Three images become one entry, so 5 - 3 + 1 = 3, with notes.txt and sub left as they were.
    EXPECT_EQ(list()->GetItemCount(), 3);
    ASSERT_TRUE(view->RouteCommand(kUnstackAllPages));
    // Unstacking leaves the former members selected.
    EXPECT_EQ(SelectedEntries(), (QStringList{"a.jpg", "b.jpg", "c.png"}));
    EXPECT_EQ(list()->GetItemCount(), 5);
}

TEST_F(WorkViewStackCommandsTest, AllByRatingMakesOneStackPerValue) {
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsRating(2, {Item("a.jpg"), Item("c.png")}));
    ASSERT_TRUE(view->RouteCommand(kStackAllByRating));
    // Items without a rating form a group of their own, and the subfolder is stacked along with
    // the files.
    EXPECT_EQ(AllEntries(), (QStringList{"a.jpg+c.png", "b.jpg+notes.txt+sub"}));
    EXPECT_EQ(SelectedEntries(), AllEntries());
}

TEST_F(WorkViewStackCommandsTest, AllByColorLabelMakesOneStackPerValue) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    ASSERT_TRUE(catalogue->SetItemsColor(1, {Item("b.jpg")}));
    ASSERT_TRUE(catalogue->SetItemsColor(4, {Item("notes.txt")}));
    ASSERT_TRUE(view->RouteCommand(kStackAllByColor));
    // A value held by a single item makes no stack, so b.jpg and notes.txt stay plain entries.
    EXPECT_EQ(AllEntries(), (QStringList{"a.jpg+c.png+sub", "b.jpg", "notes.txt"}));
    // Only the stack that was made is selected, unlike the rating case, where both entries are
    // stacks.
    EXPECT_EQ(SelectedEntries(), QStringList{"a.jpg+c.png+sub"});
}

TEST_F(WorkViewStackCommandsTest, OnlyStackByTypeActsOutsideBrowseMode) {
    ASSERT_TRUE(view->OnOpenView(2, QDir(folder).filePath("a.jpg")));
    ASSERT_EQ(view->GetMode(), 2);
    // Two items are selected, enough for the plain stack command in browse mode, so the mode is
    // what disables it here.
    Select({"a.jpg", "b.jpg"});
    for (UINT id : kStackEntries) {
        EXPECT_FALSE(Enabled(id)) << id;
        // Routed although disabled, to show that the command itself also does nothing; the item
        // count after the loop proves it.
        view->RouteCommand(id);
    }
    EXPECT_EQ(list()->GetItemCount(), 5) << "no stack was made";
    // The extensions are sorted, jpg appears once for its two files, and the subfolder adds none.
    // The first id of the range therefore means jpg.
    ASSERT_EQ(list()->BuildExtensionList(), (QStringList{"jpg", "png", "txt"}));
    EXPECT_TRUE(Enabled(kStackByTypeFirst));
    ASSERT_TRUE(view->RouteCommand(kStackByTypeFirst));
    EXPECT_EQ(AllEntries(), (QStringList{"a.jpg+b.jpg", "c.png", "notes.txt", "sub"}));
}

TEST_F(WorkViewStackCommandsTest, EntriesPastTheExtensionListDoNothing) {
    const quint32 filter = list()->GetFilterMask();
    Select({"a.jpg"});
    // These ids must leave the selection as it was.
    for (UINT id : {35003u, 35100u}) {
        EXPECT_NO_THROW(view->RouteCommand(id));
        EXPECT_EQ(SelectedEntries(), QStringList{"a.jpg"}) << id;
    }
    // These ids must neither change the filter mask nor switch a filter on.
    for (UINT id : {35104u, 35200u}) {
        EXPECT_NO_THROW(view->RouteCommand(id));
        EXPECT_EQ(list()->GetFilterMask(), filter) << id;
        EXPECT_FALSE(list()->IsFilterActive()) << id;
    }
    // With jpg, png and txt at 35801 to 35803, 35804 is the first id past the end and 35900 lies
    // far beyond it.
    for (UINT id : {35804u, 35900u}) {
        EXPECT_NO_THROW(view->RouteCommand(id));
        EXPECT_EQ(list()->GetItemCount(), 5) << id;
    }
}

// A result list of the catalogue (ratings, labels, special sets, quick search): items, but none of
// its own to stack.
class ResultSource : public CItemFolder {
public:
    explicit ResultSource(QObject* owner) : CItemFolder(owner) {}
    bool IsContainer() override { return false; }
    int GetKind() override { return kRating; }
    // Ignores its arguments and adds two items by name alone, so no such files need to exist on
    // disk.
    bool Load(quint32, const QString*) override {
        for (const char* name : {"x.jpg", "y.jpg"}) {
            auto* item = new CItemFile;
            item->SetFileName(name);
            item->SetOwner(m_owner);
            AddItem(item);
        }
        return true;
    }
};

class ResultFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST, CItemFolder*& source, QObject* owner) override {
        // The new source is stored before the old one is deleted, so the caller's pointer does not
        // refer to a destroyed object; a null source is fine, as deleting null does nothing.
        delete std::exchange(source, new ResultSource(owner));
        return 1;
    }
};

TEST_F(WorkViewStackCommandsTest, NothingIsOfferedInAResultList) {
    ResultFactory results;
    // Must come before the browse below, which obtains its source through the installed factory.
    ListSourceFactory::Install(&results);
    ASSERT_TRUE(list()->BrowsePath(folder));
    // Two items instead of the folder's five show that the factory's source is in use.
    ASSERT_EQ(list()->GetItemCount(), 2);
    // Selects both rows, so that too small a selection cannot be the reason for the disabled
    // entries.
    list()->GetSelectionModel()->select(QItemSelection(list()->GetSelectionModel()->model()->index(0, 0),
                                                       list()->GetSelectionModel()->model()->index(1, 0)),
                                        QItemSelectionModel::Select);
    for (UINT id : kStackEntries)
        EXPECT_FALSE(Enabled(id)) << id;
    // Stacking by type is offered even outside browse mode, but not here, where the source is no
    // container.
    EXPECT_FALSE(Enabled(kStackByTypeFirst));
}

} // namespace
