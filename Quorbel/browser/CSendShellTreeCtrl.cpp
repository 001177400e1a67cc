/*
 * Shows the folders below one root, reading a folder's children when it is first expanded, and
 * lets the user create a folder and name it in place. Expansion runs FillNode, which marks the
 * node and calls RefreshNode to match its children with the disk. NewFolder makes the folder,
 * refreshes the current node and opens an editor on the new child; the delegate passes the typed
 * text to OnEndLabelEdit, which renames on disk before it touches the node. m_pNewNode is the node
 * being named and must be cleared before that node is deleted.
 */
#include "Quorbel/browser/CSendShellTreeCtrl.h"

#include <QDir>
#include <QHash>
#include <QStyledItemDelegate>
#include <algorithm>

#include "QBCommon/Paths.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "Quorbel/browser/NewFolderName.h"
#include "Quorbel/browser/TreeEditKeys.h"
#include "Quorbel/catalogue/DiskRename.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Null when the path has no ID list. The ID list is freed here; the location goes to the caller,
// who has to release it, as CSendShellTreeItem does.
ShellLocation* LocationOfPath(const QString& path) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(g_oShellHelper.GetIDListFromPath(path, list)))
        return nullptr;
    ShellLocation* location = MakeShellLocation(list);
    ShellFree(list);
    return location;
}

CSendShellTreeItem* MakeNode(const QString& path) {
    ShellLocation* location = LocationOfPath(path);
    if (!location)
        return nullptr;
    auto* node = new CSendShellTreeItem(location);
    const QString name = _GetNoPathName(path);
    // A path without a name part, such as "/", is shown as the path itself.
    node->setText(0, name.isEmpty() ? path : name);
    node->setIcon(0, g_oShellHelper.GetSysImageList(false)->Icon(ShellIconIndex(name, true)));
    // The expand mark is shown before the disk is read, otherwise an unread folder could not be
    // opened; RefreshNode withdraws it from a folder found empty.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// The editor of the new node; the end of an edit goes to the tree, never to the model.
class CSendShellTreeDelegate : public QStyledItemDelegate {
public:
    explicit CSendShellTreeDelegate(CSendShellTreeCtrl* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        KeepTreeEditKeys(editor);
        UseApplicationColors(editor);
        return editor;
    }
    // The node's text is left alone here, since it may change only after the rename on disk has
    // worked. Edits of a node other than the new one are dropped.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* node = static_cast<CSendShellTreeItem*>(m_pTree->itemFromIndex(index));
        if (node == m_pTree->NewNode())
            m_pTree->OnEndLabelEdit(node, editor->property("text").toString());
    }

private:
    CSendShellTreeCtrl* m_pTree;
};

} // namespace

CSendShellTreeItem::CSendShellTreeItem(ShellLocation* location) : m_pLocation(location) {}

CSendShellTreeItem::~CSendShellTreeItem() {
    ReleaseShellLocation(m_pLocation);
}

// Takes ownership. The old location is released first, so the one already held must not be passed
// in.
void CSendShellTreeItem::SetLocation(ShellLocation* location) {
    ReleaseShellLocation(m_pLocation);
    m_pLocation = location;
}

// Asked from the location at each call, so it follows SetLocation at once; empty without a
// location.
QString CSendShellTreeItem::Path() const {
    QString path;
    if (m_pLocation)
        g_oShellHelper.GetPath(m_pLocation->absolute, path);
    return path;
}

CSendShellTreeCtrl::CSendShellTreeCtrl(QWidget* parent, const QString& root) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(g_oShellHelper.GetSysImageSize(false));
    // These triggers work only on nodes with ItemIsEditable, which NewFolder sets on the new node.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    auto* delegate = new CSendShellTreeDelegate(this);
    setItemDelegate(delegate);
    // Escape ends the naming with the proposed name kept.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::RevertModelCache)
                    ForgetNewNode();
            });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { FillNode(static_cast<CSendShellTreeItem*>(item)); });
    // The itemExpanded connection has to exist by now, because expanding the root is what reads
    // its children. A root without a location leaves the tree empty.
    if (CSendShellTreeItem* top = MakeNode(QDir::cleanPath(root))) {
        addTopLevelItem(top);
        top->setExpanded(true);
        setCurrentItem(top);
    }
}

void CSendShellTreeCtrl::FillNode(CSendShellTreeItem* node) {
    if (!node || node->IsFilled())
        return;
    // Marked first, as RefreshNode ignores a node that is not filled. The mark also stops later
    // expansions from reading the disk again.
    node->SetFilled();
    RefreshNode(node);
}

