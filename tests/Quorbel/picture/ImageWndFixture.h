/*
 * Lets a test drive a real picture window and see what it asks of its surroundings. SetUp installs
 * the host before Window() makes a window. Calls from the window then land in the host, which
 * appends them to lists, counts them or answers from fields the test has set. Item() and
 * FullItem() make the pictures to show and keep them until TearDown. Status texts are read back
 * from the labels in the host's own bar.
 */
#pragma once
// A picture window in a recording frame: the host records what the window asks of the main frame,
// its tab and its work view, and offers an image status bar with the window's elements.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QToolBar>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"

namespace imagewnd {

// The data members are public and of two kinds: answers the test sets beforehand, such as
// listItems, selectedItem or hasList, and records filled by calls. The host itself never empties
// the records, so a test that cares about later calls must clear them first or compare with an
// earlier count. Item pointers are borrowed and must not be followed after their items are gone.
class RecordingHost : public ImageWndHost {
public:
    RecordingHost() {
        // Text() casts an element to QLabel, so an id read through it has to be in this list.
        for (UINT id :
             {32989u, 32990u, 32991u, 32998u, 32994u, 32996u, 112u, 127u, 129u, 158u, 159u, 160u, 161u, 162u})
            bar.AddElement(id, new QLabel, QString());
        auto* slider = new CQBMFCRibbonSlider;
        slider->SetRange(1, 500);
        bar.AddExtendedElement(32997, slider, QString());
        auto* marks = new QToolBar;
        // The toolbar is the parent of the three actions, so they are deleted with it.
        for (int i = 0; i < 3; ++i)
            marks->addAction(new QAction(marks));
        bar.AddExtendedElement(157, marks, QString());
    }

    QWidget* StatusBar() override { return &bar; }
    QWidget* FindStatusElement(UINT id) override { return bar.FindByID(id); }
    void RelayoutStatusBar() override { bar.RecalcLayout(); }
    // The id is ignored and the picture is filled, so a test can tell that an icon was set but not
    // which command it belongs to.
    QIcon CommandIcon(UINT) override {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkGray);
        return QIcon(picture);
    }
    QString ApplicationName() override { return QStringLiteral("Quorbel"); }
    void SetFrameCaption(const QString& text) override { caption = text; }
    bool IsFullScreen() override { return fullScreen; }
    bool IsImageEditLayout() override { return false; }
    void SetTabTitle(QWidget*, const QString& text, const QIcon& icon) override {
        tabTitle = text;
        tabIcon = icon;
    }
    void SetAddressPath(QWidget*, const QString& folder) override { address = folder; }
    bool OpenInNewTab(const QString& path) override {
        opened.append(path);
        return true;
    }
    void RefreshImagePanels() override { ++panelRefreshes; }
    void PostViewCommand(QWidget*, UINT id) override { commands.append(id); }
    void ShowContextMenu(QWidget*, QPoint, bool onSelection) override { menus.append(onSelection); }

    // The tab's list, work view and main frame, as the window reaches them.
    CItemFile* FindListItemByName(QWidget*, const QString& name) override {
        // The comparison is exact; of two items with the same name the earlier one is returned.
        for (CItemFile* item : listItems)
            if (item->GetFileName() == name)
                return item;
        return nullptr;
    }
    CItemFile* GetSelectedListItem(QWidget*) override { return selectedItem; }
    void SelectListItem(QWidget*, CItemFile* item) override { selections.append(item); }
    QString GetListFolder(QWidget*) override { return listFolder; }
    CItemFile* AddFilesToList(QWidget*, const QStringList& paths) override {
        addedFiles += paths;
        return addedItem;
    }
    bool GetListThumbSize(QWidget*, QSize& size) override {
        // Without a list, size keeps the value the caller gave it.
        if (!hasList)
            return false;
        size = listThumbSize;
        return true;
    }
    // Stops and starts share one list so that their order can be checked: a stop followed by a
    // start reads false, true.
    void StopListFolderWatch(QWidget*) override { watch.append(false); }
    void StartListFolderWatch(QWidget*) override { watch.append(true); }
    LRESULT SendToWorkView(QWidget*, UINT code, WPARAM wParam, LPARAM lParam) override {
        // Kind 2 carries a path text.
        const QString text = wParam == 2 && lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
        // The text is kept as a copy because the string behind lParam may end with the sender's
        // call. The stored lParam can be compared later but must not be followed.
        viewMessages.append({code, wParam, lParam, text});
        // Runs inside the window's send, after the message is recorded, so a test can change what
        // is shown before the window gets its answer. The text is empty unless wParam was 2.
        if (code == 0x191B && onNavigate)
            onNavigate(text);
        return 0;
    }
    void RefreshViewAndFilmstrip(QWidget*) override { ++filmstripRefreshes; }
    void ApplyLosslessTransform(QWidget*, int transform) override { transforms.append(transform); }
    LRESULT SendToMainFrame(UINT code, WPARAM wParam, LPARAM lParam) override {
        frameMessages.append({code, wParam, lParam, QString()});
        return 1;
    }
    void AddToFilmstrip(CItemFile* item) override { stripItems.append(item); }
    // A film strip of stripCount pictures at stripPosition (-1 for no strip): the moves it was
    // asked for are kept; a move past either end fails.
    bool ShowFilmstripItem(QWidget*, int move) override {
        // Recorded before the checks, so refused moves are in the list too.
        stripMoves.append(move);
        if (stripPosition < 0 || stripCount == 0)
            return false;
        // With stripCount 3 and stripPosition 2, move 2 gives next = 3, which is refused and
        // leaves the position at 2, while move 3 gives 0 and succeeds. A move without a case keeps
        // the position and counts as a success.
        int next = stripPosition;
        switch (move) {
        case 1:
            next = stripPosition - 1;
            break;
        case 2:
            next = stripPosition + 1;
            break;
        case 3:
            next = 0;
            break;
        case 4:
            next = stripCount - 1;
            break;
        case 5:
            next = randomPick;
            break;
        default:
            break;
        }
        if (next < 0 || next >= stripCount)
            return false;
        stripPosition = next;
        return true;
    }
    void ToggleFullScreen() override {
        fullScreen = !fullScreen;
        // Two switches bring fullScreen back to its first value; the count still tells them from
        // none.
        ++fullScreenSwitches;
    }
    void ShowMarkPicker(CImageWnd*, bool colour, QPoint at) override { pickers.append({colour, at}); }
    // The save prompt answers Discard unless the test answers it; the Save As dialog is cancelled
    // unless the test fills it.
    int AskSaveChanges(QWidget*) override { return askSave ? askSave() : int(CImageWnd::kAnswerDiscard); }
    bool DoSaveAsDialog(QString& path, int& format, QWidget*) override {
        return saveAs && saveAs(path, format);
    }
    std::function<int()> askSave;
    std::function<bool(QString& path, int& format)> saveAs;

