// The in-place rename of the file list: one edit box of the list's own, placed over the entry's
// label by view mode, holding the file name with the part before the extension selected. The
// views' own editing is never used.
#include <QAbstractScrollArea>
#include <QFontMetrics>

#include "Quorbel/browser/CPvEdit.h"
#include "Quorbel/browser/CShellListCtrl.h"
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
