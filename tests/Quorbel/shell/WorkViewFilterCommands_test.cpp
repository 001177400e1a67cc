// The list's view filters and the work view's Filter By commands, over real folders with a
// settings file of the test's own.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/CQBPropertySheet.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/ModalDialog.h"

namespace {

// Checks what the view filters let a list show, how their code is stored, and how the Filter By
// commands set and mark them. The fixture fills two folders and points the shared settings object
// at an ini file of its own, so no filter is stored at first. A filter chosen on a list goes into
// the settings; Restart reads it back into m_nFilter, from which a list made later starts. That
// value is shared across tests, so SetUp saves it and TearDown puts it back. Commands are sent by
// number through RouteCommand, and their marks are read through RouteUpdate.
constexpr UINT kShowAll = 32902;
constexpr UINT kImages = 33083;
constexpr UINT kVideos = 33084;
constexpr UINT kRating3 = 33489;
constexpr UINT kAllExtensions = 33613;
constexpr UINT kFirstExtension = 35101;
constexpr UINT kFilterConfig = 32903;

// Sorted, so comparisons do not depend on the list's own order. Folders are items too, which is
// why "sub" turns up among the names.
QStringList Names(const CShellListCtrl& list) {
    QStringList names;
    for (int i = 0; i < list.GetItemCount(); ++i)
        names << list.GetItemAt(i)->GetFileName();
    names.sort();
    return names;
}

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Taken before the settings move to the test's file, so TearDown can restore the value
        // that was in force.
        m_nSavedFilter = theSettings.m_nFilter;
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        // Must follow SetSettings: the new file has no entry, so this loads the default 992 over
        // whatever m_nFilter held.
        Restart();
        one = MakeFolder("one", {"a.jpg", "b.png", "notes.txt", "c.jpg"});
        two = MakeFolder("two", {"d.jpg", "readme.txt"});
    }
    void TearDown() override {
        theSettings.SetSettings(QString(), QString());
        theSettings.m_nFilter = m_nSavedFilter;
    }
    // The filter a start of the program reads.
    static void Restart() {
        theSettings.m_nFilter =
            int(theSettings.GetSetting(QStringLiteral("Filters"), QStringLiteral("Filter"), 992));
    }
    QString MakeFolder(const QString& name, const QStringList& files) {
        // One call makes the folder and its "sub", which lets the tests see how each filter treats
        // folders.
        QDir(dir.path()).mkpath(name + "/sub");
        const QString path = dir.filePath(name);
        for (const QString& file : files)
            Write(path + "/" + file);
        return path;
    }
    // Pictures are really encoded, in the format their suffix names; any other name gets a few
    // bytes of text.
    static void Write(const QString& path) {
        if (path.endsWith(".jpg") || path.endsWith(".png")) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(Qt::green);
            ASSERT_TRUE(image.save(path));
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    // Asks with "none" as the default, so a missing entry can be told from a stored number.
    QString StoredFilter() const {
        return theSettings.GetSetting(QStringLiteral("Filters"), QStringLiteral("Filter"),
                                      QStringLiteral("none"));
    }
    // True only for a command that is both enabled and checked, so a false answer can also mean
    // that it is disabled.
    bool Checked(CWorkView& view, UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled && ui.checked;
    }

    QTemporaryDir dir;
    QString one, two;
    // Has a value from the start because GoogleTest runs TearDown even when SetUp stops at its
    // first assertion.
    int m_nSavedFilter = 992;
};

TEST_F(FilterTest, AFreshSettingsFileShowsEveryFile) {
    // Reading the default must not write it: 992 is in force while the file still has no entry.
    EXPECT_EQ(StoredFilter(), "none");
    CShellListCtrl list;
    EXPECT_EQ(list.GetFilterMask(), 992u);
    ASSERT_TRUE(list.BrowsePath(one));
    EXPECT_EQ(Names(list), QStringList({"a.jpg", "b.png", "c.jpg", "notes.txt", "sub"}));
}

