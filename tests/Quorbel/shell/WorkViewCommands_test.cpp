// The work view's shared update rules: the enable predicates by mode and selection, and the shared
// update handlers of its map.
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../browser/ShellListSelectionFixture.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/shell/WorkView.h"

namespace {

using Predicate = void (CWorkView::*)(CommandUI&) const;

class WorkViewCommandsTest : public ::testing::Test {
protected:
    // The files have to exist before BrowsePath lists the folder. The four entries are a JPEG, a
    // PNG, a text file and a link to the JPEG, so the predicates can be told apart by file kind.
    void SetUp() override {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(dir.filePath("a.jpg"), "JPEG"));
        ASSERT_TRUE(image.save(dir.filePath("b.png"), "PNG"));
        QFile notes(dir.filePath("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("x");
        notes.close();
        ASSERT_TRUE(QFile::link(dir.filePath("a.jpg"), dir.filePath("link.jpg")));
        view.GetFileList()->BrowsePath(dir.path());
    }
    // Calls the predicate directly, past the command map. The state is set to enabled first, so a
    // false result is the predicate's own doing.
    bool Enabled(Predicate predicate) const {
        CommandUI ui(1);
        ui.Enable(true);
        (view.*predicate)(ui);
        return ui.enabled;
    }
    // Goes through the view's map by command id, so it also tests which handler an id is tied to.
    bool Routed(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled;
    }
    // Clears first, as selecting by name is meant to leave just that one entry selected. An empty
    // name leaves nothing selected.
    void Select(const QString& name) {
        view.GetFileList()->GetSelectionModel()->clearSelection();
        if (!name.isEmpty())
            view.GetFileList()->SelectItemByName(name);
    }

    // Declared before view, so the folder is removed only after the view that browses it is gone.
    QTemporaryDir dir;
    CWorkView view{1};
};

// One predicate with its expected answer for each selection: a.jpg, notes.txt, link.jpg and no
// selection.
struct Expected {
    const char* name;
    Predicate predicate;
    bool jpeg, text, link, nothing;
};

TEST_F(WorkViewCommandsTest, InBrowseModeThePredicatesAskTheSelection) {
    // The link answers like the picture it points to, and "single link" alone tells the two apart.
    // "Stack all" is true even with nothing selected, so it does not depend on the selection,
    // while "stack" stays false with a single file.
    const Expected cases[] = {
        {"quick rotate", &CWorkView::EnableIfCanQuickRotate, true, false, true, false},
        {"lossless", &CWorkView::EnableIfCanLosslessTransform, true, false, true, false},
        {"has image", &CWorkView::EnableIfHasImage, true, false, true, false},
        {"single image", &CWorkView::EnableIfSingleImage, true, false, true, false},
        {"has selection", &CWorkView::EnableIfHasSelection, true, true, true, false},
        {"has file", &CWorkView::EnableIfHasFile, true, true, true, false},
        {"single link", &CWorkView::EnableIfSingleLink, false, false, true, false},
        {"stack", &CWorkView::EnableIfCanStack, false, false, false, false},
        {"stack all", &CWorkView::EnableIfCanStackAll, true, true, true, true},
        {"unstack", &CWorkView::EnableIfCanUnstack, false, false, false, false},
    };
    for (const Expected& c : cases) {
        Select("a.jpg");
        EXPECT_EQ(Enabled(c.predicate), c.jpeg) << c.name << " a.jpg";
        Select("notes.txt");
        EXPECT_EQ(Enabled(c.predicate), c.text) << c.name << " notes.txt";
        Select("link.jpg");
        EXPECT_EQ(Enabled(c.predicate), c.link) << c.name << " link.jpg";
        Select(QString());
        EXPECT_EQ(Enabled(c.predicate), c.nothing) << c.name << " nothing";
    }
}

// Every entry of a large folder selected, as Select All leaves it: the window asks its command
// states several times a second, so a predicate stops at the first entry that answers it.
class WorkViewWholeSelectionTest : public ::testing::Test {
protected:
    // Far above the limit of 2 checked below, so a predicate that walks the whole selection is
    // sure to exceed it.
    static constexpr int kCount = 300;

