/*
 * Lets a CImageWnd run without the real main frame. The fixture installs the host globally before
 * a test makes its window, so the window's requests end up in the host's public fields, where the
 * test reads them. The window's size mode and background come from the global settings, which are
 * saved before each test and put back after it. Window and items belong to the fixture; tests get
 * plain pointers that are valid until TearDown.
 */
#pragma once
// A picture window in a recording frame: the host records what the window asks of the main frame,
// its tab and its work view, and offers an image status bar with the window's elements.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QToolBar>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/CImageWnd.h"
#include "Quorbel/image/ImageWndHost.h"
#include "Quorbel/shell/CQBRibbonStatusBar.h"
#include "platform/image/CxImage.h"

namespace imagewnd {

// Single texts keep just the latest value, while opened, commands and menus grow by one entry per
// call, so a test can check order and repeats. fullScreen works the other way: the test sets it
// and the window reads it.
class RecordingHost : public ImageWndHost {
public:
    // Creating the widgets needs an existing QApplication.
    RecordingHost() {
        for (UINT id :
             {32989u, 32990u, 32991u, 32998u, 32994u, 32996u, 112u, 127u, 129u, 158u, 159u, 160u, 161u, 162u})
            bar.AddElement(id, new QLabel, QString());
        auto* slider = new QSlider(Qt::Horizontal);
        // The range lifts the slider's initial 0 to 1, so Slider() reads 1 until something sets
        // it.
        slider->setRange(1, 500);
        bar.AddExtendedElement(32997, slider, QString());
        auto* marks = new QToolBar;
        for (int i = 0; i < 3; ++i)
            marks->addAction(new QAction(marks));
        bar.AddExtendedElement(157, marks, QString());
    }

    CQBRibbonStatusBar* StatusBar() override { return &bar; }
    QString ApplicationName() override { return QStringLiteral("Quorbel"); }
    void SetFrameCaption(const QString& text) override { caption = text; }
    bool IsFullScreen() override { return fullScreen; }
    bool IsImageEditLayout() override { return false; }
    void SetTabTitle(QWidget*, const QString& text, const QIcon& icon) override {
        tabTitle = text;
        tabIcon = icon;
    }
    void SetAddressPath(QWidget*, const QString& folder) override { address = folder; }
    // Reports success without opening anything.
    bool OpenInNewTab(const QString& path) override {
        opened.append(path);
        return true;
    }
    void RefreshImagePanels() override { ++panelRefreshes; }
    void PostViewCommand(QWidget*, UINT id) override { commands.append(id); }
    void ShowContextMenu(QWidget*, QPoint, bool onSelection) override { menus.append(onSelection); }

    // Valid for the label ids added in the constructor; 32997 and 157 are no labels, and the cast
    // would give null.
    QString Text(UINT id) const { return qobject_cast<QLabel*>(bar.FindByID(id))->text(); }
    // isHidden looks at the element's own state, so it is usable even while the bar is not on
    // screen, when isVisible would be false.
    bool Shown(UINT id) const { return !bar.FindByID(id)->isHidden(); }
    int Slider() const { return qobject_cast<QSlider*>(bar.FindByID(32997))->value(); }

    CQBRibbonStatusBar bar;
    QString caption;
    QString tabTitle;
    QIcon tabIcon;
    QString address;
    QStringList opened;
    QList<UINT> commands;
    QList<bool> menus;
    int panelRefreshes = 0;
    bool fullScreen = false;
};

// A picture of one colour.
inline CxImage* Plain(int width, int height, QRgb colour = qRgb(200, 200, 200)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return new CxImage(image);
}

// A window of a client size in a recording host, and items it shows.
class ImageWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetImageWndHost(&host);
        savedSizeMode = theSettings.m_nViewerSizeMode;
        savedBackground = theSettings.m_crBackgroundView;
        theSettings.m_crBackgroundView = RGB(0x40, 0x40, 0x40);
    }
    void TearDown() override {
        // The window goes while its items and host still exist. Left to the destructor, the items,
        // declared after the window, would go first.
        window.reset();
        items.clear();
        SetImageWndHost(nullptr);
        theSettings.m_nViewerSizeMode = savedSizeMode;
        theSettings.m_crBackgroundView = savedBackground;
    }
    CImageWnd* Window(int width, int height, int zoomMode) {
        // Set before construction, so that the constructor already finds the mode.
        theSettings.m_nViewerSizeMode = zoomMode;
        window = std::make_unique<CImageWnd>();
        window->resize(width, height);
        return window.get();
    }
    // An item of a recorded size that holds a display picture (its working picture) of another.
    CItemFile* Item(int width, int height, CxImage* display = nullptr) {
        auto item = std::make_unique<CItemFile>();
        item->SetWidth(width);
        item->SetHeight(height);
        if (display) {
            // The mode is 1 only while the picture is handed over; the caller gets the item in
            // mode 0. Item(4000, 3000, Plain(400, 300)) records the large size but holds the small
            // picture.
            item->SetImageMode(1);
            item->SetWorkImage(display, true);
            item->SetImageMode(0);
        }
        items.push_back(std::move(item));
        // The vector may move its pointers as it grows, but the items stay where they are on the
        // heap.
        return items.back().get();
    }
    CItemFile* FullItem(int width, int height, QRgb colour = qRgb(200, 200, 200)) {
        return Item(width, height, Plain(width, height, colour));
    }

    RecordingHost host;
    std::unique_ptr<CImageWnd> window;
    std::vector<std::unique_ptr<CItemFile>> items;
    int savedSizeMode = 0;
    COLORREF savedBackground = 0;
};

} // namespace imagewnd
