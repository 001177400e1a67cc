// The file list's cells: what each kind of item shows, where its marks go and the parts stored for
// the hit test, drawn on images with fake items.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <tuple>

#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "ShellListFixture.h"
#include "platform/image/CxImage.h"

namespace {

// An item whose kind the test decides.
class CellItem : public CItemFile {
public:
    // Plain switches, set after construction and before the item is shown. They are independent,
    // so a test can make a link that is still an ordinary picture, as the shortcut test does.
    bool link = false;
    bool folder = false;
    bool drive = false;
    QString path;
    bool IsLink() override { return link; }
    bool IsFolder() override { return folder || drive; }
    // A folder made by a test also counts as a link to one, while IsLink keeps answering from its
    // own flag. A drive is a folder for IsFolder but is left out here.
    bool IsLinkToFolder() override { return folder && !drive; }
    bool IsDrive() override { return drive; }
    bool IsFixedDrive() override { return drive; }
    QString GetPath() override { return path; }
    // Items made by Picture have no path, so their target is the file name, extension included.
    QString GetTargetPath() override { return path.isEmpty() ? GetFileName() : path; }
};

// The items the next source lists, handed over to it.
QList<CItemFile*> g_cellItems;

// A list source that reads nothing from disk: the path only names it, and its content is whatever
// waits in g_cellItems.
class CellSource : public CItemFolder {
public:
    CellSource(const QString& path, QObject* owner) : CItemFolder(path, owner) {}
    bool Load(quint32, const QString*) override {
        // The exchange empties the global list while taking it, so a second Load adds nothing and
        // no item can end up in two sources.
        for (CItemFile* item : std::exchange(g_cellItems, {})) {
            // The items were built without an owner, so each gets this source's owner before it
            // joins the list.
            item->SetOwner(m_owner);
            AddItem(item);
        }
        return true;
    }
};

// Stands in for the factory that opens real folders. The three ways to open a source ignore their
// location and end in Make, so whatever path is browsed, the list receives a CellSource.
class CellFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST, CItemFolder*& source, QObject* owner) override {
        return Make(source, owner);
    }
    int OpenFolder(const ShellLocation*, CItemFolder*& source, QObject* owner) override {
        return Make(source, owner);
    }
    int OpenVirtualFolder(const QString&, CItemFolder*& source, QObject* owner) override {
        return Make(source, owner);
    }

private:
    int Make(CItemFolder*& source, QObject* owner) {
        // The caller's reference may still hold an earlier source. It is set to null before the
        // delete runs, so nothing reached from the destructor can see a dangling pointer through
        // it.
        delete std::exchange(source, nullptr);
        source = new CellSource(QStringLiteral("cells"), owner);
        return 1;
    }
};

// Returns a new image that the caller must pass on or keep: Picture gives it to the item's
// thumbnail, and the bold label test holds it in editPicture.
CxImage* SolidPicture(int width, int height, QColor color) {
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(color);
    return new CxImage(pixels);
}