    struct Sent {
        UINT code;
        WPARAM wParam;
        LPARAM lParam;
        QString text;
    };

    // For label elements only: with 32997 or 157 the cast gives null and must not be followed.
    QString Text(UINT id) const { return qobject_cast<QLabel*>(bar.FindByID(id))->text(); }
    // Asks for the element's own hidden state, because isVisible() is also false while the bar
    // around it is not on screen.
    bool Shown(UINT id) const { return !bar.FindByID(id)->isHidden(); }
    int Slider() const { return qobject_cast<CQBMFCRibbonSlider*>(bar.FindByID(32997))->GetPos(); }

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

    QList<CItemFile*> listItems;
    CItemFile* selectedItem = nullptr;
    QList<CItemFile*> selections;
    QString listFolder;
    QStringList addedFiles;
    CItemFile* addedItem = nullptr;
    bool hasList = false;
    QSize listThumbSize;
    QList<bool> watch;
    QList<Sent> viewMessages;
    std::function<void(const QString&)> onNavigate;
    int filmstripRefreshes = 0;
    QList<int> transforms;
    QList<Sent> frameMessages;
    QList<CItemFile*> stripItems;
    QList<QPair<bool, QPoint>> pickers;
    int stripCount = 0;
    int stripPosition = -1;
    // Where move 5 goes. The test fixes it, so the result is repeatable; a value outside the strip
    // makes the move fail.
    int randomPick = 0;
    QList<int> stripMoves;
    int fullScreenSwitches = 0;
};

// A picture of one colour.
inline CxImage* Plain(int width, int height, QRgb colour = qRgb(200, 200, 200)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // Allocated here and returned as a bare pointer, so the caller must pass it on or delete it.
    return new CxImage(image);
}

// A window of a client size in a recording host, and items it shows.
class ImageWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's items have no files, so the window takes their pictures for new ones and
        // asks before leaving them: the host answers Discard.
        SetImageWndHost(&host);
        // The settings are global to the process. Without saving them here and restoring them in
        // TearDown, one test's zoom mode and background would carry over into the next.
        savedSizeMode = theSettings.m_nViewerSizeMode;
        savedBackground = theSettings.m_crBackgroundView;
        theSettings.m_crBackgroundView = RGB(0x40, 0x40, 0x40);
    }
    void TearDown() override {
        // The window goes before the items it may still point to, and the host is unset last, so
        // it is still there while both are destroyed.
        window.reset();
        items.clear();
        SetImageWndHost(nullptr);
        theSettings.m_nViewerSizeMode = savedSizeMode;
        theSettings.m_crBackgroundView = savedBackground;
    }
    CImageWnd* Window(int width, int height, int zoomMode) {
        // Set before the window is constructed, so that it finds this mode from the start. A
        // second call replaces the window and ends the pointer returned earlier.
        theSettings.m_nViewerSizeMode = zoomMode;
        window = std::make_unique<CImageWnd>();
        window->resize(width, height);
        return window.get();
    }
    // An item of a recorded size that holds a display picture (its working picture) of another.
    CItemFile* Item(int width, int height, CxImage* display = nullptr) {
        auto item = std::make_unique<CItemFile>();
        // The recorded size is independent of the picture: Item(4000, 3000, Plain(400, 300)) says
        // 4000 x 3000 but holds 400 x 300 pixels. Without a display picture the item has sizes
        // alone.
        item->SetWidth(width);
        item->SetHeight(height);
        if (display) {
            item->SetImageMode(1);
            item->SetWorkImage(display, true);
            item->SetImageMode(0);
        }
        // The vector holds pointers, so the returned address stays valid when further items make
        // it grow; it ends with TearDown.
        items.push_back(std::move(item));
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
