/*
 * Checks what the visual manager paints and which palette it offers, mostly by letting it draw on
 * small images and reading single pixels. The style index, the place styles are looked up in and
 * the switch that stops picture drawing are static settings shared by all managers, so tests that
 * change them rely on their being put back. A changed index or root reaches a manager's palette
 * with OnUpdateSystemColors. Without a usable style, captions stay unpainted and the palette
 * plain. One test puts the manager into the whole application and grabs a real window.
 */
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include "Quorbel/ui/CQBVisualManager.h"

namespace {

const QColor kWhite(Qt::white);

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kWhite)
                return false;
    return true;
}

// Lets a test choose the two states that the manager asks a button for.
struct FakeButton : CustomButtonState {
    bool highlighted = false;
    bool pressed = false;
    bool IsHighlighted() const override { return highlighted; }
    bool IsPressed() const override { return pressed; }
};

// Every test leaves the style choice as the program starts with it.
class VisualManagerTest : public ::testing::Test {
protected:
    // The static settings outlast a fixture, so each new manager reads the style again under the
    // settings that the previous TearDown put back.
    void SetUp() override { manager.OnUpdateSystemColors(); }
    void TearDown() override {
        // TearDown runs even after a failed ASSERT, so a test that stops early does not pass its
        // settings on to the next one.
        CQBVisualManager::SetImagesUndrawableForTest(false);
        CQBVisualManager::SetStyleRootForTest(QStringLiteral(":/res/style/"));
        CQBVisualManager::SetStyleIndexForTest(0);
    }

    CQBVisualManager manager;
};

} // namespace

