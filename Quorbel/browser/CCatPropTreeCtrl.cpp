/*
 * Shows the category tree with check boxes over the selected files and writes a click back to the
 * catalogue. InitTree comes first: it keeps the selection and builds the root, after which
 * LoadCheckStates counts the categories of the files and sets the boxes. A box set by code raises
 * the same itemChanged signal as a click, so code that sets boxes with signals on raises
 * m_bSettingStates, which OnItemChanged tests.
 */
#include "Quorbel/browser/CCatPropTreeCtrl.h"

#include <QHash>
#include <QMouseEvent>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CCategoryTreeDelegate.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

// The files an entry stands for: a stack's members, else the entry.
QList<CItemFile*> FilesOf(CItemFile* item) {
    QList<CItemFile*> files;
    for (int i = 0; i < item->GetMemberCount(); ++i)
        if (CItemFile* member = item->GetMember(i))
            files.append(member);
    // The result is never empty, so an entry counts at least once: a stack of three adds three
    // files, a plain entry one.
    if (files.isEmpty())
        files.append(item);
    return files;
}

} // namespace

CCatPropTreeCtrl::CCatPropTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setItemDelegate(new CCategoryTreeDelegate(this));
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemExpanded, this, &CCatPropTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::itemChanged, this, &CCatPropTreeCtrl::OnItemChanged);
}

CCatPropTreeCtrl::~CCatPropTreeCtrl() {
    const QSignalBlocker blocker(this);
    clear();
}

void CCatPropTreeCtrl::InitTree(const SelectionCatalogInfo* selection, CShellListCtrl* list) {
    m_pSelection = selection;
    m_pList = list;
    // Blocked signals keep the new boxes from passing for clicks, but also keep OnItemExpanded
    // from running; that is why the second level is filled and the root marked as expanded once by
    // hand.
    const QSignalBlocker blocker(this);
    clear();
    m_pRoot = CCategoryTreeCtrl::AddCategoriesRoot(this, g_oResourceManager.m_hCategory);
    CCategoryTreeCtrl::FillCategoryLevel(this, m_pRoot, g_oResourceManager.m_hCategory, true);
    for (int i = 0; i < m_pRoot->childCount(); ++i)
        CCategoryTreeCtrl::FillCategoryLevel(this, m_pRoot->child(i), g_oResourceManager.m_hCategory, true);
    static_cast<CCategoryTreeItem*>(m_pRoot)->SetExpandedOnce();
    m_pRoot->setExpanded(true);
}

void CCatPropTreeCtrl::OnItemExpanded(QTreeWidgetItem* item) {
    auto* node = dynamic_cast<CCategoryTreeItem*>(item);
    if (!node || node->IsExpandedOnce())
        return;
    node->SetExpandedOnce();
    // Saved and restored instead of cleared, as this can run inside LoadCheckStates through
    // RevealCategory: a plain false would make the box set next count as a click.
    const bool wasSetting = m_bSettingStates;
    m_bSettingStates = true;
    CCategoryTreeCtrl::FillCategoryLevel(this, node, g_oResourceManager.m_hCategory, true);
    for (int i = 0; i < node->childCount(); ++i)
        CCategoryTreeCtrl::FillCategoryLevel(this, node->child(i), g_oResourceManager.m_hCategory, true);
    m_bSettingStates = wasSetting;
}