// Fixture for drawing single cells into images. A test builds items, hands them over with Show and
// calls Draw, which makes the drawer store each mark's rectangle on the item. Part reads those
// rectangles, so it has meaning only after a Draw of that cell; Region, Shows and Extent then
// compare pixels.
class CellDrawerTest : public ShellListTest {
protected:
    void SetUp() override {
        ShellListTest::SetUp();
        // The settings are global and outlive the test. The order here must match the std::tie in
        // TearDown: all eight values have the same type, so a swapped pair would compile and
        // restore the wrong colours.
        saved = {theSettings.m_crBackground,      theSettings.m_crText,
                 theSettings.m_crHiliText,        theSettings.m_crInfoText,
                 theSettings.m_crHiliBackground,  theSettings.m_crHiliOuterBound,
                 theSettings.m_crHoverOuterBound, theSettings.m_crInnerBound};
        // A light scheme, so that what a cell draws stands apart from the background.
        theSettings.m_crBackground = RGB(255, 255, 255);
        theSettings.m_crText = theSettings.m_crHiliText = RGB(0, 0, 0);
        theSettings.m_crInfoText = RGB(90, 90, 90);
        theSettings.m_crHiliBackground = RGB(204, 232, 255);
        theSettings.m_crHiliOuterBound = RGB(102, 167, 232);
        theSettings.m_crHoverOuterBound = RGB(160, 200, 240);
        theSettings.m_crInnerBound = RGB(190, 190, 190);
        // Called once all the colours are written, since tests compare pixels with the list's own
        // BackgroundColor. A test that changes a colour later has to call it again.
        list->ApplyColorScheme();
        // Has to come before the first Show, whose BrowsePath gets its source from the installed
        // factory.
        ListSourceFactory::Install(&cells);
        list->SetViewMode(CShellListCtrl::kThumbnails);
    }
    void TearDown() override {
        // Frees items that no Load has taken, as when browsing failed. Items already taken are no
        // longer in this list, so they are not deleted twice.
        qDeleteAll(std::exchange(g_cellItems, {}));
        ShellListTest::TearDown();
        // The tie assigns through references, so this one statement writes all eight saved values
        // back into the settings.
        std::tie(theSettings.m_crBackground, theSettings.m_crText, theSettings.m_crHiliText,
                 theSettings.m_crInfoText, theSettings.m_crHiliBackground, theSettings.m_crHiliOuterBound,
                 theSettings.m_crHoverOuterBound, theSettings.m_crInnerBound) = saved;
    }
    // Shows the items (the list's source owns them).
    void Show(const QList<CItemFile*>& items) {
        // The source is created inside BrowsePath, out of the test's reach, so the items travel
        // through the global list. The count check then proves that Load took each one.
        g_cellItems = items;
        ASSERT_TRUE(list->BrowsePath(dir.path()));
        ASSERT_EQ(list->GetItemCount(), items.size());
    }
    // Cell 0 of the current mode drawn alone on the list's background.
    QImage Draw(bool hot, int index = 0) {
        // The cell has the size it has in the list but starts at 0,0. The rectangles stored while
        // drawing are therefore image coordinates and can be used on the returned image without a
        // shift.
        const QRect bounds(QPoint(0, 0), list->ItemRect(index).size());
        QImage image(bounds.size(), QImage::Format_RGB32);
        image.fill(list->BackgroundColor());
        QPainter painter(&image);
        ThumbCellDrawer drawer(list.get());
        // The caller picks the drawing routine by setting the list's view mode first. Modes
        // without a case of their own are drawn as icon cells.
        switch (list->GetViewMode()) {
        case CShellListCtrl::kThumbnails:
            drawer.DrawThumbnailCell(painter, index, hot, bounds);
            break;
        case CShellListCtrl::kThumbnailsTiles:
            drawer.DrawTile(painter, index, hot, bounds, true);
            break;
        default:
            drawer.DrawIconCell(painter, index, hot, bounds);
            break;
        }
        return image;
    }
    // Gives the rectangle stored by the latest drawing of the item; tests take an empty one to
    // mean that the mark has no place in the cell.
    static QRect Part(CItemFile* item, int part) {
        QBRect rect;
        item->GetPartRect(part, rect);
        return rect.ToQRect();
    }
    static QImage Region(const QImage& image, const QRect& rect) { return image.copy(rect); }
    // True as soon as one pixel in the rectangle differs from the given colour. Both edges are
    // inclusive, and an empty rectangle gives false because its right lies left of its left.
    static bool Shows(const QImage& image, const QRect& rect, const QColor& except) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) != except)
                    return true;
        return false;
    }
    // The smallest rectangle around all pixels of exactly this colour, null if there are none.
    // Blended edge pixels do not match, so for the solid red thumbnails it yields the picture
    // without its mat.
    static QRect Extent(const QImage& image, const QColor& color) {
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == color)
                    found |= QRect(x, y, 1, 1);
        return found;
    }
    // Makes a file item whose thumbnail is solid red, a colour that Extent can find again in the
    // drawn cell. The caller owns the item until Show or a stack takes it.
    static CellItem* Picture(const QString& name, int width = 160, int height = 120) {
        auto* item = new CellItem;
        item->SetFileName(name);
        item->SetDisplayName(name);
        item->SetWidth(quint32(width));
        item->SetHeight(quint32(height));
        item->SetBpp(24);
        item->SetThumbnail(SolidPicture(width, height, Qt::red), true);
        return item;
    }

    // The installed factory is this very object, reached by its address, so it has to stay alive
    // while the list can still open folders.
    CellFactory cells;
    // Outlives the list, whose item's edit history points at it.
    std::unique_ptr<CxImage> editPicture;
    std::tuple<COLORREF, COLORREF, COLORREF, COLORREF, COLORREF, COLORREF, COLORREF, COLORREF> saved;
};

