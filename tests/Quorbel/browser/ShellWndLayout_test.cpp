// The browser container's layout: the Filestrip arrangement, the thumbnail views' scroll bars
// and the strip above the one-row list.
#include <QScrollBar>
#include <QTest>

#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/CShellWnd.h"
#include "Quorbel/browser/CStripWnd.h"
#include "ShellListFixture.h"
#include "support/ImageFixtures.h"

namespace {

using namespace fixtures;

// Checks how the browser container splits its window between the list and the strip above it, and
// how the strip picks what it shows. The first fixture wraps the list in a real container, browses
// to a folder of made-up files, switches the view mode and runs pending events before it reads
// geometry or scroll bar policies. The second fixture tests a strip on its own, with replaced
// application services that answer whether start-up is over and which item has the focus. The last
// test joins the two: an item goes from the list to the strip, then the list reloads.
class ShellWndLayoutTest : public ShellListTest {
protected:
    void SetUp() override {
        ShellListTest::SetUp();
        // The container takes over the list here, and release() empties the base fixture's
        // pointer, so tests must reach the list through List().
        shell = std::make_unique<CShellWnd>(list.release());
    }
    void TearDown() override {
        // The container goes first, while what the base fixture set up is still in place.
        shell.reset();
        ShellListTest::TearDown();
    }
    CShellListCtrl* List() const { return shell->GetListCtrl(); }
    bool BrowseShell(const QString& path) {
        LPITEMIDLIST pidl = nullptr;
        if (FAILED(g_oShellHelper.GetIDListFromPath(path, pidl)))
            return false;
        // The ID list belongs to this helper, so the result is kept until the list is freed. A
        // failed open frees it too.
        const bool opened = List()->BrowsePidl(pidl);
        g_oShellHelper.FreeITEMID(pidl);
        return opened;
    }
    void Show(const QSize& size) {
        shell->resize(size);
        shell->show();
        // Showing and resizing only queue part of their work, so the events run here before a test
        // reads a geometry.
        QCoreApplication::processEvents();
    }
    // Names(3) gives p0.jpg, p1.jpg and p2.jpg, and Names(0) an empty list for the folder without
    // items.
    static QStringList Names(int count) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1.jpg").arg(i);
        return names;
    }
    Qt::ScrollBarPolicy Horizontal() const { return List()->GridView()->horizontalScrollBarPolicy(); }
    Qt::ScrollBarPolicy Vertical() const { return List()->GridView()->verticalScrollBarPolicy(); }

    std::unique_ptr<CShellWnd> shell;
};

} // namespace

