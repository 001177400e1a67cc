// The file list as its items' owner (pictures and redraws handed over from workers), its display
// texts by column key, its focus changes and its column set in the profile.
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <tuple>

#include <exiv2/exiv2.hpp>

#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListCellDrawer.h"
#include "Quorbel/browser/ListDisplayText.h"
#include "Quorbel/ui/ResourceManager.h"
#include "ShellListFixture.h"
#include "platform/ProfileFile.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

namespace {

// Each call allocates a new picture and hands back the raw pointer without keeping it, so the
// receiver of the message it travels in has to take it over or free it.
CxImage* Picture() {
    QImage pixels(8, 6, QImage::Format_RGB32);
    pixels.fill(Qt::green);
    return new CxImage(pixels);
}

// Runs the call on a thread of its own, handling the list's events until it is done.
void OnWorker(const std::function<void()>& call) {
    // Messages the worker sends to the list are handled on the calling thread, so that thread must
    // keep running events here; a bare wait() would leave a send that waits for its answer stuck.
    QThread* worker = QThread::create(call);
    QEventLoop loop;
    // The loop object lives in the calling thread, so the signal reaches it as a queued event: a
    // worker that ends before exec() is entered still makes the loop quit. Connecting before
    // start() keeps the signal from being missed.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread has really ended, and destroying a
    // QThread that is still running aborts the program, so the delete has to follow wait().
    worker->wait();
    delete worker;
}

// Stands in for the drawer and paints nothing: whatever the view mode asks for, the position lands
// in one list, so a test can tell which entries were redrawn.
class RecordingCells : public ListCellDrawer {
public:
    void DrawThumbnailCell(QPainter&, int index, bool, const QRect&) override { drawn << index; }
    void DrawIconCell(QPainter&, int index, bool, const QRect&) override { drawn << index; }
    void DrawTile(QPainter&, int index, bool, const QRect&, bool) override { drawn << index; }
    void DrawListRow(QPainter&, int index, bool, const QRect&) override { drawn << index; }
    void DrawDetailsRow(QPainter&, int index, bool, const QRect&) override { drawn << index; }
    void DrawThumbnailRow(QPainter&, int index, bool, const QRect&) override { drawn << index; }
    // Positions in the order they were drawn, repeats included; it grows until a test clears it.
    QList<int> drawn;
};

// Writes down each request to the preview pane as a file name. A null item becomes "none", so that
// clearing the pane shows up in the same sequence as the items.
class PaneServices : public RecordingServices {
public:
    void UpdatePreviewPane(CItemFile* item) override { previews << (item ? item->GetFileName() : "none"); }
    QStringList previews;
};

class ShellListNotifyTest : public ShellListTest {
protected:
    void SetUp() override {
        ShellListTest::SetUp();
        // Set after the base SetUp so that this recorder is the one in place when the test body
        // starts.
        SetAppServices(&panes);
    }
    PaneServices panes;
};

// --- Pictures handed over by workers ---

TEST_F(ShellListNotifyTest, PicturesForAnItemAreTakenAndPicturesForNoneAreFreed) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg", "b.jpg"})));
    CItemFile* b = list->GetItemAt(1);
    CxImage* thumb = Picture();
    CxImage* full = Picture();
    // The QPointer turns null when the list is destroyed, so a worker holding it does not keep a
    // stale address.
    QPointer<QObject> owner(list.get());
    bool delivered[6] = {};
    OnWorker([&] {
        // There are two ways to name the item: the plain messages carry a position, here 1 for
        // b.jpg, and the _PTR ones carry the item's address. Both pictures must end up at the same
        // item.
        SendToOwner(owner, UM_SET_ITEM_THUMB, 1, LPARAM(thumb), &delivered[0]);
        SendToOwner(owner, UM_SET_ITEM_IMAGE_PTR, WPARAM(b), LPARAM(full), &delivered[1]);
        // The folder shrank, or the item is gone: LeakSanitizer sees each picture freed.
        SendToOwner(owner, UM_SET_ITEM_THUMB, 7, LPARAM(Picture()), &delivered[2]);
        // Position 7 lies beyond the two entries, and the _PTR messages below carry a null item.
        // No item can take these pictures, so the list is left as their owner.
        SendToOwner(owner, UM_SET_ITEM_IMAGE, 7, LPARAM(Picture()), &delivered[3]);
        SendToOwner(owner, UM_SET_ITEM_THUMB_PTR, 0, LPARAM(Picture()), &delivered[4]);
        SendToOwner(owner, UM_SET_ITEM_IMAGE_PTR, 0, LPARAM(Picture()), &delivered[5]);
    });
    // The flags say that the message reached the list, not that an item took the picture, so they
    // are expected to be true for the four pictures without an item as well.
    for (bool d : delivered)
        EXPECT_TRUE(d);
    // Comparing the pointers shows that the item holds the very object the worker sent.
    EXPECT_EQ(b->GetThumbnailImage(), thumb);
    EXPECT_EQ(b->GetImageIfLoaded(), full);
}

