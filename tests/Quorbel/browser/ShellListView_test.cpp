// The selection recorder, the view modes and the paint frame of the file list.
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListCellDrawer.h"
#include "ShellListFixture.h"
#include "platform/ProfileFile.h"

namespace {

// Drives a file list control through browsing, refreshing, mode changes, resizing, painting,
// clicks and keys, and reads the outcome from places that each step leaves behind. Settings come
// back from the ini file in the test's own folder, worker activity from g_listCalls, and painting
// from a drawer that records cells instead of drawing them. Tests that expect no write or no call
// first remove the ini file or clear the call list, so that only the step under test can fill them
// again. Paint tests browse, set the drawer, choose a mode, scroll and then grab the viewport, in
// that order.
class ShellListViewTest : public ShellListTest {
protected:
    // A key that was not written reads as "-", so it cannot be mistaken for a key with an empty
    // value.
    QString Setting(const QString& section, const QString& key) {
        return GetPrivateProfileString(section, key, QStringLiteral("-"), dir.filePath("settings.ini"));
    }
    // The number is padded to five digits, so sorting by name gives the same order as sorting by
    // number: i = 12 gives p00012.jpg, after p00005.jpg. Positions in the list can then be used as
    // indexes.
    QStringList Names(int count) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        return names;
    }
};

// --- Selection recorder ---

struct RecorderCase {
    const char* name;
    QStringList before;
    QStringList selected;
    // Must be one of the names in before, because the test uses the found item without a null
    // check.
    QString focused;
    QStringList after;
    QStringList expectedSelected;
    // Empty when the refresh should leave no entry focused.
    QString expectedFocused;
};

// Each case opens a folder, sets selection and focus, swaps the contents and refreshes. In the
// first case b becomes b2: no entry is called b any more, so only c stays selected. In the second,
// b moves from position 1 to 2 and is still selected, which a match by position would get wrong.
TEST_F(ShellListViewTest, TheRecorderMatchesItemsByFileNameOnly) {
    const RecorderCase cases[] = {
        {"a renamed file loses its selection",
         {"a", "b", "c"},
         {"b", "c"},
         "c",
         {"a", "b2", "c"},
         {"c"},
         "c"},
        {"a new file of a selected name gains it", {"a", "b", "c"}, {"b"}, "b", {"a", "c", "b"}, {"b"}, "b"},
        {"nothing selected restores no focus", {"a", "b", "c"}, {}, "b", {"a", "b", "c"}, {}, ""},
        {"the focus may land beside the selection", {"a", "b", "c"}, {"a"}, "c", {"c", "a"}, {"a"}, "c"},
    };
    for (const RecorderCase& c : cases) {
        const QString folder = Folder("f", c.before);
        ASSERT_TRUE(Browse(folder)) << c.name;
        Select(c.selected);
        // Set apart from the selection, since the last case needs the focus on c while only a is
        // selected.
        list->SetFocusedPosition(list->FindItemByName(c.focused)->GetPosition());
        // Changes the contents behind the open list; the path is the same, so the refresh meets
        // the new names in the folder it already shows.
        g_catalogue.folders.insert(folder, c.after);
        // The refresh keeps the selection with a recorder around the rescan.
        ASSERT_TRUE(list->RefreshFolder()) << c.name;
        EXPECT_EQ(SelectedNames(), c.expectedSelected) << c.name;
        // Without a focused entry this is null, which the comparison below turns into an empty
        // name.
        CItemFile* focused = list->GetItemAt(list->GetFocusedPosition());
        EXPECT_EQ(focused ? focused->GetFileName() : QString(), c.expectedFocused) << c.name;
    }
}

// --- View modes ---

TEST_F(ShellListViewTest, TheSameModeAgainStartsNoPassAndWritesNothing) {
    ASSERT_TRUE(Browse(Folder("a", {"1.jpg"})));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    EXPECT_EQ(Setting("Browser", "ViewMode"), "1");
    // With the file gone, any later write would create it again, so its absence proves that
    // nothing was written.
    QFile::remove(dir.filePath("settings.ini"));
    g_listCalls.clear();
    list->SetViewMode(CShellListCtrl::kThumbnails);
    EXPECT_TRUE(g_listCalls.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("settings.ini")));
    list->SetViewMode(CShellListCtrl::kDetails);
    // The space after Pass matters: it keeps entries such as "PassSize 160x120" out of the count.
    EXPECT_EQ(g_listCalls.filter("Pass ").size(), 1);
    EXPECT_EQ(Setting("Browser", "ViewMode"), "8");
}

