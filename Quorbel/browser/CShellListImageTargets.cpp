// The file list's selected pictures as the targets of the image commands, the panels and
// printing; a stack is looked at member by member.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

// Replaces the caller's list outright, so whatever it held before is gone even when nothing was
// found. The result only says whether the list now has entries.
bool Fill(QList<CItemFile*>& items, QList<CItemFile*> found) {
    items = std::move(found);
    return !items.isEmpty();
}

} // namespace

bool CShellListCtrl::GetSelectedImageArray(QList<CItemFile*>& items) const {
    return Fill(items, CollectSelectedItems(*this, StackWalk::Members, IsPictureItem));
}

// A picture passes only if its type can be written, it is not read-only and CanUndo is false. One
// that fails is left out silently, so the list may be shorter than the selection.
bool CShellListCtrl::GetSelectedWritableImages(QList<CItemFile*>& items) const {
    return Fill(items, CollectSelectedItems(*this, StackWalk::Members, [](CItemFile* item) {
                    return IsPictureItem(item) && item->CanWriteImageType() && !item->IsReadOnly() &&
                           !item->CanUndo();
                }));
}

bool CShellListCtrl::GetSelectedImagesWithOriginal(QList<CItemFile*>& items) const {
    return Fill(items, CollectSelectedItems(*this, StackWalk::Members, [](CItemFile* item) {
                    return IsPictureItem(item) && item->GetImageEdited() != 0;
                }));
}

// Read-only pictures stay in the list and are only counted: three rotatable pictures with one
// read-only give three items, readOnly = 1 and true. A caller that writes must deal with them
// itself.
bool CShellListCtrl::GetSelectedRotatableImages(QList<CItemFile*>& items, int* readOnly) const {
    Fill(items, CollectSelectedItems(*this, StackWalk::Members, [](CItemFile* item) {
             return IsPictureItem(item) && item->HasExifOrientation();
         }));
    if (readOnly)
        *readOnly = int(
            std::count_if(items.begin(), items.end(), [](CItemFile* item) { return item->IsReadOnly(); }));
    return !items.isEmpty();
}

// The jpegs count does not narrow the list, and null skips it.
bool CShellListCtrl::GetSelectedImages(QList<CItemFile*>& items, int* jpegs) const {
    GetSelectedImageArray(items);
    if (jpegs)
        *jpegs = int(std::count_if(items.begin(), items.end(),
                                   [](CItemFile* item) { return item->ImageTypeFromExtension() == 3; }));
    return !items.isEmpty();
}

int CShellListCtrl::CountSelectedImages(int* jpegs) const {
    QList<CItemFile*> items;
    GetSelectedImages(items, jpegs);
    return int(items.size());
}

bool CShellListCtrl::GetSelectedImagePaths(QStringList& paths) const {
    paths.clear();
    WalkSelectedItems(*this, StackWalk::Members, [&](CItemFile* item) {
        if (IsPictureItem(item))
            paths.append(item->GetTargetPath());
        // True lets the walk go on to the next member.
        return true;
    });
    return !paths.isEmpty();
}

CItemFile* CShellListCtrl::GetFirstSelectedImage() const {
    CItemFile* first = nullptr;
    WalkSelectedItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        if (!IsPictureItem(item))
            return true;
        // The picture test ran on the stack item itself; its top member then stands for it, or the
        // stack item if there is none. Returning false ends the walk at this first hit, and
        // without a hit the result is null.
        CItemFile* top = item->IsStack() ? item->GetTopMember() : nullptr;
        first = top ? top : item;
        return false;
    });
    return first;
}
