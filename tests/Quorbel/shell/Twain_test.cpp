// Scanning without a scanner: SANE's "test" backend, named by a configuration folder of the
// test's own, scans its test pictures. The scanner alone, then through the frame's commands.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tuple>

#include "QBUtils/Settings.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CTwain.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "TabFixture.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "platform/image/CxImage.h"
#include "support/ScopedLanguage.h"

namespace {

// The test backend loses its reader's buffer when a scan is ended just as its reader thread ends.
// Kept loaded (SANE unloads its backends at sane_exit) that loss is named by the backend's module,
// which the leak suppressions name.
void KeepTestBackendLoaded() {
    // The static makes the lambda run on the first call in the process; later calls find the
    // result ready and check it again.
    static const bool kept = [] {
        Dl_info info;
        // The search goes through what the process has already loaded, so dladdr then gives the
        // path of the very SANE library these tests run with.
        void* init = dlsym(RTLD_DEFAULT, "sane_init");
        if (!init || !dladdr(init, &info))
            return false;
        // The backend is expected in the "sane" folder beside that library: a library in /usr/lib
        // gives /usr/lib/sane/libsane-test.so.1.
        const QString backend =
            QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + "/sane/libsane-test.so.1";
        // RTLD_NODELETE keeps the module mapped when SANE closes its own handle. The handle opened
        // here is not kept, since nothing has to close it.
        return dlopen(QFile::encodeName(backend).constData(), RTLD_NOW | RTLD_NODELETE) != nullptr;
    }();
    // Not fatal: the test still runs, but it is marked as failed when the backend could not be
    // loaded.
    EXPECT_TRUE(kept);
}

// The SANE configuration for one test, in the folder the test program names for the whole
// process (SANE reads the folder's name once): dll.conf with the backends, test.conf with the test
// backend's devices (colour, 50 dpi, 20 by 10 mm: 39 by 19 pixels). When it ends no backend is
// named again.
class ScopedSaneConfig {
public:
    // Construct it before SANE is started, so that the start already finds both files.
    explicit ScopedSaneConfig(const QByteArray& backends = "test\n", int devices = 1) {
        KeepTestBackendLoaded();
        Write(backends, devices);
    }
    // An empty dll.conf names no backend, so a SANE start after this test finds no device unless a
    // new configuration is written.
    ~ScopedSaneConfig() { Write(QByteArray(), 1); }
    ScopedSaneConfig(const ScopedSaneConfig&) = delete;
    ScopedSaneConfig& operator=(const ScopedSaneConfig&) = delete;

    // Replaces both files whole. Call it while SANE is released, as a running SANE has already
    // read its configuration. The asserts leave this function and not the caller, which goes on.
    void Write(const QByteArray& backends, int devices) {
        // The folder comes from the environment and must be set before the tests run; without it
        // nothing is written and the test fails here.
        const QString folder = QFile::decodeName(qgetenv("SANE_CONFIG_DIR"));
        ASSERT_FALSE(folder.isEmpty());
        QFile dll(folder + "/dll.conf");
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dll.write(backends);
        dll.close();
        QFile test(folder + "/test.conf");
        ASSERT_TRUE(test.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The picture size follows from these lines: 20 mm at 50 dpi is 20 / 25.4 * 50 = 39.37,
        // cut to 39 pixels, and 10 mm is 19.68, cut to 19. The tests that check 39 by 19 depend on
        // them.
        test.write(QByteArray("number_of_devices ") + QByteArray::number(devices) +
                   "\nmode Color\ndepth 8\nresolution 50.0\nenable-test-options true\n"
                   "tl_x 0.0\ntl_y 0.0\nbr_x 20.0\nbr_y 10.0\n");
        test.close();
    }
};

// Runs the event loop while it waits, so work posted to this thread gets done meanwhile. Gives
// false if the scan is still going on after 60 seconds.
bool WaitUntilIdle(const CTwain& twain) {
    return QTest::qWaitFor([&twain] { return !twain.IsScanning(); }, 60000);
}

// The scanner alone, its pages collected.
class TwainTest : public ::testing::Test {
protected:
    // Both handlers are in place before Start, so no page or failure can come without a receiver.
    // The configuration is already written by then, as config is a member.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        twain.SetReceiver([this](const QImage& page) { pages << page; });
        twain.SetStartFailureHandler([this] { ++startFailures; });
        ASSERT_TRUE(twain.Start(&parent));
    }
    // Released here, while pages and startFailures still exist: the handlers refer to them, and as
    // later members they are destroyed before twain.
    void TearDown() override { twain.Release(); }
    // One acquisition with the options set first; the pages it gave.
    QList<QImage> Scan(const QList<QPair<QString, QString>>& options) {
        // Only the pages are cleared. Options set on the device outlast a scan, so a test may set
        // just what differs from its scan before, and has to put back what the next scan must not
        // have.
        pages.clear();
        EXPECT_TRUE(twain.OpenSource());
        for (const auto& [name, value] : options)
            EXPECT_TRUE(twain.SetSourceOption(name, value))
                << name.toStdString() << "=" << value.toStdString();
        // Acquire returns once the scan is started; the pages come during the wait, and the list
        // returned is complete only after it.
        EXPECT_TRUE(twain.Acquire());
        EXPECT_TRUE(WaitUntilIdle(twain));
        return pages;
    }