TEST_F(ShellListViewTest, TheFilmStripIsShownOnEnteringAndHiddenOnLeavingTheFilestrip) {
    // The modes visited include the strip once, so exactly two signals mean that changes between
    // the other modes send none.
    QSignalSpy strip(list.get(), &CShellListCtrl::filmstripShown);
    for (int mode : {1, 6, 4, 5, 8, 2})
        list->SetViewMode(mode);
    // Stops the test here on a wrong count, as the two lookups below would otherwise index past
    // the end.
    ASSERT_EQ(strip.count(), 2);
    EXPECT_TRUE(strip.at(0).at(0).toBool());
    EXPECT_FALSE(strip.at(1).at(0).toBool());
}

TEST_F(ShellListViewTest, ThumbnailCellsAndIconSpacingFollowTheSize) {
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->SetThumbnailSize(200, 150);
    // The cell adds 6 to the width and 44 to the height: 200 + 6 = 206 and 150 + 44 = 194. The
    // icon spacing then adds 49 both ways, giving 255 x 243.
    EXPECT_EQ(list->GetCellSize(), QSize(206, 194));
    EXPECT_EQ(list->GetIconSpacing(), QSize(255, 243));
    EXPECT_EQ(Setting("Thumbnail", "Width"), "200");
    EXPECT_EQ(Setting("Thumbnail", "Height"), "150");
    EXPECT_TRUE(g_listCalls.contains("SetThumbSizeStatus 200 200 x 150"));
}

TEST_F(ShellListViewTest, FlippingSwapsTheOrientationAndWritesLandscape) {
    list->SetViewMode(CShellListCtrl::kThumbnails);
    // The ratio is height over width, 120 / 160 = 0.75, so after the flip it is 160 / 120 = 4/3.
    // This also confirms the starting size that the swaps below rely on.
    ASSERT_FLOAT_EQ(list->GetAspectRatio(), 0.75f);
    list->FlipThumbnailOrientation();
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), QSize(120, 160));
    EXPECT_FLOAT_EQ(list->GetAspectRatio(), 4.0f / 3.0f);
    EXPECT_EQ(Setting("Thumbnail", "Landscape"), "0");
    list->FlipThumbnailOrientation();
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), QSize(160, 120));
    EXPECT_EQ(Setting("Thumbnail", "Landscape"), "1");
}

TEST_F(ShellListViewTest, FullClientFitsTheBoxAndOffRestoresTheSavedSize) {
    list->SetViewMode(CShellListCtrl::kThumbnails);
    // Qt holds back the resize event of a hidden widget until it is shown, so the list must be
    // visible for each resize below to take effect at once.
    list->show();
    list->resize(1000, 500);
    list->FitThumbnailsToClient(true);
    // 80 % of the list is 800 x 400; the landscape size that fits it is 533 x 400.
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), QSize(533, 400));
    // The resize alone refits the thumbnails while the mode is on. The box is now 800 x 800, so
    // the width is the limit: 800 wide and 800 * 0.75 = 600 high.
    list->resize(1000, 1000);
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), QSize(800, 600));
    list->resize(500, 400);
    EXPECT_TRUE(list->IsFullClient());
    // The size from before the fitting comes back, not the last fitted one; the fitted sizes must
    // therefore not replace the saved size.
    list->FitThumbnailsToClient(false);
    EXPECT_FALSE(list->IsFullClient());
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), QSize(160, 120));
}

TEST_F(ShellListViewTest, TheSameSizeWithRegenerateRestartsThePassWithoutAWrite) {
    list->SetViewMode(CShellListCtrl::kThumbnails);
    QFile::remove(dir.filePath("settings.ini"));
    g_listCalls.clear();
    // The size is the one already in use, so only the last argument, regenerate, can be the cause
    // of the new pass.
    list->SetThumbnailSize(QSize(160, 120), false, true);
    EXPECT_TRUE(g_listCalls.contains("PassSize 160x120"));
    EXPECT_FALSE(QFile::exists(dir.filePath("settings.ini")));
}

// --- Paint frame ---