TEST(UsageBar, TheFillTakesTheColourOfItsLevelAndTheFrameIsOutlined) {
    // The rows sit on both sides of each limit: 60 is still green, 61 to 90 yellow, 91 red. The
    // bar is 100 pixels wide, so the fill width equals the percentage, and x = percent + 5 lies
    // just past the fill yet inside the frame, at 96 for the last row.
    const struct {
        int percent;
        QColor color;
    } cases[] = {{60, QColor(0, 255, 0)},
                 {61, QColor(255, 255, 0)},
                 {90, QColor(255, 255, 0)},
                 {91, QColor(255, 0, 0)}};
    for (const auto& c : cases) {
        QImage image = WhiteImage(100, 10);
        QPainter painter(&image);
        CQBVisualManager::DrawUsageBar(c.percent, painter, image.rect(), QRect(0, 0, c.percent, 10));
        painter.end();
        EXPECT_EQ(image.pixelColor(5, 5), c.color) << c.percent;
        EXPECT_EQ(image.pixelColor(c.percent + 5, 5), kWhite) << c.percent;
        EXPECT_EQ(image.pixelColor(99, 9).rgb(), QApplication::palette().color(QPalette::Dark).rgb())
            << c.percent;
    }
    // 95 percent with an empty fill rectangle: the rectangle alone decides how much is filled, so
    // only the one pixel frame appears.
    QImage empty = WhiteImage(100, 10);
    QPainter painter(&empty);
    CQBVisualManager::DrawUsageBar(95, painter, empty.rect(), QRect());
    painter.end();
    EXPECT_EQ(empty.pixelColor(0, 0).rgb(), QApplication::palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(empty.pixelColor(50, 5), kWhite);
    EXPECT_EQ(empty.pixelColor(1, 1), kWhite);
}

TEST_F(VisualManagerTest, ContextCaptionsAreFilledByTheirColourSet) {
    ASSERT_TRUE(manager.CanDrawImages());
    QImage orange = WhiteImage(80, 26);
    QPainter orangePainter(&orange);
    const QColor orangeText = manager.OnFillContextCaption(orangePainter, orange.rect(), 2, false);
    orangePainter.end();
    EXPECT_EQ(orangeText, QColor(0x3A, 0x21, 0x00));
    // An unpainted reference would let the comparisons below succeed without proving anything, so
    // the test stops here if nothing was drawn.
    ASSERT_FALSE(AllWhite(orange));
    // Hovering over colour 0 gives the same picture as colour 2, and a colour such as 9 paints
    // nothing. Where nothing is painted the returned text colour is that of the bar, since the bar
    // is then what lies behind the caption.
    const struct {
        int color;
        bool hovered;
        bool undrawable;
        bool filled;
    } cases[] = {{0, false, false, false}, {0, true, false, true}, {2, false, false, true},
                 {2, false, true, false},  {0, true, true, false}, {9, false, false, false}};
    for (const auto& c : cases) {
        CQBVisualManager::SetImagesUndrawableForTest(c.undrawable);
        QImage image = WhiteImage(80, 26);
        QPainter painter(&image);
        const QColor text = manager.OnFillContextCaption(painter, image.rect(), c.color, c.hovered);
        painter.end();
        if (c.filled) {
            EXPECT_EQ(image, orange) << c.color << c.hovered;
            EXPECT_EQ(text, orangeText) << c.color << c.hovered;
        } else {
            EXPECT_TRUE(AllWhite(image)) << c.color << c.hovered << c.undrawable;
            EXPECT_EQ(text, manager.BarTextColor()) << c.color << c.hovered << c.undrawable;
        }
    }
}

TEST_F(VisualManagerTest, ToolBoxButtonsAreFilledAndFramedOnlyWhileHoveredOrPressed) {
    // Pressed wins over highlighted, as the last two rows share one fill. Both calls return true
    // even in the first row, where nothing is drawn.
    const struct {
        bool highlighted;
        bool pressed;
        QColor fill;
    } cases[] = {{false, false, kWhite},
                 {true, false, QColor(0xD5, 0xE2, 0xF0)},
                 {false, true, QColor(0xB7, 0xCC, 0xE3)},
                 {true, true, QColor(0xB7, 0xCC, 0xE3)}};
    for (const auto& c : cases) {
        FakeButton button;
        button.highlighted = c.highlighted;
        button.pressed = c.pressed;
        QImage image = WhiteImage(40, 20);
        QPainter painter(&image);
        EXPECT_TRUE(manager.OnFillCustomButton(painter, image.rect(), button));
        EXPECT_TRUE(manager.OnDrawCustomButtonBorder(painter, image.rect(), button));
        painter.end();
        const QColor border = c.fill == kWhite ? kWhite : QColor(0x8F, 0xA6, 0xC1);
        EXPECT_EQ(image.pixelColor(20, 10), c.fill) << c.highlighted << c.pressed;
        EXPECT_EQ(image.pixelColor(0, 0), border) << c.highlighted << c.pressed;
        EXPECT_EQ(image.pixelColor(39, 19), border) << c.highlighted << c.pressed;
        EXPECT_EQ(image.pixelColor(1, 1), c.fill) << c.highlighted << c.pressed;
        EXPECT_EQ(manager.GetCustomTextColor(button), QApplication::palette().color(QPalette::WindowText));
    }
}

TEST_F(VisualManagerTest, TheGrayStyleIsTheOneTheProgramStartsWith) {
    EXPECT_EQ(CQBVisualManager::StyleIndex(), 0);
    EXPECT_EQ(CQBVisualManager::GetStyleResourceID(), QStringLiteral("QBSTYLE_GRAY_IDX_OFFICE2007_STYLE"));
    EXPECT_TRUE(manager.IsStyleLoaded());
    EXPECT_EQ(manager.StylePalette().color(QPalette::Window), QColor(0xE3, 0xE6, 0xEA));
    EXPECT_EQ(manager.StylePalette().color(QPalette::Disabled, QPalette::Text), QColor(0x8C, 0x92, 0x9A));
    EXPECT_EQ(manager.GetRibbonQuickAccessTextColor(), QColor(0x1F, 0x23, 0x28));
    EXPECT_EQ(manager.GetRibbonQuickAccessToolBarRightMargin(), 13);
}

TEST_F(VisualManagerTest, StylesTheProgramDoesNotCarryKeepThePlainLook) {
    const struct {
        int index;
        const char* name;
    } names[] = {{0, "QBSTYLE_GRAY_IDX_OFFICE2007_STYLE"},
                 {1, "QBSTYLE_BLACK_IDX_OFFICE2007_STYLE"},
                 {4, "IDX_OFFICE2007_STYLE"}};
    for (const auto& n : names) {
        // The name follows the index at once, without a reload. Index 4 gives the bare name with
        // no colour in front.
        CQBVisualManager::SetStyleIndexForTest(n.index);
        EXPECT_EQ(CQBVisualManager::GetStyleResourceID(), QLatin1String(n.name));
    }
    // The style source is there already, so the index stays: there is no black style.
    ASSERT_TRUE(CQBVisualManager::LoadStyleLibrary());
    CQBVisualManager::SetStyleIndexForTest(1);
    manager.OnUpdateSystemColors();
    EXPECT_FALSE(manager.IsStyleLoaded());
    EXPECT_FALSE(manager.CanDrawImages());
    CQBVisualManager::SetStyleIndexForTest(0);
    CQBVisualManager::SetStyleRootForTest(QStringLiteral(":/no-such-styles/"));
    manager.OnUpdateSystemColors();
    EXPECT_FALSE(manager.CanDrawImages());
    // A resolve mask of 0 means that no colour role was set explicitly, so this palette overrides
    // nothing.
    EXPECT_EQ(manager.StylePalette().resolveMask(), 0u);
}

TEST_F(VisualManagerTest, AFailedStyleLoadKeepsTheIndexAndANewManagerStartsWithIt) {
    CQBVisualManager::SetStyleIndexForTest(5);
    CQBVisualManager::SetStyleRootForTest(QStringLiteral(":/no-such-styles/"));
    // SetUp has already loaded the style, so this failure also shows that a new root makes the
    // next load look again instead of reporting the earlier success.
    EXPECT_FALSE(CQBVisualManager::LoadStyleLibrary());
    EXPECT_EQ(CQBVisualManager::StyleIndex(), 5);
    // Neither creating nor destroying a manager may reset the shared index.
    delete new CQBVisualManager;
    CQBVisualManager later;
    EXPECT_EQ(CQBVisualManager::StyleIndex(), 5);
    CQBVisualManager::SetStyleRootForTest(QStringLiteral(":/res/style/"));
    EXPECT_TRUE(CQBVisualManager::LoadStyleLibrary());
    EXPECT_EQ(CQBVisualManager::StyleIndex(), 0);
}

TEST_F(VisualManagerTest, TheCaptionSeparatorIsAGroove) {
    QImage image = WhiteImage(4, 20);
    // Black lies under the strokes because the groove's second line is white and would not show on
    // a white image. The grey line runs at x = 2 from the top and stops one pixel short; the white
    // one is moved a pixel right and down, so it misses row 0 and reaches row 19.
    image.fill(Qt::black);
    QPainter painter(&image);
    manager.OnDrawCaptionSeparator(painter, image.rect());
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 0), QColor(0xA8, 0xAE, 0xB6));
    EXPECT_EQ(image.pixelColor(2, 19), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(3, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(3, 19), kWhite);
}

