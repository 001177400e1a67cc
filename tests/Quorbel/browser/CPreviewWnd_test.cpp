// The Preview pane's choice of kind per file and per extension, its kind commands with their
// states, and the pane's hand-over of item copies while it is hidden or shown.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

#include "QBCommon/Paths.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "support/ImageFixtures.h"

namespace {

// A file, folder or link to a folder known by its path alone.
class FakeItem : public CItemFile {
public:
    // GetPreviewKind is tried with each of these three: a folder and a link to one must give no
    // preview, whatever their name ends in.
    enum Kind { kFile, kFolder, kLinkToFolder };
    explicit FakeItem(const QString& path, Kind kind = kFile) : m_path(path), m_kind(kind) {}
    bool IsFolder() override { return m_kind == kFolder; }
    bool IsLinkToFolder() override { return m_kind == kLinkToFolder; }
    bool IsFile() override { return m_kind == kFile; }
    QString GetTargetPath() override { return m_path; }
    QString GetExt() override { return _GetExtName(m_path); }

private:
    QString m_path;
    Kind m_kind;
};

class PaneServices : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QString(); }
    bool IsStartupFinished() override { return startupFinished; }
    bool IsRestoringLayout() override { return restoring; }
    // Hands out a fresh derived item, so the pane and the test never hold the same object: the
    // pane can free its copy while the test still owns the original. Null when nothing is focused.
    CItemFile* GetFocusedItemCopy() override {
        ++fetches;
        return focused ? focused->CreateDerivedItem(false, false) : nullptr;
    }

    bool startupFinished = true;
    bool restoring = false;
    CItemFile* focused = nullptr;
    int fetches = 0;
};

// Gives each test a settings file of its own in a temporary folder and puts fake services in place
// of the application's. Both are global, so whatever a test changes in them has to be undone
// before the next one runs.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        theSettings.Load();
        m_saved = GetAppServices();
        SetAppServices(&services);
    }
    // The old services go back before the member they were swapped for is destroyed, as the global
    // pointer would otherwise dangle. The three switches return to 1 because the kind tests set
    // them to 0 in a global that outlives the fixture.
    void TearDown() override {
        SetAppServices(m_saved);
        theSettings.m_nPreviewAV = theSettings.m_nPreviewOffice = theSettings.m_nPreviewPDF = 1;
        theSettings.SetSettings(QString(), QString());
    }
    // Gives -1 when the extension has no entry. That keeps "nothing stored" apart from a stored 0,
    // which is a real choice: no preview.
    static int Stored(const QString& extension) {
        return int(theSettings.GetSetting(QStringLiteral("PreviewType"), extension, -1));
    }
    static void Store(const QString& extension, int kind) {
        theSettings.WriteSetting(QStringLiteral("PreviewType"), extension, kind);
    }
    // Writes a real picture of the given size and returns its path, for the pane tests that work
    // with files on disk. Tests with a FakeItem need no file.
    QString Picture(const QString& name, int width = 40, int height = 30) {
        const QString path = dir.filePath(name);
        fixtures::Gradient(width, height).save(path);
        return path;
    }

    QTemporaryDir dir;
    PaneServices services;

private:
    AppServices* m_saved = nullptr;
};

// --- The kind of a file -----------------------------------------------------------------------

struct KindCase {
    const char* name;
    const char* path;
    FakeItem::Kind kind;
    const char* storedKey; // a "PreviewType" entry written first, or null
    // Read only when storedKey is set; the 0 in rows without a key means nothing.
    int stored;
    const char* switchedOff; // "Office", "PDF" or "AV" switched off, or null
    // As the rows show, 0 is no preview, 1 a picture, 2 text, 3 a web page or a PDF, 5 audio, 6
    // video and 7 an Office document.
    int expected;
};