TEST_F(CellDrawerTest, ARatedFileShowsItsBallAndTheOtherMarksOnlyWhenHot) {
    CellItem* item = Picture("a.jpg");
    item->SetRating(3);
    Show({item});
    const QImage cold = Draw(false);
    // Read after the cold drawing, which already stores places for marks that appear only with the
    // mouse. The same rectangles can then be compared in both images.
    const QRect rating = Part(item, kPartRating);
    const QRect color = Part(item, kPartColor);
    const QRect tagged = Part(item, kPartTagged);
    const QImage hot = Draw(true);
    ASSERT_FALSE(rating.isEmpty());
    // The rating ball is drawn either way; the colour ball and the tag box appear with the mouse.
    EXPECT_EQ(Region(cold, rating), Region(hot, rating));
    EXPECT_TRUE(Shows(cold, rating, list->BackgroundColor()));
    EXPECT_NE(Region(cold, color), Region(hot, color));
    EXPECT_NE(Region(cold, tagged), Region(hot, tagged));
    // The marks sit on the picture's mat: the ball's row is above the picture, the box inside it.
    const QRect red = Extent(cold, Qt::red);
    EXPECT_LT(rating.top(), red.top());
    EXPECT_EQ(Part(item, kPartTagged).bottom(), Part(item, kPartPicture).bottom());
    // No fact icon without facts.
    EXPECT_TRUE(Part(item, kPartEdited).isEmpty());
}

TEST_F(CellDrawerTest, AShortcutShowsTheOverlayInsteadOfTheFormatBadge) {
    CellItem* jpegLink = Picture("a.jpg");
    CellItem* pngLink = Picture("b.png");
    CellItem* jpeg = Picture("c.jpg");
    CellItem* png = Picture("d.png");
    jpegLink->link = pngLink->link = true;
    Show({jpegLink, pngLink, jpeg, png});
    // All four pictures have the same size, so one badge rectangle fits every cell. The two links
    // must match there despite their formats, while the plain JPEG and PNG must differ from each
    // other.
    const QImage images[] = {Draw(false, 0), Draw(false, 1), Draw(false, 2), Draw(false, 3)};
    const QRect badge = Part(jpeg, kPartBadge);
    ASSERT_FALSE(badge.isEmpty());
    EXPECT_EQ(Part(jpegLink, kPartBadge), badge);
    EXPECT_EQ(Region(images[0], badge), Region(images[1], badge));
    EXPECT_NE(Region(images[2], badge), Region(images[3], badge));
    EXPECT_NE(Region(images[0], badge), Region(images[2], badge));
}

TEST_F(CellDrawerTest, ASmallPictureHasNoBadgeAndItsTagBoxMovesBelowTheCentre) {
    CellItem* tiny = Picture("t.jpg", 20, 16);
    tiny->SetTagged(1);
    Show({tiny});
    Draw(false);
    EXPECT_TRUE(Part(tiny, kPartBadge).isEmpty());
    // The mat (4 pixels around) and 2 pixels more: 30 x 26, narrower and lower than 36.
    const QRect reference = Part(tiny, kPartPicture);
    ASSERT_EQ(reference.size(), QSize(30, 26));
    const QRect box = Part(tiny, kPartTagged);
    // With the 30 x 26 area the box starts 15 + 16 = 31 pixels from its left, just past its right
    // edge, and 26 - 9 = 17 pixels below its top, under the middle at 13.
    EXPECT_EQ(box.topLeft(),
              QPoint(reference.left() + reference.width() / 2 + 16, reference.bottom() + 1 - 9));
}

