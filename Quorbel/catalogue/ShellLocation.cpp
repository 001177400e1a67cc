#include "Quorbel/catalogue/ShellLocation.h"

#include "QBUtils/ShellHelper.h"

ShellLocation* MakeShellLocation(LPCITEMIDLIST absolute) {
    if (!absolute)
        return nullptr;
    auto* location = new ShellLocation;
    location->absolute = g_oShellHelper.CopyITEMID(absolute);
    if (g_oShellHelper.GetITEMCount(absolute) == 0) {
        location->relative = g_oShellHelper.CopyITEMID(absolute);
    } else {
        LPITEMIDLIST parent = nullptr;
        if (g_oShellHelper.GetParentITEM(absolute, parent) >= 0)
            location->parentFolder = parent;
        location->relative = g_oShellHelper.GetRelativeITEM(absolute);
    }
    const bool complete = location->absolute && location->relative &&
                          (location->parentFolder || g_oShellHelper.GetITEMCount(absolute) == 0);
    if (!complete) {
        ReleaseShellLocation(location);
        return nullptr;
    }
    return location;
}

ShellLocation* CopyShellLocation(const ShellLocation* location) {
    if (!location)
        return nullptr;
    auto* copy = new ShellLocation;
    copy->parentFolder = g_oShellHelper.CopyITEMID(location->parentFolder);
    copy->absolute = g_oShellHelper.CopyITEMID(location->absolute);
    copy->relative = g_oShellHelper.CopyITEMID(location->relative);
    return copy;
}

void ReleaseShellLocation(ShellLocation* location) {
    if (!location)
        return;
    g_oShellHelper.FreeITEMID(location->parentFolder);
    g_oShellHelper.FreeITEMID(location->absolute);
    g_oShellHelper.FreeITEMID(location->relative);
    delete location;
}