TEST_F(ShellListNotifyTest, AnUpdateBeyondTheCountRedrawsNothing) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg", "b.jpg", "c.jpg"})));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->show();
    // A window that is not exposed gets no paint events, and the drawer would then record nothing
    // even for the valid position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    RecordingCells cells;
    list->SetCellDrawer(&cells);
    // Lets the paints still waiting from showing the list and changing the drawer happen now, so
    // they are not counted for the first case.
    QCoreApplication::processEvents();
    QPointer<QObject> owner(list.get());
    // Three files have the positions 0 to 2: 5 lies behind them, -1 before them, and 2 is the last
    // valid one. The valid case proves that the recorder would have noticed a redraw.
    struct {
        int position;
        bool redrawn;
    } cases[] = {{5, false}, {-1, false}, {2, true}};
    for (const auto& c : cases) {
        cells.drawn.clear();
        OnWorker([&] { SendNotifyToOwner(owner, UM_ITEM_UPDATED, WPARAM(c.position)); });
        // A widget update only schedules a paint, so the pending events have to run before the
        // record is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(cells.drawn.contains(c.position), c.redrawn) << c.position;
        // Checking for the position alone would miss a wrong entry being redrawn, so a refused
        // update must leave the record empty.
        if (!c.redrawn)
            EXPECT_TRUE(cells.drawn.isEmpty()) << c.position;
    }
    // The drawer is a local of this test while the list belongs to the fixture, so it is detached
    // before it goes out of scope.
    list->SetCellDrawer(nullptr);
}

TEST_F(ShellListNotifyTest, TheSizeRequestsAreFilledWithTheThumbnailSize) {
    list->SetThumbnailSize(200, 150);
    ThumbSizeRequest request;
    // Starts at a value other than the expected 0, so the check below proves that the handler
    // wrote the field.
    request.mode = 1;
    QSize size;
    QPointer<QObject> owner(list.get());
    OnWorker([&] {
        // Both messages carry addresses of locals in the test's frame. They stay valid because
        // OnWorker returns after the worker has ended.
        SendToOwner(owner, UM_GET_THUMB_SIZE_EX, WPARAM(&request));
        SendToOwner(owner, UM_GET_THUMB_SIZE, WPARAM(&size));
    });
    EXPECT_EQ(request.mode, 0);
    EXPECT_EQ(QSize(request.width, request.height), QSize(200, 150));
    EXPECT_EQ(size, QSize(200, 150));
}

// --- Focus ---

TEST_F(ShellListNotifyTest, KeyboardMovesInTheFilestripShowEachItemOnce) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})));
    list->SetViewMode(CShellListCtrl::kFilestrip);
    QWidget window;
    // The list needs a sibling that can take the keyboard from it, so both go into one window.
    // While the list is a child, the window would delete it on destruction.
    list->setParent(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 710);
    window.resize(1000, 760);
    window.show();
    window.activateWindow();
    // Keyboard focus is given to widgets of the active window, so the focus steps below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The item is the source's: its name is read while the signal runs.
    QStringList shown;
    QObject::connect(list.get(), &CShellListCtrl::stripShowItem, list.get(),
                     [&shown](CItemFile* item) { shown << item->GetFileName(); });
    CShellGridView* grid = list->GridView();
    // A move while another window has the keyboard clears the panes and remembers nothing.
    other->setFocus();
    list->SetFocusedPosition(0);
    EXPECT_EQ(panes.previews, QStringList({"none"}));
    grid->setFocus();
    // The focus stands at position 0, so three moves to the right reach 1, 2 and 3, that is b, c
    // and d. The missing a.jpg shows that gaining the keyboard does not by itself show the focused
    // item.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(shown, QStringList({"b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(panes.previews, QStringList({"none", "b.jpg", "c.jpg", "d.jpg"}));
    // Away and back: the same item is not shown again.
    other->setFocus();
    grid->setFocus();
    // Both counts stay as they were: losing the keyboard adds no "none" and regaining it adds no
    // second d.jpg.
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(panes.previews.size(), 4);
    // Taken out before the local window is destroyed, since a parent deletes its children and the
    // fixture still owns the list.
    list->setParent(nullptr);
}