    QTemporaryDir dir;
    // Declared before twain, so the files are written before the scanner is made and emptied after
    // it is gone.
    ScopedSaneConfig config;
    QWidget parent;
    CTwain twain;
    QList<QImage> pages;
    // Counts scans that could not start. A page that fails while it is read does not count here.
    int startFailures = 0;
};

} // namespace

TEST_F(TwainTest, AcquireWithNoSourceChosenOpensTheFirstDevice) {
    EXPECT_FALSE(twain.IsSourceChosen());
    const QList<ScanDevice> devices = twain.ListDevices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].name, "test:0");
    ASSERT_TRUE(twain.Acquire());
    EXPECT_TRUE(twain.IsSourceOpen());
    // Asked right after Acquire and before the wait, so this is the answer for a scan that has
    // just been started.
    EXPECT_EQ(twain.PictureCount(), -1);
    ASSERT_TRUE(WaitUntilIdle(twain));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].size(), QSize(39, 19));
    // The default test picture is solid black.
    EXPECT_EQ(pages[0].pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(startFailures, 0);
}

TEST_F(TwainTest, EveryFrameKindGivesTheSameTestPicture) {
    const QList<QImage> reference = Scan({{"mode", "Gray"}, {"depth", "8"}, {"test-picture", "Grid"}});
    ASSERT_EQ(reference.size(), 1);
    // All pictures are compared as 8-bit grey, so the image format a frame kind arrives in makes
    // no difference, only its pixels.
    const QImage grid = reference[0].convertToFormat(QImage::Format_Grayscale8);
    // The grid's squares are black and white.
    QSet<int> levels;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            levels.insert(qGray(grid.pixel(x, y)));
    // This makes the comparison below fair: 0 and 255 survive every depth, while a middle grey
    // such as 128 would be lost in a 1-bit scan.
    EXPECT_EQ(levels, QSet<int>({0, 255}));
    const struct {
        const char* name;
        QList<QPair<QString, QString>> options;
    } cases[] = {
        {"grey 1-bit", {{"mode", "Gray"}, {"depth", "1"}}},
        {"grey 16-bit", {{"mode", "Gray"}, {"depth", "16"}}},
        {"colour 8-bit", {{"mode", "Color"}, {"depth", "8"}}},
        {"colour 1-bit", {{"mode", "Color"}, {"depth", "1"}}},
        {"colour 16-bit", {{"mode", "Color"}, {"depth", "16"}}},
        {"three-pass 8-bit", {{"mode", "Color"}, {"depth", "8"}, {"three-pass", "true"}}},
        {"three-pass 16-bit", {{"mode", "Color"}, {"depth", "16"}, {"three-pass", "true"}}},
    };
    for (const auto& c : cases) {
        // The mode comes first in the options and the picture is named again for each case, so a
        // case does not depend on the one before.
        const QList<QImage> scanned =
            Scan(c.options + QList<QPair<QString, QString>>{{"test-picture", "Grid"}});
        ASSERT_EQ(scanned.size(), 1) << c.name;
        EXPECT_EQ(scanned[0].convertToFormat(QImage::Format_Grayscale8), grid) << c.name;
        // Three-pass would otherwise stay on for the next case. The mode goes back to Color before
        // it is switched off, as the grey cases leave the device in Gray.
        EXPECT_TRUE(twain.SetSourceOption("mode", "Color") && twain.SetSourceOption("three-pass", "false"));
    }
}