TEST_F(FilterTest, TheFiltersStoreTheirCodes) {
    // Each code must appear both in the list's mask and in the settings. An attribute filter puts
    // its number in the upper 16 bits and 0x400 below: for 6 that is 6 * 65536 + 1024 = 394240.
    const struct {
        const char* name;
        std::function<void(CShellListCtrl&)> choose;
        quint32 code;
    } cases[] = {
        {"rating 3", [](CShellListCtrl& l) { l.SetAttributeFilter(6); }, 394240},
        {"videos then images",
         [](CShellListCtrl& l) {
             // Two kinds in a row show that the second replaces the first: the code is 0x40 alone,
             // not a union of both.
             l.SetTypeFilter(CItemFolder::kFilterVideos);
             l.SetTypeFilter(CItemFolder::kFilterPictures);
         },
         0x40},
        {"no tags", [](CShellListCtrl& l) { l.SetAttributeFilter(18); }, (18u << 16) | 0x400},
        {"show all", [](CShellListCtrl& l) { l.ShowAllTypes(); }, 0x20},
    };
    for (const auto& c : cases) {
        {
            // This list ends with the block, before the restart, so the next one can have the
            // filter only from the settings.
            CShellListCtrl list;
            ASSERT_TRUE(list.BrowsePath(one));
            c.choose(list);
            EXPECT_EQ(list.GetFilterMask(), c.code) << c.name;
            EXPECT_EQ(StoredFilter(), QString::number(c.code)) << c.name;
        }
        // After a restart a new list starts with it.
        Restart();
        CShellListCtrl next;
        EXPECT_EQ(next.GetFilterMask(), c.code) << c.name;
    }
}

TEST_F(FilterTest, AKindFilterListsItsKindAndEveryFolder) {
    CShellListCtrl list;
    ASSERT_TRUE(list.BrowsePath(one));
    list.SetTypeFilter(CItemFolder::kFilterPictures);
    EXPECT_EQ(Names(list), QStringList({"a.jpg", "b.png", "c.jpg", "sub"}));
}

TEST_F(FilterTest, ACatalogueConditionOutsideACatalogueFolderListsFoldersOnly) {
    CShellListCtrl list;
    ASSERT_TRUE(list.BrowsePath(one));
    // None of the four files can meet the condition here, so "sub" is all that is left.
    list.SetAttributeFilter(1);
    EXPECT_EQ(Names(list), QStringList({"sub"}));
}

TEST_F(FilterTest, AnExtensionFilterKeepsTheSubFoldersAndTheFolderStillOffersEveryExtension) {
    CShellListCtrl list;
    ASSERT_TRUE(list.BrowsePath(one));
    list.SetExtensionFilter("jpg");
    EXPECT_EQ(Names(list), QStringList({"a.jpg", "c.jpg", "sub"}));
    // The extension filter is held apart from the mask, which keeps its starting value.
    EXPECT_EQ(list.GetFilterMask(), 992u);
    QStringList offered = list.GetExtensionList();
    offered.sort();
    // The offer covers the whole folder and not just what is shown: png and txt stay on it while
    // only jpg files are visible.
    EXPECT_EQ(offered, QStringList({"jpg", "png", "txt"}));
    EXPECT_TRUE(list.GetExtensionMap().contains("png"));
    // The select menu asks what is shown.
    EXPECT_EQ(list.BuildExtensionList(), QStringList({"jpg"}));
}

TEST_F(FilterTest, ShowAllAndAKindFilterClearAnExtensionFilter) {
    for (const bool showAll : {true, false}) {
        CShellListCtrl list;
        ASSERT_TRUE(list.BrowsePath(one));
        list.SetExtensionFilter("png");
        ASSERT_EQ(Names(list), QStringList({"b.png", "sub"}));
        if (showAll)
            list.ShowAllTypes();
        else
            list.SetTypeFilter(CItemFolder::kFilterPictures);
        EXPECT_TRUE(list.GetExtensionFilterText().isEmpty()) << showAll;
        // Showing all gives the four files and "sub", 5 in all; the picture filter drops
        // notes.txt, which leaves 4.
        EXPECT_EQ(Names(list).size(), showAll ? 5 : 4) << showAll;
    }
}