// Matches the children with the disk without rebuilding those that remain. With nodes a and b and
// folders b and c, a is deleted, b is struck from the set and c, left over, gets a node. A folder
// that cannot be bound counts as empty and loses its children.
void CSendShellTreeCtrl::RefreshNode(CSendShellTreeItem* node) {
    if (!node || !node->IsFilled())
        return;
    const std::unique_ptr<ShellFolder> folder = ShellFolder::BindToPath(node->Path());
    QHash<QString, bool> present;
    if (folder)
        for (const ShellChild& child : folder->EnumObjects(SHCONTF_FOLDERS))
            present.insert(folder->ChildPath(child), true);
    setUpdatesEnabled(false);
    // Runs backwards because deleting a child shifts the indexes of those after it.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        auto* child = static_cast<CSendShellTreeItem*>(node->child(i));
        if (!present.remove(child->Path())) {
            // Deleting a node deletes its whole subtree, so the new node is looked for below the
            // child as well; its pointer would dangle otherwise.
            if (child == m_pNewNode || FindNodeByPath(child, m_pNewNode ? m_pNewNode->Path() : QString()))
                m_pNewNode = nullptr;
            delete child;
        }
    }
    for (auto it = present.cbegin(); it != present.cend(); ++it)
        if (CSendShellTreeItem* child = MakeNode(it.key()))
            node->addChild(child);
    // With this policy Qt shows the mark again as soon as a child is added.
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    SortChildren(node);
    setUpdatesEnabled(true);
}

// Searches depth first below the node, not the node itself, and sees only folders already read.
// Case is ignored, and a path with a trailing "/" matches too: "/a/b/" finds "/a/b".
CSendShellTreeItem* CSendShellTreeCtrl::FindNodeByPath(QTreeWidgetItem* node, const QString& path) const {
    if (!node || path.isEmpty())
        return nullptr;
    for (int i = 0; i < node->childCount(); ++i) {
        auto* child = static_cast<CSendShellTreeItem*>(node->child(i));
        const QString childPath = child->Path();
        if (childPath.compare(path, Qt::CaseInsensitive) == 0 ||
            (childPath + QLatin1Char('/')).compare(path, Qt::CaseInsensitive) == 0)
            return child;
        if (CSendShellTreeItem* found = FindNodeByPath(child, path))
            return found;
    }
    return nullptr;
}

void CSendShellTreeCtrl::SortChildren(QTreeWidgetItem* node) {
    // Taking the children out moves the selection off them; it comes back to where it was.
    QTreeWidgetItem* current = currentItem();
    // The folder lists its children by their names, compared exactly.
    QList<QTreeWidgetItem*> children = node->takeChildren();
    // Capitals sort before small letters: "Zoo" comes ahead of "apple".
    std::stable_sort(children.begin(), children.end(),
                     [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return a->text(0) < b->text(0); });
    QList<bool> open;
    for (QTreeWidgetItem* child : children)
        open << child->isExpanded();
    node->addChildren(children);
    for (int i = 0; i < children.size(); ++i)
        children[i]->setExpanded(open[i]);
    if (current && current->treeWidget() == this && current != currentItem())
        setCurrentItem(current);
}

bool CSendShellTreeCtrl::NewFolder() {
    auto* node = static_cast<CSendShellTreeItem*>(currentItem());
    if (!node)
        return false;
    const QString path = MakeNewFolder(node->Path());
    if (path.isEmpty())
        return false;
    // FillNode covers a node never opened and does nothing for a filled one; RefreshNode then
    // brings the new folder into a list read earlier.
    FillNode(node);
    RefreshNode(node);
    node->setExpanded(true);
    CSendShellTreeItem* created = FindNodeByPath(node, path);
    if (!created)
        return false;
    // Takes the edit flag off the previous new node, so that one node at a time can be renamed.
    ForgetNewNode();
    m_pNewNode = created;
    // editItem opens no editor on a node without this flag.
    created->setFlags(created->flags() | Qt::ItemIsEditable);
    scrollToItem(created);
    setCurrentItem(created);
    editItem(created);
    return true;
}

// True when the naming is over, false when the name was not taken. An empty text keeps the name
// the folder was created with.
bool CSendShellTreeCtrl::OnEndLabelEdit(CSendShellTreeItem* node, const QString& text) {
    if (text.isEmpty() || !node->Location()) {
        ForgetNewNode();
        return true;
    }
    // A name must stay in the folder: a "/" would move the folder elsewhere.
    const QString oldPath = node->Path();
    const QString newPath = JoinedPath(_GetPathName(oldPath), text);
    // The checks run left to right, so the disk is touched only for a valid name. After a refusal
    // the node keeps its text and stays the editable new node, and the user can try again.
    if (_IsEmptyFileName(text) || !_IsValidFileName(text) || !RenameOnDisk(oldPath, newPath))
        return false;
    ShellLocation* location = LocationOfPath(newPath);
    if (!location)
        return false;
    node->SetLocation(location);
    // The text has to be set before SortChildren, which orders by it; scrolling follows because
    // the sort can move the node.
    node->setText(0, text);
    if (QTreeWidgetItem* parent = node->parent())
        SortChildren(parent);
    scrollToItem(node);
    ForgetNewNode();
    return true;
}

// Reads through m_pNewNode, which is why RefreshNode nulls it before deleting the node. Without
// the flag, neither the edit key nor a click opens an editor there.
void CSendShellTreeCtrl::ForgetNewNode() {
    if (m_pNewNode)
        m_pNewNode->setFlags(m_pNewNode->flags() & ~Qt::ItemIsEditable);
    m_pNewNode = nullptr;
}
