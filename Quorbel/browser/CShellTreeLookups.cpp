// The folder tree's look-ups by item-ID list and by path, and its navigation.
#include <QPointer>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/ShellFolder.h"

namespace {

// The parsing name of a node in its parent folder (the desktop's display name for the root).
QString ParsingNameOf(const CShellTreeItem* node) {
    QString name;
    if (const ShellLocation* record = node->Record())
        g_oShellHelper.GetFolderName(record->parentFolder.get(), record->relative, SHGDN_FORPARSING, name);
    return name;
}

// At most one trailing slash of the path is ignored: "/home/a/" matches the name "/home/a". An
// empty name is refused first, since "/" without its slash is empty too and would match a nameless
// node.
bool MatchesPath(const QString& name, const QString& path, Qt::CaseSensitivity sensitivity) {
    if (name.isEmpty())
        return false;
    return name.compare(path, sensitivity) == 0 ||
           (path.endsWith(QLatin1Char('/')) && name.compare(path.chopped(1), sensitivity) == 0);
}

} // namespace

// Searches depth first, a child before its own children, among nodes already in the tree: nothing
// is expanded here. The starting node itself is not compared, so FindItemByPath checks the root on
// its own.
CShellTreeItem* FindShellTreeItemByPath(const CShellTreeItem* node, const QString& path,
                                        Qt::CaseSensitivity sensitivity) {
    for (int i = 0; node && i < node->childCount(); ++i) {
        auto* child = static_cast<CShellTreeItem*>(node->child(i));
        if (MatchesPath(ParsingNameOf(child), path, sensitivity))
            return child;
        if (CShellTreeItem* below = FindShellTreeItemByPath(child, path, sensitivity))
            return below;
    }
    return nullptr;
}

CShellTreeItem* CShellTreeCtrl::ChildByName(const CShellTreeItem* node, const QString& name) {
    for (int i = 0; i < node->childCount(); ++i) {
        auto* child = static_cast<CShellTreeItem*>(node->child(i));
        if (child->Name() == name)
            return child;
    }
    return nullptr;
}

// Turns the list into names, outermost first, and follows them down from the root. An empty list
// has no levels and gives the root itself. Without expand, a level not read yet ends the walk with
// null.
CShellTreeItem* CShellTreeCtrl::WalkToPidl(LPCITEMIDLIST pidl, bool expand) {
    if (!pidl || !m_pRootItem)
        return nullptr;
    // The chain of ancestors, from the one-item list down to the list itself.
    QList<QString> levels;
    // A copy, because the loop frees the list it has just shortened, and pidl stays the caller's.
    LPITEMIDLIST ancestor = g_oShellHelper.CopyITEMID(pidl);
    while (ancestor && g_oShellHelper.GetITEMCount(ancestor) > 0) {
        QString name;
        g_oShellHelper.GetName(ancestor, name);
        // For a list of the items a, b, c the loop meets c, then b, then a; prepending leaves them
        // as a, b, c.
        levels.prepend(name);
        LPITEMIDLIST parent = nullptr;
        g_oShellHelper.GetParentITEM(ancestor, parent);
        g_oShellHelper.FreeITEMID(ancestor);
        ancestor = parent;
    }
    g_oShellHelper.FreeITEMID(ancestor);
    CShellTreeItem* current = m_pRootItem;
    for (const QString& name : levels) {
        // OnItemExpanding reads a node once, so a node already found empty is not read again.
        if (expand && current->childCount() == 0)
            ExpandNode(current);
        current = name.isEmpty() ? nullptr : ChildByName(current, name);
        if (!current)
            return nullptr;
    }
    return current;
}

CShellTreeItem* CShellTreeCtrl::FindPidlItem(LPCITEMIDLIST pidl) {
    return WalkToPidl(pidl, false);
}

bool CShellTreeCtrl::SelectPidl(LPCITEMIDLIST pidl) {
    const RedrawOff redraw(this);
    CShellTreeItem* node = WalkToPidl(pidl, true);
    if (!node)
        return false;
    // Keeps OnSelChanged from opening the folder when setCurrentItem changes the selection. It has
    // to be reset before returning, or later selections by the user would open nothing.
    m_bProgrammaticSelection = true;
    setCurrentItem(node);
    if (node->childCount() == 0)
        ExpandNode(node);
    scrollToItem(node);
    m_bProgrammaticSelection = false;
    return true;
}

CShellTreeItem* CShellTreeCtrl::FindItemByPath(const QString& path) {
    if (path.isEmpty() || !m_pRootItem)
        return nullptr;
    // An exact match anywhere wins over one that differs in case: with "/Data" and "/data" both in
    // the tree, "/data" finds its own node even if "/Data" comes first.
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        if (m_pRootItem->Name().compare(path, sensitivity) == 0)
            return m_pRootItem;
        if (CShellTreeItem* found = FindShellTreeItemByPath(m_pRootItem, path, sensitivity))
            return found;
    }
    return nullptr;
}

bool CShellTreeCtrl::GetItemPath(bool context, QString& out) {
    out.clear();
    const CShellTreeItem* node = context ? m_pContextItem : static_cast<CShellTreeItem*>(currentItem());
    if (!node)
        return false;
    out = ParsingNameOf(node);
    // A parsing name that starts with "::" is an identifier and not a file path, so the display
    // name takes its place.
    if (out.startsWith(QLatin1String("::")))
        out = node->Name();
    return !out.isEmpty();
}

void CShellTreeCtrl::OnSelChanged(QTreeWidgetItem* current) {
    auto* node = static_cast<CShellTreeItem*>(current);
    if (node && node->Record() && !m_bProgrammaticSelection)
        OpenNode(node);
}

void CShellTreeCtrl::OpenNode(const CShellTreeItem* node) {
    AppServices* frame = GetAppServices();
    // A copy: opening the folder may refresh the tree and take the node away.
    const std::unique_ptr<ShellLocation, void (*)(ShellLocation*)> location(CopyShellLocation(node->Record()),
                                                                            ReleaseShellLocation);
    // The guarded pointer turns null if opening the folder destroys the list, so the suppression
    // is lifted only on a list that still exists.
    if (QPointer<QObject> list = frame->GetActiveFileList()) {
        // The list would otherwise select its new folder here again while the tree is selecting.
        frame->SetTreeSyncSuppressed(list, true);
        frame->OpenFolderLocation(location.get(), false);
        if (list)
            frame->SetTreeSyncSuppressed(list, false);
    } else if (isVisible()) {
        frame->OpenFolderLocation(location.get(), true);
    }
}