class PreviewKindTest : public PreviewTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PreviewKindTest, GivesTheKind) {
    const KindCase& c = GetParam();
    if (c.storedKey)
        Store(QString::fromLatin1(c.storedKey), c.stored);
    // The stored entry and the switch are set before the kind is asked for. A name other than
    // "Office" or "PDF" falls through to the AV switch, so a misspelt one in the table would turn
    // AV off. TearDown sets all three back to 1.
    if (c.switchedOff) {
        const QString option = QString::fromLatin1(c.switchedOff);
        (option == "Office" ? theSettings.m_nPreviewOffice
         : option == "PDF"  ? theSettings.m_nPreviewPDF
                            : theSettings.m_nPreviewAV) = 0;
    }
    CPreviewWnd host;
    FakeItem item(QStringLiteral("/pictures/") + QString::fromLatin1(c.path), c.kind);
    // With false as the second argument a stored entry counts: for a.jpg with JPG stored as 0 the
    // answer is 0, where the extension alone would give 1. The item lives on the stack, so this
    // call must not keep or free it.
    EXPECT_EQ(host.GetPreviewKind(&item, false), c.expected);
}

// The files are never created, so the kind has to come from the item's type, its extension, the
// stored entry and the switches. Folders come before stored entries: holiday.jpg as a folder gives
// 0 although JPG is stored as 1. Entries come before the extension lists, and a.Txt finds the
// entry under TXT, so the key is upper case whatever the file's own case. A PDF shares kind 3 with
// web pages but has its own switch.
const KindCase kKindCases[] = {
    {"FolderEvenWithAStoredEntry", "holiday.jpg", FakeItem::kFolder, "JPG", 1, nullptr, 0},
    {"LinkToAFolderEvenWithAStoredEntry", "trips.txt", FakeItem::kLinkToFolder, "TXT", 2, nullptr, 0},
    {"NoExtension", "README", FakeItem::kFile, nullptr, 0, nullptr, 0},
    {"StoredNoneWins", "a.jpg", FakeItem::kFile, "JPG", 0, nullptr, 0},
    {"StoredAudioWins", "a.png", FakeItem::kFile, "PNG", 5, nullptr, 5},
    {"StoredVideoWins", "a.txt", FakeItem::kFile, "TXT", 6, nullptr, 6},
    {"StoredKeyIsUpperCase", "a.Txt", FakeItem::kFile, "TXT", 4, nullptr, 4},
    {"Picture", "a.jpg", FakeItem::kFile, nullptr, 0, nullptr, 1},
    {"Text", "a.txt", FakeItem::kFile, nullptr, 0, nullptr, 2},
    {"TxIsPartOfTheTextList", "a.tx", FakeItem::kFile, nullptr, 0, nullptr, 2},
    {"HtIsPartOfTheWebList", "a.ht", FakeItem::kFile, nullptr, 0, nullptr, 3},
    {"WebPage", "a.html", FakeItem::kFile, nullptr, 0, nullptr, 3},
    {"OfficeDocument", "a.docx", FakeItem::kFile, nullptr, 0, nullptr, 7},
    {"OfficeDocumentWithOfficeOff", "a.docx", FakeItem::kFile, nullptr, 0, "Office", 0},
    {"Pdf", "a.pdf", FakeItem::kFile, nullptr, 0, nullptr, 3},
    {"PdfWithPdfOff", "a.pdf", FakeItem::kFile, nullptr, 0, "PDF", 0},
    {"Mp3WithAvOn", "a.mp3", FakeItem::kFile, nullptr, 0, nullptr, 5},
    {"AviWithAvOff", "a.avi", FakeItem::kFile, nullptr, 0, "AV", 0},
    {"Unknown", "a.xyz", FakeItem::kFile, nullptr, 0, nullptr, 0},
};

// Names each test after its row instead of its index. Google Test needs these names to be unique
// and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Files, PreviewKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With .PNG in the web list as well, the answer could be 1 or 3; the picture list has to win.
TEST_F(PreviewTest, APictureIsShownAsOneEvenWhenItsExtensionIsInAnotherList) {
    const QString web = theSettings.m_strPreviewWeb;
    theSettings.m_strPreviewWeb += QStringLiteral(", .PNG");
    CPreviewWnd host;
    FakeItem item("/pictures/a.png");
    EXPECT_EQ(host.GetPreviewKind(&item, false), 1);
    // TearDown does not restore this list, so the test does. The check above is an EXPECT, not an
    // ASSERT, so that a failure still reaches this line.
    theSettings.m_strPreviewWeb = web;
}

