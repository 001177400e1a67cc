// The Properties page's File tab: the grid filled from a real file list's selection, a picture
// window's picture and hand-made stacks; the Size row over the folder-size worker; the Read only
// row; and the grid control itself (editing, folding, tooltips).
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <sys/stat.h>

#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CCheckBoxProp.h"
#include "Quorbel/taskpane/CFilePropertyPage.h"
#include "Quorbel/taskpane/CQBPropertyGridCtrl.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/ResourceManager.h"
#include "support/GpsFixture.h"
#include "support/ScopedLanguage.h"

namespace {

using Page = CFilePropertyPage;

// Each test makes its files on disk first, then calls Select, which browses the folder in a real
// frame, picks rows by file name and shows the Properties panel. The results are read back from
// the grid by row id through Row, Value and GroupsShown. pane and page are plain pointers fetched
// from the frame in SetUp, so no test deletes them.
class FilePropertyPageTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        SetAppServices(frame.get());
        pane = frame->GetTaskPane();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->FilePropertyPage(), nullptr) << "made with the Properties tabs";
        // The page does not exist until the Properties panel is first asked for, which the null
        // check above pins down. Fetching it before this call would give null.
        pane->ShowPanel(TASK_PANEL_PROPERTIES, false);
        page = pane->FilePropertyPage();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        // Cleared before the base teardown, so the global services pointer is already gone
        // whatever that teardown does to the frame.
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // The grid on screen, laid out, for clicks at its rows' places.
    void ShowGrid() {
        frame->show();
        pane->show();
        pane->raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // repaint runs at once instead of waiting for the event loop, so the rows have been drawn
        // before a test asks for their rectangles.
        page->Grid()->repaint();
    }
    // Browses the folder and selects the names (all when none are given), then shows the tab.
    void Select(const QString& folder, const QStringList& names) {
        // A failed ASSERT in a helper leaves only the helper, and the test body carries on after
        // the call.
        ASSERT_TRUE(frame->OpenFolderPath(Path(folder), true, 0, 0));
        QCoreApplication::processEvents();
        CShellListCtrl* list = ActiveView()->GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        // An earlier Select in the same test may have left rows selected. With no names the loop
        // below does not run, so the selection stays empty.
        selection->clearSelection();
        for (const QString& name : names) {
            // Stays -1 when no entry has the name, and the check below then reports the missing
            // name instead of selecting a wrong row.
            int position = -1;
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (list->GetItemAt(i)->GetFileName() == name)
                    position = i;
            ASSERT_GE(position, 0) << name.toStdString();
            // The Select flag adds to the selection, so the rows of all the names pile up over the
            // loop.
            selection->select(selection->model()->index(position, 0), QItemSelectionModel::Select);
        }
        pane->ShowPanel(TASK_PANEL_PROPERTIES, true);
        ASSERT_NE(page->Grid(), nullptr);
    }
    CQBPropertyGridProperty* Row(quintptr data) const { return page->Grid()->FindItemByData(data); }
    // The row is not checked for null, so data must be the id of a row that the grid holds.
    QString Value(quintptr data) const { return Row(data)->GetValue(); }
    // isHidden is the item's own flag, so the answer does not depend on the window being on screen
    // or the group being unfolded.
    bool Shown(Page::Group group) const { return !page->GetGroup(group)->isHidden(); }
    // One flag per group in the order of Page::Group: File, File List, Image, EXIF Camera, EXIF
    // Image, GPS. The cast from int needs the enum to run from 0 to kGroups - 1 without gaps.
    QList<bool> GroupsShown() const {
        QList<bool> shown;
        for (int group = 0; group < Page::kGroups; ++group)
            shown << Shown(Page::Group(group));
        return shown;
    }
    // Writes exactly count bytes, so a test can add up the sizes it expects. The file is flushed
    // and closed when it goes out of scope.
    void WriteBytes(const QString& relative, int count) {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(count, 'x'));
    }
    // The saved JPEG shows no EXIF or GPS groups in the page; tests that need those use
    // fixtures::CameraJpeg instead.
    void Picture(const QString& relative, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(Path(relative), "JPEG"));
    }

    CTaskPane* pane = nullptr;
    CFilePropertyPage* page = nullptr;
};

// What a row shows when the selected files differ in its value.
const QString kMulti = QStringLiteral("(Multiple Values)");

