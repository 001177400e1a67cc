/*
 * Checks that tabs survive being written as text and read back. A tab's document name joins its
 * location, view mode, thumbnail size and location type with bars, and CreateDocumentWindow builds
 * a tab from such a name. The parser is tested alone first, then folder, picture and catalogue
 * tabs make the round trip through a live frame. The layout of a split frame is also saved to a
 * profile and loaded into a second frame.
 */
#include <QTabWidget>

#include "Quorbel/catalogue/CatalogueFixture.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "TabFixture.h"
#include "platform/ProfileFile.h"

namespace {

class TabStateTest : public TabFixture {};

} // namespace

TEST(TabState, FieldsAreReadLikeTheCLibraryReadsNumbers) {
    // A missing VM field gives -1, but an empty one gives 0. Reading stops at the first character
    // that is no part of the number, so " -3x" gives -3, and "TS:,7" gives width 0 and height 7.
    // Field names are case-sensitive: "vm:4" is no field and, standing first, becomes the
    // location, while the unknown "second" in a later place is dropped.
    const struct {
        const char* text;
        TabState state;
    } cases[] = {
        {"", {"", -1, 0, 0, 0}},
        {"QUJD|VM:8|TS:200,150|FT:0", {"QUJD", 8, 200, 150, 0}},
        {"Category:\\Trips|FT:1", {"Category:\\Trips", -1, 0, 0, 1}},
        {"VM:", {"", 0, 0, 0, 0}},
        {"TS:200", {"", -1, 200, 0, 0}},
        {"TS:,7|VM: -3x", {"", -3, 0, 7, 0}},
        {"first|second", {"first", -1, 0, 0, 0}},
        {"vm:4|FT:1", {"vm:4", -1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const TabState state = ParseTabState(c.text);
        EXPECT_EQ(state.location, c.state.location) << c.text;
        EXPECT_EQ(state.viewMode, c.state.viewMode) << c.text;
        EXPECT_EQ(state.thumbWidth, c.state.thumbWidth) << c.text;
        EXPECT_EQ(state.thumbHeight, c.state.thumbHeight) << c.text;
        EXPECT_EQ(state.locationType, c.state.locationType) << c.text;
    }
}

TEST_F(TabStateTest, AFolderTabComesBackWithItsViewModeAndThumbnailSize) {
    MakeDir("photos");
    const OwnedList photos = ListOf(Path("photos"));
    ASSERT_TRUE(frame->OpenFolderInNewTab(photos.get(), 8, 200, 150));
    const QString name = frame->GetActiveChildFrame()->GetDocumentName();
    EXPECT_EQ(name, PidlToBase64(photos.get()) + "|VM:8|TS:200,150|FT:0");

    // Restored from a Details tab in Thumbnails: the saved fields win over the active tab's.
    ActiveView()->GetFileList()->SetViewMode(1);
    CChildFrame* tab = frame->CreateDocumentWindow(name);
    ASSERT_NE(tab, nullptr);
    CShellListCtrl* list = ViewOf(tab)->GetFileList();
    EXPECT_EQ(list->GetViewMode(), 8);
    EXPECT_EQ(list->GetThumbnailWidth(), 200);
    EXPECT_EQ(list->GetThumbnailHeight(), 150);
    // The list already reports the folder as its path, although its contents have not been loaded.
    EXPECT_TRUE(list->IsLoadPending());
    EXPECT_EQ(list->GetCurrentPath(), Path("photos"));

    // Without the view-mode field the active tab's mode is taken.
    CChildFrame* plain = frame->CreateDocumentWindow(PidlToBase64(photos.get()));
    ASSERT_NE(plain, nullptr);
    // The tab restored just before is the active one and has mode 8; the mode 1 set earlier
    // belongs to the first tab.
    EXPECT_EQ(ViewOf(plain)->GetFileList()->GetViewMode(), 8);
}

TEST_F(TabStateTest, APictureTabComesBackAsABrowseTabOnItsFolder) {
    MakeDir("photos");
    const QString picture = MakePicture("photos/a.jpg");
    ASSERT_TRUE(frame->ViewPictureFile(picture, true));
    const QString name = frame->GetActiveChildFrame()->GetDocumentName();
    // The location saved is the picture's folder and not the picture, which is why the tab comes
    // back in mode 1 and not in the image mode 2.
    EXPECT_TRUE(name.startsWith(PidlToBase64(ListOf(Path("photos")).get()) + "|VM:")) << name.toStdString();
    EXPECT_TRUE(name.endsWith("|FT:0"));

    CChildFrame* tab = frame->CreateDocumentWindow(name);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetMode(), 1);
    EXPECT_EQ(ViewOf(tab)->GetFileList()->GetCurrentPath(), Path("photos"));
    // The other hook tries the picture first.
    CChildFrame* image = frame->CreateNewWindow(PidlToBase64(ListOf(picture).get()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetMode(), 2);
    // A folder is no picture, so the same call falls back to a browse tab.
    CChildFrame* folder = frame->CreateNewWindow(name);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetMode(), 1);
}

TEST_F(TabStateTest, DamagedStringsBringNoTabBack) {
    MakeDir("photos");
    // This list names a file that exists, so it must be refused for being neither a folder nor a
    // picture, not for failing to resolve.
    const OwnedList file = ListOf(MakeFile("photos/readme.txt"));
    for (const QString& text :
         {QString(), QStringLiteral("!!!!"), QStringLiteral("QUJ"), QStringLiteral("VM:"),
          QStringLiteral("TS:200"), QStringLiteral("abc|def"), QStringLiteral("|FT:0"),
          QStringLiteral("AAAA|VM:1"), PidlToBase64(file.get())}) {
        EXPECT_EQ(frame->CreateDocumentWindow(text), nullptr) << text.toStdString();
        EXPECT_EQ(frame->CreateNewWindow(text), nullptr) << text.toStdString();
    }
    // A refused text must not leave an empty tab behind either.
    EXPECT_TRUE(Tabs().isEmpty());
}

TEST_F(TabStateTest, TheTabLayoutComesBackWithItsActiveTabAndSplit) {
    for (const char* folder : {"one", "two", "three"})
        ASSERT_TRUE(frame->OpenFolderPath(MakeDir(folder), true, 0, 0));
    // The tabs are one, two, three, so index 1 makes "two" active. Moving it to a new group leaves
    // "one" and "three" behind, hence the two tabs expected in the first group and "two" as the
    // active tab.
    frame->TabArea()->Groups().first()->setCurrentIndex(1);
    ASSERT_TRUE(frame->TabArea()->MoveActiveTabToNewGroup(Qt::Horizontal));
    const QString profile = Path("profile.ini");
    // Plays the part of a key left by an earlier, larger layout. Saving has to remove it, or a
    // later load could find a tab that no longer exists.
    WritePrivateProfileString("MDIState", "Group0Tab7", "stale", profile);
    frame->SaveMDIState(profile, "MDIState");
    EXPECT_EQ(GetPrivateProfileString("MDIState", "Group0Tab7", "", profile), "");

    CMainFrame again;
    again.SetHistoryFile(History());
    ASSERT_TRUE(again.LoadFrame());
    // The result is the number of tabs brought back; a missing profile gives 0 below.
    EXPECT_EQ(again.LoadMDIState(profile, "MDIState"), 3);
    ASSERT_EQ(again.TabArea()->Groups().size(), 2);
    EXPECT_EQ(again.TabArea()->orientation(), Qt::Horizontal);
    EXPECT_EQ(again.TabArea()->Groups()[0]->count(), 2);
    CChildFrame* active = again.GetActiveChildFrame();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetActiveView()->GetFileList()->GetCurrentPath(), Path("two"));
    EXPECT_EQ(again.LoadMDIState(Path("missing.ini"), "MDIState"), 0);
}