class RecordingDrawer : public ListCellDrawer {
public:
    // These overrides paint nothing and all record in the same way, so one set of checks serves
    // every mode, and the viewport shows only what the view itself paints.
    void DrawThumbnailCell(QPainter&, int index, bool, const QRect& bounds) override { Note(index, bounds); }
    void DrawIconCell(QPainter&, int index, bool, const QRect& bounds) override { Note(index, bounds); }
    void DrawTile(QPainter&, int index, bool, const QRect& bounds, bool) override { Note(index, bounds); }
    void DrawListRow(QPainter&, int index, bool, const QRect& bounds) override { Note(index, bounds); }
    void DrawDetailsRow(QPainter&, int index, bool, const QRect& bounds) override { Note(index, bounds); }
    void DrawThumbnailRow(QPainter&, int index, bool, const QRect& bounds) override { Note(index, bounds); }

    // Runs in step with cells: cells[i] is the rectangle of entry drawn[i]. Clear both together,
    // or the pairs no longer match.
    QList<int> drawn;
    QList<QRect> cells;

private:
    // Appends in call order, so the lists also show the order of painting.
    void Note(int index, const QRect& bounds) {
        drawn << index;
        cells << bounds;
    }
};

TEST_F(ShellListViewTest, AGridPaintDrawsFromTheFirstVisibleRowToTheFirstCellBelowIt) {
    // Enough entries to need scrolling, so that there are lines hidden before and after the view.
    ASSERT_TRUE(Browse(Folder("many", Names(500))));
    RecordingDrawer drawer;
    list->SetCellDrawer(&drawer);
    for (int mode : {CShellListCtrl::kThumbnails, CShellListCtrl::kIcons, CShellListCtrl::kTiles,
                     CShellListCtrl::kThumbnailsTiles, CShellListCtrl::kFilestrip}) {
        list->SetViewMode(mode);
        list->show();
        CShellGridView* grid = list->GridView();
        const bool strip = mode == CShellListCtrl::kFilestrip;
        // The strip runs sideways, so its scroll bar, far edge and near edge are taken along x;
        // the other modes use y.
        QScrollBar* bar = strip ? grid->horizontalScrollBar() : grid->verticalScrollBar();
        bar->setValue(bar->maximum() / 3);
        // Cleared after the mode change and the scroll, which may have painted already; only the
        // grab below should count.
        drawer.drawn.clear();
        drawer.cells.clear();
        // Renders the viewport at once, without waiting for a paint event from the window system.
        grid->viewport()->grab();
        ASSERT_FALSE(drawer.drawn.isEmpty()) << mode;
        const QRect view = grid->viewport()->rect();
        const int farEdge = strip ? view.width() : view.height();
        auto nearEdge = [&](const QRect& r) { return strip ? r.left() : r.top(); };
        // Every drawn cell is one after the other, the first on the first visible row or column,
        // the last the first at or past the far edge, and nothing before it is past that edge.
        for (int i = 1; i < drawer.drawn.size(); ++i)
            EXPECT_EQ(drawer.drawn[i], drawer.drawn[i - 1] + 1) << mode;
        const int perLine = strip ? 1 : list->GetItemsPerRow();
        const QRect first = drawer.cells.first();
        const int size = strip ? first.width() : first.height();
        // The distance from the start of one line to the start of the next: the cell plus the gap
        // after it.
        const int pitch = size + (strip ? list->GetHorizontalPitch() : list->GetVerticalPitch());
        // The whole-number division gives the first line that is not fully scrolled away. With a
        // pitch of 200, the bar at 1100 and 5 cells per row, 1100 / 200 = 5, so drawing starts at
        // index 5 * 5 = 25.
        EXPECT_EQ(drawer.drawn.first(), bar->value() / pitch * perLine) << mode;
        // The line before the first drawn one ends above (or left of) the view.
        EXPECT_LE(nearEdge(first) - pitch + size, 0) << mode;
        EXPECT_LT(nearEdge(first), pitch) << mode;
        // Painting stops only after a cell that starts at or beyond the far edge, so that one cell
        // is drawn too. The loop below checks that it is the only one.
        EXPECT_GE(nearEdge(drawer.cells.last()), farEdge) << mode;
        for (int i = 0; i + 1 < drawer.cells.size(); ++i)
            EXPECT_LT(nearEdge(drawer.cells[i]), farEdge) << mode;
        // Both ends are inclusive, and the range counts the extra cell past the edge as well.
        const auto range = list->GetItemSource()->GetVisibleRange();
        EXPECT_EQ(range.first, drawer.drawn.first()) << mode;
        EXPECT_EQ(range.second, drawer.drawn.last()) << mode;
    }
}

