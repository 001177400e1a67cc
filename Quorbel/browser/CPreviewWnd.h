#pragma once
// The window that fills the Preview pane. It chooses the kind of preview for each file (a forced
// choice per extension in "PreviewType", else the program's own), keeps one window per kind made
// on first use, and shows exactly one of them; without one it paints the scheme's background.
//
// The windows: CPrevImageWnd (picture), CPrevRichEdit (text), CPrevIEWnd (web page and PDF),
// CPrevHexWnd (hex), CPrevOfficeWnd (office document); audio and video have none and show the
// background. User-interface thread only.
#include <QWidget>

#include <array>
#include <memory>

#include "Quorbel/browser/IPreview.h"
#include "platform/Commands.h"
#include "platform/Messages.h"

class CItemFile;
class QMenu;

class CPreviewWnd : public QWidget, public MessageReceiver, public CommandTarget {
    Q_OBJECT
public:
    explicit CPreviewWnd(QWidget* parent = nullptr);
    ~CPreviewWnd() override;

    // The kind for a file; ignoreStored skips the user's choice for its extension.
    int GetPreviewKind(CItemFile* item, bool ignoreStored);
    // The zoom the picture window would show the file at (it is made when missing); 0 for null.
    double GetImageZoom(CItemFile* item);
    // Takes the item (null empties the pane); 1 when an item was taken.
    int ShowItem(CItemFile* item);

    int SelectKind(int kind);
    // The kind's window, made on first use; null for kinds without one.
    QWidget* GetKindWindow(int kind);
    // Hides every other kind window, telling it to drop its item; true when the kind's window
    // was shown now.
    bool ShowOnlyKind(int kind);
    // "PreviewType" / extension = kind for the current item; false without one.
    bool StoreKindChoice(int kind);
    // The current item's kind is one the user switched off ("Office", "PDF", "AV").
    bool IsKindSwitchedOff();

    // The "View &Plugin" command of a kind (-1..7), as the menu, the pane and the kind windows
    // send it.
    void OnKindCommand(int kind);

    CItemFile* GetItem() const { return m_pItem.get(); }
    bool IsShowing() const { return m_bShowing; }
    QWidget* KindWindowIfMade(int kind) const;

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void MapKindCommands();
    // A new window of the kind; null for kinds without one.
    QWidget* MakeKindWindow(int kind);
    // Shows only the background.
    void ShowBackground();

    std::array<QWidget*, kPreviewKindCount> m_apKindWnd{};
    std::unique_ptr<CItemFile> m_pItem;
    bool m_bShowing = false;
};

// Menu 402 of the preview windows: submenu 0 ("Text"), 1 ("Hex"), 2 ("Images") or 3 ("Viewer"),
// in English, texts through the language file; its commands go to target.
QMenu* CreatePreviewMenu(int submenu, QWidget* parent);
// Shows the menu at the point with the window as its owner, the states taken from target, and
// runs the chosen command there; the window takes the focus afterwards.
void ShowPreviewMenu(QWidget* window, CommandTarget* target, int submenu, QPoint globalPoint);
// The same for a menu made elsewhere, which it deletes: the entries' "commandId" go to target,
// their enabled and check states taken from it as the menu opens.
void ShowTargetMenu(QWidget* window, CommandTarget* target, QMenu* menu, QPoint globalPoint);
