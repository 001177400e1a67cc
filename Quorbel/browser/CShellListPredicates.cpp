// The small questions the tab's view, menus, panels and status bar ask the file list: what its
// selection holds, its first and focused items, the selection's size, the tab around it, and the
// shell commands on the folder shown.
#include <QApplication>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// Answers questions about the file list by walking its entries with a small callback and stopping
// as soon as the answer is known. A callback that returns false ends the walk, and the walk then
// reports true, so the selection tests here hand over the negated condition and get true at the
// first item that passes. An empty selection therefore answers false. The walks take a stack as
// one entry, so its members are not visited one by one. The remaining methods look up the
// surrounding tab through the parent chain or the work view, or act on the source's folder, and
// each handles a missing one.
template <typename Test> bool AnySelected(const CShellListCtrl& list, Test test) {
    return WalkSelectedItems(list, StackWalk::AsOne, [&](CItemFile* item) { return !test(item); });
}

// The member a stack shows, for the questions that want a picture rather than the stack.
CItemFile* ShownMember(CItemFile* item) {
    // A stack without a top member is returned as itself, and null passes through.
    if (item && item->IsStack())
        if (CItemFile* top = item->GetTopMember())
            return top;
    return item;
}

} // namespace

bool CShellListCtrl::HasSelectedImage() const {
    return AnySelected(*this, IsPictureItem);
}

bool CShellListCtrl::HasSelectedJpeg() const {
    return AnySelected(
        *this, [](CItemFile* item) { return !item->IsFolder() && item->ImageTypeFromExtension() == 3; });
}

// One item must meet all the conditions: a read-only picture beside an edited one gives false.
bool CShellListCtrl::HasSelectedWritableImage() const {
    return AnySelected(*this, [](CItemFile* item) {
        return IsPictureItem(item) && item->CanWriteImageType() && !item->IsReadOnly() && !item->CanUndo();
    });
}

bool CShellListCtrl::HasSelectedExifRotatable() const {
    return AnySelected(*this, [](CItemFile* item) {
        return !item->IsFolder() && item->ImageTypeFromExtension() == 3 && item->HasExifOrientation() &&
               !item->IsReadOnly();
    });
}

// SaveItemsInPlace reads the same flag to decide whether a file still needs its backup. It is
// separate from CanUndo, which concerns edits not yet saved.
bool CShellListCtrl::HasSelectedWithOriginal() const {
    return AnySelected(*this, [](CItemFile* item) { return item->GetImageEdited() != 0; });
}

bool CShellListCtrl::HasSelectedFolder() const {
    return AnySelected(*this, [](CItemFile* item) { return item->IsFolder(); });
}

bool CShellListCtrl::HasSelectedFile() const {
    return AnySelected(*this, [](CItemFile* item) { return item->IsFile(); });
}

bool CShellListCtrl::HasSelectedLink() const {
    return AnySelected(*this, [](CItemFile* item) { return item->IsLink(); });
}

bool CShellListCtrl::HasSelectedThumbnail() const {
    return AnySelected(*this, [](CItemFile* item) { return item->HasListImage(); });
}

bool CShellListCtrl::HasSelectedTextFile() const {
    return AnySelected(*this, [](CItemFile* item) { return item->IsTextFile(); });
}

bool CShellListCtrl::HasSelectedModifiedImage() const {
    return AnySelected(*this, [](CItemFile* item) { return IsPictureItem(item) && item->CanUndo(); });
}

bool CShellListCtrl::HasSelectedStack() const {
    return AnySelected(*this, [](CItemFile* item) { return item->IsStack(); });
}

// Looks at the whole list, not the selection. The count rises only for pictures, so with picture,
// folder, picture, picture the walk stops at the third entry.
bool CShellListCtrl::HasSeveralImages() const {
    int pictures = 0;
    return WalkAllItems(*this, StackWalk::AsOne,
                        [&](CItemFile* item) { return !(IsPictureItem(item) && ++pictures == 2); });
}

// PromptSaveChanges relies on this to skip its question, so it must cover unselected entries too.
bool CShellListCtrl::HasModifiedItems() const {
    return WalkAllItems(*this, StackWalk::AsOne, [](CItemFile* item) { return !item->CanUndo(); });
}

// Null when nothing is selected; a selected stack comes back as the stack, not as a member.
CItemFile* CShellListCtrl::GetSelectedItem() const {
    CItemFile* first = nullptr;
    WalkSelectedItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        first = item;
        return false;
    });
    return first;
}

CItemFile* CShellListCtrl::GetFocusedItem(bool onlyWithFocus) const {
    if (onlyWithFocus) {
        const QWidget* focus = QApplication::focusWidget();
        // The focus may sit in a child widget of the list, and isAncestorOf is false for the
        // widget itself, hence both tests.
        if (!focus || (focus != this && !isAncestorOf(focus)))
            return nullptr;
    }
    return GetItemAt(GetFocusedPosition());
}

// For a stack this may be a member, which need not be an entry of the list.
CItemFile* CShellListCtrl::GetFirstImageItem() const {
    CItemFile* first = nullptr;
    WalkAllItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        if (!IsPictureItem(item))
            return true;
        first = ShownMember(item);
        return false;
    });
    return first;
}

// Unknown sizes are skipped: 100, unknown and 50 give 150, so a total of 0 does not prove the
// files empty.
quint64 CShellListCtrl::GetSelectedSize() const {
    quint64 total = 0;
    WalkSelectedItems(*this, StackWalk::AsOne, [&](CItemFile* item) {
        // A stack sums its members' known sizes itself.
        if (const quint64 size = item->GetFileSize(); size != CItemFile::kUnknownSize)
            total += size;
        return true;
    });
    return total;
}

CItemFile* CShellListCtrl::GetFolderShellItem() const {
    return m_pSource ? m_pSource->GetFolderShellItem() : nullptr;
}

// The search starts above the list and returns the nearest enclosing frame, or null outside one.
CChildFrame* CShellListCtrl::GetTabFrame() const {
    for (QObject* up = parent(); up; up = up->parent())
        if (auto* frame = qobject_cast<CChildFrame*>(up))
            return frame;
    return nullptr;
}

CWorkView* CShellListCtrl::GetTabActiveView() const {
    const CChildFrame* frame = GetTabFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

bool CShellListCtrl::IsTabInImageMode() const {
    const CWorkView* view = GetWorkView();
    return view && view->GetMode() == 2;
}

CImageWnd* CShellListCtrl::GetTabImageWindow() const {
    const CWorkView* view = GetWorkView();
    return view ? view->GetImageWnd() : nullptr;
}

void CShellListCtrl::OpenFolderInShell() {
    // A virtual folder has no list of its own and nothing the shell could open.
    if (m_pSource && m_pSource->GetFolderList())
        OpenPathInShell(m_pSource->GetFolderPath());
}

// Same guard as OpenFolderInShell: without a source or a folder list nothing happens.
void CShellListCtrl::ShowFolderProperties() {
    if (m_pSource && m_pSource->GetFolderList())
        ShowItemProperties({m_pSource->GetFolderPath()});
}
