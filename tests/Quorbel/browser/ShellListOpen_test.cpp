// Opening items of the file list: double clicks at the cells of a real folder (a sub-folder, a
// picture, a text file, a file no application takes, links to a folder and to a picture, a stack
// of three pictures), Enter through the work view, and the ways an opening ends in nothing.
#include <QFile>
#include <QImage>
#include <QTest>

#include "QBUtils/ShellFileMessages.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "ShellListFixture.h"
#include "platform/Messages.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// Folder path -> its entries; an entry of several names is a stack of those files.
inline QHash<QString, QList<QStringList>> g_disk;

// A source over files that exist: its items know their folder, so they have shell identities.
class DiskSource : public CItemFolder {
public:
    DiskSource(const QString& path, LPCITEMIDLIST list, QObject* owner) : CItemFolder(owner) {
        m_strPath = path;
        // The source keeps the result of CopyITEMID rather than the caller's pointer, since
        // callers free their list: the Enter test does so right after browsing.
        m_folderList = g_oShellHelper.CopyITEMID(list);
    }
    QString GetFolderPath() override { return m_strPath; }
    QString GetDisplayName() override { return m_strPath.section(QLatin1Char('/'), -1); }
    QString GetTitle() override { return QString(); }
    int GetKind() override { return kCatalogueFolder; }
    // A path that is not in g_disk yields an empty folder and still counts as loaded. That is how
    // the target of the folder link can be browsed without an entry of its own.
    bool Load(quint32, const QString*) override {
        for (const QStringList& entry : g_disk.value(m_strPath)) {
            CItemFile* item = Item(entry.first());
            if (entry.size() > 1) {
                auto* stack = new CItemFileStack(item);
                // The first name is the cover and comes up again in this loop, where the existing
                // item is passed instead of making a second one. The entry s1, s2, s3 therefore
                // creates three items, not four.
                for (const QString& name : entry)
                    stack->AddMember(name == entry.first() ? item : Item(name));
                // From here on the stack stands for the entry, so the list gets one item for the
                // three files.
                item = stack;
            }
            AddItem(item);
        }
        return true;
    }

private:
    CItemFile* Item(const QString& name) {
        CItemFile* item = CItemFileFromFolderAndName(m_strPath, name);
        item->SetOwner(m_owner);
        return item;
    }
};

// Serves both ways of opening a folder from g_disk but records them in different words, "browse
// list" and "browse location", so a test can tell which way the list took.
class DiskFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        return Make("browse list " + PathOfList(pidl), pidl, source, owner);
    }
    int OpenFolder(const ShellLocation* location, CItemFolder*& source, QObject* owner) override {
        return Make("browse location " + PathOfList(location->absolute), location->absolute, source, owner);
    }
    // Virtual folders are refused: the old source is freed, the caller's pointer is left null and
    // the answer is 0.
    int OpenVirtualFolder(const QString&, CItemFolder*& source, QObject*) override {
        delete std::exchange(source, nullptr);
        return 0;
    }

private:
    int Make(const QString& call, LPCITEMIDLIST list, CItemFolder*& source, QObject* owner) {
        g_listCalls << call;
        // The caller's pointer is set to null as the old source is deleted, so it does not point
        // at a freed object while the new one is built.
        delete std::exchange(source, nullptr);
        source = new DiskSource(PathOfList(list), list, owner);
        return 1;
    }
};

// The browser container between the list and the work view: it hears the shell commands.
class FakeContainer : public QWidget, public MessageReceiver {
public:
    using QWidget::QWidget;
    // Messages arrive as Qt events, so they are offered to the message dispatch first; what it
    // does not take goes on to the normal widget handling.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == QB_ON_AFTER_SHELL_COMMAND)
            g_listCalls << QStringLiteral("after shell command %1 %2").arg(wParam).arg(lParam);
        return 0;
    }
};

// The tab's work view: it shows the pictures it is sent, or refuses them.
class FakeWorkView : public QWidget, public MessageReceiver {
public:
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QWidget::event(event); }
    // Answers UM_OPEN_VIEW and nothing else. The item comes as a pointer in lParam, and the
    // returned value tells the list whether the view took the picture.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code != UM_OPEN_VIEW)
            return 0;
        auto* item = reinterpret_cast<CItemFile*>(lParam);
        g_listCalls << QStringLiteral("view %1 %2").arg(wParam).arg(item ? item->GetFileName() : "none");
        return answer;
    }
    // 1 accepts the picture; a test sets 0 to make the view refuse it, which sends the list on to
    // the desktop's opener.
    LRESULT answer = 1;
};

class TabServices : public RecordingServices {
public:
    // Answers true, so for the list the picture counts as opened once the call is recorded.
    bool OpenImageTab(const ITEMIDLIST* list) override {
        g_listCalls << "image tab " + PathOfList(list);
        return true;
    }
};