// The list sits at the bottom and the strip gets the rest. With a list height of 145, a window 300
// high puts the list at y 155 under a strip of 155, and a window 900 high puts it at 755: only the
// strip grows.
TEST_F(ShellWndLayoutTest, FilestripKeepsTheListOneCellAnd45PixelsHighWhateverTheHeight) {
    ASSERT_TRUE(BrowseShell(Folder("f", Names(30))));
    Show(QSize(800, 300));
    List()->SetViewMode(CShellListCtrl::kFilestrip);
    QCoreApplication::processEvents();
    CStripWnd* strip = shell->GetStripWnd();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->objectName(), QStringLiteral("FilestripWnd"));
    for (int height : {300, 900}) {
        shell->resize(800, height);
        QCoreApplication::processEvents();
        // The expected height comes from the cell's own bounds, so the test holds for other cell
        // sizes and does not depend on the window height.
        const int listHeight = List()->GetFirstItemBounds().height() + CShellWnd::kStripListMargin;
        EXPECT_EQ(List()->geometry(), QRect(0, height - listHeight, 800, listHeight)) << height;
        EXPECT_EQ(strip->geometry(), QRect(0, 0, 800, height - listHeight)) << height;
        EXPECT_FALSE(strip->isHidden());
        EXPECT_EQ(Vertical(), Qt::ScrollBarAlwaysOff);
        EXPECT_FALSE(List()->GridView()->verticalScrollBar()->isVisible());
    }
    // Leaving it: the list fills the window, the strip stays made and hidden.
    List()->SetViewMode(CShellListCtrl::kThumbnails);
    QCoreApplication::processEvents();
    // The height of 900 is left over from the last pass of the loop above.
    EXPECT_EQ(List()->geometry(), QRect(0, 0, 800, 900));
    EXPECT_EQ(shell->GetStripWnd(), strip);
    EXPECT_TRUE(strip->isHidden());
    // From Filestrip to List: List's own bars, as needed.
    List()->SetViewMode(CShellListCtrl::kFilestrip);
    // No events run between the two switches. Filestrip had set the vertical bar to always off, so
    // finding it as needed shows that this policy does not stick.
    List()->SetViewMode(CShellListCtrl::kList);
    QCoreApplication::processEvents();
    EXPECT_EQ(Horizontal(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(Vertical(), Qt::ScrollBarAsNeeded);
}

TEST_F(ShellWndLayoutTest, ScrollBarsShowOnlyWhereTheCellsNeedThem) {
    const struct {
        const char* name;
        int mode;
        int count;
        int width; // 0: a thumbnail and 20 pixels
        int height;
        // False expects the policy always off and true always on. As needed is not accepted for
        // these modes.
        bool horizontal, vertical;
    } cases[] = {
        {"no items", CShellListCtrl::kThumbnails, 0, 800, 400, false, false},
        {"one row that fits", CShellListCtrl::kThumbnails, 2, 900, 400, false, false},
        {"one column narrower than a thumbnail", CShellListCtrl::kThumbnails, 4, 0, 300, true, true},
        {"more items than the first row", CShellListCtrl::kThumbnails, 40, 800, 300, false, true},
        {"icons in one row", CShellListCtrl::kIcons, 3, 800, 300, false, false},
        {"filestrip that fits", CShellListCtrl::kFilestrip, 2, 900, 300, false, false},
        {"filestrip past the width", CShellListCtrl::kFilestrip, 30, 900, 300, true, false},
    };
    int folder = 0;
    for (const auto& c : cases) {
        // The counter gives each case a folder of its own, f0, f1 and so on, so files of an
        // earlier case do not add to the count.
        ASSERT_TRUE(BrowseShell(Folder(QStringLiteral("f%1").arg(folder++), Names(c.count))));
        List()->SetViewMode(c.mode);
        const int width = c.width ? c.width : List()->GetThumbnailWidth() + 20;
        Show(QSize(width, c.height));
        List()->CalcItemLayout();
        // The cells are laid out before the bars are decided, because the decision depends on how
        // far the cells reach. Both calls are made directly, with the size the window has just
        // been given.
        shell->UpdateScrollBars(width, c.height);
        EXPECT_EQ(Horizontal(), c.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff) << c.name;
        EXPECT_EQ(Vertical(), c.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff) << c.name;
    }
}

namespace {

// The frame's answers the strip asks for: whether start-up is over and the focused item.
class StripServices : public RecordingServices {
public:
    bool IsStartupFinished() override { return startupFinished; }
    // A new item is made on each call and not kept here, so freeing it is up to the caller.
    // Without a focused item the answer is null.
    CItemFile* GetFocusedItemCopy() override {
        return focused ? focused->CreateDerivedItem(false, false) : nullptr;
    }
    bool startupFinished = true;
    CItemFile* focused = nullptr;
};

class StripWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The services are a member of the fixture, so the former ones are put back in TearDown
        // before that member is gone.
        saved = GetAppServices();
        SetAppServices(&services);
        ASSERT_TRUE(WriteFile(dir.filePath("a.jpg"), EncodeJpeg(Gradient(64, 48))));
        ASSERT_TRUE(WriteFile(dir.filePath("notes.txt"), "text"));
        QDir(dir.path()).mkdir("sub");
        picture.reset(CItemFileFromFolderAndName(dir.path(), "a.jpg"));
        text.reset(CItemFileFromFolderAndName(dir.path(), "notes.txt"));
        folder.reset(CItemFileFromFolderAndName(dir.path(), "sub"));
        folder->SetAttributes(CItemFile::kAttrDirectory);
        strip.resize(300, 200);
    }
    void TearDown() override { SetAppServices(saved); }

    QTemporaryDir dir;
    StripServices services;
    AppServices* saved = nullptr;
    std::unique_ptr<CItemFile> picture, text, folder;
    // Declared last, so it is destroyed before the items, the services and the temporary folder.
    CStripWnd strip;
};

} // namespace