TEST_F(VisualManagerTest, TheCaptionStripIsDrawnOnlyWithTheStyle) {
    QWidget bar;
    bar.resize(300, 30);
    QImage image = WhiteImage(300, 30);
    QPainter painter(&image);
    // The caption strip starts at x = 120 and the quick access area covers x = 10 to 89, so x =
    // 200 samples the one and x = 50 the other.
    manager.OnDrawCaptionBarCaption(painter, &bar, image.rect(), QRect(120, 0, 180, 30),
                                    QRect(10, 4, 80, 22));
    painter.end();
    // The gradient darkens towards the middle; the quick access picture lies behind the buttons.
    EXPECT_LT(image.pixelColor(200, 15).lightness(), image.pixelColor(200, 3).lightness());
    EXPECT_NE(image.pixelColor(50, 15), image.pixelColor(200, 15));
    CQBVisualManager::SetImagesUndrawableForTest(true);
    QImage plain = WhiteImage(300, 30);
    QPainter plainPainter(&plain);
    manager.OnDrawCaptionBarCaption(plainPainter, &bar, plain.rect(), QRect(120, 0, 180, 30),
                                    QRect(10, 4, 80, 22));
    plainPainter.end();
    EXPECT_TRUE(AllWhite(plain));
}

TEST(VisualManagerLook, AWindowIsGrabbedInTheGrayAndThePlainLook) {
    QStyle* previous = QApplication::style();
    // The name is kept because setStyle can delete the style it replaces; the old look is created
    // anew from the name at the end.
    const QString previousName = previous->name();
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
    window.menuBar()->addMenu(QStringLiteral("&View"));
    QToolBar* tools = window.addToolBar(QStringLiteral("Standard"));
    tools->addAction(QStringLiteral("New Tab"));
    tools->addAction(QStringLiteral("Open"));
    auto* dock = new QDockWidget(QStringLiteral("Folders"), &window);
    dock->setWidget(new QLabel(QStringLiteral("Pictures")));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QTextEdit, QStringLiteral("Home"));
    tabs->addTab(new QTextEdit, QStringLiteral("Photos"));
    window.setCentralWidget(tabs);
    window.statusBar()->addWidget(new QLabel(QStringLiteral("12 items")));
    window.resize(640, 400);
    const QString folder = QCoreApplication::applicationDirPath() + "/grabs";
    QDir().mkpath(folder);
    QApplication::setStyle(new CQBVisualManager);
    ASSERT_TRUE(CQBVisualManager::GetInstance()->CanDrawImages());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xE3, 0xE6, 0xEA));
    window.show();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xE3, 0xE6, 0xEA));
    EXPECT_EQ(dock->widget()->palette().color(QPalette::Window), QColor(0xE3, 0xE6, 0xEA));
    const QImage gray = window.grab().toImage();
    EXPECT_TRUE(gray.save(folder + "/VisualManagerGray.png"));
    // The status bar shows the style's picture, the toolbar its gradient.
    const QRect status = window.statusBar()->geometry();
    EXPECT_NE(gray.pixelColor(status.right() - 2, status.center().y()), QColor(0xE3, 0xE6, 0xEA));
    CQBVisualManager::SetImagesUndrawableForTest(true);
    CQBVisualManager::GetInstance()->OnUpdateSystemColors();
    EXPECT_NE(QApplication::palette().color(QPalette::Window), QColor(0xE3, 0xE6, 0xEA));
    const QImage plain = window.grab().toImage();
    EXPECT_TRUE(plain.save(folder + "/VisualManagerPlain.png"));
    EXPECT_NE(plain, gray);
    CQBVisualManager::SetImagesUndrawableForTest(false);
    window.hide();
    QApplication::setStyle(
        QStyleFactory::create(previousName.isEmpty() ? QStringLiteral("Fusion") : previousName));
    // An empty palette takes back the application-wide one, so later tests see the colours of the
    // restored style.
    QApplication::setPalette(QPalette());
}

