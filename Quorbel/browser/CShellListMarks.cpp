// The catalogue marks of the file list's selection: tagged, rating and colour label.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

// The rows of the marked items show their new marks and the task pane's panel rebuilds.
void ShowMarksChanged(CShellListCtrl& list, const QList<CItemFile*>& items) {
    list.RedrawItemList(items);
    GetAppServices()->ShowActiveTaskPanel();
}

} // namespace

// One untagged file is enough to make this a tagging: with three files selected and one tagged,
// the first call tags the other two and the next call untags all three. Items that are not files
// are left out.
bool CShellListCtrl::ToggleTagSelected() {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    QList<CItemFile*> selected;
    GetSelectedItems(selected);
    QList<CItemFile*> untagged, tagged;
    for (CItemFile* item : selected)
        if (item->IsFile())
            (item->GetTagged() ? tagged : untagged).append(item);
    if (!catalogue)
        return false;
    const bool tagging = !untagged.isEmpty();
    // Only the files whose tag differs from the new state are sent to the catalogue and redrawn.
    const QList<CItemFile*>& changed = tagging ? untagged : tagged;
    const bool done = catalogue->SetItemsTagged(changed, tagging ? 1 : 0);
    ShowMarksChanged(*this, changed);
    return done;
}

bool CShellListCtrl::SetRatingSelected(int rating) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    QList<CItemFile*> files;
    // The tests run in this order and stop at the first failure, so the rows and the panel are
    // refreshed only after the catalogue has taken the rating.
    if (!catalogue || !GetSelectedFileItems(files) || !catalogue->SetItemsRating(rating, files))
        return false;
    ShowMarksChanged(*this, files);
    return true;
}

bool CShellListCtrl::SetColorLabelSelected(int colour) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    QList<CItemFile*> files;
    if (!catalogue || !GetSelectedFileItems(files) || !catalogue->SetItemsColor(colour, files))
        return false;
    ShowMarksChanged(*this, files);
    return true;
}

// --- One item's marks (a click on a cell's mark or a choice of its picker) ---

void CShellListCtrl::ToggleItemTagged(CItemFile* item) {
    if (!item)
        return;
    // A click on a selected item's mark acts on the whole selection, so the clicked item need not
    // flip: if it is tagged and another selected file is not, it stays tagged and the other one
    // gains the tag.
    if (IsPositionSelected(item->GetPosition())) {
        ToggleTagSelected();
        return;
    }
    // SaveItemTagged is given no value, only the item, so the new tag must be set on the item
    // first. Without a catalogue the mark changes on the item alone.
    item->SetTagged(item->GetTagged() ? 0 : 1);
    RedrawPosition(item->GetPosition());
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SaveItemTagged(item);
}

void CShellListCtrl::SetItemRating(CItemFile* item, int rating) {
    if (!item)
        return;
    if (IsPositionSelected(item->GetPosition())) {
        SetRatingSelected(rating);
        return;
    }
    // Outside the selection the item and its cell change first and the catalogue follows; its
    // result is not looked at.
    item->SetRating(rating);
    RedrawPosition(item->GetPosition());
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SetItemsRating(rating, {item});
}

void CShellListCtrl::SetItemColorLabel(CItemFile* item, int color) {
    if (!item)
        return;
    if (IsPositionSelected(item->GetPosition())) {
        SetColorLabelSelected(color);
        return;
    }
    // The same order as for a single rating: item, cell, then catalogue.
    item->SetColor(color);
    RedrawPosition(item->GetPosition());
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SetItemsColor(color, {item});
}
