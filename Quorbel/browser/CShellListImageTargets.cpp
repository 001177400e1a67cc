// The file list's selection as the targets of the image commands.
#include <functional>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

bool IsPictureItem(CItemFile* item) {
    return item && !item->IsFolder() && item->IsImage();
}

// The selected pictures that pass the test, in list order; a stack is looked at member by member.
bool CollectSelectedPictures(const CShellListCtrl& list, const std::function<bool(CItemFile*)>& test,
                             QList<CItemFile*>& items) {
    items.clear();
    auto take = [&](CItemFile* item) {
        if (IsPictureItem(item) && test(item))
            items.append(item);
    };
    for (int position : list.GetSelectedPositions()) {
        CItemFile* item = list.GetItemAt(position);
        if (item && item->IsStack()) {
            for (int member = 0; member < item->GetMemberCount(); ++member)
                take(item->GetMember(member));
        } else {
            take(item);
        }
    }
    return !items.isEmpty();
}

} // namespace

bool CShellListCtrl::GetSelectedImageArray(QList<CItemFile*>& items) const {
    return CollectSelectedPictures(
        *this, [](CItemFile*) { return true; }, items);
}

bool CShellListCtrl::GetSelectedEditedImages(QList<CItemFile*>& items) const {
    return CollectSelectedPictures(
        *this,
        [](CItemFile* item) {
            return item->CanWriteImageType() && !item->IsReadOnly() && !item->IsModified();
        },
        items);
}

bool CShellListCtrl::GetSelectedImagesWithOriginal(QList<CItemFile*>& items) const {
    return CollectSelectedPictures(
        *this, [](CItemFile* item) { return item->GetImageEdited() != 0; }, items);
}

bool CShellListCtrl::HasSelectedExifRotatable() const {
    QList<CItemFile*> items;
    return CollectSelectedPictures(
        *this,
        [](CItemFile* item) { return item->IsJpeg() && item->HasExifOrientation() && !item->IsReadOnly(); },
        items);
}
