// The commands' pictures: the icon theme's standard names, the fallback theme, the drawn pictures
// and the recolouring of one-colour pictures for the palette.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "platform/Commands.h"
#include "platform/shell/ShellIcons.h"

namespace {

void SendThemeChange() {
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(qApp, &change);
}

// The colour of the picture's opaque pixels, and how many there are; an invalid colour when they
// differ.
struct OpaqueColour {
    QColor colour;
    int count = 0;
};

OpaqueColour OpaqueColourOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    OpaqueColour found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() != 255)
                continue;
            if (found.count++ == 0)
                found.colour = pixel;
            else if (pixel != found.colour)
                return {QColor(), found.count};
        }
    return found;
}

QPalette PaletteWith(const QColor& buttonText, const QColor& disabledButtonText) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledButtonText);
    return palette;
}

TEST(CommandIcons, CommandsWithAStandardNameTakeTheThemesPicture) {
    UseDesktopIconThemeAsFallback();
    SendThemeChange();
    const struct {
        UINT id;
        const char* name;
    } commands[] = {
        {57601, "document-open"},   {57603, "document-save"},      {57634, "edit-copy"},
        {57637, "edit-paste"},      {32807, "edit-delete"},        {57643, "edit-undo"},
        {57644, "edit-redo"},       {32858, "go-previous"},        {32859, "go-next"},
        {32857, "go-up"},           {32833, "view-refresh"},       {32921, "zoom-in"},
        {32922, "zoom-out"},        {32871, "object-rotate-left"}, {32872, "object-rotate-right"},
        {32915, "view-fullscreen"}, {57607, "document-print"},     {32804, "scanner"},
    };
    for (const auto& command : commands) {
        const QIcon icon = CommandIcon(command.id);
        ASSERT_FALSE(icon.isNull()) << command.name;
        const QString name = QLatin1String(command.name);
        EXPECT_TRUE(icon.name() == name || icon.name() == name + "-symbolic") << icon.name().toStdString();
        EXPECT_EQ(CommandIconSourceOf(command.id), CommandIconSource::Theme) << command.name;
        EXPECT_FALSE(icon.pixmap(QSize(16, 16), 1.0).isNull()) << command.name;
    }
    // Names the theme lacks, where Qt's loader answers a shorter name ("document-save",
    // "folder"), which is another picture: the drawn one is shown.
    for (UINT id : {33410u, 32809u, 32810u}) {
        EXPECT_EQ(CommandIconSourceOf(id), CommandIconSource::Drawn) << id;
        EXPECT_FALSE(QStringList({"document-save", "folder"}).contains(CommandIcon(id).name())) << id;
    }
}

TEST(CommandIcons, NoToolbarButtonFallsThroughToABadge) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    for (QToolBar* bar :
         {frame.StandardToolBar(), frame.ImageToolBar(), frame.EditToolBar(), frame.HiddenImageToolBar()}) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            const UINT id = CommandActions::CommandIdOf(action);
            EXPECT_NE(CommandIconSourceOf(id), CommandIconSource::Badge) << id;
            // Only a command without a text has no picture at all.
            if (CommandIconSourceOf(id) == CommandIconSource::None)
                EXPECT_TRUE(FrameCommandText(id).isEmpty()) << id;
            else
                EXPECT_FALSE(action->icon().isNull()) << id;
        }
    }
}

// The status bars' buttons show their strips' cells, which are no pictures for the menus: the
// actual-size button's cell is the red tag of the status strip.
TEST(CommandIcons, TheStatusBarsStripCellsStayOffTheMenus) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    for (UINT id : {32917u, 32918u, 32915u, 136u, 33623u, 32984u, 32986u}) {
        EXPECT_EQ(frame.Action(id)->icon().cacheKey(), CommandIcon(id).cacheKey()) << id;
        QList<CQBRibbonButton*> buttons;
        for (CQBRibbonStatusBar* bar : {frame.BrowserStatusBar(), frame.ViewerStatusBar()})
            for (CQBRibbonButton* button : bar->findChildren<CQBRibbonButton*>())
                if (button->GetID() == id)
                    buttons.append(button);
        ASSERT_EQ(buttons.size(), 1) << id;
        EXPECT_EQ(buttons[0]->Command(), frame.Action(id)) << id;
        EXPECT_FALSE(buttons[0]->icon().isNull()) << id;
        EXPECT_NE(buttons[0]->icon().cacheKey(), CommandIcon(id).cacheKey()) << id;
    }
}

