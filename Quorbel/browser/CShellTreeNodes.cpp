// The folder tree's nodes: the root, expansion, reading a level and refreshing it.
#include <QHash>
#include <sys/stat.h>
#include <unistd.h>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/FileStatus.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

using OwnedList = std::unique_ptr<ITEMIDLIST, void (*)(void*)>;

OwnedList Owned(LPITEMIDLIST list) {
    return OwnedList(list, ShellFree);
}

// The file attribute bit of a system file, which no file here carries.
constexpr quint8 kAttrSystem = 0x04;

// The bytes of a one-item list's item, by which a refresh knows a child again.
QByteArray ItemKey(LPCITEMIDLIST list) {
    return list ? QByteArray(reinterpret_cast<const char*>(list), ReadItemSize(list)) : QByteArray();
}

} // namespace

CShellTreeItem* CShellTreeCtrl::MakeRootNode() {
    // The desktop is the empty list: its record has no parent and the list as both lists.
    const char desktop[2] = {0, 0};
    ShellLocation* record = MakeShellLocation(reinterpret_cast<LPCITEMIDLIST>(desktop));
    if (!record)
        return nullptr;
    QString name;
    g_oShellHelper.GetName(record->absolute, name);
    auto* root = new CShellTreeItem(record, name);
    root->SetIconIndex(g_oShellHelper.GetFolderIcon(record->absolute, 0));
    root->SetChildrenFlag(true);
    return root;
}

void CShellTreeCtrl::ExpandNode(CShellTreeItem* node) {
    if (!node)
        return;
    // Read first, so that the children go into a collapsed node in one step.
    OnItemExpanding(node);
    node->setExpanded(true);
}

void CShellTreeCtrl::OnItemExpanding(QTreeWidgetItem* item) {
    auto* node = static_cast<CShellTreeItem*>(item);
    if (node->IsExpandedOnce())
        return;
    node->SetExpandedOnce();
    Populate(node);
    if (node->childCount() == 0)
        node->SetChildrenFlag(false);
}

bool CShellTreeCtrl::Populate(CShellTreeItem* node) {
    const WaitCursor wait;
    if (!node || !node->Record())
        return false;
    const RedrawOff redraw(this);
    const std::shared_ptr<const ShellFolder> folder = BindNodeFolder(node);
    if (!folder)
        return false;
    QList<ShellChild> children;
    if (EnumerateChildren(*folder, children)) {
        const SpecialFolderIcons icons;
        QList<QTreeWidgetItem*> nodes;
        nodes.reserve(children.size());
        for (const ShellChild& child : children)
            if (PassesHiddenRule(child))
                if (CShellTreeItem* made = MakeChildNode(node, folder, child, icons))
                    nodes.append(made);
        node->addChildren(nodes);
    }
    SortChildren(node);
    return true;
}

std::shared_ptr<const ShellFolder> CShellTreeCtrl::BindNodeFolder(const CShellTreeItem* node) const {
    const ShellLocation* record = node->Record();
    if (!record->parentFolder)
        return ShellFolder::Desktop();
    return record->parentFolder->BindToObject(record->relative);
}

bool CShellTreeCtrl::EnumerateChildren(const ShellFolder& folder, QList<ShellChild>& children) {
    if (theSettings.m_nFilterHidden || theSettings.m_nFilterSysHidden)
        m_dwEnumFlags |= SHCONTF_INCLUDEHIDDEN;
    else
        m_dwEnumFlags &= ~quint32(SHCONTF_INCLUDEHIDDEN);
    // A folder that cannot be read lists nothing, which is not an empty folder: a refresh would
    // take every child away.
    if (!folder.IsDesktop() && ::access(EncodePath(folder.Path()).constData(), R_OK | X_OK) != 0)
        return false;
    children = folder.EnumObjects(m_dwEnumFlags);
    return true;
}

bool CShellTreeCtrl::PassesHiddenRule(const ShellChild& child) const {
    if (!(child.attributes & SFGAO_HIDDEN))
        return true;
    if (!(m_dwEnumFlags & SHCONTF_INCLUDEHIDDEN))
        return false;
    const bool hiddenOn = theSettings.m_nFilterHidden != 0;
    if (hiddenOn == (theSettings.m_nFilterSysHidden != 0))
        return true;
    // Exactly one of the two is on: Hidden shows the hidden folders that are no system folders,
    // SysHidden only those that are.
    FileStatus status;
    const bool system = ChildFileStatus(child, status) && (status.attributes & kAttrSystem);
    return hiddenOn ? !system : system;
}