TEST_F(StripWndTest, APictureShowsInThePreviewAndAnythingElseLeavesItGrey) {
    strip.show();
    EXPECT_EQ(strip.GetPreview()->objectName(), QStringLiteral("PrevImageWnd"));
    EXPECT_EQ(strip.GetPreview()->geometry(), QRect(0, 0, 300, 200 - CStripWnd::kBottomBand));
    for (CItemFile* other : {text.get(), folder.get()}) {
        // The result tells that an item was taken, not that a picture is visible: a text file and
        // a folder give 1 as well, and only null gives 0.
        EXPECT_EQ(strip.ShowItem(other), 1);
        EXPECT_FALSE(strip.IsShowingPicture());
        EXPECT_TRUE(strip.GetPreview()->isHidden());
        // The strip keeps a copy of its own.
        ASSERT_NE(strip.GetShownItem(), nullptr);
        EXPECT_NE(strip.GetShownItem(), other);
        EXPECT_EQ(strip.GetShownItem()->GetPath(), other->GetPath());
    }
    const QImage grey = strip.grab().toImage();
    // This is the middle of the 300 by 200 strip, where the preview would be if it were not
    // hidden.
    EXPECT_EQ(grey.pixelColor(150, 100), CStripWnd::kBackground);
    EXPECT_EQ(strip.ShowItem(picture.get()), 1);
    EXPECT_TRUE(strip.IsShowingPicture());
    EXPECT_FALSE(strip.GetPreview()->isHidden());
    // The band below the preview stays the strip's grey.
    const QImage shown = strip.grab().toImage();
    // These are the first and the last pixel row of the band, so a preview one row too high would
    // be noticed.
    for (int y : {200 - CStripWnd::kBottomBand, 199})
        EXPECT_EQ(shown.pixelColor(150, y), CStripWnd::kBackground) << y;
    EXPECT_EQ(strip.ShowItem(nullptr), 0);
    EXPECT_EQ(strip.GetShownItem(), nullptr);
    EXPECT_TRUE(strip.GetPreview()->isHidden());
}

TEST_F(StripWndTest, ShowingTheStripTakesTheFocusedItemOnlyAfterStartUp) {
    services.startupFinished = false;
    services.focused = picture.get();
    strip.show();
    EXPECT_EQ(strip.GetShownItem(), nullptr);
    // A widget that is already visible gets no new show event, so the strip has to be hidden
    // before each further show().
    strip.hide();
    services.startupFinished = true;
    strip.show();
    ASSERT_NE(strip.GetShownItem(), nullptr);
    EXPECT_EQ(strip.GetShownItem()->GetPath(), picture->GetPath());
    // No focused item: the last one stays.
    strip.hide();
    services.focused = nullptr;
    strip.show();
    ASSERT_NE(strip.GetShownItem(), nullptr);
    EXPECT_EQ(strip.GetShownItem()->GetPath(), picture->GetPath());
}

// The list frees its items on a reload; the strip read its item while the signal ran and keeps
// only its copy (AddressSanitizer would catch a read of the freed item).
TEST_F(ShellWndLayoutTest, AReloadAfterAnItemWasSentReadsNoFreedItem) {
    const QString path = Folder("f", Names(3));
    ASSERT_TRUE(BrowseShell(path));
    Show(QSize(800, 400));
    List()->SetViewMode(CShellListCtrl::kFilestrip);
    CStripWnd* strip = shell->GetStripWnd();
    ASSERT_NE(strip, nullptr);
    // The signal is sent by hand with the second item, p1.jpg, whose name is checked at the end.
    emit List()->stripShowItem(List()->GetItemAt(1));
    ASSERT_TRUE(List()->ReloadFolder());
    QCoreApplication::processEvents();
    // The repaint is forced after the reload, so painting too has to work from the strip's copy.
    strip->update();
    QCoreApplication::processEvents();
    ASSERT_NE(strip->GetShownItem(), nullptr);
    EXPECT_EQ(strip->GetShownItem()->GetFileName(), QStringLiteral("p1.jpg"));
}