TEST_F(ShellListNotifyTest, AClickOnTheEntryFocusedWithoutTheKeyboardShowsIt) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg", "b.jpg"})));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    QWidget window;
    list->setParent(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 710);
    window.resize(1000, 760);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // Makes a.jpg the focused entry while the line edit has the keyboard, which records "none".
    // The click below then hits the entry that is already focused, so showing it cannot depend on
    // the focused position changing.
    list->SetFocusedPosition(0);
    CShellGridView* grid = list->GridView();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_EQ(panes.previews, QStringList({"none", "a.jpg"}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_EQ(panes.previews, QStringList({"none", "a.jpg"})) << "a second click shows nothing again";
    // As above, the list must leave the window before the window deletes its children.
    list->setParent(nullptr);
}

TEST_F(ShellListNotifyTest, AClickTellsTheSelectionToTheTabOnceWhenItEnds) {
    ASSERT_TRUE(Browse(Folder("f", {"a.jpg", "b.jpg", "c.jpg"})));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->show();
    // Created after the browse, so signals from filling the list are not counted.
    QSignalSpy texts(list.get(), &CShellListCtrl::selectionTextsChanged);
    CShellGridView* grid = list->GridView();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 0)).center());
    // Press and release together give one signal, although the selection already changes while the
    // button is down.
    EXPECT_EQ(texts.count(), 1);
    EXPECT_TRUE(list->IsSelectionChanged());
    // A selection made by code, with no mouse button held, is told to the tab at once, which
    // raises the count from 1 to 2.
    list->GetSelectionModel()->select(grid->model()->index(2, 0), QItemSelectionModel::Select);
    EXPECT_EQ(texts.count(), 2);
}

// --- Display texts ---

TEST_F(ShellListNotifyTest, DisplayTextsFollowTheKeyGroups) {
    // The texts live in a global object that other tests use too. They are kept here and put back
    // at the end, and fixed values are set so that the expected texts do not depend on what was
    // loaded. Index 2 holds the name of rating 3.
    const auto saved = std::make_tuple(g_oResourceManager.m_strYes, g_oResourceManager.m_strNo,
                                       g_oResourceManager.m_strRatingNames[2]);
    g_oResourceManager.m_strYes = "Yes";
    g_oResourceManager.m_strNo = "No";
    g_oResourceManager.m_strRatingNames[2] = "Rating 3";
    const QString path = dir.filePath("shot.jpg");
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::EncodeJpeg(fixtures::Gradient(64, 48))));
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // Exiv2's AutoPtr is built on the deprecated std::auto_ptr, hence the silenced warning.
        // The inner block closes the image before the item for the same file is created.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
#pragma GCC diagnostic pop
        // Reads what the file already holds first, because writeMetadata() replaces the stored
        // metadata with what is in memory.
        image->readMetadata();
        image->exifData()["Exif.Image.Make"] = "Fixture";
        image->writeMetadata();
    }
    std::unique_ptr<CItemFile> exif(CItemFileFromPath(path, nullptr));
    // Neither p.png nor t.txt is written to disk: the two items are made from their paths alone
    // and get their values from the setters below.
    std::unique_ptr<CItemFile> pictureItem(CItemFileFromPath(dir.filePath("p.png"), nullptr));
    std::unique_ptr<CItemFile> textItem(CItemFileFromPath(dir.filePath("t.txt"), nullptr));
    CItemFile& picture = *pictureItem;
    CItemFile& text = *textItem;
    picture.SetWidth(640);
    picture.SetHeight(480);
    picture.SetBpp(24);
    picture.SetRating(3);
    // The text file gets a width on purpose. Its expected text is still empty, so the answer
    // depends on the kind of item and not just on a stored value.
    text.SetWidth(640);
    struct {
        const char* name;
        CItemFile* item;
        // The same numbers serve as column ids: 11, 1005, 2004, 2005 and 2006 are also among the
        // default columns tested further down.
        int key;
        QString expected;
    } cases[] = {
        {"width of a picture", &picture, 1001, "640"},
        {"dimensions of a picture", &picture, 1004, "640 x 480"},
        {"properties of a picture", &picture, 1005, "640 x 480 x 24"},
        {"no width for a text file", &text, 1001, ""},
        {"camera make with EXIF", exif.get(), 3001, "Fixture"},
        {"no make without EXIF", &picture, 3001, ""},
        {"not tagged", &picture, 2004, "No"},
        {"not a stack", &picture, 11, "No"},
        {"the rating's name", &picture, 2005, "Rating 3"},
        {"no colour", &picture, 2006, ""},
        {"the extension", &picture, 10, "png"},
        {"an unknown key", &picture, 4711, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemDisplayText(c.item, c.key), c.expected) << c.name;
    std::tie(g_oResourceManager.m_strYes, g_oResourceManager.m_strNo,
             g_oResourceManager.m_strRatingNames[2]) = saved;
}

