// The hot entry of the file list: the one whose icon or label is under the mouse, found from the
// layout cache without asking the views for each entry. Its marks and frame light up; the views'
// leave event clears it.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"

int CShellListCtrl::HitTestIconOrLabel(const QPoint& point) const {
    const int count = GetItemCount();
    if (count == 0 || !m_bLayoutMeasured)
        return -1;
    int index = -1;
    if (ActiveView() == m_pReport) {
        const QModelIndex under = m_pReport->indexAt(point);
        index = under.isValid() ? under.row() : -1;
    } else if (m_nViewMode == kList) {
        const QModelIndex under = m_pGrid->indexAt(point);
        index = under.isValid() ? under.row() : -1;
    } else {
        const QPoint content = point + GetViewOrigin();
        const int pitchX = m_firstBounds.width() + m_nPitchX;
        const int pitchY = m_firstBounds.height() + m_nPitchY;
        const int dx = content.x() - m_firstBounds.left();
        const int dy = content.y() - m_firstBounds.top();
        if (pitchX <= 0 || pitchY <= 0 || dx < 0 || dy < 0)
            return -1;
        const int column = dx / pitchX;
        if (column >= qMax(1, m_nItemsPerRow))
            return -1;
        index = dy / pitchY * qMax(1, m_nItemsPerRow) + column;
    }
    if (index < 0 || index >= count)
        return -1;
    QRect icon;
    QRect label;
    GetItemRectFast(index, 1, icon);
    GetItemRectFast(index, 2, label);
    return icon.contains(point) || label.contains(point) ? index : -1;
}

void CShellListCtrl::OnMouseMove(const QPoint& point) {
    OnLabelClickMoved(point);
    SetHotItem(HitTestIconOrLabel(point));
}