void CCatPropTreeCtrl::ClearCheckStates() {
    const bool wasSetting = m_bSettingStates;
    m_bSettingStates = true;
    auto clear = [](auto&& self, QTreeWidgetItem* node) -> void {
        // A node without a box, such as the root, is passed over, because setting a state would
        // give it one.
        if (node->data(0, Qt::CheckStateRole).isValid())
            node->setCheckState(0, Qt::Unchecked);
        for (int i = 0; i < node->childCount(); ++i)
            self(self, node->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        clear(clear, topLevelItem(i));
    m_bSettingStates = wasSetting;
}

QTreeWidgetItem* CCatPropTreeCtrl::RevealCategory(qint64 id) {
    QList<qint64> chain;
    CDBManager2::GetInstance()->GetCategoryAncestry(chain, id);
    QTreeWidgetItem* node = m_pRoot;
    for (qint64 step : std::as_const(chain)) {
        if (!node)
            return nullptr;
        // Expanding comes before the search since it fills the levels below: for a chain 4, 9 the
        // root is opened to find 4, then 4 to find 9.
        node->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i)
            if (CCategoryTreeCtrl::NodeData(node->child(i)).id == step)
                next = node->child(i);
        node = next;
    }
    return node == m_pRoot ? nullptr : node;
}

void CCatPropTreeCtrl::LoadCheckStates() {
    ClearCheckStates();
    if (!m_pSelection || !m_pRoot)
        return;
    QHash<qint64, int> counts;
    int files = 0;
    for (CItemFile* item : m_pSelection->items)
        for (CItemFile* file : FilesOf(item)) {
            ++files;
            for (qint64 id : file->GetCategoryIds())
                ++counts[id];
        }
    m_bSettingStates = true;
    // With five files, a category counted five times is checked and one counted twice is partly
    // checked. The id -1 gets no box.
    for (auto at = counts.cbegin(); at != counts.cend(); ++at) {
        if (at.key() == -1)
            continue;
        if (QTreeWidgetItem* node = RevealCategory(at.key()))
            node->setCheckState(0, at.value() == files ? Qt::Checked : Qt::PartiallyChecked);
    }
    m_bSettingStates = false;
}

void CCatPropTreeCtrl::OnItemChanged(QTreeWidgetItem* node, int) {
    if (m_bSettingStates || !m_pSelection || node == m_pRoot)
        return;
    const qint64 id = CCategoryTreeCtrl::NodeData(node).id;
    const QList<CItemFile*>& items = m_pSelection->items;
    CDBManager2* db = CDBManager2::GetInstance();
    // The box's click has already turned it: unchecked and partly checked to checked, checked to
    // unchecked.
    const bool assign = node->checkState(0) == Qt::Checked;
    bool ok = assign ? db->AddItemsToCategory(items, id) : db->RemoveItemsFromCategory(items, id);
    if (ok)
        db->SetItemsCategorised(items, id, assign);
    if (ok && m_pList)
        m_pList->RedrawItemList(items);
    // The box already shows the click, so after a failure the boxes are set again from the items.
    if (!ok)
        LoadCheckStates();
}

void CCatPropTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    QTreeWidget::mouseReleaseEvent(event);
    if (node && node == m_pRoot && event->button() == Qt::LeftButton)
        node->setExpanded(!node->isExpanded());
}

void CCatPropTreeCtrl::SyncCategoryLevel(QTreeWidget* tree, QTreeWidgetItem* node, const QIcon& icon) {
    if (!node)
        return;
    QList<CDBManager2::NamedRow> rows;
    // A failed read leaves before the comparison; going on with no rows would remove every child
    // as gone.
    if (!CDBManager2::GetInstance()->GetChildCategoryRows(rows, CCategoryTreeCtrl::NodeData(node).id))
        return;
    // Matched children leave this map and what is left is deleted: with children 3, 5, 8 and rows
    // 3, 8, 9, node 5 goes and 9 is added.
    QHash<qint64, QTreeWidgetItem*> children;
    for (int i = 0; i < node->childCount(); ++i)
        children.insert(CCategoryTreeCtrl::NodeData(node->child(i)).id, node->child(i));
    const bool checkable = qobject_cast<CCatPropTreeCtrl*>(tree);
    for (const CDBManager2::NamedRow& row : std::as_const(rows)) {
        // A row without a name is skipped before its child is taken from the map, so that child is
        // removed below like one whose row is gone.
        if (row.name.isEmpty())
            continue;
        if (QTreeWidgetItem* child = children.take(row.id)) {
            if (child->text(0) != row.name)
                child->setText(0, row.name);
            continue;
        }
        QTreeWidgetItem* added =
            CCategoryTreeCtrl::InsertNode(tree, node, kCategoryNode, row.id, row.name, icon);
        if (checkable)
            added->setCheckState(0, Qt::Unchecked);
    }
    for (QTreeWidgetItem* gone : std::as_const(children))
        delete gone;
}

bool CCatPropTreeCtrl::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QTreeWidget::event(event);
}

LRESULT CCatPropTreeCtrl::OnMessage(UINT code, WPARAM, LPARAM lParam) {
    if (code != UM_CATPROPTREE_REFRESH || !lParam)
        return 0;
    // The sender passes the address of the id, which must stay valid for the call; 0 means the
    // root.
    const qint64 id = *reinterpret_cast<const qint64*>(lParam);
    QTreeWidgetItem* node = id == 0 ? m_pRoot : RevealCategory(id);
    if (node) {
        const bool wasSetting = m_bSettingStates;
        // New names raise itemChanged just as new boxes do, and without the flag either would be
        // taken for a click.
        m_bSettingStates = true;
        node->setExpanded(true);
        SyncCategoryLevel(this, node, g_oResourceManager.m_hCategory);
        m_bSettingStates = wasSetting;
    }
    return 0;
}