TEST_F(TwainTest, ThreePassFramesMakeTheColoursOfOnePass) {
    const QList<QImage> one = Scan({{"mode", "Color"}, {"test-picture", "Color pattern"}});
    // Sets three-pass alone: Color and the colour pattern are still in force from the scan above,
    // so the two scans differ in nothing else.
    const QList<QImage> three = Scan({{"three-pass", "true"}});
    ASSERT_EQ(one.size(), 1);
    ASSERT_EQ(three.size(), 1);
    EXPECT_EQ(three[0].convertToFormat(QImage::Format_RGB32), one[0].convertToFormat(QImage::Format_RGB32));
    // Guards the comparison above against a plain picture, in which exchanged or missing colour
    // passes could go unnoticed. The middle row must show at least three colours.
    QSet<QRgb> colours;
    for (int x = 0; x < one[0].width(); ++x)
        colours.insert(one[0].pixel(x, one[0].height() / 2));
    EXPECT_GT(colours.size(), 2);
}

TEST_F(TwainTest, ADocumentFeederGivesItsTenPagesOneByOne) {
    int deliveries = 0;
    // Takes the place of the receiver from SetUp. It refers to a local counter, so no scan may be
    // left running when this test ends; Scan waits for that.
    twain.SetReceiver([&](const QImage& page) {
        pages << page;
        ++deliveries;
    });
    const QList<QImage> fed = Scan({{"source", "Automatic Document Feeder"}});
    EXPECT_EQ(fed.size(), 10);
    EXPECT_EQ(deliveries, 10);
    EXPECT_EQ(startFailures, 0);
    // A flatbed gives one page.
    EXPECT_EQ(Scan({{"source", "Flatbed"}}).size(), 1);
}

TEST_F(TwainTest, APageWhoseReadFailsEndsTheScanAndTheDeviceScansAgainAfter) {
    EXPECT_TRUE(Scan({{"read-return-value", "SANE_STATUS_IO_ERROR"}}).isEmpty());
    // The scan did start, and it was the read that failed, so the start failure handler stays
    // silent.
    EXPECT_EQ(startFailures, 0);
    // The pages of a feeder read before the failure stay; here the first already fails.
    EXPECT_TRUE(Scan({{"source", "Automatic Document Feeder"}, {"read-return-value", "SANE_STATUS_IO_ERROR"}})
                    .isEmpty());
    // Both options are put back, since the feeder and the forced error would otherwise still hold
    // for this scan.
    EXPECT_EQ(Scan({{"source", "Flatbed"}, {"read-return-value", "Default"}}).size(), 1);
}

// twain has held SANE since SetUp, so a second object can neither start nor acquire until the
// first one releases it.
TEST_F(TwainTest, ASecondScannerCannotTakeSaneWhileOneHoldsIt) {
    CTwain second;
    EXPECT_FALSE(second.Start(&parent));
    EXPECT_FALSE(second.Acquire());
    twain.Release();
    EXPECT_FALSE(twain.IsManagerOpen());
    EXPECT_TRUE(second.Start(&parent));
    second.Release();
    // A second Release must do no harm; TearDown relies on the same when it releases twain once
    // more.
    second.Release();
}