TEST_F(VisualManagerTest, ADarkApplicationLookKeepsItsBarsDarkUnderItsLightText) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x3A, 0x3A, 0x3C));
    dark.setColor(QPalette::Highlight, QColor(0xE0, 0x8A, 0x1E));
    const struct {
        bool look;
        bool darkBars;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        // With an empty optional the bars keep the light colours of the style; with a palette they
        // follow its dark window colour.
        manager.SetLookPalette(c.look ? std::optional<QPalette>(dark) : std::nullopt);
        QImage image = WhiteImage(60, 24);
        QPainter painter(&image);
        QStyleOptionToolBar bar;
        bar.rect = image.rect();
        manager.drawControl(QStyle::CE_ToolBar, &bar, &painter);
        QStyleOption status;
        // The parts overlap on purpose: the toolbar fills all 60 x 24, the status bar covers rows
        // 12 to 23 and the button x = 40 to 59 above it. The points (10, 5), (10, 18) and (50, 5)
        // therefore each hit a different part.
        status.rect = QRect(0, 12, 60, 12);
        manager.drawPrimitive(QStyle::PE_PanelStatusBar, &status, &painter);
        FakeButton hovered;
        hovered.highlighted = true;
        manager.OnFillCustomButton(painter, QRect(40, 0, 20, 12), hovered);
        painter.end();
        EXPECT_EQ(image.pixelColor(10, 5).lightness() < 128, c.darkBars) << c.look;
        EXPECT_EQ(image.pixelColor(10, 18).lightness() < 128, c.darkBars) << c.look;
        // The hover fill gets a looser limit than the bars. The light hover colour D5E2F0 has a
        // lightness near 226, well clear of 160.
        EXPECT_EQ(image.pixelColor(50, 5).lightness() < 160, c.darkBars) << c.look;
    }
}