TEST_F(ShellListViewTest, AReportPaintDrawsTheRowsOfThePage) {
    ASSERT_TRUE(Browse(Folder("many", Names(500))));
    RecordingDrawer drawer;
    list->SetCellDrawer(&drawer);
    list->SetViewMode(CShellListCtrl::kDetails);
    list->show();
    CShellReportView* report = list->ReportView();
    report->verticalScrollBar()->setValue(100);
    report->viewport()->grab();
    ASSERT_FALSE(drawer.drawn.isEmpty());
    // Compared with the view's own top row, so the test does not depend on what unit the scroll
    // bar counts in.
    EXPECT_EQ(drawer.drawn.first(), report->TopIndex());
    // One more than a full page allows for a last row that is cut off at the bottom.
    EXPECT_LE(drawer.drawn.size(), report->CountPerPage() + 1);
    // Unlike the grid, the report draws no row that starts below the view.
    EXPECT_LT(drawer.cells.last().top(), report->viewport()->height());
    EXPECT_EQ(list->GetItemSource()->GetVisibleRange().first, report->TopIndex());
}

TEST_F(ShellListViewTest, TheEmptyListTellsWhy) {
    EXPECT_EQ(list->EmptyListTextKey(), "ID_DRAW_NOFOLDER");
    const QString empty = Folder("empty", {});
    QString whileOpening;
    // Runs in the middle of opening the folder, the only moment at which the retrieving text can
    // be seen; it is stored and checked afterwards.
    factory.whileOpening = [&] { whileOpening = list->EmptyListTextKey(); };
    ASSERT_TRUE(Browse(empty));
    EXPECT_EQ(whileOpening, "ID_DRAW_RETRIEVING");
    EXPECT_EQ(list->EmptyListTextKey(), "ID_DRAW_NOITEMS");
    list->SetFilterMask(CItemFolder::kFilterPictures);
    EXPECT_EQ(list->EmptyListTextKey(), "ID_DRAW_FILTER");
    // The list's own filter decides, not the setting that another tab may have changed.
    list->SetFilterMask(992);
    theSettings.m_nFilter = CItemFolder::kFilterPictures;
    EXPECT_EQ(list->EmptyListTextKey(), "ID_DRAW_NOITEMS");
    // theSettings is global and outlives this test, so the pictures filter must not stay in it.
    theSettings.m_nFilter = 992;
    // The shipped English texts.
    const QString language = QStringLiteral(QB_TEST_DATA "/../../Language/English/language.ini");
    for (const char* key : {"ID_DRAW_RETRIEVING", "ID_DRAW_NOFOLDER", "ID_DRAW_NOITEMS", "ID_DRAW_FILTER"})
        EXPECT_FALSE(GetPrivateProfileString("LIST", key, QString(), language).isEmpty()) << key;
}

TEST_F(ShellListViewTest, TheSortedColumnIsShadedBelowAShortDetailsListOnly) {
    // Kept to be put back at the end, because the settings are shared with other tests.
    const COLORREF background = theSettings.m_crBackground;
    theSettings.m_crBackground = RGB(200, 200, 200);
    // Built again after the colour change, so that the list starts out with the grey background.
    list = std::make_unique<TestList>();
    list->resize(600, 400);
    const QString shortFolder = Folder("short", Names(3));
    const QString fullFolder = Folder("full", Names(300));
    list->SetViewMode(CShellListCtrl::kDetails);
    list->show();
    RecordingDrawer drawer;
    list->SetCellDrawer(&drawer);
    struct ShadeCase {
        QString folder;
        int sortKey;
        bool shaded;
    } cases[] = {{shortFolder, 1, true}, {shortFolder, 0, false}, {fullFolder, 1, false}};
    for (const ShadeCase& c : cases) {
        ASSERT_TRUE(Browse(c.folder));
        list->SetHeaderSortMark(c.sortKey, true);
        QWidget* viewport = list->ReportView()->viewport();
        const QImage shot = viewport->grab().toImage();
        // Near the left edge and 5 pixels above the bottom: below the three rows of the short
        // folder, but within the rows of the full one.
        const QColor bottom = shot.pixelColor(10, shot.height() - 5);
        // The shade is 6 darker than the background in each channel: 200 - 6 = 194. Comparing the
        // match with the flag checks both the shaded and the plain cases.
        EXPECT_EQ(bottom == QColor(194, 194, 194), c.shaded) << c.folder.toStdString() << " " << c.sortKey;
    }
    theSettings.m_crBackground = background;
}

} // namespace