class ShellListOpenTest : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        SetAppServices(&tabServices);
        ListSourceFactory::Install(&diskFactory);
        // The lambda reads openerAnswer through the fixture when it is called, so a test can
        // change the answer after SetUp. The launcher refers to this object and is therefore
        // replaced in TearDown.
        SetShellLauncher({[this](const QString& path) {
                              g_listCalls << "opener " + path;
                              return openerAnswer;
                          },
                          {},
                          {}});
        // The table is global and keeps the entries of the test before, so each test starts by
        // emptying it.
        g_disk.clear();
        root = dir.filePath("pics");
        QDir().mkpath(root + "/sub");
        QDir().mkpath(root + "/other");
        for (const char* name : {"red.jpg", "s1.jpg", "s2.jpg", "s3.jpg"})
            ASSERT_TRUE(Picture(name).save(root + "/" + QString::fromLatin1(name), "JPG"));
        Write(root + "/notes.txt");
        Write(root + "/data.qbx");
        // QFile::link takes the target first and the link's own name second.
        ASSERT_TRUE(QFile::link(root + "/other", root + "/folder-link"));
        ASSERT_TRUE(QFile::link(root + "/red.jpg", root + "/picture-link.jpg"));
        // No file gone.jpg is created, so this link has a name in the folder but leads nowhere.
        ASSERT_TRUE(QFile::link(root + "/gone.jpg", root + "/dangling.jpg"));
        // The order here is the order in which the source adds its items. The three s files share
        // one entry, so eight entries make eight items.
        g_disk.insert(root, {{"sub"},
                             {"red.jpg"},
                             {"notes.txt"},
                             {"data.qbx"},
                             {"folder-link"},
                             {"picture-link.jpg"},
                             {"s1.jpg", "s2.jpg", "s3.jpg"},
                             {"dangling.jpg"}});
        view.resize(1000, 700);
        container = new FakeContainer(&view);
        container->resize(1000, 700);
        // The list sits in the container and the container in the view. This gives it both
        // receivers among its parents, as in a real tab.
        list->setParent(container);
        list->show();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(Browse(root));
        list->SetViewMode(CShellListCtrl::kThumbnails);
        // The browse above has already recorded calls, so they are dropped and a test sees just
        // what its own opening causes.
        g_listCalls.clear();
    }
    void TearDown() override {
        // The setting is global, so the value a case has chosen must not reach the next test.
        theSettings.m_nViewerNewTab = 0;
        // Drops the lambda that points at this fixture before the fixture is destroyed.
        SetShellLauncher({});
        ShellListTest::TearDown();
    }

    static QImage Picture(const QString& name) {
        QImage image(40, 30, QImage::Format_RGB32);
        // The remainder by 360 keeps the hue between 0 and 359, the range that fromHsv accepts for
        // a colour.
        image.fill(QColor::fromHsv(int(qHash(name) % 360), 200, 200));
        return image;
    }
    // notes.txt and data.qbx get the same content, so the two differ in nothing but their
    // extension.
    static void Write(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text\n");
    }
    // Gives -1 for a name the list does not know. A stack is looked up by the name of its cover,
    // s1.jpg.
    int PositionOf(const QString& name) const {
        CItemFile* item = list->FindItemByName(name);
        return item ? item->GetPosition() : -1;
    }
    // As the window system reports one: press, release, double click, release (QTest's double
    // click on a widget sends the third event alone).
    void DoubleClickAt(const QPoint& point) {
        QWidget* viewport = list->GridView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point);
    }
    // The centre of the cell is in viewport coordinates, which the mouse helpers expect. A failed
    // ASSERT leaves just this function, so the calling test goes on without a click.
    void DoubleClick(const QString& name) {
        const int position = PositionOf(name);
        ASSERT_GE(position, 0) << name.toStdString();
        const QModelIndex index = list->GetSelectionModel()->model()->index(position, 0);
        DoubleClickAt(list->GridView()->visualRect(index).center());
    }

    QString root;
    TabServices tabServices;
    DiskFactory diskFactory;
    FakeWorkView view;
    FakeContainer* container = nullptr;
    bool openerAnswer = true;
};

struct OpenCase {
    const char* label;
    const char* entry;
    // Goes into m_nViewerNewTab before the click: 0 sends a picture to the tab's own view, 1 to a
    // new image tab.
    int newTab;
    // What the frame, the view, the opener and the factory saw; "<root>" stands for the folder.
    QStringList expected;
};

// GoogleTest finds this function through the type's namespace and prints the label instead of the
// raw bytes of the structure.
void PrintTo(const OpenCase& openCase, std::ostream* os) {
    *os << openCase.label;
}