TEST_F(CellDrawerTest, AFolderCollageHasNoMatAndItsShadowSevenPixelsLower) {
    CellItem* folder = Picture("Holiday");
    folder->folder = true;
    CellItem* file = Picture("f.jpg");
    Show({folder, file});
    const QImage folderCell = Draw(false, 0);
    const QRect red = Extent(folderCell, Qt::red);
    const QRect reference = Part(folder, kPartPicture);
    // The collage's stored rectangle is not simply the picture's extent: it begins 2 pixels left
    // of the red and 7 pixels below its top, and the shadow is placed from it.
    EXPECT_EQ(reference.left(), red.left() - 2);
    EXPECT_EQ(reference.top(), red.top() + 7);
    const int middle = red.center().y();
    // Two pixels left of a file's picture would be white mat; here the list's background has to
    // show.
    EXPECT_EQ(folderCell.pixelColor(red.left() - 2, middle), list->BackgroundColor());
    // The shadow starts 3 pixels below the reference's top on its right.
    const QColor shadowTop = folderCell.pixelColor(reference.right() + 1, reference.top() + 3);
    EXPECT_LT(shadowTop.value(), list->BackgroundColor().value());
    // This sample lies 8 pixels above the previous one, at red top + 2 instead of red top + 10,
    // where the lowered shadow has not begun.
    EXPECT_EQ(folderCell.pixelColor(reference.right() + 1, red.top() + 2), list->BackgroundColor());
    // A file's picture lies on a white mat.
    const QImage fileCell = Draw(false, 1);
    EXPECT_EQ(fileCell.pixelColor(Extent(fileCell, Qt::red).left() - 2, middle), QColor(Qt::white));
    EXPECT_TRUE(Part(folder, kPartRating).isEmpty());
}

// A picture that is transparent in places shows its white mat through them, as its row in the
// thumbnail database does, whatever the list's background.
TEST_F(CellDrawerTest, ATransparentPictureLiesOnItsWhiteMat) {
    // The fixture's background is white like the mat, so a dark one is needed to tell the two
    // apart.
    theSettings.m_crBackground = RGB(60, 60, 60);
    list->ApplyColorScheme();
    CellItem* item = Picture("clear.png");
    // The left 80 columns are opaque red and the other 80 stay transparent. The pixel tested at
    // the end lies 20 to the right of the red, inside the transparent half.
    QImage half(160, 120, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 80; ++x)
            half.setPixel(x, y, qRgb(255, 0, 0));
    item->SetThumbnail(new CxImage(half), true);
    Show({item});
    const QImage cell = Draw(false);
    const QRect red = Extent(cell, Qt::red);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_EQ(cell.pixelColor(red.right() + 20, red.center().y()), QColor(Qt::white));
}

// A picture file that gives no thumbnail (empty, cut short, or no picture inside) shows the white
// box with its icon and the badge of the format its name claims.
TEST_F(CellDrawerTest, APictureWithoutAThumbnailShowsTheBoxAndItsFormatBadge) {
    CellItem* jpeg = Picture("zero.jpg");
    CellItem* png = Picture("text.png");
    // Picture has already given both items a red thumbnail; the null takes its place, while the
    // names keep their extensions for the badge.
    jpeg->SetThumbnail(nullptr, true);
    png->SetThumbnail(nullptr, true);
    theSettings.m_crBackground = RGB(60, 60, 60);
    list->ApplyColorScheme();
    Show({jpeg, png});
    const QImage jpegCell = Draw(false, 0), pngCell = Draw(false, 1);
    const QRect box = Part(jpeg, kPartPicture);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(jpegCell.pixelColor(box.left() + 2, box.top() + 2), QColor(Qt::white));
    const QRect badge = Part(jpeg, kPartBadge);
    ASSERT_FALSE(badge.isEmpty());
    // The badge starts 18 pixels before the box's right edge and 3 below its top: a box from x = 0
    // to 99 puts it at x = 82.
    EXPECT_EQ(badge.topLeft(), QPoint(box.right() + 1 - 18, box.top() + 3));
    EXPECT_TRUE(Shows(jpegCell, badge, Qt::white));
    EXPECT_NE(Region(jpegCell, badge), Region(pngCell, Part(png, kPartBadge))) << "each its format's badge";
}

TEST_F(CellDrawerTest, AStackShowsItsNavigatorAndCountOnlyWhenHot) {
    auto* first = Picture("s1.jpg");
    auto* stack = new CItemFileStack(first);
    // The constructor's item is added as a member too, which makes three members with the next
    // two, as the count "1/3" needs.
    stack->AddMember(first);
    stack->AddMember(Picture("s2.jpg"));
    stack->AddMember(Picture("s3.jpg"));
    Show({stack});
    const QImage cold = Draw(false);
    const QRect navigator = Part(stack, kPartStackNavigator);
    ASSERT_FALSE(navigator.isEmpty());
    const QImage hot = Draw(true);
    EXPECT_NE(Region(cold, navigator), Region(hot, navigator));
    // "1/3" at the area's bottom left.
    const QRect count(Part(stack, kPartPicture).left() + 4, navigator.top(), 32, 18);
    EXPECT_NE(Region(cold, count), Region(hot, count));
    // Each member carries its own parts, sheared: the back members sit further right.
    EXPECT_GT(Part(stack->GetMember(2), kPartPicture).left(), Part(stack->GetMember(0), kPartPicture).left());
    EXPECT_FALSE(Part(stack->GetMember(0), kPartBadge).isEmpty());
}