namespace {

// --- Mouse and keys ---

TEST_F(ShellListViewTest, ClicksSelectTheCellUnderThePointerAndArrowsFollowTheLayout) {
    ASSERT_TRUE(Browse(Folder("many", Names(40))));
    list->show();
    struct KeyCase {
        int mode;
        Qt::Key key;
        int step; // in cells; 0: a row of the grid
    } cases[] = {{CShellListCtrl::kThumbnails, Qt::Key_Right, 1},
                 {CShellListCtrl::kThumbnails, Qt::Key_Down, 0},
                 {CShellListCtrl::kList, Qt::Key_Down, 1},
                 {CShellListCtrl::kFilestrip, Qt::Key_Right, 1},
                 {CShellListCtrl::kIcons, Qt::Key_Down, 0}};
    for (const KeyCase& c : cases) {
        list->SetViewMode(c.mode);
        CShellGridView* grid = list->GridView();
        const QModelIndex five = grid->model()->index(5, 0);
        // The entry must be in view, or the centre of its rectangle would lie outside the viewport
        // and the click would miss it.
        grid->scrollTo(five);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(five).center());
        EXPECT_EQ(list->GetSelectedPositions(), QList<int>({5})) << c.mode;
        EXPECT_EQ(list->GetFocusedPosition(), 5) << c.mode;
        QTest::keyClick(grid, c.key);
        // Read after the mode change, as the row length depends on the cell size. With 4 cells per
        // row, Down goes from 5 to 9.
        const int step = c.step ? c.step : list->GetItemsPerRow();
        EXPECT_EQ(list->GetFocusedPosition(), 5 + step) << c.mode;
        EXPECT_EQ(list->GetSelectedPositions(), QList<int>({5 + step})) << c.mode;
    }
}

} // namespace

namespace {

// Whether the whole cell of the focused entry lies in the shown view's viewport; in the report
// modes its row (Left and Right scroll the columns there).
bool FocusedEntryInSight(CShellListCtrl* list) {
    auto* view = static_cast<QAbstractItemView*>(list->ActiveView());
    // In viewport coordinates, and invalid when there is no such entry; the final test rejects
    // that before comparing.
    QRect cell = view->visualRect(view->model()->index(list->GetFocusedPosition(), 0));
    const QRect area = view->viewport()->rect();
    // Takes the full width of the viewport, so only the vertical position of the row counts.
    if (view == list->ReportView())
        cell.setRect(area.left(), cell.top(), area.width(), cell.height());
    return cell.isValid() && area.contains(cell);
}

TEST_F(ShellListViewTest, KeysThatMoveTheFocusBringItsEntryIntoSightInEveryMode) {
    ASSERT_TRUE(Browse(Folder("many", Names(400))));
    list->show();
    const struct {
        Qt::Key key;
        int position; // -1: not checked
    } steps[] = {{Qt::Key_End, 399},     {Qt::Key_Home, 0},  {Qt::Key_PageDown, -1}, {Qt::Key_PageDown, -1},
                 {Qt::Key_PageDown, -1}, {Qt::Key_End, 399}, {Qt::Key_PageUp, -1},   {Qt::Key_Up, -1},
                 {Qt::Key_Home, 0},      {Qt::Key_Down, -1}, {Qt::Key_Right, -1}};
    for (const int mode :
         {CShellListCtrl::kThumbnails, CShellListCtrl::kThumbnailsDetails, CShellListCtrl::kThumbnailsTiles,
          CShellListCtrl::kFilestrip, CShellListCtrl::kTiles, CShellListCtrl::kIcons, CShellListCtrl::kList,
          CShellListCtrl::kDetails}) {
        list->SetViewMode(mode);
        auto* view = static_cast<QAbstractItemView*>(list->ActiveView());
        // The walk before ends elsewhere, so each mode starts from the first entry again.
        list->SetFocusedPosition(0);
        // The keys build on each other: Page Up comes after End, and Up after that, so they start
        // from the far end of the list.
        for (const auto& step : steps) {
            QTest::keyClick(view, step.key);
            if (step.position >= 0)
                EXPECT_EQ(list->GetFocusedPosition(), step.position) << mode << " " << step.key;
            // Checked after each key, also where the position itself is left open: the selection
            // holds the focused entry and nothing else.
            EXPECT_EQ(list->GetSelectedPositions(), QList<int>({list->GetFocusedPosition()}))
                << mode << " " << step.key;
            EXPECT_TRUE(FocusedEntryInSight(list.get()))
                << "mode " << mode << " key " << step.key << " entry " << list->GetFocusedPosition();
        }
    }
}

} // namespace