// A double click as the window system delivers it: press, release, press, double click, release.
void DoubleClick(QWidget* widget, QPoint point) {
    // The sequence holds two presses, so a box that toggled on each press alone would end where it
    // began.
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

} // namespace

TEST_F(FilePropertyPageTest, TheGridIsTheFileTabWithItsGroupsAndRowsInOrder) {
    MakeDir("p");
    Select("p", {});
    // The grid itself is the first tab, with no page widget around it.
    EXPECT_EQ(pane->PropertiesTabs()->widget(0), page->Grid());
    EXPECT_TRUE(page->Grid()->isHeaderHidden());
    const QStringList groups = {"File", "File List", "Image", "EXIF Camera", "EXIF Image", "GPS"};
    ASSERT_EQ(page->Grid()->topLevelItemCount(), groups.size());
    for (int group = 0; group < groups.size(); ++group)
        EXPECT_EQ(page->GetGroup(Page::Group(group))->GetName(), groups[group]);
    // Read in display order, which is not the order of the ids (32 comes before 31), so a moved
    // row fails here as well as a missing one.
    QList<quintptr> exifImage;
    for (int row = 0; row < page->GetGroup(Page::kExifImageGroup)->childCount(); ++row)
        exifImage << static_cast<CQBPropertyGridProperty*>(page->GetGroup(Page::kExifImageGroup)->child(row))
                         ->GetData();
    EXPECT_EQ(exifImage, (QList<quintptr>{32, 31, 35, 30, 33, 34, 36, 38, 39}));
    EXPECT_EQ(Row(Page::kWhiteBalance)->GetName(), "White balance");
    // The read-only tests static_cast this row to CCheckBoxReadOnly; this check is what makes that
    // cast hold.
    EXPECT_NE(dynamic_cast<CCheckBoxReadOnly*>(Row(Page::kReadOnly)), nullptr);
    EXPECT_NE(dynamic_cast<CCheckBoxHidden*>(Row(Page::kHidden)), nullptr);
}

