// The capture hot key: the key of the profile, the capture it runs and where the picture goes.
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/workers/CSaveManager.h"
#include "TabFixture.h"
#include "TestInstallation.h"

namespace {

// A view whose save worker records what it is given.
class SaveRecordingView : public FakeWorkView {
public:
    using FakeWorkView::FakeWorkView;

protected:
    // Takes over the list and frees it on return, and saves nothing. What remains is an entry in
    // g_tabCalls, "Save picture" for UM_SAVE_IMAGE and "Save items" for other codes.
    bool PostToSaveManager(UINT code, QList<CItemFile*>* items) override {
        std::unique_ptr<QList<CItemFile*>> owned(items);
        g_tabCalls << QStringLiteral("Save %1").arg(code == UM_SAVE_IMAGE ? "picture" : "items");
        return true;
    }
};

class FrameCaptureTest : public TabFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The five values are kept in the order of SetUpPaths' parameters, since TearDown passes
        // them back by index.
        savedPaths = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                      theApp.Version()};
        // The profile the frame reads while it is made: none yet.
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        TabFixture::SetUp();
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new SaveRecordingView(mode, parent); });
        // Stands in for the screen capture: it records the mode, runs what a test wants to happen
        // during the capture, and hands over a new copy of the picture. A null picture gives a
        // null pointer, which is how a cancelled capture looks to the frame.
        CMainFrame::SetCaptureFunction([this](int mode) -> QImage* {
            modes << mode;
            if (during)
                during();
            return picture.isNull() ? nullptr : new QImage(picture);
        });
        picture = QImage(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        frame->show();
    }
    void TearDown() override {
        // The capture function holds this fixture's pointer and must not outlive it. The program's
        // paths are put back last, after the base class's tear-down.
        CMainFrame::SetCaptureFunction({});
        TabFixture::TearDown();
        theApp.SetUpPaths(savedPaths[0], savedPaths[1], savedPaths[2], savedPaths[3], savedPaths[4]);
    }
    void WriteProfile(const QByteArray& text) {
        // The write needs the profile's folder, which need not exist yet under the temporary
        // directory.
        QDir().mkpath(QFileInfo(theApp.ProfileFile()).path());
        TestInstallation::Write(theApp.ProfileFile(), text);
    }
    int ImageTabs() const {
        int count = 0;
        // Tabs whose view is in mode 2 count as picture tabs; folder tabs are left out.
        for (CChildFrame* tab : Tabs())
            count += ViewOf(tab)->GetMode() == 2 ? 1 : 0;
        return count;
    }

    QStringList savedPaths;
    QImage picture;
    QList<int> modes;
    std::function<void()> during;
};

