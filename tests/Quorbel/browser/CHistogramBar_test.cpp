// The Histogram pane: what it counts while hidden or shown, the empty histogram of files that are
// no pictures, the outlines of a picture half pure red and half pure blue in both renderings (probed
// on grabs, which are kept as PNG files in
// "histogram-grabs" beside the test program), the channel commands, and the
// outlines built again for a new size from the counts already made. ASan and LSan see every copy
// freed once, also when the pane goes while its worker counts.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CHistogramBar.h"
#include "Quorbel/browser/CHistogramWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "Quorbel/ui/SchemeColor.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "platform/image/CxImage.h"

namespace {

class PaneServices : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QString(); }
    bool IsStartupFinished() override { return startupFinished; }
    bool IsRestoringLayout() override { return restoring; }
    CItemFile* GetFocusedItemCopy() override {
        return focused ? focused->CreateDerivedItem(false, false) : nullptr;
    }

    bool startupFinished = true;
    bool restoring = false;
    CItemFile* focused = nullptr;
};

QColor Background() {
    return SchemeColor(theSettings.m_crBackground);
}

// The drawing window's size: 4 pixels a level, outlines 200 high over a base at 210.
constexpr int kWidth = 1024;
constexpr int kHeight = 220;
constexpr int kBase = 210;

class HistogramPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        theSettings.Load();
        m_saved = GetAppServices();
        SetAppServices(&services);
        // Nothing is fetched on the first show unless a test asks for it.
        services.startupFinished = false;
        bar = std::make_unique<CHistogramBar>(136, QStringLiteral("Histogram"));
        bar->resize(kWidth, kHeight);
    }
    void TearDown() override {
        bar.reset();
        CHistogramWnd::SetScreenDepthForTest(0);
        SetAppServices(m_saved);
        theSettings.SetSettings(QString(), QString());
    }
    CHistogramWnd* Wnd() const { return bar->GetHistogramWnd(); }
    // A picture whose left half is pure red and right half pure blue.
    QString RedBlue(const QString& name = QStringLiteral("redblue.png")) {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    QString Text() {
        const QString path = dir.filePath("notes.txt");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture\n");
        return path;
    }
    static CItemFile* Copy(const QString& path) {
        return CItemFileFromFolderAndName(QFileInfo(path).path(), QFileInfo(path).fileName());
    }
    void Post(CItemFile* copy) {
        PostMessage(bar.get(), UM_HISTOGRAM_ITEM, 0, LPARAM(copy));
        QApplication::processEvents();
    }
    bool WaitForOutlines() {
        return QTest::qWaitFor([this] { return Wnd()->GetData() != nullptr; }, 20000);
    }
    // Shows the pane with its drawing window at kWidth x kHeight, or that size's width.
    void ShowSized(int width = kWidth) {
        bar->show();
        QApplication::processEvents();
        bar->resize(bar->size() + QSize(width, kHeight) - Wnd()->size());
        QApplication::processEvents();
    }
    void ShowRedBlue() {
        ShowSized();
        Post(Copy(RedBlue()));
        ASSERT_TRUE(WaitForOutlines());
    }
    // The drawing window as drawn with only the channels given on, kept as a PNG file.
    QImage Grab(const QList<int>& on, const QString& name) {
        for (int channel = 0; channel < CHistogramWnd::kChannels; ++channel)
            if (Wnd()->IsChannelOn(channel) != on.contains(channel))
                Wnd()->ToggleChannel(channel);
        const QImage image = Wnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString folder =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("histogram-grabs"));
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        return image;
    }
    // True when a pixel of column x between the top of the outlines and the rows of the base line
    // (which runs along the top of the strip) passes the test.
    static bool ColumnHas(const QImage& image, int x, const std::function<bool(QColor)>& test) {
        for (int y = kBase - 200; y < kBase - 2; ++y)
            if (test(image.pixelColor(x, y)))
                return true;
        return false;
    }

    QTemporaryDir dir;
    PaneServices services;
    std::unique_ptr<CHistogramBar> bar;

private:
    AppServices* m_saved = nullptr;
};

TEST_F(HistogramPaneTest, AHiddenPaneKeepsTheItemWithoutMeasuringIt) {
    bar->hide();
    Post(Copy(RedBlue()));
    ASSERT_NE(bar->GetItem(), nullptr);
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(bar->GetRecord()->maximum, 0u);
    EXPECT_EQ(Wnd()->GetData(), nullptr);
    // LSan sees the kept copies freed.
    Post(Copy(RedBlue("second.png")));
    Post(nullptr);
    EXPECT_EQ(bar->GetItem(), nullptr);
}

struct ShowCase {
    const char* name;
    bool startupFinished;
    bool restoring;
    bool measured;
};