TEST_F(FilterTest, ARescanKeepsTheListsOwnFilterWhenAnotherTabChoseAnother) {
    CShellListCtrl first;
    CShellListCtrl second;
    ASSERT_TRUE(first.BrowsePath(one));
    ASSERT_TRUE(second.BrowsePath(two));
    first.SetTypeFilter(CItemFolder::kFilterPictures);
    second.ShowAllTypes();
    // The second list chose last, so the settings hold its 0x20, which is 32, while the first list
    // still works with 0x40.
    ASSERT_EQ(StoredFilter(), "32");
    // If the rescan took its filter from the settings, notes.txt would come back.
    ASSERT_TRUE(first.RefreshFolder());
    EXPECT_EQ(Names(first), QStringList({"a.jpg", "b.png", "c.jpg", "sub"}));
    EXPECT_EQ(first.GetItemSource()->GetTypeFilter(), 0x40u);
}

TEST_F(FilterTest, TheCommandsSetTheFilterAndMarkTheOneInForce) {
    CWorkView view{1};
    CShellListCtrl* list = view.GetFileList();
    ASSERT_TRUE(list->BrowsePath(one));
    ASSERT_TRUE(view.RouteCommand(kImages));
    EXPECT_EQ(list->GetFilterMask(), 0x40u);
    EXPECT_TRUE(Checked(view, kImages));
    EXPECT_FALSE(Checked(view, kShowAll));
    EXPECT_FALSE(Checked(view, kVideos));
    // The entry for all extensions is not marked although no extension is chosen, because a kind
    // filter is in force. It is marked together with show all further down.
    EXPECT_FALSE(Checked(view, kAllExtensions));

    ASSERT_TRUE(view.RouteCommand(kRating3));
    // The same code that attribute filter 6 stores in the table of codes above.
    EXPECT_EQ(list->GetFilterMask(), 394240u);
    EXPECT_TRUE(Checked(view, kRating3));
    EXPECT_FALSE(Checked(view, kImages));

    ASSERT_TRUE(view.RouteCommand(kShowAll));
    EXPECT_TRUE(Checked(view, kShowAll));
    EXPECT_TRUE(Checked(view, kAllExtensions));
    EXPECT_FALSE(Checked(view, kRating3));

    // The by-type entries take the list's extensions by index; one beyond them changes nothing.
    const QStringList extensions = list->GetExtensionList();
    const int png = int(extensions.indexOf("png"));
    // A missing entry would give -1 and turn the command below into the number before the first
    // extension.
    ASSERT_GE(png, 0);
    // With png at index 1, for example, the command sent is 35102.
    ASSERT_TRUE(view.RouteCommand(kFirstExtension + UINT(png)));
    EXPECT_EQ(Names(*list), QStringList({"b.png", "sub"}));
    ASSERT_TRUE(view.RouteCommand(kFirstExtension + 99));
    EXPECT_EQ(list->GetExtensionFilterText(), "png");
    ASSERT_TRUE(view.RouteCommand(kAllExtensions));
    EXPECT_TRUE(list->GetExtensionFilterText().isEmpty());
    EXPECT_EQ(Names(*list).size(), 5);
}

TEST_F(FilterTest, FilterConfigOpensTheFiltersPageFromABrowseTab) {
    CWorkView browse{1};
    CommandUI ui(kFilterConfig);
    browse.RouteUpdate(ui);
    EXPECT_TRUE(ui.enabled);
    // Stays at -1 if no dialog opens or if it is not the property sheet, and the check on the page
    // then fails.
    int shown = -1;
    // Answers the modal dialog in the user's place: it notes the active page and rejects, so
    // RouteCommand can return. The lambda holds a reference to a local variable, so it must be
    // taken out again before the test ends.
    SetDialogAnswerer([&shown](QDialog* dialog) {
        if (auto* sheet = qobject_cast<CQBPropertySheet*>(dialog))
            shown = sheet->ActivePage();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(browse.RouteCommand(kFilterConfig));
    SetDialogAnswerer({});
    EXPECT_EQ(shown, 4);

    // The same command in a view of mode 2 must be disabled.
    CWorkView image{2};
    CommandUI disabled(kFilterConfig);
    image.RouteUpdate(disabled);
    EXPECT_FALSE(disabled.enabled);
}

} // namespace
