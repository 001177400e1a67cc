/*
 * Wraps the film strip's list in a dock pane and keeps its geometry in step. Changes to the items
 * pass straight to the list, followed by an update of the horizontal scroll bar; a resize also
 * recomputes the cells.
 */
#include "Quorbel/shell/CFilmstripBar.h"

#include <QResizeEvent>

#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"

namespace {

constexpr double kCellShare = 0.7;

} // namespace

CFilmstripBar::CFilmstripBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pList(new CFilmstripListCtrl(this)) {
    // The pane's previous content widget is deleted before the list takes its place, as setWidget
    // alone would not delete it.
    delete widget();
    setWidget(m_pList);
}

QObject* CFilmstripBar::FilmStripWindow() const {
    return m_pList;
}

bool CFilmstripBar::SetItems(CItemFolder* source, CItemFile* current) {
    if (!source) {
        ClearItems();
        return false;
    }
    const bool filled = m_pList->SetItems(source, current);
    m_pList->UpdateHorizontalScrollBar(m_pList->width());
    return filled;
}

void CFilmstripBar::ClearItems() {
    m_pList->ClearItems();
    m_pList->UpdateHorizontalScrollBar(m_pList->width());
}

void CFilmstripBar::AddItem(CItemFile* item) {
    m_pList->AddItem(item);
    m_pList->UpdateHorizontalScrollBar(m_pList->width());
}

void CFilmstripBar::OnSize(const QSize& client) {
    // The cells are square and the fraction is cut off: a height of 101 gives 70.7, so 70.
    const int side = int(client.height() * kCellShare);
    m_pList->SetCellSize(side, side);
    m_pList->UpdateMetrics();
    m_pList->UpdateHorizontalScrollBar(client.width());
}

// The dock's layout has placed the list over the client area before the pane hears of its size.
void CFilmstripBar::resizeEvent(QResizeEvent* event) {
    CQBDockablePane::resizeEvent(event);
    OnSize(m_pList->size());
}

LRESULT CFilmstripBar::OnMessage(UINT code, WPARAM, LPARAM) {
    if (code == UM_ITEM_UPDATED)
        m_pList->RedrawCell(m_pList->GetSelectedIndex());
    return 0;
}

// Posted messages are tried first; what DispatchMessageEvent does not take goes on to the pane's
// normal handling.
bool CFilmstripBar::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CQBDockablePane::event(event);
}