TEST_F(ShellListNotifyTest, NamesAreShortenedInThePictureModesOnly) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the measured widths independent of the screen's resolution, which a
    // point size would bring in.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    EXPECT_EQ(ShortenListName("short.jpg", metrics, 200), "short.jpg");
    const QString longName = "a very long file name of a holiday picture.jpg";
    const QString shortened = ShortenListName(longName, metrics, 100);
    ASSERT_TRUE(shortened.endsWith("..."));
    // Taking off the three dots leaves the number of characters kept from the name.
    const int kept = int(shortened.size()) - 3;
    // The tried prefixes grow by 3 from 2, and 2 characters are dropped from the one chosen. A
    // prefix of 14 characters keeps 12, so the kept count must be a multiple of 3.
    EXPECT_EQ((kept + 2 - 2) % 3, 0) << "a prefix of 2, 5, 8 ... characters less 2";
    EXPECT_LE(metrics.horizontalAdvance(shortened), 100);
    // The prefix before the 2 characters were dropped is already too wide with its dots, so the
    // name was not cut earlier than needed. With 12 kept, that is the first 14 characters.
    EXPECT_GT(metrics.horizontalAdvance(longName.left(kept + 2) + "..."), 100);
    // The list: Icons limits to 32 + 38 pixels, Details shows the whole name, a sub-item beyond the
    // column set nothing.
    ASSERT_TRUE(Browse(Folder("f", {longName})));
    list->SetViewMode(CShellListCtrl::kIcons);
    EXPECT_TRUE(list->GetSubItemText(0, 0).endsWith("..."));
    // Measured in the list's own font, not the one set up above; 70 is the sum of 32 and 38.
    EXPECT_LE(QFontMetrics(list->NormalFont()).horizontalAdvance(list->GetSubItemText(0, 0)), 70);
    list->SetViewMode(CShellListCtrl::kDetails);
    EXPECT_EQ(list->GetSubItemText(0, 0), longName);
    EXPECT_EQ(list->GetSubItemText(0, 40), "");
}

// --- Columns ---

class ShellListColumnsTest : public ShellListTest {
protected:
    QString Profile() const { return dir.filePath("profile.ini"); }
    // The default "-" tells a missing key from one that is present but empty.
    QString Value(const QString& key) { return GetPrivateProfileString("Columns", key, "-", Profile()); }
    void Write(const QString& key, const QString& value) {
        WritePrivateProfileString("Columns", key, value, Profile());
    }
    // Gives the ids in array order, which is not the order on screen: dragging a column changes
    // its stored order but not its place in the array.
    QList<int> Ids() const {
        QList<int> ids;
        for (const tagColumnData* column : list->GetColumns())
            ids << column->id;
        return ids;
    }
};