TEST_F(CellDrawerTest, TheHitTestFindsEveryStoredMark) {
    CellItem* item = Picture("h.jpg");
    item->SetRating(2);
    item->SetColor(1);
    item->SetTagged(1);
    item->SetImageEdited(1);
    item->SetHasTags(1);
    item->SetIsCategorised(1);
    item->SetMetadataFlags(64 | 16);
    Show({item});
    // Drawn hot because some of the marks, such as the navigator of a stack or the tag box, show
    // only then; the hit test must agree with what is drawn.
    Draw(true);
    for (int part : {kPartLabel, kPartBadge, kPartTagged, kPartRating, kPartColor, kPartEdited, kPartHasTags,
                     kPartCategorised, kPartFrames, kPartGps}) {
        const QRect rect = Part(item, part);
        ASSERT_FALSE(rect.isEmpty()) << part;
        // The hit test answers with the part's number plus one, so code that uses the answer as a
        // part has to subtract one.
        EXPECT_EQ(item->HitTestPart(rect.center()), part + 1) << part;
    }
    // The fact icons follow each other 18 pixels apart along the bottom of the picture.
    EXPECT_EQ(Part(item, kPartHasTags).left() - Part(item, kPartEdited).left(), 18);
    EXPECT_EQ(Part(item, kPartGps).left() - Part(item, kPartFrames).left(), 18);
}

TEST_F(CellDrawerTest, UnsavedEditsMakeTheLabelBold) {
    CellItem* item = Picture("e.jpg");
    Show({item});
    const QImage plain = Draw(false);
    // The edit history keeps a pointer to this picture, so it lives in the fixture, which declares
    // it so that it outlasts the list's items.
    editPicture.reset(SolidPicture(160, 120, Qt::blue));
    item->PushEditState(editPicture.get(), 0);
    ASSERT_TRUE(item->CanUndo());
    const QImage bold = Draw(false);
    // One label rectangle is used for both images: the item and its cell size are unchanged, so
    // only the weight of the text can make the regions differ.
    EXPECT_NE(Region(plain, Part(item, kPartLabel)), Region(bold, Part(item, kPartLabel)));
}

// --- Drives ---

TEST_F(CellDrawerTest, AFixedDriveShowsItsSpaceAndUsageUnlessItCannotBeRead) {
    QTemporaryDir volume;
    auto* readable = new CellItem;
    readable->drive = true;
    readable->path = volume.path();
    readable->SetDisplayName("Disk");
    auto* unreadable = new CellItem;
    unreadable->drive = true;
    // A path that does not exist inside an existing folder, so reading its space fails on any
    // machine.
    unreadable->path = volume.path() + "/missing";
    unreadable->SetDisplayName("Gone");
    Show({readable, unreadable});
    const QImage shown = Draw(false, 0);
    const QImage missing = Draw(false, 1);
    const QRect label = Part(readable, kPartLabel);
    // The information line and the bar above it, between the picture area and the label.
    const QRect info(0, label.top() - 16, shown.width(), 16);
    EXPECT_TRUE(Shows(shown, info, list->BackgroundColor()));
    EXPECT_FALSE(Shows(missing, info, list->BackgroundColor()));
}