class HistogramShowTest : public HistogramPaneTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(HistogramShowTest, ShowingThePaneMeasuresTheItemFocusedThen) {
    const ShowCase& c = GetParam();
    bar->hide();
    Post(Copy(Text()));
    std::unique_ptr<CItemFile> focused(Copy(RedBlue()));
    services.focused = focused.get();
    services.startupFinished = c.startupFinished;
    services.restoring = c.restoring;
    bar->show();
    if (c.measured) {
        ASSERT_TRUE(WaitForOutlines());
        EXPECT_EQ(bar->GetItem()->GetTargetPath(), focused->GetTargetPath());
        EXPECT_EQ(bar->GetRecord()->maximum, 64u * 32u);
    } else {
        QTest::qWait(50);
        EXPECT_EQ(Wnd()->GetData(), nullptr);
        EXPECT_EQ(bar->GetItem()->GetTargetPath(), dir.filePath("notes.txt"));
    }
}

const ShowCase kShowCases[] = {
    {"AfterStartUp", true, false, true},
    {"NotDuringStartUp", false, false, false},
    {"NotWhileALayoutIsRestored", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Pane, HistogramShowTest, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistogramPaneTest, ATextFileOrNoItemEmptiesTheHistogram) {
    ShowRedBlue();
    for (CItemFile* copy : {Copy(Text()), static_cast<CItemFile*>(nullptr)}) {
        Post(copy);
        QTest::qWait(50);
        QApplication::processEvents();
        EXPECT_EQ(Wnd()->GetData(), nullptr);
        const QImage image = Grab({0, 1, 2, 3}, QStringLiteral("empty"));
        EXPECT_FALSE(ColumnHas(image, 1, [](QColor c) { return c != Background(); }));
    }
}

TEST_F(HistogramPaneTest, CountsAHalfRedHalfBluePicture) {
    ShowRedBlue();
    const HistogramData* record = bar->GetRecord();
    const quint32 half = 32 * 32;
    EXPECT_EQ(record->counts[0][255], half);
    EXPECT_EQ(record->counts[0][0], half);
    EXPECT_EQ(record->counts[2][255], half);
    EXPECT_EQ(record->counts[2][0], half);
    EXPECT_EQ(record->counts[1][0], 2 * half);
    // Grey by the pixel operations' weights: red 255 * 306 / 1024, blue 255 * 117 / 1024.
    EXPECT_EQ(record->counts[3][76], half);
    EXPECT_EQ(record->counts[3][29], half);
    EXPECT_EQ(record->area, QBRect(0, 0, kWidth, kHeight));
}

struct RenderCase {
    const char* name;
    int depth;
    int channel;
    // Columns where the channel peaks, and one where it does not.
    QList<int> peaks;
    int flat;
};

class HistogramRenderTest : public HistogramPaneTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(HistogramRenderTest, DrawsTheChannelWhereItPeaks) {
    const RenderCase& c = GetParam();
    CHistogramWnd::SetScreenDepthForTest(c.depth);
    ShowRedBlue();
    const QImage image = Grab({c.channel}, QString::fromLatin1(c.name));
    const QColor lines[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(64, 64, 64)};
    const int channel = c.channel;
    auto drawn = [&](QColor p) {
        if (c.depth == 8)
            return p == lines[channel];
        // The half-transparent fill over the background: the channel's own component is the strongest.
        switch (channel) {
        case 0:
            return p.red() > p.blue() + 20 && p.red() > p.green() + 20;
        case 1:
            return p.green() > p.red() + 20 && p.green() > p.blue() + 20;
        case 2:
            return p.blue() > p.red() + 20 && p.blue() > p.green() + 20;
        default:
            return p.red() < 230 && qAbs(p.red() - p.blue()) < 8 && qAbs(p.red() - p.green()) < 8;
        }
    };
    for (int x : c.peaks)
        EXPECT_TRUE(ColumnHas(image, x, drawn)) << "column " << x;
    EXPECT_FALSE(ColumnHas(image, c.flat, [](QColor p) { return p != Background(); })) << "column " << c.flat;
}

const RenderCase kRenderCases[] = {
    {"FilledRed", 32, 0, {1, 1019}, 512},  {"FilledGreen", 32, 1, {1}, 1019},
    {"FilledBlue", 32, 2, {1, 1019}, 512}, {"FilledGrey", 32, 3, {29 * 4, 76 * 4}, 1},
    {"LineRed", 8, 0, {0, 1020}, 512},     {"LineGreen", 8, 1, {0}, 1020},
    {"LineBlue", 8, 2, {0, 1020}, 512},    {"LineGrey", 8, 3, {29 * 4, 76 * 4}, 600},
};

INSTANTIATE_TEST_SUITE_P(Pane, HistogramRenderTest, ::testing::ValuesIn(kRenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistogramPaneTest, AllChannelsOffLeaveTheBackgroundAndTheStrip) {
    ShowRedBlue();
    const QImage image = Grab({}, QStringLiteral("off"));
    for (int y = 0; y < image.height() - 10; ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), Background()) << x << "," << y;
    const int strip = image.height() - 5;
    EXPECT_LT(image.pixelColor(0, strip).value(), 8);
    EXPECT_GT(image.pixelColor(image.width() - 1, strip).value(), 247);
    EXPECT_LT(image.pixelColor(image.width() / 4, strip).value(),
              image.pixelColor(image.width() / 2, strip).value());
}

TEST_F(HistogramPaneTest, EachCommandTogglesItsChannelAndCheck) {
    for (int channel = 0; channel < CHistogramWnd::kChannels; ++channel) {
        const UINT id = CHistogramWnd::kFirstChannelCommand + UINT(channel);
        for (bool on : {false, true}) {
            ASSERT_TRUE(Wnd()->RouteCommand(id));
            EXPECT_EQ(Wnd()->IsChannelOn(channel), on) << id;
            CommandUI ui(id);
            ui.Enable(false);
            Wnd()->RouteUpdate(ui);
            EXPECT_TRUE(ui.enabled) << id;
            EXPECT_EQ(ui.checked, on) << id;
        }
    }
}

TEST_F(HistogramPaneTest, TheMenuHoldsTheFourChannels) {
    QStringList entries;
    std::unique_ptr<QMenu> menu(CreateListPopupMenu(
        314, 8,
        [&entries](UINT id, const QString& text, QMenu* parent) {
            entries << QStringLiteral("%1 %2").arg(id).arg(text);
            return new QAction(text, parent);
        },
        nullptr));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Histogram"));
    EXPECT_EQ(entries, QStringList({"33435 R", "33436 G", "33437 B", "33438 Gray"}));
    EXPECT_TRUE(menu->actions().at(3)->isSeparator());
}

TEST_F(HistogramPaneTest, ANewSizeBuildsTheOutlinesFromTheCountsMade) {
    ShowRedBlue();
    // The item's picture turns black: counting again would find no red and no blue.
    QImage black(64, 32, QImage::Format_RGB32);
    black.fill(Qt::black);
    SendMessage(bar.get(), UM_SET_ITEM_THUMB_PTR, WPARAM(bar->GetItem()), LPARAM(new CxImage(black)));
    ShowSized(kWidth / 2);
    // The request is handled now: the window shows its background until the outlines are ready.
    QCoreApplication::sendPostedEvents(bar.get());
    EXPECT_TRUE(Wnd()->GetData() == nullptr || Wnd()->GetData()->ready);
    ASSERT_TRUE(WaitForOutlines());
    const HistogramData* record = bar->GetRecord();
    EXPECT_EQ(record->counts[0][255], 32u * 32u);
    EXPECT_EQ(record->area, QBRect(0, 0, kWidth / 2, kHeight));
    EXPECT_EQ(record->polygons[0][256].x(), 255 * 2);
}

TEST_F(HistogramPaneTest, ARequestShowsTheBackgroundUntilTheOutlinesAreReady) {
    ShowRedBlue();
    SendMessage(bar.get(), UM_HISTOGRAM_REQUEST);
    EXPECT_EQ(Wnd()->GetData(), nullptr);
    ASSERT_TRUE(WaitForOutlines());
}

TEST_F(HistogramPaneTest, AResizeWhileALayoutIsRestoredPostsNothing) {
    ShowRedBlue();
    const HistogramData* record = bar->GetRecord();
    services.restoring = true;
    bar->resize(kWidth / 2, kHeight / 2);
    QApplication::processEvents();
    EXPECT_EQ(bar->GetRecord(), record);
    EXPECT_EQ(Wnd()->GetData(), record);
}

TEST_F(HistogramPaneTest, NewItemsStopTheJobAndOnlyTheLastIsDrawn) {
    ShowSized();
    const QString path = RedBlue();
    for (int i = 0; i < 6; ++i) {
        PostMessage(bar.get(), UM_HISTOGRAM_ITEM, 0, LPARAM(Copy(path)));
        PostMessage(bar.get(), UM_HISTOGRAM_REQUEST);
    }
    Post(Copy(RedBlue("last.png")));
    ASSERT_TRUE(WaitForOutlines());
    EXPECT_TRUE(Wnd()->GetData()->ready);
    EXPECT_EQ(bar->GetItem()->GetTargetPath(), dir.filePath("last.png"));
}

TEST_F(HistogramPaneTest, ThePaneGoesWhileItsWorkerCounts) {
    bar->show();
    Post(Copy(RedBlue()));
    bar.reset();
    QApplication::processEvents();
}

} // namespace