TEST_F(ShellListColumnsTest, TheFirstStartShowsTheElevenDefaults) {
    list->SetColumnProfile(Profile());
    // With no profile written yet LoadColumns() answers false, and the caller then has to set the
    // defaults itself.
    ASSERT_FALSE(list->LoadColumns());
    list->SetDefaultColumns();
    EXPECT_EQ(Ids(), QList<int>({1, 2, 3, 4, 11, 1005, 3003, 2004, 2005, 2006, 2007}));
    list->SetViewMode(CShellListCtrl::kDetails);
    list->show();
    QHeaderView* header = list->ReportView()->header();
    ASSERT_EQ(header->count(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(header->sectionSize(i), 150) << i;
    QAbstractItemModel* model = list->ReportView()->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Size");
    // The role holds a set of flags that may include a vertical part, so the one bit is tested
    // instead of comparing the whole value.
    EXPECT_TRUE(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);
    EXPECT_TRUE(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignLeft);
    // Section 5 belongs to id 1005, the sixth of the defaults.
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Image Properties");
}

TEST_F(ShellListColumnsTest, AnIdOfZeroIsSkippedAndTheSaveCloseTheGap) {
    Write("ColumnCount", "3");
    Write("Column0", "1");
    Write("Column1", "0");
    Write("Column2", "2");
    Write("Column2Width", "90");
    list->SetColumnProfile(Profile());
    ASSERT_TRUE(list->LoadColumns());
    EXPECT_EQ(Ids(), QList<int>({1, 2}));
    // The width read from Column2Width stays with id 2, although that column now sits at array
    // place 1.
    EXPECT_EQ(list->GetColumns()[1]->width, 90);
    list->SaveColumns();
    // Saving numbers the columns by their place in the array: what was read from Column2 is
    // written as Column1, and the count falls from 3 to 2.
    EXPECT_EQ(Value("ColumnCount"), "2");
    EXPECT_EQ(Value("Column0"), "1");
    EXPECT_EQ(Value("Column1"), "2");
    EXPECT_EQ(Value("Column1Index"), "1");
    EXPECT_EQ(Value("Column1Width"), "90");
}

TEST_F(ShellListColumnsTest, OrdersBeyondTheLoadedOnesAndRepeatedOnesKeepTheArrayPosition) {
    Write("ColumnCount", "3");
    for (int i = 0; i < 3; ++i)
        Write(QStringLiteral("Column%1").arg(i), QString::number(i + 1));
    // Three columns can have the orders 0 to 2, so 7 is out of range, and the value 0 is asked for
    // twice.
    Write("Column0Index", "7");
    Write("Column1Index", "0");
    Write("Column2Index", "0");
    list->SetColumnProfile(Profile());
    ASSERT_TRUE(list->LoadColumns());
    list->SetViewMode(CShellListCtrl::kDetails);
    QHeaderView* header = list->ReportView()->header();
    // Column 0's order is lowered to 0 (none loaded before it); column 1 asks for 0 too and keeps
    // its place; column 2's repeated 0 keeps its place.
    EXPECT_EQ(header->visualIndex(0), 0);
    EXPECT_EQ(header->visualIndex(1), 1);
    EXPECT_EQ(header->visualIndex(2), 2);
}

TEST_F(ShellListColumnsTest, ADragChangesOnlyTheOrdersAndAResizeRewritesTheSection) {
    list->SetColumnProfile(Profile());
    list->SetDefaultColumns();
    list->SetViewMode(CShellListCtrl::kDetails);
    list->show();
    // Puts a full section with the original orders into the profile, so the values read after the
    // drag can be compared with a known start.
    list->SaveColumns();
    QHeaderView* header = list->ReportView()->header();
    // Moves the fourth column to the front. Logical section 3 gets order 0, and sections 0, 1 and
    // 2 move on to 1, 2 and 3, while the ids stay under their old keys.
    header->moveSection(3, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Value("Column0"), "1");
    EXPECT_EQ(Value("Column3"), "4");
    EXPECT_EQ(Value("Column3Index"), "0");
    EXPECT_EQ(Value("Column0Index"), "1");
    EXPECT_EQ(Value("Column3Width"), "150");
    // A resize writes at once, the whole section.
    QFile::remove(Profile());
    // The profile was just removed, so each key found afterwards must come from this one resize,
    // including columns it did not touch.
    header->resizeSection(2, 80);
    EXPECT_EQ(Value("ColumnCount"), "11");
    EXPECT_EQ(Value("Column2Width"), "80");
    EXPECT_EQ(Value("Column10"), "2007");
    // The order from the earlier drag is written again too, so a resize does not lose it.
    EXPECT_EQ(Value("Column3Index"), "0");
    // The report view shown again keeps the widths and the order.
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->SetViewMode(CShellListCtrl::kDetails);
    EXPECT_EQ(header->sectionSize(2), 80);
    EXPECT_EQ(header->visualIndex(3), 0);
}

} // namespace
