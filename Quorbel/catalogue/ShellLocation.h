#pragma once
// One place in the shell namespace: the parent shell folder, the absolute item-ID list and the
// list relative to the parent.
//
// The parent folder is shared: a copy of the record takes one more reference on it, and it goes
// with the last record that holds it (the desktop itself has none). Both lists are the record's
// own, allocated with the shell allocator of g_oShellHelper. A record is made by
// MakeShellLocation or CopyShellLocation and ends with ReleaseShellLocation; whoever holds the
// pointer owns it. A record is never changed once made; the item that owns one replaces it whole
// on the user-interface thread.
#include <memory>

#include "platform/shell/ItemIdList.h"

class ShellFolder;

struct ShellLocation {
    std::shared_ptr<const ShellFolder> parentFolder;
    LPITEMIDLIST absolute = nullptr;
    LPITEMIDLIST relative = nullptr;
};

// A record for an absolute list, which stays the caller's: the empty list (the desktop) gives no
// parent folder and the list as both lists; a one-item list has the desktop as its parent; any
// other list its parent list bound as a folder, and its last item as the relative list. Null for
// a null list, for a parent that cannot be bound, or when the allocator fails.
ShellLocation* MakeShellLocation(LPCITEMIDLIST absolute);
// The same record for a list whose parent list is already bound as parent (the desktop for a
// one-item list): a folder listing binds its folder once for every child. Null for a null list
// or parent.
ShellLocation* MakeShellLocation(LPCITEMIDLIST absolute, std::shared_ptr<const ShellFolder> parent);
// The same record made of the lists a listing has for a child, taken over: absolute, and
// relative, the child's own item (the last of absolute). Null, both freed, as the one above.
ShellLocation* MakeShellLocation(LPITEMIDLIST absolute, LPITEMIDLIST relative,
                                 std::shared_ptr<const ShellFolder> parent);
// A copy sharing the parent folder; null for null.
ShellLocation* CopyShellLocation(const ShellLocation* location);
// Frees the lists, lets go of the parent folder and deletes the record; null is ignored.
void ReleaseShellLocation(ShellLocation* location);
