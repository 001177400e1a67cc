#pragma once
// The browser container of a tab ("ShellWnd", control 1): it holds the tab's file list and fills
// the work view while the tab browses, lays out the Filestrip view (the strip, CStripWnd, above a
// list one cell and 45 pixels high), decides the thumbnail views' scroll bars and writes the
// browser panes of the frame's status bar.
//
// User-interface thread only. The container owns the list and the strip (as its children).
#include <QString>
#include <QWidget>

class CItemFile;
class CQBRibbonStatusBar;
class CShellListCtrl;
class CStripWnd;

class CShellWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1;
    static constexpr unsigned kDiskPaneId = 32888;
    static constexpr unsigned kFolderPaneId = 32889;
    static constexpr unsigned kFilePaneId = 32890;
    static constexpr unsigned kSizePaneId = 32891;
    static constexpr unsigned kPropertiesPaneId = 32893;
    static constexpr unsigned kIndexPaneId = 32994;
    // The list's height in Filestrip beyond one cell.
    static constexpr int kStripListMargin = 45;

    // Takes the list (a new one when null) as its child.
    explicit CShellWnd(CShellListCtrl* list = nullptr, QWidget* parent = nullptr);

    CShellListCtrl* GetListCtrl() const { return m_pList; }
    // Null until the list first shows the Filestrip view.
    CStripWnd* GetStripWnd() const { return m_pStrip; }

    // Entering (or leaving) Filestrip: shows (or hides) the strip, lays the two out, makes the
    // frame's preview pane give way to the strip (or come back if the strip hid it), and scrolls
    // the focused item into view.
    void ShowFilmstrip(bool show);
    // Turns the grid view's scroll bars on or off for a window of W x H: in Filestrip only the
    // horizontal one, when the last cell passes the width; in the other thumbnail views the
    // vertical one when the cells pass the height, the horizontal one only for a single column
    // narrower than a thumbnail and its margin.
    void UpdateScrollBars(int width, int height);

    // The browser status bar's panes for the list's location and selection: Disk (the free and
    // total space of the file system holding the folder, or of the one drive selected in a folder
    // outside the file system, with its usage pie; hidden without one or when the volume reports
    // no size), Folder (count and size), and the current item's File, Size, Properties and Index
    // panes, or a selection's count and size in File. A pane the bar lacks is skipped.
    void UpdateStatusBar(CQBRibbonStatusBar* bar);
    // The panes of mask: 0x20 the disk text, 0x40 the folder's count as "objects", 0x400 the cell
    // size (through the list, as its thumbnail size changes).
    void UpdateStatusPanes(CQBRibbonStatusBar* bar, int mask);

    // In Filestrip the strip shows a copy of the item (null: nothing), taken at once.
    void ShowStripItem(CItemFile* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void OnCellsLaidOut();
    void UpdateHostedScrollBars();
    QString DiskRoot() const;
    void UpdateDiskPane(CQBRibbonStatusBar* bar);
    void UpdateItemPanes(CQBRibbonStatusBar* bar);

    CShellListCtrl* m_pList;
    CStripWnd* m_pStrip = nullptr;
};
