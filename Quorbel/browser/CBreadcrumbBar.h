#pragma once
// A tab's address bar: Back, Forward and Up, the location as a row of crumbs (one per level, each
// dropping down its sub-folders), an address combo for typing a location, a quick-search box, a
// go/refresh button and the indicators of the file filter and the auto-filter in force.
//
// The bar has two modes: crumb mode (crumbs and indicators shown, the combo hidden) and edit
// mode (the combo across the width). It only shows and offers: every click becomes a command
// sent to its tab (SetCommandSink), crumb n being 40000 + n and entry k of an open crumb
// drop-down 41001 + k, a typed address the address box's 43001 (Enter, or the go button in edit
// mode) and a quick search 43000. The tab, its list and the picture window tell it what to show
// (SetPidl for shell locations, SetPath for catalogue paths and quick-search results).
//
// The bar places its buttons itself (LayoutButtons): in the order of its button list, the
// crumbs (appended when first needed, never removed, hidden when unused) last. User-interface
// thread only.
#include <QMenu>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CrumbInfo.h"
#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

class CBreadcrumbComboBoxButton;
class CBreadcrumbFilterButton;
class CBreadcrumbFindComboBoxButton;
class CBreadcrumbGoButton;
class CBreadcrumbHeaderButton;
class CBreadcrumbMenuButton;
class QComboBox;
class QToolButton;

class CBreadcrumbBar : public QWidget {
    Q_OBJECT
public:
    static constexpr UINT kBackCommand = 32858;
    static constexpr UINT kForwardCommand = 32859;
    static constexpr UINT kUpCommand = 32857;
    static constexpr UINT kComboCommand = 43001;
    static constexpr UINT kIconCommand = 43002;
    static constexpr UINT kHeaderCommand = 43003;
    static constexpr UINT kFilterCommand = 43004;
    static constexpr UINT kAutoFilterCommand = 43005;
    static constexpr UINT kDropCommand = 43006;
    static constexpr UINT kGoCommand = 43007;
    static constexpr UINT kSearchCommand = 43000;
    static constexpr UINT kCrumbCommandBase = 40000;
    static constexpr UINT kMenuItemCommandBase = 41001;
    // The placeholder entry of a crumb's popup, which the main frame replaces when it opens.
    static constexpr UINT kCrumbMarkerCommand = 33327;
    // The filter code of "all files".
    static constexpr int kAllFiles = 0x20;
    // Free room below which crumbs fold into the header, in pixels.
    static constexpr int kMinFreeSpace = 50;

    explicit CBreadcrumbBar(QWidget* parent = nullptr);
    ~CBreadcrumbBar() override;

    // --- What the tab shows ---
    // A shell location (absolute, copied; null changes nothing), with the filters in force.
    void SetPidl(LPCITEMIDLIST pidl, int filterCode = kAllFiles, const QString& autoFilter = QString());
    // A catalogue virtual path or a quick-search path ("QS:\" and the text).
    void SetPath(const QString& path, int filterCode = kAllFiles, const QString& autoFilter = QString());
    void SetEditMode(bool edit);
    bool IsEditMode() const;
    // Reads the address and search histories again; true.
    bool ReloadHistory();
    void SetHistoryLimit(int limit);
    // Empties the address list and forgets the stored history.
    void ClearAddressHistory();
    // The path or virtual path shown; for a shell location made from its list on first use.
    QString GetLocationText();
    // The text in the address combo (where a typed navigation goes).
    QString GetPath() const;
    LPCITEMIDLIST GetLocationPidl() const { return m_pLocation; }

    // --- Crumb drop-downs ---
    // Builds the drop-down of the crumb with that command: its sub-folders sorted without case
    // (hidden ones too, no files) or its catalogue node's children in tree order; the header's
    // also lists the folded crumbs (deepest first), Desktop and a separator above. Each entry's
    // data is its command, from 41001 in the order the entries were made.
    QMenu* BuildFolderMenu(UINT command);
    // The entry of that command in the current drop-down: its list (not copied; null for a
    // catalogue entry), its catalogue path, its small icon index (-1 without a list) and its
    // catalogue icon; null, empty, -1 and a null icon for a command not in the menu.
    LPCITEMIDLIST GetMenuItemPidl(UINT command) const;
    QString GetMenuItemPath(UINT command) const;
    int GetMenuItemIcon(UINT command) const;
    QIcon GetMenuItemVirtualIcon(UINT command) const;

