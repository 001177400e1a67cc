#pragma once
// One place in the shell namespace: the parent folder, the absolute item-ID list and the list
// relative to the parent. Our namespace binds a folder from its absolute list alone, so the record
// keeps the parent folder as that list (null for the desktop itself, which has no parent).
//
// Every list is the record's own, allocated with the shell allocator of g_oShellHelper. A record
// is made by MakeShellLocation or CopyShellLocation and ends with ReleaseShellLocation; whoever
// holds the pointer owns it. A record is never changed while another thread reads it; the item
// that owns one replaces its lists only on the user-interface thread.
#include "platform/shell/ItemIdList.h"

struct ShellLocation {
    LPITEMIDLIST parentFolder = nullptr;
    LPITEMIDLIST absolute = nullptr;
    LPITEMIDLIST relative = nullptr;
};

// A record for an absolute list, which stays the caller's: the empty list (the desktop) gives no
// parent and the list as both lists; any other list gives its parent, its last item as the
// relative list. Null for a null list or when the allocator fails.
ShellLocation* MakeShellLocation(LPCITEMIDLIST absolute);
// A deep copy; null for null.
ShellLocation* CopyShellLocation(const ShellLocation* location);
// Frees the lists and the record; null is ignored.
void ReleaseShellLocation(ShellLocation* location);