// A theme of one picture, under a search path of its own.
class SparseTheme : public ::testing::Test {
protected:
    void SetUp() override {
        UseDesktopIconThemeAsFallback();
        m_paths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        m_fallback = QIcon::fallbackThemeName();
        ASSERT_TRUE(m_dir.isValid());
        QDir root(m_dir.path());
        ASSERT_TRUE(root.mkpath("Sparse/16x16/actions"));
        QFile index(root.filePath("Sparse/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Sparse\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage open(16, 16, QImage::Format_ARGB32);
        open.fill(QColor(255, 0, 255));
        ASSERT_TRUE(open.save(root.filePath("Sparse/16x16/actions/document-open.png")));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setFallbackThemeName(m_fallback);
        QIcon::setThemeName(m_theme);
        SendThemeChange();
    }
    void UseSparseTheme(const QString& fallback) {
        QIcon::setThemeSearchPaths(QStringList(m_paths) << m_dir.path());
        QIcon::setFallbackThemeName(fallback);
        QIcon::setThemeName(QStringLiteral("Sparse"));
        SendThemeChange();
    }

    QTemporaryDir m_dir;
    QStringList m_paths;
    QString m_theme, m_fallback;
};

TEST_F(SparseTheme, WhatTheThemeLacksComesFromTheFallbackThemeThenTheDrawnPicture) {
    UseSparseTheme(QStringLiteral("Adwaita"));
    const QIcon open = CommandIcon(57601);
    EXPECT_EQ(open.name(), "document-open");
    EXPECT_EQ(OpaqueColourOf(open.pixmap(QSize(16, 16), 1.0).toImage()).colour, QColor(255, 0, 255))
        << "the theme's own picture";
    EXPECT_EQ(CommandIcon(32921).name(), "zoom-in") << "from the fallback theme";
    EXPECT_EQ(CommandIconSourceOf(32921), CommandIconSource::Theme);

    // Without a fallback theme: the drawn picture where there is one, else the badge.
    UseSparseTheme(QStringLiteral("NoSuchTheme"));
    EXPECT_EQ(CommandIconSourceOf(57601), CommandIconSource::Theme);
    const struct {
        UINT id;
        CommandIconSource source;
    } commands[] = {{33410, CommandIconSource::Drawn}, // save all
                    {33466, CommandIconSource::Drawn}, // stack
                    {33460, CommandIconSource::Drawn}, // rating 1
                    {32808, CommandIconSource::Drawn}, // rename
                    {32921, CommandIconSource::Badge}, // zoom in
                    {57603, CommandIconSource::Badge}};
    for (const auto& command : commands) {
        EXPECT_EQ(CommandIconSourceOf(command.id), command.source) << command.id;
        EXPECT_FALSE(CommandIcon(command.id).isNull()) << command.id;
        EXPECT_FALSE(CommandIcon(command.id).pixmap(QSize(16, 16), 1.0).isNull()) << command.id;
    }
}

// One-colour pictures of the theme and drawn ones take the palette's button-text colour when
// painted, the disabled one when disabled, and follow a palette change without being made again.
TEST(CommandIcons, SymbolicPicturesPaintInThePalettesButtonTextColour) {
    UseDesktopIconThemeAsFallback();
    const QPalette saved = QApplication::palette();
    const QColor light(0xee, 0xee, 0xec), dim(0x80, 0x80, 0x80), red(0xd0, 0x20, 0x20),
        grey(0x50, 0x50, 0x50);
    QApplication::setPalette(PaletteWith(light, dim));
    for (UINT id : {33707u, 33466u, 32868u}) { // a tick of the theme, the stack and the capture drawn
        const QIcon icon = CommandIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        EXPECT_TRUE(icon.name().endsWith("-symbolic")) << icon.name().toStdString();
        const OpaqueColour normal = OpaqueColourOf(icon.pixmap(QSize(16, 16), 1.0).toImage());
        EXPECT_GT(normal.count, 8) << id;
        EXPECT_EQ(normal.colour, light) << id;
        EXPECT_EQ(OpaqueColourOf(icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage()).colour, dim)
            << id;
        // Painted into a widget the same way, at twice the pixels on a high-density screen.
        QImage canvas(32, 32, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(2.0);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 16, 16));
        painter.end();
        const OpaqueColour painted = OpaqueColourOf(canvas);
        EXPECT_GT(painted.count, 4 * 8) << id;
        EXPECT_EQ(painted.colour, light) << id;

        QApplication::setPalette(PaletteWith(red, grey));
        EXPECT_EQ(OpaqueColourOf(icon.pixmap(QSize(16, 16), 1.0).toImage()).colour, red) << id;
        EXPECT_EQ(OpaqueColourOf(icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage()).colour, grey)
            << id;
        QApplication::setPalette(PaletteWith(light, dim));
    }
    // Coloured pictures keep their colours.
    const OpaqueColour label = OpaqueColourOf(CommandIcon(33478).pixmap(QSize(16, 16), 1.0).toImage());
    EXPECT_NE(label.colour, light);
    QApplication::setPalette(saved);
}

} // namespace