TEST_F(FilePropertyPageTest, NothingSelectedShowsTheFolderCountsAlone) {
    MakeDir("p/one");
    MakeDir("p/two");
    for (int i = 0; i < 5; ++i)
        MakeFile(QStringLiteral("p/f%1.txt").arg(i));
    Select("p", {});
    // Only the File List group remains when nothing is selected; the group that describes files is
    // hidden.
    EXPECT_EQ(GroupsShown(), (QList<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(Value(Page::kFolders), "2");
    EXPECT_EQ(Value(Page::kFiles), "5");
    EXPECT_EQ(Value(Page::kStacks), "0");
}

TEST_F(FilePropertyPageTest, TwoPicturesOfDifferentSizesShareTheirFormat) {
    MakeDir("p");
    Picture("p/a.jpg", QSize(8, 6));
    Picture("p/b.jpg", QSize(16, 12));
    Select("p", {"a.jpg", "b.jpg"});
    // File and Image are shown. The EXIF and GPS groups stay hidden because neither picture
    // carries such data.
    EXPECT_EQ(GroupsShown(), (QList<bool>{true, false, true, false, false, false}));
    CQBPropertyGridProperty* dimensions = Row(Page::kDimensions);
    // A differing value shows in three ways: the text, the flag on the row and the italic font.
    // Format, which both pictures share, keeps its plain value below.
    EXPECT_EQ(dimensions->GetValue(), kMulti);
    EXPECT_TRUE(dimensions->m_bMultipleValues);
    EXPECT_EQ(dimensions->ValueFont(page->Grid()->font()), g_oResourceManager.m_fontGuiItalic);
    EXPECT_EQ(Value(Page::kFormat), "JPEG");
    EXPECT_FALSE(Row(Page::kFormat)->m_bMultipleValues);
    // With more than one item the name row gives counts per kind in place of a file name.
    EXPECT_EQ(Value(Page::kName), "2 Files, 0 Folders, 0 Stacks");
    EXPECT_EQ(Value(Page::kLocation), QDir(Path("p")).path());
    // With two files selected the date rows show dashes; the single file selected further down has
    // a real Modified value.
    for (quintptr date : {Page::kModified, Page::kCreated, Page::kAccessed})
        EXPECT_EQ(Value(date), "---");
    // The pictures record no resolution: no print size either.
    EXPECT_EQ(Value(Page::kPrintSize), kMulti);
    EXPECT_TRUE(Row(Page::kPrintSize)->m_bMultipleValues);

    // The same rows are filled again, so the flag set for two pictures has to be cleared for one.
    Select("p", {"b.jpg"});
    EXPECT_EQ(Value(Page::kDimensions), "16 x 12");
    EXPECT_FALSE(Row(Page::kDimensions)->m_bMultipleValues);
    EXPECT_EQ(Value(Page::kName), "b.jpg");
    EXPECT_NE(Value(Page::kModified), "---");
}

TEST_F(FilePropertyPageTest, APictureAndATextFileHideThePictureGroups) {
    MakeDir("p");
    // This picture does carry EXIF data, so the hidden groups below are due to the text file
    // beside it and not to a lack of data.
    ASSERT_TRUE(fixtures::WriteFile(Path("p/a.jpg"), fixtures::CameraJpeg(16, 12, "One")));
    MakeFile("p/notes.txt");
    Select("p", {"a.jpg", "notes.txt"});
    EXPECT_EQ(GroupsShown(), (QList<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(Value(Page::kType), "Multiple Types");
}

TEST_F(FilePropertyPageTest, PicturesWithExifShowSharedAndDifferingValuesAndTheirPosition) {
    MakeDir("p");
    // Seconds are given in hundredths and the altitude in tenths: 2918 is shown as 29.18, 4000 as
    // 40.00 and 351 as 35.1 m.
    const fixtures::GpsTags place{48, 51, 2918, "N", 2, 17, 4000, "E", 351};
    ASSERT_TRUE(fixtures::WriteFile(Path("p/a.jpg"), fixtures::CameraJpeg(16, 12, "One", &place)));
    ASSERT_TRUE(fixtures::WriteFile(Path("p/b.jpg"), fixtures::CameraJpeg(16, 12, "Two")));
    Select("p", {"a.jpg"});
    EXPECT_EQ(GroupsShown(), (QList<bool>{true, false, true, true, true, true}));
    EXPECT_EQ(Value(Page::kLatitude), QString::fromUtf8("48\u00B0 51' 29.18\" N"));
    EXPECT_EQ(Value(Page::kLongitude), QString::fromUtf8("2\u00B0 17' 40.00\" E"));
    EXPECT_EQ(Value(Page::kAltitude), "35.1 m");
    EXPECT_EQ(Value(Page::kModel), "One");

    Select("p", {"a.jpg", "b.jpg"});
    // A single picture without a position is enough to hide the GPS group, while the other EXIF
    // groups stay and compare their rows one by one.
    EXPECT_EQ(GroupsShown(), (QList<bool>{true, false, true, true, true, false})) << "one has no position";
    EXPECT_EQ(Value(Page::kMake), "Fixture");
    EXPECT_EQ(Value(Page::kModel), kMulti);
    EXPECT_TRUE(Row(Page::kModel)->m_bMultipleValues);
    EXPECT_EQ(Value(Page::kShutterSpeed), "1/250s");
    EXPECT_EQ(Value(Page::kDimensions), "16 x 12");
    // The type name is taken from the list's own item, so the test does not depend on how the type
    // is worded.
    EXPECT_EQ(Value(Page::kType), "All of type " + ActiveView()->GetFileList()->GetItemAt(0)->GetTypeName());
}

TEST_F(FilePropertyPageTest, AStackOfThreeFilesAndAFolderIsNamedByItsCounts) {
    MakeDir("p/sub");
    auto* stack = new CItemFileStack(nullptr);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        stack->AddMember(CItemFileFromPath(MakeFile(QStringLiteral("p/") + name), nullptr));
    CItemFile* folder = CItemFileFromPath(Path("p/sub"), nullptr);
    // Set by hand, so that the member is a folder whatever CItemFileFromPath found out about the
    // path.
    folder->SetAttributes(CItemFile::kAttrDirectory);
    stack->AddMember(folder);
    // The test owns the stack and the page is handed the bare pointer, so the stack has to live
    // through all the checks below.
    std::unique_ptr<CItemFile> owned(stack);
    Select("p", {});
    // Hands the stack straight to the page, past the list's selection, which is empty here.
    page->ShowItems({stack}, nullptr);
    EXPECT_EQ(Value(Page::kName), "Stack contains 3 Files, 1 Folders");
    for (quintptr date : {Page::kModified, Page::kCreated, Page::kAccessed})
        EXPECT_EQ(Value(date), "---");
    EXPECT_EQ(GroupsShown()[Page::kFileListGroup], false);
    // Wait lets the worker finish, and the tick called by hand then brings the total into the row.
    // This order spares the test from waiting for the real timer.
    page->Worker().Wait();
    page->OnSizeTimer();
    // The expected text comes from the worker's own total, so what the folder measures on this
    // file system does not matter.
    EXPECT_EQ(Value(Page::kSize), FormatFolderSize(page->Worker().GetTotal())) << "the folder is measured";
}

TEST_F(FilePropertyPageTest, TheSizeRowCalculatesThenShowsTheTotalAndItsDots) {
    MakeDir("p/big/sub");
    // The folder holds 3 x 1000 + 2000 = 5000 bytes over two levels. With the 500 of single.bin
    // the selection adds up to 5500.
    for (const char* name : {"a", "b", "c"})
        WriteBytes(QStringLiteral("p/big/") + name, 1000);
    WriteBytes("p/big/sub/d", 2000);
    WriteBytes("p/single.bin", 500);
    QFile shipped(QStringLiteral(QB_TEST_DATA "/../../Language/English/language.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The text "Calculating..." checked below comes from the language file, so the shipped English
    // one is loaded for this test.
    const ScopedLanguage english(shipped.readAll());
    ASSERT_TRUE(english.Ok());
    Select("p", {"big", "single.bin"});
    // Nothing has ticked yet at this point, so the row still shows the text for a running
    // measurement, even if the worker is already done.
    EXPECT_EQ(Value(Page::kSize), "Calculating...");
    EXPECT_TRUE(page->IsSizeTimerActive());
    page->Worker().Wait();
    page->OnSizeTimer();
    EXPECT_EQ(Value(Page::kSize), FormatFolderSize(5500));
    EXPECT_FALSE(page->IsSizeTimerActive()) << "done: the timer stops";

    // The same folder again: its size is known, no walk; a tick shows it.
    page->Worker().SetEntryHookForTest([] { ADD_FAILURE() << "walked again"; });
    Select("p", {"big", "single.bin"});
    page->Worker().Wait();
    page->OnSizeTimer();
    EXPECT_EQ(Value(Page::kSize), FormatFolderSize(5500));
    // Taken out before the next folder, whose walk is wanted and would otherwise count as a
    // failure.
    page->Worker().SetEntryHookForTest(nullptr);

    // A stopped walk shows its total with the dots.
    MakeDir("p/other");
    WriteBytes("p/other/e", 1);
    // The stop is asked for from inside the walk, so it arrives while the walk is under way and
    // does not depend on thread timing.
    page->Worker().SetEntryHookForTest([this] { page->Worker().RequestStop(); });
    Select("p", {"other"});
    page->Worker().Wait();
    page->OnSizeTimer();
    // The hook captures the test object, so it is removed as soon as the walk has ended.
    page->Worker().SetEntryHookForTest(nullptr);
    EXPECT_TRUE(Value(Page::kSize).endsWith("...")) << Value(Page::kSize).toStdString();
    // Unlike the finished walk above, a stopped one leaves the timer running.
    EXPECT_TRUE(page->IsSizeTimerActive());

    // Files alone start no walk and show their size at once.
    Select("p", {"single.bin"});
    EXPECT_FALSE(page->IsSizeTimerActive());
    // 500 bytes are shown as 1 KB, not as 0.
    EXPECT_EQ(Value(Page::kSize), "1 KB");
}

TEST_F(FilePropertyPageTest, ReadOnlyFlipsEveryFileAndShowsWhatTheFilesSay) {
    MakeDir("p");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        MakeFile(QStringLiteral("p/") + name);
    // 0444 leaves no write bit on b.txt, so one file of three is read-only and the box starts in
    // its mixed state: 0 is none, 1 all, 2 some.
    ASSERT_EQ(::chmod(Path("p/b.txt").toLocal8Bit().constData(), 0444), 0);
    Select("p", {"a.txt", "b.txt", "c.txt"});
    auto* box = static_cast<CCheckBoxReadOnly*>(Row(Page::kReadOnly));
    EXPECT_EQ(box->GetState(), 2) << "one of three";
    ShowGrid();
    // Taken after ShowGrid, because the rectangle needs a laid-out grid. It is in viewport
    // coordinates, so the clicks go to the viewport and not to the grid.
    const QPoint inBox = box->CheckRect().center();
    QTest::mouseClick(page->Grid()->viewport(), Qt::LeftButton, {}, inBox);
    // From the mixed state a click makes all the files writable; the next click marks them all
    // read-only.
    EXPECT_EQ(box->GetState(), 0);
    // Asks the disk rather than the page. The mask 0222 keeps the write bits of owner, group and
    // others, so 0 means that nobody may write.
    auto mode = [this](const char* name) {
        struct stat status {};
        ::stat(Path(QStringLiteral("p/") + name).toLocal8Bit().constData(), &status);
        return status.st_mode & 0222;
    };
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_NE(mode(name), 0u) << name;
    QTest::mouseClick(page->Grid()->viewport(), Qt::LeftButton, {}, inBox);
    EXPECT_EQ(box->GetState(), 1);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(mode(name), 0u) << name;
    // The items in the page's record have to follow the disk, not just the box.
    for (CItemFile* item : page->Record().items)
        EXPECT_TRUE(item->IsReadOnly());

    // A file that cannot be changed keeps its mark, and the row says so.
    ASSERT_TRUE(QFile::remove(Path("p/c.txt")));
    QTest::mouseClick(page->Grid()->viewport(), Qt::LeftButton, {}, inBox);
    EXPECT_EQ(box->GetState(), 2);

    // A double click on the name beside the box flips once, on the box once.
    Select("p", {"a.txt"});
    // The click above made a.txt writable again. box is still the same row object, since a new
    // selection refills the rows instead of making new ones.
    ASSERT_EQ(box->GetState(), 0);
    // Same height as the box but 20 pixels and more to the right of it, which is still in the row.
    const QPoint beside = box->CheckRect().center() + QPoint(box->CheckRect().width() + 20, 0);
    DoubleClick(page->Grid()->viewport(), beside);
    EXPECT_EQ(box->GetState(), 1);
    DoubleClick(page->Grid()->viewport(), inBox);
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_NE(mode("a.txt"), 0u);
    // Space flips, other keys are taken and do nothing.
    page->Grid()->setCurrentItem(box);
    QTest::keyClick(page->Grid(), Qt::Key_A);
    EXPECT_EQ(box->GetState(), 0);
    QTest::keyClick(page->Grid(), Qt::Key_Space);
    EXPECT_EQ(box->GetState(), 1);
    EXPECT_FALSE(Row(Page::kHidden)->IsEnabled()) << "a dot name is no attribute";
}

TEST_F(FilePropertyPageTest, ReadOnlyLeavesTheWriteBitsOfSelectedFolders) {
    MakeDir("p/sub");
    MakeFile("p/a.txt");
    Select("p", {"a.txt", "sub"});
    auto* box = static_cast<CCheckBoxReadOnly*>(Row(Page::kReadOnly));
    // The writable folder in the selection does not make the box mixed, neither here nor after the
    // click.
    ASSERT_EQ(box->GetState(), 0);
    ShowGrid();
    QTest::mouseClick(page->Grid()->viewport(), Qt::LeftButton, {}, box->CheckRect().center());
    EXPECT_EQ(box->GetState(), 1);
    struct stat status {};
    ASSERT_EQ(::stat(Path("p/sub").toLocal8Bit().constData(), &status), 0);
    // Without the owner's write bit on a folder, no entry could be created in it.
    EXPECT_NE(status.st_mode & S_IWUSR, 0u) << "files can still be made in the folder";
    ASSERT_EQ(::stat(Path("p/a.txt").toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u);
}

TEST_F(FilePropertyPageTest, AShownPictureWhoseFileIsGoneShowsTheFolder) {
    // This test needs a work view that really opens a picture, so the real ones are asked for
    // before the picture is viewed.
    UseRealWorkViews();
    MakeDir("p");
    Picture("p/a.jpg", QSize(40, 30));
    MakeFile("p/b.txt");
    ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.jpg"), true));
    CWorkView* view = frame->GetActiveWorkView();
    ASSERT_TRUE(view && view->GetMode() == 2);
    pane->ShowPanel(TASK_PANEL_PROPERTIES, true);
    EXPECT_EQ(GroupsShown(), (QList<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(Value(Page::kName), "a.jpg");
    ASSERT_TRUE(QFile::remove(Path("p/a.jpg")));
    // The page is told to look again by hand. With the file gone it falls back to the groups of an
    // empty selection.
    page->Refresh();
    EXPECT_EQ(GroupsShown(), (QList<bool>{false, true, false, false, false, false}));
}

TEST_F(FilePropertyPageTest, TheGridOpensNoEditorFoldsOnEnterAndShowsCutValuesWhole) {
    MakeDir("p");
    // 120 letters are far wider than the value column, which forces the cut that the tooltip is
    // for.
    MakeFile("p/" + QString(120, u'n') + ".txt");
    Select("p", {QString(120, u'n') + ".txt"});
    CQBPropertyGridCtrl* grid = page->Grid();
    ShowGrid();
    CQBPropertyGridProperty* name = Row(Page::kName);
    const QPoint value = grid->ValueRect(name).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value);
    EXPECT_EQ(grid->Editor(), nullptr) << "values are not edited";
    EXPECT_TRUE(name->IsValueTruncated());
    EXPECT_EQ(grid->ValueTipAt(value), name->GetValue());
    // Sent directly, so the test does not have to hover and wait for the tooltip delay. The event
    // carries the point in the viewport's and in the screen's coordinates.
    QHelpEvent help(QEvent::ToolTip, value, grid->viewport()->mapToGlobal(value));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), name->GetValue());
    // Despite the variable's name, this point lies in the Type row, whose short value fits.
    const QPoint location = grid->ValueRect(Row(Page::kType)).center();
    EXPECT_TRUE(grid->ValueTipAt(location).isEmpty()) << "a value that fits has no tip";

    CQBPropertyGridProperty* file = page->GetGroup(Page::kFileGroup);
    grid->setCurrentItem(file);
    // Enter on a group toggles it: the first press folds it, the second unfolds it.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(file->isExpanded());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(file->isExpanded());
}

TEST(PropertyGrid, AnEditableRowEditsInItsFontAndMultipleValuesStayItalic) {
    // This test has no fixture, so the fonts are made here unless something has already done it.
    if (!g_oResourceManager.m_fontGuiItalic.italic())
        g_oResourceManager.Init();
    CQBPropertyGridCtrl grid;
    // Turned on so that an edited row is drawn bold, which is checked further down.
    grid.MarkModifiedProperties(true);
    auto* group = new CQBPropertyGridProperty(QStringLiteral("Group"));
    grid.AddProperty(group);
    // The 7 is the row's data, the number by which FindItemByData finds it.
    auto* row = new CQBPropertyGridProperty(QStringLiteral("Row"), QStringLiteral("old"), 7);
    group->AddSubItem(row);
    EXPECT_EQ(grid.FindItemByData(7), row);
    // The row is a child of the group, so a search that stays on the top level must miss it.
    EXPECT_EQ(grid.FindItemByData(7, false), nullptr) << "only the top level";
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.ValueRect(row).center());
    // In a grid of its own a click on a value opens an editor, while the File tab's grid above
    // opens none.
    ASSERT_NE(grid.Editor(), nullptr);
    EXPECT_FALSE(grid.Editor()->font().bold());
    grid.Editor()->setText(QStringLiteral("new"));
    // Return commits the text to the row, and the change marks the row as modified.
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    EXPECT_EQ(row->GetValue(), "new");
    EXPECT_TRUE(row->IsModified());
    EXPECT_TRUE(row->ValueFont(grid.font()).bold()) << "modified";
    // The row is modified and has several values at once, which shows that italic wins over bold.
    row->m_bMultipleValues = true;
    EXPECT_EQ(row->ValueFont(grid.font()), g_oResourceManager.m_fontGuiItalic) << "also when modified";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.ValueRect(row).center());
    ASSERT_NE(grid.Editor(), nullptr);
    EXPECT_TRUE(grid.Editor()->font().italic());
    // Escape closes the editor without touching the value.
    QTest::keyClick(grid.Editor(), Qt::Key_Escape);
    EXPECT_EQ(row->GetValue(), "new");
}
