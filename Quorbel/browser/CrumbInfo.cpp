/*
 * Builds, copies and frees the records behind address bar crumbs, and reads display names for
 * shell locations. Each record frees its own two lists through the shell helper, so a list handed
 * to a record must have no other owner.
 */
#include "Quorbel/browser/CrumbInfo.h"

#include "QBUtils/ShellHelper.h"
#include "platform/shell/ShellFolder.h"

std::unique_ptr<CrumbInfo> CrumbInfo::Shell(std::shared_ptr<const ShellFolder> parent, LPITEMIDLIST absolute,
                                            LPITEMIDLIST relative) {
    auto record = std::make_unique<CrumbInfo>();
    record->parentFolder = std::move(parent);
    record->absolute = absolute;
    record->relative = relative;
    return record;
}

std::unique_ptr<CrumbInfo> CrumbInfo::Catalogue(HTREEITEM node, const QString& label) {
    auto record = std::make_unique<CrumbInfo>();
    record->treeNode = node;
    record->label = label;
    return record;
}

std::unique_ptr<CrumbInfo> CrumbInfo::Clone() const {
    // The folder is shared by reference count, while the lists are duplicated because both records
    // will free theirs.
    auto copy = std::make_unique<CrumbInfo>();
    copy->parentFolder = parentFolder;
    copy->absolute = g_oShellHelper.CopyITEMID(absolute);
    copy->relative = g_oShellHelper.CopyITEMID(relative);
    copy->treeNode = treeNode;
    copy->label = label;
    return copy;
}

void CrumbInfo::Destroy() {
    parentFolder.reset();
    g_oShellHelper.FreeITEMID(absolute);
    g_oShellHelper.FreeITEMID(relative);
    // The destructor runs this again after an explicit call, so no freed pointer may stay behind.
    absolute = relative = nullptr;
    treeNode = nullptr;
    label.clear();
}

CrumbMenuItem::~CrumbMenuItem() {
    g_oShellHelper.FreeITEMID(pidl);
}

QString GetPidlDisplayName(LPCITEMIDLIST pidl) {
    QString name;
    if (!pidl || !g_oShellHelper.GetName(pidl, name) || name.isEmpty())
        return QStringLiteral("???");
    return name;
}