CShellTreeItem* CShellTreeCtrl::MakeChildNode(const CShellTreeItem* node,
                                              const std::shared_ptr<const ShellFolder>& folder,
                                              const ShellChild& child,
                                              const SpecialFolderIcons& icons) const {
    // Every child here is of the file system; the walk's mode is that of what its path names.
    if ((child.attributes & SFGAO_FILESYSTEM) && !S_ISDIR(child.mode))
        return nullptr;
    const OwnedList relative = Owned(folder->ChildList(child));
    if (!relative)
        return nullptr;
    const OwnedList absolute = Owned(g_oShellHelper.ConcatPidls(node->Record()->absolute, relative.get()));
    if (!absolute || (node == m_pRootItem && IsLeftOutOfDesktop(absolute.get())))
        return nullptr;
    ShellLocation* record = MakeShellLocation(absolute.get(), folder);
    if (!record)
        return nullptr;
    // A child's name is the display name of its list ("/" for the desktop's one child).
    auto* item = new CShellTreeItem(record, child.name);
    const QString path = folder->ChildPath(child);
    const int special = icons.IconIndexOf(path);
    item->SetIconIndex(special >= 0 ? special : ShellIconIndex(child.name, true));
    item->SetChildrenFlagFromDisk();
    return item;
}

bool CShellTreeCtrl::IsLeftOutOfDesktop(LPCITEMIDLIST absolute) const {
    // Only the lists that exist here take part: a missing one would compare equal to everything.
    for (int position : {CShellHelper::SF_CONTROL_PANEL, CShellHelper::SF_RECYCLE_BIN}) {
        LPCITEMIDLIST special = g_oShellHelper.m_specialFolders[position];
        if (special && g_oShellHelper.ComparePidls(absolute, special) == 0)
            return true;
    }
    return false;
}

void CShellTreeCtrl::SortChildren(CShellTreeItem* node) {
    node->sortChildren(0, Qt::AscendingOrder);
}

bool CShellTreeCtrl::RefreshNode(CShellTreeItem* node) {
    const WaitCursor wait;
    if (!node || !node->Record())
        return false;
    const bool expandedOnce = node->IsExpandedOnce();
    // A node that shows children it has not read yet reads them when it is opened.
    if (node->HasChildrenFlag() && !expandedOnce)
        return true;
    // A node that shows none and was never opened is only asked whether it has a sub-folder now.
    const bool probe = !expandedOnce;
    const RedrawOff redraw(this);
    const std::shared_ptr<const ShellFolder> folder = BindNodeFolder(node);
    QList<ShellChild> children;
    if (!folder || !EnumerateChildren(*folder, children))
        return false;

    QHash<QByteArray, CShellTreeItem*> present;
    for (int i = 0; i < node->childCount(); ++i) {
        auto* child = static_cast<CShellTreeItem*>(node->child(i));
        if (child->Record())
            present.insert(ItemKey(child->Record()->relative), child);
    }
    const SpecialFolderIcons icons;
    QList<QTreeWidgetItem*> added;
    bool foundNew = false;
    for (const ShellChild& child : children) {
        if (!PassesHiddenRule(child))
            continue;
        if (present.remove(ItemKey(Owned(folder->ChildList(child)).get())))
            continue;
        if (probe) {
            foundNew = true;
            break;
        }
        if (CShellTreeItem* made = MakeChildNode(node, folder, child, icons))
            added.append(made);
    }
    // What is still on the list has gone from the disk.
    qDeleteAll(present);
    node->addChildren(added);
    node->SetChildrenFlag(probe ? foundNew : node->childCount() > 0);
    SortChildren(node);
    return true;
}

void CShellTreeCtrl::UpdateHasChildren(CShellTreeItem* node) {
    QString path;
    if (node && node->Record() && g_oShellHelper.GetParsingPath(node->Record()->absolute, path))
        node->SetChildrenFlag(g_oShellHelper.HasSubFolder(path));
}