TEST_F(TwainTest, SelectSourceStartsAtTheDeviceChosenBeforeAndKeepsTheChoice) {
    // SANE is ended before the files change and started after, so that the new start finds two
    // devices.
    twain.Release();
    config.Write("test\n", 2);
    ASSERT_TRUE(twain.Start(&parent));
    // The paths belong to the one application object that all tests share, so they are kept here
    // and put back at the end.
    const auto saved = std::make_tuple(theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(),
                                       theApp.Name(), theApp.Version());
    // Moves the profile file into this test's temporary folder, where the chosen device is
    // written.
    theApp.SetUpPaths(dir.path(), dir.path(), "Halvenor", "Quorbel", "1.0");
    QStringList rows;
    QString current;
    QString pick = "test:1";
    // Answers the dialog in place of a user. It notes the rows and the current row before it
    // changes the selection, so current is the row the dialog itself started at. Column 2 holds
    // the device name.
    SetDialogAnswerer([&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("SourceList");
        rows.clear();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(2);
        current = list->currentItem() ? list->currentItem()->text(2) : QString();
        // An empty pick matches no row and so accepts the dialog as it opened.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == pick)
                list->setCurrentItem(list->topLevelItem(i));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(twain.SelectSource());
    EXPECT_EQ(rows, QStringList({"test:0", "test:1"}));
    EXPECT_EQ(current, "test:0");
    EXPECT_EQ(twain.SourceName(), "test:1");
    // The choice is written to the profile as soon as the dialog is accepted, which is what lets a
    // later session find it.
    EXPECT_EQ(GetPrivateProfileString("Scanner", "Device", "", theApp.ProfileFile()), "test:1");
    // A new session starts at the device kept.
    twain.Release();
    ASSERT_TRUE(twain.Start(&parent));
    // With nothing picked, the row seen next can come only from the device kept, not from this
    // answerer.
    pick.clear();
    EXPECT_TRUE(twain.SelectSource());
    EXPECT_EQ(current, "test:1");
    // The answerer refers to locals of this test, so it is removed before they go.
    SetDialogAnswerer({});
    theApp.SetUpPaths(std::get<0>(saved), std::get<1>(saved), std::get<2>(saved), std::get<3>(saved),
                      std::get<4>(saved));
}

// --- Through the frame ---------------------------------------------------------------------------

namespace {

class FrameTwainTest : public TabFixture {
protected:
    void SetUp() override {
        // Written again although config already wrote its default, because a derived fixture may
        // have changed backends. It comes before the base SetUp so that the frame finds the right
        // configuration.
        config.Write(backends, 1);
        TabFixture::SetUp();
        CChildFrame::SetWorkViewFactory({});
        // Answers message boxes with OK, so that none waits for a user; the shown ones are still
        // recorded for the tests.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ClearShownMessageBoxes();
        savedConfirm = theSettings.m_nConfirmExit;
        // Lets the frame close without a question. TearDown puts the user's value back only after
        // the base fixture is torn down.
        theSettings.m_nConfirmExit = 0;
    }
    void TearDown() override {
        SetDialogAnswerer({});
        SetMessageBoxHook({});
        TabFixture::TearDown();
        theSettings.m_nConfirmExit = savedConfirm;
    }
    QList<CChildFrame*> AllTabs() const { return frame->TabArea()->Tabs(); }

    QByteArray backends = "test\n";
    ScopedSaneConfig config;
    int savedConfirm = 0;
};

class FrameWithoutScannerTest : public FrameTwainTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which writes backends to dll.conf; cleared later it
        // would have no effect.
        backends.clear();
        FrameTwainTest::SetUp();
    }
};

} // namespace