TEST(CaptureKeys, AcceleratorFlagsAndVirtualKeysGiveTheKeys) {
    // The flags add up: 4 is Shift, 8 is Ctrl and 16 is Alt, so 24 gives Ctrl+Alt. A key code that
    // has no key yields an empty sequence, even when the flags are valid.
    const struct {
        int flags;
        int key;
        const char* keys;
    } cases[] = {
        {24, 80, "Ctrl+Alt+P"},
        {4, 80, "Shift+P"},
        {0, 80, "P"},
        {24 | 0x01 | 0x02 | 0x20 | 0x40 | 0x100, 80, "Ctrl+Alt+P"}, // other bits ignored
        {8, 0x70, "Ctrl+F1"},
        {16, 0x61, "Alt+Num+1"}, // the number pad's 1
        {24, 0x07, ""},          // a code without a key
        {24, 0, ""},
        {24, 0x150, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::CaptureKeySequence(c.flags, c.key).toString(QKeySequence::PortableText),
                  QString(c.keys))
            << c.flags << " " << c.key;
}

TEST_F(FrameCaptureTest, AnEmptyProfileGivesControlAltPAndARegionCaptureIntoANewTab) {
    EXPECT_EQ(frame->CaptureShortcutKeys(), QKeySequence("Ctrl+Alt+P"));
    EXPECT_EQ(frame->CaptureType(), 3);
    EXPECT_EQ(frame->SaveType(), 2);
    frame->OnHotKey();
    EXPECT_EQ(modes, QList<int>{3});
    EXPECT_EQ(ImageTabs(), 1);
    EXPECT_TRUE(g_tabCalls.contains("ShowImageObject"));
    // The entry "Save picture" would show here if the new tab had also been told to save.
    EXPECT_FALSE(g_tabCalls.filter("Save").size()) << g_tabCalls.join('\n').toStdString();
}

TEST_F(FrameCaptureTest, TheProfileGivesTheKeyAndTheChoices) {
    // Flags 12 are 8 + 4, Ctrl and Shift, and key 112 is 0x70, F1. The frame read its profile when
    // it was made, so the new values count only after RegisterCaptureHotKey.
    WriteProfile("[WinCapture]\nAccelFlag=12\nAccelKey=112\nCaptureType=0\nSaveType=0\n");
    frame->RegisterCaptureHotKey();
    EXPECT_EQ(frame->CaptureShortcutKeys(), QKeySequence("Ctrl+Shift+F1"));
    EXPECT_EQ(frame->CaptureType(), 0);
    EXPECT_EQ(frame->SaveType(), 0);
    // A code without a key takes the old key away and sets none.
    EXPECT_FALSE(frame->RegisterCaptureKey(24, 7));
    EXPECT_TRUE(frame->CaptureShortcutKeys().isEmpty());
    EXPECT_FALSE(frame->IsCaptureKeyGlobal());
    // Without a desktop here (offscreen) the window's own shortcut is the whole answer.
    EXPECT_TRUE(frame->RegisterCaptureKey(16, 'Q'));
    EXPECT_EQ(frame->CaptureShortcutKeys(), QKeySequence("Alt+Q"));
}

TEST_F(FrameCaptureTest, TheWindowsShortcutRunsTheCapture) {
    frame->activateWindow();
    // A window's shortcut is matched only while the window is active, so the key is sent after
    // that has been waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(modes, QList<int>{3});
}

TEST_F(FrameCaptureTest, EachDeliveryPutsThePictureInItsPlace) {
    const struct {
        int saveType;
        bool delivered;
        int tabs;
        bool saved;
        bool onClipboard;
    } cases[] = {
        {0, true, 0, false, true},    {1, true, 1, true, false},
        {2, true, 1, false, false},   {3, false, 0, false, false}, // freed, nothing opened
        {-1, false, 0, false, false},
    };
    for (const auto& c : cases) {
        // Clipboard and recorded calls are cleared for each case, or the picture left by case 0
        // would count for the later ones.
        QGuiApplication::clipboard()->clear();
        g_tabCalls.clear();
        // Tabs opened by earlier cases stay open, so the cases compare the growth and not the
        // total: by save type 2 one picture tab is there already and a second is added.
        const int tabsBefore = ImageTabs();
        EXPECT_EQ(frame->DeliverCapturedBitmap(c.saveType, std::make_unique<QImage>(picture)), c.delivered)
            << c.saveType;
        EXPECT_EQ(ImageTabs() - tabsBefore, c.tabs) << c.saveType;
        EXPECT_EQ(g_tabCalls.contains("Save picture"), c.saved) << c.saveType;
        EXPECT_EQ(QGuiApplication::clipboard()->image() == picture, c.onClipboard) << c.saveType;
    }
}

TEST_F(FrameCaptureTest, ACancelledCaptureChangesNothing) {
    picture = QImage();
    // Capture type 4 with save type 0, which delivers to the clipboard. The text "kept" would
    // therefore be replaced if a cancelled capture were still delivered.
    frame->SetCaptureChoices(4, 0);
    QGuiApplication::clipboard()->setText("kept");
    frame->showMinimized();
    frame->OnHotKey();
    EXPECT_EQ(modes, QList<int>{4});
    // The window is brought back for a picture only, so after a cancelled capture it stays
    // minimised.
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(Tabs().size(), 0);
}

TEST_F(FrameCaptureTest, AMinimisedOrHiddenWindowComesBackBeforeThePictureOpens) {
    for (bool hidden : {false, true}) {
        if (hidden)
            frame->hide();
        else
            frame->showMinimized();
        bool inBackground = false;
        // The window's state is read from inside the capture, because it is visible again by the
        // time OnHotKey returns. The function refers to a local of this pass and is replaced at
        // the next one before it can run again.
        during = [&] { inBackground = frame->isMinimized() || frame->isHidden(); };
        frame->OnHotKey();
        EXPECT_TRUE(inBackground) << "the capture runs with the window away";
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->isMinimized());
    }
    // One picture tab for each of the two passes.
    EXPECT_EQ(ImageTabs(), 2);
}

TEST_F(FrameCaptureTest, AKeyDuringACaptureStartsNone) {
    during = [this] { frame->OnHotKey(); };
    frame->OnHotKey();
    EXPECT_EQ(modes, QList<int>{3});
    EXPECT_EQ(ImageTabs(), 1);
    // The capture over, the key works again.
    during = nullptr;
    frame->OnHotKey();
    EXPECT_EQ(modes, (QList<int>{3, 3}));
}

} // namespace
