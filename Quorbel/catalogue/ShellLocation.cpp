/*
 * Builds, copies and frees the records that tie a shell item to its parent folder. The first two
 * makers copy the caller's list, while the third keeps the lists it is handed and falls back on
 * the second when they do not fit. When a copy or the bind fails, the first two pass the
 * half-filled record to ReleaseShellLocation, which frees whatever it already holds.
 */
#include "Quorbel/catalogue/ShellLocation.h"

#include "QBUtils/ShellHelper.h"
#include "platform/shell/ShellFolder.h"

ShellLocation* MakeShellLocation(LPCITEMIDLIST absolute) {
    if (!absolute)
        return nullptr;
    auto* location = new ShellLocation;
    location->absolute = g_oShellHelper.CopyITEMID(absolute);
    LPITEMIDLIST parent = nullptr;
    const int parentCount = g_oShellHelper.GetParentITEM(absolute, parent);
    // Tells a failed bind from the empty list, whose parentFolder rightly stays null.
    bool bound = true;
    if (parentCount < 0) {
        location->relative = g_oShellHelper.CopyITEMID(absolute);
    } else {
        location->relative = g_oShellHelper.GetRelativeITEM(absolute);
        location->parentFolder = parentCount == 0 ? ShellFolder::Desktop() : ShellFolder::BindToList(parent);
        bound = location->parentFolder != nullptr;
    }
    g_oShellHelper.FreeITEMID(parent);
    if (!bound || !location->absolute || !location->relative) {
        ReleaseShellLocation(location);
        return nullptr;
    }
    return location;
}

ShellLocation* MakeShellLocation(LPCITEMIDLIST absolute, std::shared_ptr<const ShellFolder> parent) {
    if (!absolute || !parent)
        return nullptr;
    auto* location = new ShellLocation;
    location->parentFolder = std::move(parent);
    location->absolute = g_oShellHelper.CopyITEMID(absolute);
    location->relative = g_oShellHelper.GetRelativeITEM(absolute);
    if (!location->absolute || !location->relative) {
        ReleaseShellLocation(location);
        return nullptr;
    }
    return location;
}

ShellLocation* MakeShellLocation(LPITEMIDLIST absolute, LPITEMIDLIST relative,
                                 std::shared_ptr<const ShellFolder> parent) {
    // A list of more than one item is no child's own: the record takes absolute's last item then.
    const auto* bytes = reinterpret_cast<const quint8*>(relative);
    // Sizes 20 then 0 make one item; 20 then 14 make two, so the list is refused. A null relative
    // stops the test before any byte is read.
    const bool oneItem =
        relative && ReadItemSize(bytes) != 0 && ReadItemSize(bytes + ReadItemSize(bytes)) == 0;
    if (!absolute || !parent || !oneItem) {
        g_oShellHelper.FreeITEMID(relative);
        // This overload copies absolute, so the list is freed only after the call; a null absolute
        // or parent comes back as null.
        ShellLocation* location = MakeShellLocation(absolute, std::move(parent));
        g_oShellHelper.FreeITEMID(absolute);
        return location;
    }
    auto* location = new ShellLocation;
    location->parentFolder = std::move(parent);
    location->absolute = absolute;
    location->relative = relative;
    return location;
}

ShellLocation* CopyShellLocation(const ShellLocation* location) {
    if (!location)
        return nullptr;
    auto* copy = new ShellLocation;
    // The folder is shared but the lists are copied, so either record can be released first.
    copy->parentFolder = location->parentFolder;
    copy->absolute = g_oShellHelper.CopyITEMID(location->absolute);
    copy->relative = g_oShellHelper.CopyITEMID(location->relative);
    return copy;
}

void ReleaseShellLocation(ShellLocation* location) {
    if (!location)
        return;
    g_oShellHelper.FreeITEMID(location->absolute);
    g_oShellHelper.FreeITEMID(location->relative);
    delete location;
}
