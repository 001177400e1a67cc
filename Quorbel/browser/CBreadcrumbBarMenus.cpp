// The drop-downs of the address bar's crumbs and the queries by which the tab learns what a
// chosen entry means.
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/shell/ShellFolder.h"

namespace {

// The longest text an entry shows.
constexpr int kMaxEntryText = 520;

} // namespace

// Refills the one menu the bar owns and returns it, so a menu built earlier, with its commands, is
// gone after this call. Commands count up from kMenuItemCommandBase in the order entries are made,
// which differs from the order shown because later entries may be inserted higher up.
QMenu* CBreadcrumbBar::BuildFolderMenu(UINT command) {
    m_dropDown.clear();
    m_menuItems.clear();
    UINT next = kMenuItemCommandBase;
    auto entry = [&](QAction* before, const QString& text, LPITEMIDLIST pidl, const QString& path) {
        auto* action = new QAction(text.left(kMaxEntryText), &m_dropDown);
        action->setData(next);
        m_menuItems[next] = std::make_unique<CrumbMenuItem>(pidl, path);
        ++next;
        m_dropDown.insertAction(before, action);
    };
    const CBreadcrumbMenuButton* button = command ? GetCrumbButtonByCommand(command) : nullptr;
    const CrumbInfo* record = button ? button->GetCrumb() : nullptr;
    // A crumb without a relative list stands for a category tree node: its entries carry a path
    // and a null list. Crumbs with one get entries with an absolute list and an empty path.
    if (record && !record->relative) {
        CCategoryTreeCtrl* tree = CategoryTree();
        if (tree && record->treeNode)
            for (int i = 0; i < record->treeNode->childCount(); ++i) {
                HTREEITEM child = record->treeNode->child(i);
                entry(nullptr, child->text(0), nullptr, tree->GetItemPath(child));
            }
    } else if (record) {
        std::unique_ptr<ShellFolder> folder = record->parentFolder
                                                  ? record->parentFolder->BindToObject(record->relative)
                                                  : ShellFolder::Desktop();
        if (folder)
            for (const ShellChild& child : folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN)) {
                LPITEMIDLIST relative = folder->ChildList(child);
                if (!relative)
                    continue;
                // The entry takes the joined list; the relative one served just for the join and
                // is freed here.
                LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(record->absolute, relative);
                g_oShellHelper.FreeITEMID(relative);
                const QString text = GetPidlDisplayName(absolute);
                // Sorted without case; a text equal to one listed goes before it.
                QAction* before = nullptr;
                // With "Apps" and "Music" listed, "docs" stops at "Music" and goes before it. When
                // no listed text is equal or greater, before stays null and the entry is appended.
                for (QAction* listed : m_dropDown.actions())
                    if (listed->text().compare(text, Qt::CaseInsensitive) >= 0) {
                        before = listed;
                        break;
                    }
                entry(before, text, absolute, QString());
            }
    }
    if (command == kHeaderCommand) {
        QAction* top = m_dropDown.actions().value(0);
        // From here top is the separator itself, so the desktop lands above it and the folder's
        // entries stay below.
        top = m_dropDown.insertSeparator(top);
        LPITEMIDLIST desktop = g_oShellHelper.GetSpecialFolderLocation(
            CShellHelper::kSpecialFolderNumbers[CShellHelper::SF_DESKTOP]);
        entry(top, GetPidlDisplayName(desktop), desktop, QString());
        for (int n = 0;; ++n) {
            const int at = m_nFirstCrumb + n;
            auto* crumb = at < int(m_buttons.size())
                              ? qobject_cast<CBreadcrumbMenuButton*>(m_buttons[at].widget)
                              : nullptr;
            // Takes the unbroken run of hidden crumbs from m_nFirstCrumb on; the first shown
            // crumb, or one without an absolute list, ends it.
            if (!crumb || !crumb->isHidden() || !crumb->GetCrumb() || !crumb->GetCrumb()->absolute)
                break;
            LPITEMIDLIST copy = g_oShellHelper.CopyITEMID(crumb->GetCrumb()->absolute);
            // Each crumb goes to the very top, so hidden crumbs A then B give B, A, desktop,
            // separator.
            entry(m_dropDown.actions().value(0), GetPidlDisplayName(copy), copy, QString());
        }
    }
    return &m_dropDown;
}

// The pointer holds until the next BuildFolderMenu clears the map. An unknown command gives null,
// which the queries below turn into null, an empty path, -1 or an empty icon.
const CrumbMenuItem* CBreadcrumbBar::MenuItem(UINT command) const {
    const auto found = m_menuItems.find(command);
    return found == m_menuItems.end() ? nullptr : found->second.get();
}

LPCITEMIDLIST CBreadcrumbBar::GetMenuItemPidl(UINT command) const {
    const CrumbMenuItem* item = MenuItem(command);
    return item ? item->pidl : nullptr;
}

QString CBreadcrumbBar::GetMenuItemPath(UINT command) const {
    const CrumbMenuItem* item = MenuItem(command);
    return item ? item->path : QString();
}

int CBreadcrumbBar::GetMenuItemIcon(UINT command) const {
    const CrumbMenuItem* item = MenuItem(command);
    // An entry known by its path alone has no shell icon and gives -1; GetMenuItemVirtualIcon
    // looks its icon up by path.
    return item && item->pidl ? g_oShellHelper.GetFolderIcon(item->pidl, 0) : -1;
}

QIcon CBreadcrumbBar::GetMenuItemVirtualIcon(UINT command) const {
    const CrumbMenuItem* item = MenuItem(command);
    return item ? g_oResourceManager.GetVirtualPathInfo(item->path) : QIcon();
}
