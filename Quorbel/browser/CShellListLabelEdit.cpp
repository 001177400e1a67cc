// The in-place rename of the file list: one edit box of the list's own, placed over the entry's
// label by view mode, holding the file name with the part before the extension selected. The
// views' own editing is never used. A click on the label of the only selected entry opens it too,
// but only once no second click has come within the double-click interval: a double click opens
// the item instead.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QTimer>
#include <utility>

#include "Quorbel/browser/CPvEdit.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"

void CShellListCtrl::EditLabel(int position) {
    OnBeginLabelEdit(position);
}

QRect CShellListCtrl::LabelEditRect(int mode, const QRect& label, const QRect& bounds, int offset,
                                    int nameWidth) {
    QRect rect = label;
    switch (mode) {
    case kThumbnails:
        rect.setLeft(bounds.left());
        rect.setRight(bounds.right());
        return rect.adjusted(offset + 2, -4, -(offset + 2), 4);
    case kThumbnailsTiles:
        return rect.adjusted(4, offset, -9, 0);
    case kTiles:
        return rect.adjusted(2, offset, -2, 0);
    case kList:
        rect.setWidth(nameWidth + 8);
        return rect.adjusted(2, 2, -2, -2);
    case kDetails:
    case kThumbnailsDetails:
        return rect.adjusted(offset + 2, 2, -(offset + 2), -2);
    default: // Filestrip and Icons
        rect.setLeft(bounds.left());
        rect.setRight(bounds.right());
        return rect.adjusted(4, 0, -4, 0);
    }
}

bool CShellListCtrl::OnBeginLabelEdit(int position) {
    CancelLabelClick();
    CItemFile* item = GetItemAt(position);
    if (!item || !CanRename())
        return false;
    m_bEditingLabel = true;
    m_nEditedIndex = position;
    EnsureVisible(position);
    QRect label;
    QRect bounds;
    GetItemRectFast(position, 2, label);
    GetItemRectFast(position, 0, bounds);
    const int nameWidth = QFontMetrics(m_normalFont).horizontalAdvance(item->GetDisplayName());
    const QRect rect = LabelEditRect(m_nViewMode, label, bounds, m_nLabelOffset, nameWidth);
    CPvEdit*& edit = m_pLabelEdits[1];
    if (!edit) {
        // The alignment of the first use stays for every later rename.
        const bool centred =
            m_nViewMode != kList && m_nViewMode != kDetails && m_nViewMode != kThumbnailsDetails;
        edit = new CPvEdit(this, centred);
        connect(edit, &CPvEdit::editEnded, this, &CShellListCtrl::OnEndLabelEdit);
    }
    edit->ClearCancelled();
    const QWidget* viewport = static_cast<QAbstractScrollArea*>(ActiveView())->viewport();
    edit->StartEdit(position, rect.translated(viewport->mapTo(this, QPoint(0, 0))), item->GetFileName());
    return true;
}

void CShellListCtrl::OnEndLabelEdit(int position, const QString& text) {
    m_nEditedIndex = -1;
    m_bEditingLabel = false;
    // RenameItem tells the folder tree of a renamed folder.
    if (!text.isEmpty() && GetItemAt(position))
        RenameItem(position, text);
    ActiveView()->setFocus();
}

// --- A click on the selected label ---

void CShellListCtrl::ConnectLabelClick() {
    m_pLabelClickTimer = new QTimer(this);
    m_pLabelClickTimer->setSingleShot(true);
    connect(m_pLabelClickTimer, &QTimer::timeout, this, &CShellListCtrl::OnLabelClickTimeout);
    // The report view's rows widen a selection of the first column only: no change for the user.
    connect(m_pSelection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_nLabelClickIndex >= 0 && !IsOnlySelected(m_nLabelClickIndex))
            CancelLabelClick();
    });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_pGrid), static_cast<QAbstractItemView*>(m_pReport)})
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { CancelLabelClick(); });
}

void CShellListCtrl::ArmLabelClick(Qt::KeyboardModifiers modifiers, const QPoint& point) {
    m_nLabelClickIndex = -1;
    if (modifiers != Qt::NoModifier || m_bEditingLabel)
        return;
    const int index = HitTestIconOrLabel(point);
    QRect label;
    if (index < 0 || !GetItemRectFast(index, 2, label) || !label.contains(point))
        return;
    // The press has not changed the selection yet: the entry was already the one selected.
    if (!IsOnlySelected(index))
        return;
    m_nLabelClickIndex = index;
    m_labelClickPoint = point;
}

void CShellListCtrl::OnLabelClickReleased() {
    if (m_nLabelClickIndex >= 0)
        m_pLabelClickTimer->start(QApplication::doubleClickInterval());
}

void CShellListCtrl::OnLabelClickMoved(const QPoint& point) {
    // While the button is still down, a move that far is a drag.
    if (m_nLabelClickIndex >= 0 && !m_pLabelClickTimer->isActive() &&
        (point - m_labelClickPoint).manhattanLength() >= QApplication::startDragDistance())
        m_nLabelClickIndex = -1;
}

bool CShellListCtrl::CancelLabelClick() {
    m_nLabelClickIndex = -1;
    const bool waiting = m_pLabelClickTimer->isActive();
    m_pLabelClickTimer->stop();
    return waiting;
}

void CShellListCtrl::OnLabelClickTimeout() {
    const int index = std::exchange(m_nLabelClickIndex, -1);
    if (index >= 0 && ActiveView()->isVisible() && IsOnlySelected(index))
        OnBeginLabelEdit(index);
}

bool CShellListCtrl::IsOnlySelected(int position) const {
    return IsPositionSelected(position) && GetSelectedPositions().size() == 1;
}