    // --- Buttons ---
    // Crumb n; appended when the list has no button at its place yet.
    CBreadcrumbMenuButton* GetCrumbButton(int n);
    // The crumb or header of a command; null when none.
    CBreadcrumbMenuButton* GetCrumbButtonByCommand(UINT command) const;
    CBreadcrumbHeaderButton* GetHeaderButton() const;
    // How many crumbs hold a record of the location shown.
    int CrumbsInUse() const { return m_nCrumbsInUse; }
    CBreadcrumbFilterButton* GetFilterButton() const;
    CBreadcrumbFilterButton* GetAutoFilterButton() const;
    CBreadcrumbFindComboBoxButton* GetSearchButton() const;
    CBreadcrumbGoButton* GetGoButton() const;
    CBreadcrumbComboBoxButton* GetAddressCombo() const;
    QWidget* ButtonByCommand(UINT command) const;
    // The place LayoutButtons gave a button (empty for a hidden one).
    QRect ButtonRect(const QWidget* button) const;

    // --- Indicators ---
    // "Filter By: <name>" of a filter code; empty for all files and for codes without a name.
    static QString GetFilterLabel(int code);
    // "Auto Filter: *.<extension>".
    QString GetAutoFilterLabel() const;
    // Whether each indicator is to be shown, its caption set.
    bool PrepareFilterButton();
    bool PrepareAutoFilterButton();

    // --- Drawing and places ---
    // The refresh or go picture, centred in the rectangle.
    void DrawImage(QPainter& painter, bool refresh, const QRect& rect) const;
    // The location's small icon, centred in the rectangle.
    void DrawLocationIcon(QPainter& painter, const QRect& rect);
    // The free room right of the crumbs (to the drop button); empty in edit mode.
    QRect GetCrumbArea() const;
    void LayoutButtons();

    // Where the bar's commands go (the tab's routing); by default the nearest command target
    // among the bar's parents.
    void SetCommandSink(std::function<bool(UINT id)> sink) { m_commandSink = std::move(sink); }
    bool SendCommand(UINT id);
    // Who fills a crumb's popup when it is about to open (the main frame's popup step).
    void SetPopupFiller(std::function<void(QMenu*)> filler) { m_popupFiller = std::move(filler); }
    // Where the category tree comes from; by default the bar's window's CCategoryTreeCtrl.
    static void SetCategoryTreeProvider(std::function<CCategoryTreeCtrl*()> provider);
    CCategoryTreeCtrl* CategoryTree() const;
    // The category tree is about to delete the node and its subtree: crumbs let go of them.
    void ForgetTreeNodes(HTREEITEM node);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Button {
        QWidget* widget;
        UINT command;
        QRect rect;
    };
    void OnCreate();
    QToolButton* AddCommandButton(UINT command, int image, const QString& tip);
    void AddButton(QWidget* widget, UINT command);
    QMenu* CrumbTemplatePopup(UINT command);
    // Gives crumb `level` the record, its popup and its arrow; false when there is no button.
    bool GiveCrumb(int level, std::unique_ptr<CrumbInfo> record);
    void FinishLocation(LPCITEMIDLIST historyData);
    void HideUnusedCrumbs();
    void FillBackground(QPainter& painter);
    int IndexOf(const QWidget* widget) const;
    bool IsCrumb(int index) const { return index >= m_nFirstCrumb; }
    int RowHeight() const;
    void Place(Button& button, int x, int width);
    void ForgetIcon();
    const CrumbMenuItem* MenuItem(UINT command) const;

    std::vector<Button> m_buttons;
    int m_nFirstCrumb = 0;
    int m_nCrumbsInUse = 0;
    QList<QPixmap> m_images; // refresh, go, back, forward, up
    LPITEMIDLIST m_pLocation = nullptr;
    QString m_strLocation;
    int m_nIconIndex = -1;
    QIcon m_locationIcon;
    bool m_bIconLooked = false;
    QMenu m_dropDown;
    std::map<UINT, std::unique_ptr<CrumbMenuItem>> m_menuItems;
    int m_nFilterCode = kAllFiles;
    QString m_strAutoFilter;
    bool m_bDefaultGuiFont = false;
    std::function<bool(UINT)> m_commandSink;
    std::function<void(QMenu*)> m_popupFiller;
};