namespace {

// A catalogue with one category, and a frame whose tabs record their calls.
class CatalogueTabTest : public CatalogueFixture {
protected:
    // The catalogue is ready before the frame is made, and TearDown goes the other way round. The
    // shared root stays empty here, so logged paths are whole.
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new FakeWorkView(mode, parent); });
        frame = std::make_unique<CMainFrame>();
        frame->SetHistoryFile(m_dir.filePath("history.ini"));
        ASSERT_TRUE(frame->LoadFrame());
    }
    void TearDown() override {
        frame.reset();
        CChildFrame::SetWorkViewFactory({});
        CatalogueFixture::TearDown();
    }
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(CatalogueTabTest, ACatalogueTabComesBackDeferredUntilItsCategoryIsDeleted) {
    const qint64 id = CDBManager2::GetInstance()->GetCategoryIdFromPath("Category:\\Trips", true);
    ASSERT_GT(id, 0);
    CChildFrame* tab = frame->RestoreCatalogueTab("Category:\\Trips", 8, 0, 0);
    ASSERT_NE(tab, nullptr);
    const QString name = tab->GetDocumentName();
    // The size passed in was 0 by 0, and the name carries 160 by 120 instead. The last field is 1
    // for a catalogue location, where folder tabs have 0.
    EXPECT_EQ(name, "Category:\\Trips|VM:8|TS:160,120|FT:1");
    EXPECT_TRUE(tab->GetActiveView()->IsLoadPending());
    EXPECT_EQ(tab->GetDocument()->GetTitle(), "Trips");

    CChildFrame* again = frame->CreateDocumentWindow(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetActiveView()->GetFileList()->GetViewMode(), 8);

    ASSERT_TRUE(CDBManager2::GetInstance()->DeleteCategory(id));
    // Counted after the deletion, so the comparison covers only the two refused restores that
    // follow.
    const int tabs = int(frame->TabArea()->Tabs().size());
    EXPECT_EQ(frame->CreateDocumentWindow(name), nullptr);
    EXPECT_EQ(frame->RestoreCatalogueTab("Tag:\\nothing", -1, 0, 0), nullptr);
    EXPECT_EQ(frame->TabArea()->Tabs().size(), tabs);
}