class ShellListOpenCases : public ShellListOpenTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ShellListOpenCases, ADoubleClickOpensTheEntryWhereAPersonExpectsIt) {
    const OpenCase& openCase = GetParam();
    // Set before the double click, because the choice between the view and a new tab is made while
    // the picture is being opened.
    theSettings.m_nViewerNewTab = openCase.newTab;
    DoubleClick(openCase.entry);
    QStringList expected;
    // The parameters are created before any folder exists, so they hold a placeholder that is
    // filled in here with the folder of this run.
    for (const QString& line : openCase.expected)
        expected << QString(line).replace("<root>", root);
    // The browses also record the frame's steps; only the openings are compared.
    QStringList seen;
    // Keeps the order of the calls, so a case also checks that the opener comes before the message
    // sent after it.
    for (const QString& call : g_listCalls)
        if (call.startsWith("browse") || call.startsWith("view") || call.startsWith("image tab") ||
            call.startsWith("opener") || call.startsWith("after shell"))
            seen << call;
    EXPECT_EQ(seen, expected);
}

// The label becomes part of the test's name, so it may contain no spaces or punctuation. A real
// folder is expected to open through its location, but a link to a folder through the item list of
// its target.
INSTANTIATE_TEST_SUITE_P(
    Entries, ShellListOpenCases,
    ::testing::Values(OpenCase{"Folder", "sub", 0, {"browse location <root>/sub"}},
                      OpenCase{"FolderLinkBrowsesItsTarget", "folder-link", 0, {"browse list <root>/other"}},
                      OpenCase{"Picture", "red.jpg", 0, {"view 0 red.jpg"}},
                      OpenCase{
                          "PictureLinkSendsTheLinkItem", "picture-link.jpg", 0, {"view 0 picture-link.jpg"}},
                      OpenCase{"PictureInANewTab", "red.jpg", 1, {"image tab <root>/red.jpg"}},
                      OpenCase{"StackOpensItsCover", "s1.jpg", 0, {"view 0 s1.jpg"}},
                      OpenCase{"TextFileGoesToTheDesktop",
                               "notes.txt",
                               0,
                               {"opener <root>/notes.txt", "after shell command 0 0"}},
                      OpenCase{"UnknownTypeGoesToTheDesktopToo",
                               "data.qbx",
                               0,
                               {"opener <root>/data.qbx", "after shell command 0 0"}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.label); });

TEST_F(ShellListOpenTest, AFolderOpensInTheSameTabWithItsEntries) {
    // Added after the fixture's browse, which is early enough because the source reads the table
    // when a folder is loaded.
    g_disk.insert(root + "/sub", {{"inner.txt"}});
    DoubleClick("sub");
    EXPECT_EQ(list->GetCurrentPath(), root + "/sub");
    EXPECT_EQ(list->GetItemCount(), 1);
    // No override cursor may be left over once the folder is open, since it would stay on the
    // whole application.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(ShellListOpenTest, ARefusingOpenerSendsNothingAfter) {
    openerAnswer = false;
    DoubleClick("notes.txt");
    // The whole record is compared: the opener was asked once, and no message about a finished
    // shell command followed its refusal.
    EXPECT_EQ(g_listCalls, QStringList{"opener " + root + "/notes.txt"});
}

TEST_F(ShellListOpenTest, APictureTheViewRefusesGoesToTheDesktop) {
    view.answer = 0;
    DoubleClick("red.jpg");
    // The order shows the fallback: the view is asked first, and only its answer of 0 leads to the
    // opener and then to the message.
    EXPECT_EQ(g_listCalls,
              (QStringList{"view 0 red.jpg", "opener " + root + "/red.jpg", "after shell command 0 0"}));
}

TEST_F(ShellListOpenTest, ADanglingLinkTheViewRefusesOpensNothing) {
    view.answer = 0;
    DoubleClick("dangling.jpg");
    // The view may well be asked, so that call is allowed in the record; what must not follow is
    // the opener or its message.
    for (const QString& call : g_listCalls)
        EXPECT_FALSE(call.startsWith("opener") || call.startsWith("after shell")) << call.toStdString();
}

TEST_F(ShellListOpenTest, EmptySpaceOpensNothing) {
    const QRect last =
        list->GridView()->visualRect(list->GetSelectionModel()->model()->index(list->GetItemCount() - 1, 0));
    // A point 40 pixels below the last cell and close to the right edge of the 1000 pixel wide
    // list, where no entry lies.
    DoubleClickAt(QPoint(990, last.bottom() + 40));
    EXPECT_TRUE(g_listCalls.isEmpty()) << g_listCalls.join(", ").toStdString();
}

