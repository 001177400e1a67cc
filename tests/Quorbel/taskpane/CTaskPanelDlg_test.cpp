/*
 * Checks how a task panel answers questions about the current selection, how the layout helpers
 * place controls, when the panel takes on the scheme colours, and which keys its fields keep from
 * the frame. Both fixtures extend TabFixture and hand its frame to SetAppServices after the base
 * setup, then withdraw it before the base teardown. The selection tests open a folder or picture
 * in that frame and put one set of queries to the panel. The layout and colour tests need no
 * frame.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/ShellListSelectionFixture.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"
#include "platform/MessageBox.h"

namespace {

class TaskPanelQueriesTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        SetAppServices(frame.get());
    }
    // The stack test installs a factory that lives on its own stack, so the pointer must be gone
    // before the base teardown runs. Doing it here also covers a test that stops early at a failed
    // ASSERT.
    void TearDown() override {
        ListSourceFactory::Install(nullptr);
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // A picture in image mode in a tab of the program's own work view.
    CImageWnd* ShowPicture(const QString& name) {
        UseRealWorkViews();
        MakeDir("p");
        const QString path = MakePicture("p/" + name);
        EXPECT_TRUE(frame->ViewPictureFile(path, true));
        CWorkView* view = frame->GetActiveWorkView();
        EXPECT_TRUE(view && view->GetMode() == 2);
        return view ? view->GetImageWnd() : nullptr;
    }
    struct Counts {
        int images, imageJpegs, imageList, listJpegs, files, fileList;
    };
    Counts Ask() {
        Counts counts{};
        // A marker that is not an item: its address is looked for in the lists, not followed. It
        // must have disappeared after a query, which shows that the query empties the caller's
        // list before filling it.
        CItemFile* stale = reinterpret_cast<CItemFile*>(&counts);
        QList<CItemFile*> items{stale};
        counts.images = panel.GetSelectedImageCount(&counts.imageJpegs);
        counts.imageList = panel.GetSelectedImages(items, &counts.listJpegs);
        EXPECT_EQ(int(items.size()), counts.imageList);
        EXPECT_FALSE(items.contains(stale));
        items = {stale};
        counts.fileList = panel.GetSelectedFiles(items);
        EXPECT_EQ(int(items.size()), counts.fileList);
        EXPECT_FALSE(items.contains(stale));
        counts.files = panel.GetSelectedFileCount();
        return counts;
    }

    // Built before SetUp runs, and Create is not called on it: the queries must work without a
    // panel window.
    CTaskPanelDlg panel{360};
};

TEST_F(TaskPanelQueriesTest, WithoutATabEverythingIsNone) {
    const Counts counts = Ask();
    EXPECT_EQ(counts.images, 0);
    EXPECT_EQ(counts.imageJpegs, 0);
    EXPECT_EQ(counts.imageList, 0);
    EXPECT_EQ(counts.files, 0);
    EXPECT_EQ(counts.fileList, 0);
    EXPECT_EQ(panel.WorkView(), nullptr);
    EXPECT_EQ(panel.FileList(), nullptr);
    EXPECT_EQ(panel.ImageWnd(), nullptr);
}

TEST_F(TaskPanelQueriesTest, StacksCountTheirMembersAndAFolderCountsAsAFile) {
    FakeEntryFactory entries;
    ListSourceFactory::Install(&entries);
    // An inner list holds the members of one row, and the flag true marks a folder. The folder
    // made on disk is empty, so the four rows counted below come from here.
    g_fakeEntries = {{{"s1.jpg", "s2.jpg", "s3.jpg"}},
                     {{"t1.jpg", "t2.jpg", "t3.png", "t4.jpg"}},
                     {{"sub"}, true},
                     {{"other.jpg"}}};
    MakeDir("shown");
    ASSERT_TRUE(frame->OpenFolderPath(Path("shown"), true, 0, 0));
    CShellListCtrl* list = ActiveView()->GetFileList();
    ASSERT_EQ(list->GetItemCount(), 4);
    QItemSelectionModel* selection = list->GetSelectionModel();
    // Leaves the fourth row, other.jpg, unselected. The first three give 3 + 4 + 1 = 8 files;
    // without the folder sub that is 7 pictures, and without t3.png 6 JPEGs.
    for (int position : {0, 1, 2})
        selection->select(selection->model()->index(position, 0), QItemSelectionModel::Select);

    const Counts counts = Ask();
    EXPECT_EQ(counts.files, 8);
    EXPECT_EQ(counts.fileList, 8);
    EXPECT_EQ(counts.images, 7);
    EXPECT_EQ(counts.imageJpegs, 6);
    EXPECT_EQ(counts.imageList, 7);
    EXPECT_EQ(counts.listJpegs, 6);
    QList<CItemFile*> files;
    panel.GetSelectedFiles(files);
    EXPECT_EQ(FakeEntryListTest::Names(files),
              (QStringList{"s1.jpg", "s2.jpg", "s3.jpg", "t1.jpg", "t2.jpg", "t3.png", "t4.jpg", "sub"}));
    EXPECT_EQ(panel.WorkView(), ActiveView());
    EXPECT_EQ(panel.FileList(), list);
    EXPECT_EQ(panel.TabMode(), 1);
    g_fakeEntries.clear();
}

TEST_F(TaskPanelQueriesTest, AShownJpegIsTheOneSelectedPicture) {
    CImageWnd* window = ShowPicture("a.jpg");
    ASSERT_NE(window, nullptr);
    const Counts counts = Ask();
    EXPECT_EQ(counts.images, 1);
    EXPECT_EQ(counts.imageJpegs, 1);
    EXPECT_EQ(counts.imageList, 1);
    EXPECT_EQ(counts.listJpegs, 1);
    EXPECT_EQ(counts.files, 1);
    EXPECT_EQ(counts.fileList, 1);
    QList<CItemFile*> items;
    panel.GetSelectedImages(items);
    EXPECT_EQ(items, QList<CItemFile*>{window->GetCurrentItem()});
    EXPECT_EQ(panel.ImageWnd(), window);
    EXPECT_EQ(panel.TabMode(), 2);

    // The tab closes: what the panel kept of it is gone with it.
    ASSERT_TRUE(frame->CloseTab(frame->GetActiveChildFrame()));
    // Carries out pending deleteLater calls at once, as no event loop runs here that would do it
    // before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.ImageWnd(), nullptr);
    EXPECT_EQ(panel.WorkView(), nullptr);
}

TEST_F(TaskPanelQueriesTest, APictureWhoseFileWasDeletedIsNoSelection) {
    CImageWnd* window = ShowPicture("gone.jpg");
    ASSERT_NE(window, nullptr);
    // The picture is already shown when its file goes, so an open image window alone must not
    // count as a selection.
    ASSERT_TRUE(QFile::remove(Path("p/gone.jpg")));
    const Counts counts = Ask();
    EXPECT_EQ(counts.images, 0);
    EXPECT_EQ(counts.imageJpegs, 0);
    EXPECT_EQ(counts.imageList, 0);
    EXPECT_EQ(counts.files, 0);
    EXPECT_EQ(counts.fileList, 0);
}

TEST(TaskPanelLayouts, ControlsKeepTenPixelsToTheEdges) {
    // The control starts at x 20, y 30, size 100 x 20. A parent 1000 wide leaves 1000 - 10 - 20 =
    // 970, which the clamped form cuts to 300; 100 wide leaves 70, raised to 150; 220 wide leaves
    // 190, which stands. Downwards 400 - 10 - 30 = 360, while a parent 100 high leaves 60, raised
    // to 150. Moving keeps the size: 300 - 10 - 100 gives x 190.
    const struct {
        void (*layout)(QWidget*, QWidget*);
        int parentWidth, parentHeight;
        QRect before, after;
    } cases[] = {
        {StretchToRightClamped, 1000, 400, {20, 30, 100, 20}, {20, 30, 300, 20}},
        {StretchToRightClamped, 100, 400, {20, 30, 100, 20}, {20, 30, 150, 20}},
        {StretchToRightClamped, 220, 400, {20, 30, 100, 20}, {20, 30, 190, 20}},
        {StretchToRight, 1000, 400, {20, 30, 100, 20}, {20, 30, 970, 20}},
        {StretchToRightBottom, 300, 400, {20, 30, 100, 20}, {20, 30, 270, 360}},
        {StretchToRightBottom, 300, 100, {20, 30, 100, 20}, {20, 30, 270, 150}},
        {MoveToRight, 300, 400, {20, 30, 100, 20}, {190, 30, 100, 20}},
    };
    for (const auto& c : cases) {
        QWidget parent;
        parent.resize(c.parentWidth, c.parentHeight);
        // Nested in a box of the panel: the rectangle is the panel's.
        auto* box = new QWidget(&parent);
        box->setGeometry(5, 5, 990, 390);
        auto* control = new QWidget(box);
        // The table is in the parent's coordinates, so the box's offset of 5 is taken off here and
        // mapTo adds it again for the check. A helper that measured from the box would place the
        // control wrongly.
        control->setGeometry(c.before.translated(-5, -5));
        c.layout(control, &parent);
        EXPECT_EQ(QRect(box->mapTo(&parent, control->pos()), control->size()), c.after);
    }
    StretchToRight(nullptr, nullptr); // nothing to place
}

// Counts the palette changes a widget is told of.
class PaletteChanges : public QObject {
public:
    explicit PaletteChanges(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            ++count;
        return false;
    }
};

TEST(TaskPanelColours, ThePanelTakesTheSchemeColoursOnceForEachChange) {
    const COLORREF background = theSettings.m_crBackground, text = theSettings.m_crText;
    theSettings.m_crBackground = RGB(0x20, 0x30, 0x40);
    theSettings.m_crText = RGB(0xF0, 0xF0, 0xF0);
    QWidget host;
    CTaskPanelDlg panel(360);
    ASSERT_TRUE(panel.Create(360, &host));
    panel.resize(120, 60);
    auto* label = new QLabel("Size", &panel);
    PaletteChanges changes(&panel);
    // Nothing tells the panel that the settings changed; it has to notice while it is drawn. grab
    // draws it although the host is not shown.
    EXPECT_EQ(panel.grab().toImage().pixelColor(100, 50), QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(label->autoFillBackground()) << "the label is drawn on the panel's background";
    const int made = changes.count;
    EXPECT_GE(made, 1);
    panel.grab();
    EXPECT_EQ(changes.count, made) << "nothing is made again for the same colours";

    theSettings.m_crBackground = RGB(0xFF, 0xFF, 0xFF);
    theSettings.m_crText = RGB(0, 0, 0);
    EXPECT_EQ(panel.grab().toImage().pixelColor(100, 50), QColor(Qt::white));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Both colours changed, yet they have to arrive together in one palette change, not one for
    // the background and another for the text.
    EXPECT_EQ(changes.count, made + 1);
    theSettings.m_crBackground = background;
    theSettings.m_crText = text;
}

// The keys of a panel's fields and buttons in a real frame, with a picture in image mode.
class TaskPanelKeysTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        SetAppServices(frame.get());
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDNO; });
        MakeDir("p");
        MakePicture("p/a.jpg");
        ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
        ASSERT_TRUE(ActiveView()->OnOpenView(2, Path("p/a.jpg")));
        frame->show();
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        pane = frame->GetTaskPane();
        pane->show();
        pane->raise();
        pane->ShowPanel(TASK_PANEL_RENAME, false);
        panel = pane->GetPanel(TASK_PANEL_RENAME);
        ASSERT_TRUE(panel->HasWindow());
        // Children of the panel, which deletes them with itself. They are added after the panel
        // was shown, and Qt does not show such children by itself, hence the show calls below.
        edit = new QLineEdit(panel);
        button = new QPushButton("Go", panel);
        button->move(0, 40);
        edit->show();
        button->show();
    }
    void TearDown() override {
        SetMessageBoxHook({});
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Gives the target the focus first, since that decides whether the widget or the frame gets
    // the key, then runs queued events so that the effects have happened before the caller looks.
    void Press(QWidget* target, Qt::Key key) {
        target->setFocus();
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();
    }

    CTaskPane* pane = nullptr;
    CTaskPanelDlg* panel = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(TaskPanelKeysTest, TheFrameKeysReachAPanelField) {
    QSignalSpy deletes(frame->Action(32807), &QAction::triggered);
    QSignalSpy renames(frame->Action(32808), &QAction::triggered);
    Press(edit, Qt::Key_X);
    Press(edit, Qt::Key_Y);
    EXPECT_EQ(edit->text(), "xy");
    // Delete removes the character after the cursor, so the cursor has to stand before the x; at
    // the end of the text nothing would change.
    edit->setCursorPosition(0);
    Press(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "y");
    Press(edit, Qt::Key_F2);
    EXPECT_TRUE(deletes.isEmpty());
    EXPECT_TRUE(renames.isEmpty());
    Press(edit, Qt::Key_Escape);
    EXPECT_EQ(ActiveView()->GetMode(), 2) << "Escape stays with the panel";
    EXPECT_EQ(edit->text(), "y");
}

TEST_F(TaskPanelKeysTest, OnAPanelButtonTheFrameKeysWork) {
    // The same action as in the field test: here the key goes past the button and triggers it
    // once. Escape comes second because it ends image mode.
    QSignalSpy deletes(frame->Action(32807), &QAction::triggered);
    Press(button, Qt::Key_Delete);
    EXPECT_EQ(deletes.size(), 1);
    Press(button, Qt::Key_Escape);
    EXPECT_EQ(ActiveView()->GetMode(), 1) << "Escape leaves image mode";
}

} // namespace