// The stored 0 first hides the text preview. The Default command then works the kind out from the
// extension, gets 2 for .txt and writes it over the 0, so the choice is stored afresh and not
// erased.
TEST_F(PreviewTest, DefaultRecomputesWithoutTheStoredEntryAndWritesIt) {
    CPreviewWnd host;
    Store("TXT", 0);
    host.ShowItem(new FakeItem("/notes/a.txt"));
    EXPECT_EQ(host.GetPreviewKind(host.GetItem(), false), 0);
    host.OnKindCommand(kPreviewDefault);
    EXPECT_EQ(Stored("TXT"), 2);
    EXPECT_EQ(host.GetPreviewKind(host.GetItem(), true), 2);
}

TEST_F(PreviewTest, NoneStoresZeroAndAudioOrVideoRequestsDoNothing) {
    CPreviewWnd host;
    host.resize(300, 200);
    // ShowItem takes the item over: the tests hand it heap objects and never delete them.
    host.ShowItem(new FakeItem("/notes/a.png"));
    ASSERT_TRUE(host.IsShowing());
    // Neither message may change anything: PNG still has no entry (-1) and the picture stays up.
    // No file exists at this path, so IsShowing tells that a kind's window is up, not that a
    // picture was read.
    SendMessage(&host, UM_PREVIEW_SET_KIND, WPARAM(kPreviewAudio));
    SendMessage(&host, UM_PREVIEW_SET_KIND, WPARAM(kPreviewVideo));
    EXPECT_EQ(Stored("PNG"), -1);
    EXPECT_TRUE(host.IsShowing());

    // The None command, unlike the two messages, is stored: PNG gets 0 and the preview goes. The
    // picture window is hidden but not destroyed, which is why it can still be asked for below.
    EXPECT_TRUE(host.RouteCommand(33447));
    EXPECT_EQ(Stored("PNG"), 0);
    EXPECT_FALSE(host.IsShowing());
    EXPECT_TRUE(host.KindWindowIfMade(kPreviewImage)->isHidden());
}

// With Office off a DOCX has kind 0 and nothing shows. The message goes past the switch, makes the
// Office window and stores 7, although the switch itself stays at 0.
TEST_F(PreviewTest, AKindMessageForcesASwitchedOffKindAndStoresTheChoice) {
    theSettings.m_nPreviewOffice = 0;
    CPreviewWnd host;
    host.ShowItem(new FakeItem("/docs/a.docx"));
    EXPECT_FALSE(host.IsShowing());
    SendMessage(&host, UM_PREVIEW_SET_KIND, WPARAM(kPreviewOffice));
    EXPECT_TRUE(host.IsShowing());
    ASSERT_NE(host.KindWindowIfMade(kPreviewOffice), nullptr);
    EXPECT_FALSE(host.KindWindowIfMade(kPreviewOffice)->isHidden());
    EXPECT_EQ(Stored("DOCX"), 7);
}

TEST_F(PreviewTest, TheHostsOwnStatesFollowTheSwitchesWhileTheMessageAlwaysEnables) {
    const UINT commands[] = {33313, 33447, 33450, 33314, 33449, 33312, 33448};
    CPreviewWnd host;
    // Sends a new CommandUI through the host's update route, so no state carries over from one
    // command to the next.
    auto enabled = [&host](UINT id) {
        CommandUI ui(id);
        host.RouteUpdate(ui);
        return ui.enabled;
    };
    for (UINT id : commands)
        EXPECT_FALSE(enabled(id)) << id << " without an item";

    theSettings.m_nPreviewOffice = 0;
    host.ShowItem(new FakeItem("/docs/a.docx"));
    for (UINT id : commands)
        EXPECT_FALSE(enabled(id)) << id << " for a DOCX with Office off";
    // The same item whose commands the host has just disabled. Each state starts disabled, so an
    // enabled one at the end can only come from the message. The message carries a pointer to a
    // local object, which works because it is handled before SendMessage returns.
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        CommandUI ui(command.id);
        ui.Enable(false);
        SendMessage(&host, UM_PREVIEW_UPDATE_KIND, WPARAM(command.kind), LPARAM(&ui));
        EXPECT_TRUE(ui.enabled) << command.id << " through UM_PREVIEW_UPDATE_KIND";
        EXPECT_FALSE(ui.checked);
    }

    // An MP3 has kind 5 and yet no window is shown for it. The commands are enabled all the same,
    // so they follow the kind and not what is on show.
    host.ShowItem(new FakeItem("/music/a.mp3"));
    EXPECT_FALSE(host.IsShowing());
    for (UINT id : commands)
        EXPECT_TRUE(enabled(id)) << id << " for an MP3 with AV on";
}