TEST_F(ShellListOpenTest, OnlyAFocusedItemThatIsSelectedOpens) {
    // Moves the focus without selecting. The entry then has the focus but does not count as
    // focused and selected, so the position asked for is -1 and nothing opens.
    list->SetFocusedPosition(PositionOf("red.jpg"));
    EXPECT_EQ(list->GetFocusedSelectedPosition(), -1);
    EXPECT_FALSE(list->OpenFocusedItem());
    Select({"red.jpg"});
    EXPECT_TRUE(list->OpenFocusedItem());
    EXPECT_EQ(g_listCalls, QStringList{"view 0 red.jpg"});
}

TEST_F(ShellListOpenTest, AnIndexWithoutAnItemOpensNothing) {
    EXPECT_FALSE(list->OpenItem(-1));
    // The valid positions run from 0 to the count less 1, so with eight entries -1 and 8 are the
    // nearest ones outside.
    EXPECT_FALSE(list->OpenItem(list->GetItemCount()));
    EXPECT_TRUE(g_listCalls.isEmpty());
}

// Items whose shell identity is missing or has no parent folder (the desktop's).
class ItemWithLocation : public CItemFile {
public:
    explicit ItemWithLocation(ShellLocation* location) : m_location(location) {}
    ~ItemWithLocation() override { ReleaseShellLocation(m_location); }
    // Hands out the same location on each call. The item stays its owner and releases it in the
    // destructor, so a caller must not release it.
    ShellLocation* CreatePidl() override { return m_location; }

private:
    ShellLocation* m_location;
};

class OddSource : public CItemFolder {
public:
    explicit OddSource(QObject* owner) : CItemFolder(owner) {}
    QString GetFolderPath() override { return "/odd"; }
    bool Load(quint32, const QString*) override {
        // The first item has no location at all, the second one has a location made from an empty
        // list.
        AddItem(new ItemWithLocation(nullptr));
        // The empty list, the desktop's.
        auto* desktop = static_cast<LPITEMIDLIST>(ShellAlloc(2));
        // An item list ends with a size field of zero. These two bytes are just that field, which
        // makes a complete list without any element.
        WriteItemSize(desktop, 0);
        AddItem(new ItemWithLocation(MakeShellLocation(desktop)));
        ShellFree(desktop);
        return true;
    }
};

class OddFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST, CItemFolder*& source, QObject* owner) override {
        // The new source is put in place first and the old one deleted afterwards, so the caller's
        // pointer does not refer to a freed object.
        delete std::exchange(source, new OddSource(owner));
        return 1;
    }
    int OpenFolder(const ShellLocation*, CItemFolder*&, QObject*) override { return 0; }
    int OpenVirtualFolder(const QString&, CItemFolder*&, QObject*) override { return 0; }
};

TEST_F(ShellListOpenTest, ItemsWithoutAUsableLocationOpenNothing) {
    OddFactory odd;
    ListSourceFactory::Install(&odd);
    ASSERT_TRUE(Browse(root));
    // Two items instead of the eight on disk prove that the replaced factory supplied this folder.
    ASSERT_EQ(list->GetItemCount(), 2);
    g_listCalls.clear();
    // Both items exist, so the refusal comes from their location and not from the position, as it
    // does in the test before.
    EXPECT_FALSE(list->OpenItem(0));
    EXPECT_FALSE(list->OpenItem(1));
    EXPECT_TRUE(g_listCalls.isEmpty()) << g_listCalls.join(", ").toStdString();
}

// Enter in the list is the work view's Open: a picture goes into the tab's picture window.
TEST_F(ShellListOpenTest, EnterInTheListOpensThePictureInTheWorkView) {
    // The list is created on the heap and given to the work view; the test itself does not delete
    // it.
    auto* tabList = new TestList;
    CWorkView workView(1, tabList);
    workView.resize(900, 600);
    workView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workView));
    LPITEMIDLIST pidl = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(root, pidl)));
    ASSERT_TRUE(tabList->BrowsePidl(pidl));
    // The test asked for this list and frees it once the browse is done.
    g_oShellHelper.FreeITEMID(pidl);
    CItemFile* red = tabList->FindItemByName("red.jpg");
    ASSERT_TRUE(red);
    // Makes the picture both the current and the selected entry, because an opening from the
    // keyboard needs the focused item to be selected.
    tabList->GetSelectionModel()->setCurrentIndex(
        tabList->GetSelectionModel()->model()->index(red->GetPosition(), 0),
        QItemSelectionModel::ClearAndSelect);
    tabList->GridView()->setFocus();
    QTest::keyClick(tabList->GridView(), Qt::Key_Return);
    EXPECT_EQ(workView.GetMode(), 2);
    ASSERT_TRUE(workView.GetImageWnd());
    // The picture window works on the very item the list holds, so the pointers can be compared.
    EXPECT_EQ(workView.GetImageWnd()->GetCurrentItem(), red);
    // Called by hand while the view and its list still exist, before the local view goes out of
    // scope.
    workView.OnDestroy();
}

} // namespace