// 1000 in total with 389 free leaves 611 used, 61.1 percent, cut to 61. More free than total
// counts as 0 used, where a plain unsigned subtraction would wrap to a huge number; a total of 0
// gives -1.
TEST(DriveUsage, TheUsedShareIsTruncatedAndANullTotalShowsNothing) {
    struct {
        quint64 total, free;
        int percent;
    } cases[] = {{100, 40, 60}, {1000, 389, 61}, {3, 2, 33}, {100, 100, 0},
                 {100, 0, 100}, {0, 0, -1},      {0, 5, -1}, {10, 20, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ThumbCellDrawer::UsedPercent(c.total, c.free), c.percent) << c.total << " " << c.free;
}

// Green goes up to 60, yellow from 61 to 90 and red from 91. The case of 250 checks that the bar
// stops at full width.
TEST(DriveUsage, TheBarFillsItsShareInTheColourOfItsLevel) {
    struct {
        int percent;
        QColor color;
    } cases[] = {{60, QColor(0, 255, 0)},
                 {61, QColor(255, 255, 0)},
                 {90, QColor(255, 255, 0)},
                 {91, QColor(255, 0, 0)},
                 {250, QColor(255, 0, 0)}};
    for (const auto& c : cases) {
        QImage image(110, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ThumbCellDrawer::DrawDriveUsageBar(painter, image.rect(), c.percent);
        painter.end();
        EXPECT_EQ(image.pixelColor(8, 10), c.color) << c.percent;
        // The bar's inside begins at x = 5 and is 100 wide in this image. At 60 percent it ends at
        // 65, so the pixel tested is 63, just inside the filled end; 250 is taken as 100 and tests
        // 103.
        EXPECT_EQ(image.pixelColor(5 + 100 * qMin(c.percent, 100) / 100 - 2, 10), c.color) << c.percent;
    }
    QImage empty(110, 20, QImage::Format_RGB32);
    empty.fill(Qt::white);
    QPainter painter(&empty);
    ThumbCellDrawer::DrawDriveUsageBar(painter, empty.rect(), 0);
    painter.end();
    EXPECT_EQ(empty.pixelColor(50, 10), QColor(Qt::white));
}

// --- Every mode ---

TEST_F(CellDrawerTest, ThumbnailsAndDetailsKeepsRoomForTheNameBesideThePicture) {
    Show({Picture("a rather long picture name.jpg")});
    list->resize(900, 600);
    list->show();
    const int nameWidth =
        QFontMetrics(list->NormalFont()).horizontalAdvance("a rather long picture name.jpg");
    for (int thumbWidth : {160, 300}) {
        // The size is set while the list is in another mode, and entering the mode then lays the
        // columns out for it. The two rounds expect picture columns of 168 and 308 pixels.
        list->SetThumbnailSize(thumbWidth, thumbWidth * 3 / 4);
        list->SetViewMode(CShellListCtrl::kThumbnailsDetails);
        QRect picture;
        QRect label;
        ASSERT_TRUE(list->GetItemRectFast(0, 1, picture));
        ASSERT_TRUE(list->GetItemRectFast(0, 2, label));
        EXPECT_EQ(picture.width(), thumbWidth + 8) << thumbWidth;
        // The column may be narrower than the name, but only down to 150 pixels, however wide the
        // thumbnail is.
        EXPECT_GE(label.width(), qMin(nameWidth, 150)) << thumbWidth;
        // Leaves the mode so that the next round enters it anew with its own thumbnail size.
        list->SetViewMode(CShellListCtrl::kDetails);
    }
}

TEST_F(CellDrawerTest, EveryModeDrawsItsCells) {
    QList<CItemFile*> items;
    for (int i = 0; i < 12; ++i) {
        // Widths fall from 160 to 94, and the ratings, colours and tag marks repeat at different
        // steps, so the twelve cells show many combinations.
        CellItem* item = Picture(QStringLiteral("picture %1.jpg").arg(i), 160 - i * 6, 120);
        item->SetRating(i % 6);
        item->SetColor(i % 4);
        item->SetTagged(i % 3 == 0);
        items << item;
    }
    auto* folder = new CellItem;
    folder->folder = true;
    folder->SetDisplayName("A folder");
    items << folder;
    Show(items);
    list->resize(900, 600);
    list->show();
    // Row 1 is selected here and item 2 is made hot in the loop, so each screenshot has both
    // states beside plain cells.
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(1, 0),
                                      QItemSelectionModel::Select);
    // The screenshots are kept for looking at; the variable names their folder, and without it
    // they go to the current directory.
    const QString folderOut = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    // Counts through the enumeration, so it relies on the modes having consecutive values from
    // kThumbnails to kDetails.
    for (int mode = CShellListCtrl::kThumbnails; mode <= CShellListCtrl::kDetails; ++mode) {
        list->SetViewMode(mode);
        list->SetHotItem(2);
        const QImage shot = list->ActiveView()->grab().toImage();
        EXPECT_TRUE(Shows(shot, shot.rect(), list->BackgroundColor())) << mode;
        EXPECT_TRUE(shot.save(folderOut + QStringLiteral("/CellMode%1.png").arg(mode))) << mode;
    }
}

} // namespace