    void SetUp() override {
        // Installed before BrowsePath, so that the list is filled with fake entries, which count
        // how often their path is asked.
        ListSourceFactory::Install(&entries);
        g_fakeEntries.clear();
        for (int n = 0; n < kCount; ++n) {
            const QString name = QStringLiteral("p%1.jpg").arg(n);
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // One byte is no valid JPEG, so the predicates expected to be true must answer without
            // reading a picture.
            file.write("x");
            // Every name is needed twice: as a file in the folder and as a fake entry in the
            // global list.
            g_fakeEntries.append(FakeEntry{{name}});
        }
        CShellListCtrl* list = view.GetFileList();
        ASSERT_TRUE(list->BrowsePath(dir.path()));
        ASSERT_EQ(list->GetItemCount(), kCount);
        QItemSelectionModel* selection = list->GetSelectionModel();
        const QAbstractItemModel* model = selection->model();
        // Selects all rows as one range, from the first to the last, instead of entry by entry.
        selection->select(QItemSelection(model->index(0, 0), model->index(kCount - 1, 0)),
                          QItemSelectionModel::Select);
    }
    void TearDown() override {
        // The factory is a member of this fixture, so it is taken out before it is destroyed; the
        // global entries are emptied for the next test.
        ListSourceFactory::Install(nullptr);
        g_fakeEntries.clear();
    }
    bool Enabled(Predicate predicate) const {
        CommandUI ui(1);
        (view.*predicate)(ui);
        return ui.enabled;
    }

    QTemporaryDir dir;
    FakeEntryFactory entries;
    CWorkView view{1};
};

TEST_F(WorkViewWholeSelectionTest, ThePredicatesAskNoMoreEntriesThanTheirAnswerNeeds) {
    const struct {
        const char* name;
        Predicate predicate;
        bool enabled;
    } cases[] = {
        {"quick rotate", &CWorkView::EnableIfCanQuickRotate, true},
        {"lossless", &CWorkView::EnableIfCanLosslessTransform, true},
        {"has image", &CWorkView::EnableIfHasImage, true},
        {"single image", &CWorkView::EnableIfSingleImage, false},
        {"has file", &CWorkView::EnableIfHasFile, true},
        {"single link", &CWorkView::EnableIfSingleLink, false},
    };
    for (const auto& c : cases) {
        // The counter is shared by all entries and cases, so it starts again from 0 for each
        // predicate.
        FakeEntryItem::pathsAsked = 0;
        EXPECT_EQ(Enabled(c.predicate), c.enabled) << c.name;
        // Two is enough for every case: "has image" can say yes at the first entry, and "single
        // image" can say no at the second of 300, since two entries are already too many.
        EXPECT_LE(FakeEntryItem::pathsAsked, 2) << c.name;
    }
}

TEST_F(WorkViewCommandsTest, InImageModeThePredicatesAskThePictureWindow) {
    // No entry has been selected in the list, so the true answers below come from the open
    // picture.
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("b.png")));
    EXPECT_TRUE(Enabled(&CWorkView::EnableIfHasImage));
    EXPECT_TRUE(Enabled(&CWorkView::EnableIfHasSelection));
    EXPECT_TRUE(Enabled(&CWorkView::EnableIfCanQuickRotate));
    EXPECT_FALSE(Enabled(&CWorkView::EnableIfCanLosslessTransform)) << "a PNG";
    EXPECT_FALSE(Enabled(&CWorkView::EnableIfCanStack));
    // The picture was open until now; leaving for mode 0 must be enough to turn the same
    // predicates off.
    ASSERT_TRUE(view.SetMode(0));
    EXPECT_FALSE(Enabled(&CWorkView::EnableIfHasImage)) << "mode 0 disables";
    EXPECT_FALSE(Enabled(&CWorkView::EnableIfHasSelection));
}

TEST_F(WorkViewCommandsTest, TheSharedUpdateHandlers) {
    EXPECT_FALSE(Routed(33721)) << "a label";
    EXPECT_FALSE(Routed(33317));
    EXPECT_TRUE(Routed(33049)) << "Copy Names is always offered";
    EXPECT_TRUE(Routed(36005)) << "a sort key, with the list";
    EXPECT_TRUE(Routed(32899));
    // The ids checked above and below go through the same map, so a changed answer for 32899 comes
    // from the mode alone.
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("a.jpg")));
    EXPECT_FALSE(Routed(32899)) << "browse mode only";
    EXPECT_TRUE(Routed(35050)) << "list commands ask for the list only, in image mode too";
    EXPECT_TRUE(Routed(33453)) << "as EnableIfHasImage";
}

TEST_F(WorkViewCommandsTest, TheAddressBarsCommandsAreAlwaysOffered) {
    for (int mode : {1, 2, 0}) {
        // Mode 2 is entered by opening a picture, the other two by SetMode. Mode 0 is the hardest
        // case, as the picture predicates are off there.
        ASSERT_TRUE(mode == 2 ? view.OnOpenView(2, dir.filePath("a.jpg")) : view.SetMode(mode));
        for (UINT id : {43000u, 43001u, 43007u, 45000u})
            EXPECT_TRUE(Routed(id)) << id << " in mode " << mode;
        // 45000 is offered and 45001 is not, which fixes the upper end of the range.
        EXPECT_FALSE(Routed(45001)) << "past the range, in mode " << mode;
    }
}

} // namespace
