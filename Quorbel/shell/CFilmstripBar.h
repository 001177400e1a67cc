#pragma once
// The main frame's film strip pane (control 33623), docked along the bottom in the view and edit
// layouts. It holds the strip's list (CFilmstripListCtrl) over its whole client area and sizes the
// cells from its height: 70 % of it for the thumbnail box, both ways.
//
// The list is made with the pane, before any worker starts, and lives as long as the pane: it is
// the film strip window that items tell of new thumbnails (AppServices::GetFilmStripWindow).
//
// User-interface thread only.
#include "Quorbel/shell/DockingPanes.h"
#include "platform/Messages.h"

class CFilmstripListCtrl;
class CItemFile;
class CItemFolder;

class CFilmstripBar : public CQBDockablePane, public MessageReceiver {
    Q_OBJECT
public:
    CFilmstripBar(UINT id, const QString& caption, QWidget* parent = nullptr);

    CFilmstripListCtrl* GetList() const { return m_pList; }
    // The window the items notify (UM_ITEM_UPDATED with a strip position).
    QObject* FilmStripWindow() const;

    // The pictures of the file list's source with current selected; without a source the same
    // as ClearItems. False without a source.
    bool SetItems(CItemFolder* source, CItemFile* current);
    void ClearItems();
    void AddItem(CItemFile* item);

    // The client area was sized: the cell size, the metrics and the horizontal scroll bar.
    void OnSize(const QSize& client);

    // UM_ITEM_UPDATED repaints the selected cell.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFilmstripListCtrl* m_pList;
};