// --- The pane ---------------------------------------------------------------------------------

class PreviewPaneTest : public PreviewTest {
protected:
    // The base goes first: the pane must be built with the test's services and settings already in
    // place. TearDown runs the other way round and destroys the pane while they still stand.
    void SetUp() override {
        PreviewTest::SetUp();
        bar = std::make_unique<CPreviewBar>(135, QStringLiteral("Preview"));
        bar->resize(300, 240);
    }
    void TearDown() override {
        bar.reset();
        PreviewTest::TearDown();
    }
    CItemFile* Copy(const QString& path) {
        return CItemFileFromFolderAndName(QFileInfo(path).path(), QFileInfo(path).fileName());
    }
    // The copy's ownership travels with the message, so the caller must not use or free it
    // afterwards. PostMessage only queues it; processEvents delivers it before the test goes on.
    void Post(CItemFile* copy) {
        PostMessage(bar.get(), UM_PREVIEW_ITEM, 0, LPARAM(copy));
        QApplication::processEvents();
    }

    std::unique_ptr<CPreviewBar> bar;
};

TEST_F(PreviewPaneTest, AHiddenPaneFreesWhatArrivesAndEmptiesThePreviewOnce) {
    // Keeps show() from fetching the focused item, so what the pane holds comes from the posted
    // message alone.
    services.startupFinished = false;
    bar->show();
    Post(Copy(Picture("a.png")));
    CPreviewWnd* host = bar->GetHost();
    ASSERT_TRUE(host->IsShowing());
    ASSERT_NE(host->GetItem(), nullptr);

    bar->hide();
    // b.png reaches a hidden pane: it must be freed, not shown, and the host and its picture
    // window both let go of a.png. The later c.png and the null message find the preview already
    // empty and must leave it so.
    Post(Copy(Picture("b.png")));
    EXPECT_FALSE(host->IsShowing());
    EXPECT_EQ(host->GetItem(), nullptr);
    auto* image = static_cast<CPrevImageWnd*>(host->KindWindowIfMade(kPreviewImage));
    EXPECT_EQ(image->GetItem(), nullptr);
    // LSan sees that every copy was freed.
    Post(Copy(Picture("c.png")));
    Post(nullptr);
    EXPECT_EQ(host->GetItem(), nullptr);
}

struct ShowCase {
    const char* name;
    bool startupFinished;
    bool restoring;
    bool fetched;
};

class PaneShowTest : public PreviewPaneTest, public ::testing::WithParamInterface<ShowCase> {};

// Showing the pane makes it ask the services for the focused item, but only once start-up is over
// and no layout is being restored. The result is a copy, so it is compared by path and not by
// pointer.
TEST_P(PaneShowTest, ShowingThePaneFetchesTheFocusedItem) {
    const ShowCase& c = GetParam();
    std::unique_ptr<CItemFile> focused(Copy(Picture("focused.png")));
    services.focused = focused.get();
    services.startupFinished = c.startupFinished;
    services.restoring = c.restoring;
    bar->show();
    CItemFile* shown = bar->GetHost()->GetItem();
    EXPECT_EQ(shown != nullptr, c.fetched);
    if (shown) {
        EXPECT_EQ(shown->GetTargetPath(), focused->GetTargetPath());
    }
}

const ShowCase kShowCases[] = {
    {"AfterStartUp", true, false, true},
    {"NotDuringStartUp", false, false, false},
    {"NotWhileALayoutIsRestored", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Pane, PaneShowTest, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the None command nothing is on show, but the pane still has its item, so another kind can
// be chosen. The state starts disabled to prove that the update reached the host.
TEST_F(PreviewPaneTest, ThePaneForwardsTheKindCommandsToItsHost) {
    services.startupFinished = false;
    bar->show();
    Post(Copy(Picture("a.png")));
    EXPECT_TRUE(bar->RouteCommand(33447));
    EXPECT_EQ(Stored("PNG"), 0);
    EXPECT_FALSE(bar->GetHost()->IsShowing());
    CommandUI ui(33450);
    ui.Enable(false);
    bar->RouteUpdate(ui);
    EXPECT_TRUE(ui.enabled);
}

} // namespace