TEST_F(FrameTwainTest, EachAcquireOpensATabOfTheScanTitledAcquiredN) {
    CTwain* twain = frame->Twain();
    ASSERT_NE(twain, nullptr);
    ASSERT_TRUE(twain->IsManagerOpen());
    ASSERT_TRUE(frame->OnCommand(32805));
    ASSERT_TRUE(WaitUntilIdle(*twain));
    ASSERT_EQ(AllTabs().size(), 1);
    const QString first = AllTabs()[0]->TabText().trimmed();
    ASSERT_TRUE(first.startsWith("Acquired ")) << first.toStdString();
    const CImageWnd* window = AllTabs()[0]->GetActiveView()->GetImageWnd();
    ASSERT_TRUE(window && window->GetShownImage());
    EXPECT_EQ(window->GetShownImage()->GetWidth(), 39);
    EXPECT_EQ(window->GetShownImage()->GetHeight(), 19);
    ASSERT_TRUE(frame->OnCommand(32805));
    ASSERT_TRUE(WaitUntilIdle(*twain));
    ASSERT_EQ(AllTabs().size(), 2);
    // "Acquired " is 9 characters long, so mid(9) is the number: after "Acquired 3" the next tab
    // must be "Acquired 4". The first number is not assumed to be 1.
    EXPECT_EQ(AllTabs()[1]->TabText().trimmed(), QStringLiteral("Acquired %1").arg(first.mid(9).toInt() + 1));
    // Lets pending progress updates arrive first; -1 is the idle state, where a running scan shows
    // 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->ProgressPosition(), -1);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(FrameTwainTest, ClosingTheFrameDuringASlowScanCancelsItAndReleasesSane) {
    CTwain* twain = frame->Twain();
    ASSERT_TRUE(twain->OpenSource());
    // Makes the scan far too long to end by itself during the test: 200 mm at 300 dpi is about
    // 2362 pixels a side, some 16.7 million bytes in 8-bit colour, handed over one byte a read.
    for (const auto& [name, value] :
         {std::pair{"resolution", "300"}, std::pair{"br-x", "200"}, std::pair{"br-y", "200"},
          std::pair{"read-limit", "true"}, std::pair{"read-limit-size", "1"}})
        ASSERT_TRUE(twain->SetSourceOption(name, value)) << name;
    frame->show();
    ASSERT_TRUE(frame->OnCommand(32805));
    EXPECT_TRUE(twain->IsScanning());
    // The window answers input while the scan goes on.
    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "abc");
    QTest::qWait(50);
    EXPECT_EQ(edit.text(), "abc");
    EXPECT_TRUE(twain->IsScanning());
    // The status bar shows the frame busy once the scanning thread has begun.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame->ProgressPosition() == 0; }, 10000));
    // Acquire must be disabled while a scan runs, so that a second one cannot be asked for.
    CommandUI ui(32805);
    frame->RouteUpdate(ui);
    EXPECT_FALSE(ui.enabled);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(twain->IsManagerOpen());
    EXPECT_FALSE(twain->IsScanning());
    // Anything the cancelled scan had still posted is handled now, and even then no tab may open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(AllTabs().isEmpty());
}

TEST_F(FrameWithoutScannerTest, SelectSourceListsNothingAndAcquireSaysNothingCouldStart) {
    ScopedLanguage language("[ERR]\nID_ACQUIRE=No scanner or camera could be started.\n");
    ASSERT_TRUE(language.Ok());
    // Starts at -1, so a 0 afterwards proves that the dialog was shown and its list was empty.
    int rows = -1;
    SetDialogAnswerer([&rows](QDialog* dialog) {
        rows = dialog->findChild<QTreeWidget*>("SourceList")->topLevelItemCount();
        return int(QDialog::Accepted);
    });
    // The dialog is accepted with no row to choose from, which must leave the source unchosen.
    ASSERT_TRUE(frame->OnCommand(32804));
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(frame->Twain()->IsSourceChosen());
    // The command counts as handled although no scan starts; the failure is told by the message
    // box alone.
    ASSERT_TRUE(frame->OnCommand(32805));
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "No scanner or camera could be started.");
    EXPECT_TRUE(AllTabs().isEmpty());
}
