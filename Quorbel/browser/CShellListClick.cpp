// A left press on the file list: in the thumbnail modes every part of a cell answers it (the stack
// switcher pages through a stack, the badges open the task pane, the marks toggle or open their
// pickers, the orientation badge turns the file upright), a Shift press selects the range from the
// anchor, and anything else is the views' own click (selection, focus, drag).
#include <QItemSelection>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CDBSetWnd.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "platform/Rect.h"

namespace {

// The part's rectangle in its item: index = code - 1, the switcher's two codes sharing index 3.
QRect PartRect(CItemFile* item, int code) {
    QBRect rect;
    item->GetPartRect(code == CShellListCtrl::kCodePreviousPage ? 3 : code - 1, rect);
    return rect.ToQRect();
}

} // namespace

bool CShellListCtrl::OnLButtonDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                   const QPoint& point) {
    m_bPressTaken = false;
    const bool secondClick = CancelLabelClick();
    const auto ordinaryClick = [&] {
        m_bClickInProgress = true;
        m_bSelectionDuringClick = false;
        if (!secondClick)
            ArmLabelClick(modifiers, point);
        return false;
    };
    int index = -1;
    switch (m_nViewMode) {
    case kThumbnails:
    case kThumbnailsTiles:
    case kFilestrip: {
        // The cells as they were last painted.
        const int count = GetItemCount();
        for (int i = GetFirstVisibleIndex(); i < count && index < 0; ++i) {
            CItemFile* item = GetItemAt(i);
            QBRect cell;
            if (item && item->GetPartRect(0, cell) && cell.PtInRect(point.x(), point.y()))
                index = i;
        }
        break;
    }
    case kThumbnailsDetails: {
        const QModelIndex under = m_pReport->indexAt(point);
        index = under.isValid() ? under.row() : -1;
        break;
    }
    default:
        return ordinaryClick();
    }
    CItemFile* entry = GetItemAt(index);
    if (!entry)
        return ordinaryClick();
    CItemFile* item = entry;
    int part = entry->HitTestPart(point);
    if (entry->IsStack() && (part == kCodeNone || part == kCodePicture)) {
        // The member pages of the fan, from the one on top.
        const int members = entry->GetMemberCount();
        for (int k = 0; k < 3 && members > 0; ++k) {
            CItemFile* member = entry->GetMember((entry->GetStackIndex() + k) % members);
            const int memberPart = member ? member->HitTestPart(point) : 0;
            if (memberPart != kCodeNone) {
                item = member;
                part = memberPart;
                break;
            }
        }
    }
    const bool selected = IsPositionSelected(index);
    switch (part) {
    case kCodeNextPage:
    case kCodePreviousPage: {
        if (!entry->IsStack())
            return ordinaryClick();
        const int members = entry->GetMemberCount();
        int page = entry->GetStackIndex() + (part == kCodeNextPage ? 1 : -1);
        if (page >= members)
            page = 0;
        else if (page < 0)
            page = members - 1;
        if (m_pSource)
            m_pSource->SetStackTop(entry, page);
        if (IsItemFocused(index)) {
            ShowInPanes(entry);
            if (m_nViewMode == kFilestrip)
                emit stripShowItem(entry);
        }
        if (selected) {
            if (CWorkView* view = GetWorkView())
                PostMessage(view, UM_SYNC_IMAGE_WINDOW, 0, 0);
            NotifyTaskPane();
        }
        RedrawPosition(index);
        StartThumbnails();
        break;
    }
    case kCodeFormatBadge:
    case kCodeTags:
    case kCodeCategories:
    case kCodeGps: {
        const bool acts = part == kCodeGps ? selected && GetSelectedPositions().size() == 1 : selected;
        if (!acts)
            return ordinaryClick();
        SwitchTaskPanel(part == kCodeTags || part == kCodeCategories ? TASK_PANEL_ORGANIZE
                                                                     : TASK_PANEL_PROPERTIES);
        break;
    }
    case kCodeTagged:
        ToggleItemTagged(item);
        break;
    case kCodeRating:
    case kCodeColor: {
        const QWidget* viewport = static_cast<QAbstractScrollArea*>(ActiveView())->viewport();
        const QPoint at = viewport->mapTo(this, PartRect(item, part).topLeft());
        if (part == kCodeRating)
            m_pDBSetWnd->ShowRatingPicker(item, at);
        else
            m_pDBSetWnd->ShowColorPicker(item, at);
        break;
    }
    case kCodeOrientation:
        RotateFilesByExif(item);
        break;
    default:
        // Shift alone with the left button: exactly the range from a selected anchor.
        if (buttons == Qt::LeftButton && modifiers == Qt::ShiftModifier && m_nSelectionAnchor >= 0 &&
            m_nSelectionAnchor < GetItemCount() && IsPositionSelected(m_nSelectionAnchor)) {
            const int from = qMin(m_nSelectionAnchor, index);
            const int to = qMax(m_nSelectionAnchor, index);
            ReplaceSelection(QItemSelection(m_pModel->index(from, 0), m_pModel->index(to, 0)));
            break;
        }
        m_nSelectionAnchor = index;
        return ordinaryClick();
    }
    m_bPressTaken = true;
    return true;
}

void CShellListCtrl::SwitchTaskPanel(int panelId) {
    CTaskPane* pane = g_pMainFrame ? g_pMainFrame->GetTaskPane() : nullptr;
    if (!pane)
        return;
    if (pane->isHidden()) {
        pane->show();
        pane->ShowPanel(panelId, false);
    } else if (pane->GetActivePanelId() != panelId) {
        pane->ShowPanel(panelId, false);
    }
}
