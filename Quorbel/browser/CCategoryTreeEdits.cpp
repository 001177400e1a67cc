// The category tree's menu and what it changes: the items' properties, new, renamed and deleted
// categories and tags.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CCatPropTreeCtrl.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

// Kept inside a function so that the hook is built on first use, however early SetPopupHook is
// called.
std::function<void(QMenu*)>& PopupHook() {
    static std::function<void(QMenu*)> hook;
    return hook;
}

// Null also when the active list is of another class than CShellListCtrl, so callers test the
// result.
CShellListCtrl* ActiveList() {
    return qobject_cast<CShellListCtrl*>(GetAppServices()->GetActiveFileList());
}

// The Categories and Tags roots share their kinds with the nodes below them, so the kind alone
// does not tell what may be renamed or deleted.
bool IsNamedNode(const QTreeWidgetItem* node) {
    const int kind = CCategoryTreeCtrl::NodeData(node).kind;
    return node && !CCategoryTreeCtrl::IsRoot(node) && (kind == kCategoryNode || kind == kTagNode);
}

void Warn(const char* key) {
    QBClamMsgBox(GetLangText(QString::fromLatin1(key), QStringLiteral("ERR")));
}

} // namespace

void CCategoryTreeCtrl::SetPopupHook(std::function<void(QMenu*)> hook) {
    PopupHook() = std::move(hook);
}

// --- The menu ----------------------------------------------------------------------------------

void CCategoryTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    HTREEITEM node = itemAt(event->pos());
    SelectDropTarget(nullptr);
    // Stored before the menu exists, because OnCommand, NewCategory and NewTag take their node
    // from here. It stays set when the menu closes; a click beside the nodes makes it null.
    m_pContextItem = node;
    if (!node)
        return;
    const int kind = NodeData(node).kind;
    // A root gets the same popup as the nodes of its kind; IsCommandEnabled then greys the entries
    // that do not fit it.
    const int popup = kind == kCategoryNode ? 9 : (kind == kTagNode ? 10 : 11);
    auto entry = [this, node](UINT id, const QString& text, QMenu* menu) {
        auto* action = new QAction(text, menu);
        action->setProperty("commandId", id);
        action->setEnabled(IsCommandEnabled(id, node));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    QMenu* menu = CreateListPopupMenu(314, popup, entry, this);
    if (!menu)
        return;
    LoadLangText(menu, QString());
    if (PopupHook())
        PopupHook()(menu);
    else
        menu->exec(event->globalPos());
    // exec returns only when the menu has closed, and a hook has run by now. A hook must therefore
    // not keep the pointer.
    delete menu;
}

bool CCategoryTreeCtrl::IsCommandEnabled(UINT id, HTREEITEM node) const {
    if (!node)
        return false;
    const int kind = NodeData(node).kind;
    // A root can only be given a new child of its own kind; for the special, ratings and colour
    // roots every command is off.
    if (IsRoot(node))
        return (id == kNewCategory && kind == kCategoryNode) || (id == kNewTag && kind == kTagNode);
    switch (id) {
    case kOpenInNewTab:
        return true;
    case kAssignItems:
    case kRemoveItems: {
        CShellListCtrl* list = ActiveList();
        return list && list->HasSelectedFile();
    }
    case kDelete:
    case kRename:
        return IsNamedNode(node);
    case kNewCategory:
        return kind == kCategoryNode;
    case kNewTag:
        return kind == kTagNode;
    default:
        return false;
    }
}

void CCategoryTreeCtrl::OnCommand(UINT id) {
    HTREEITEM node = m_pContextItem;
    switch (id) {
    case kOpenInNewTab:
        if (!GetItemPath(node).isEmpty())
            GetAppServices()->OpenFolderPath(GetItemPath(node), true);
        break;
    case kAssignItems:
        AssignItems(node);
        break;
    case kRemoveItems:
        RemoveItems(node);
        break;
    case kNewCategory:
        NewCategory();
        break;
    case kNewTag:
        NewTag();
        break;
    case kDelete:
        // Delete and Rename alone fall back on the current node. The other commands pass the
        // context node on, and a null one makes them do nothing.
        DeleteNode(node ? node : currentItem());
        break;
    case kRename:
        EditNode(node ? node : currentItem());
        break;
    default:
        break;
    }
}

// --- Assigning ---------------------------------------------------------------------------------

bool CCategoryTreeCtrl::AssignItems(HTREEITEM node) {
    CShellListCtrl* list = ActiveList();
    QList<CItemFile*> items;
    return list && list->GetSelectedItems(items) && AssignItems(node, items, list);
}

bool CCategoryTreeCtrl::RemoveItems(HTREEITEM node) {
    CShellListCtrl* list = ActiveList();
    QList<CItemFile*> items;
    return list && list->GetSelectedItems(items) && RemoveItems(node, items, list);
}

namespace {

// After a change the list shows the items' new marks and the task pane its panel again.
bool Changed(bool ok, const QList<CItemFile*>& items, CShellListCtrl* list) {
    // A failed edit leaves the list and the panel untouched. The list may be null; the panel is
    // rebuilt even so.
    if (!ok)
        return false;
    if (list)
        list->RedrawItemList(items);
    GetAppServices()->ShowActiveTaskPanel();
    return true;
}

} // namespace

// The node's kind picks the catalogue edit. Tagged, ratings and colours need one call; categories
// and tags need a second, SetItemsCategorised or SetItemsHasTags, which runs only when the first
// succeeded, so that the two do not disagree after a failure. The result is that of the first
// call.
bool CCategoryTreeCtrl::AssignItems(HTREEITEM node, const QList<CItemFile*>& items, CShellListCtrl* list) {
    if (!node || IsRoot(node) || items.isEmpty())
        return false;
    CDBManager2* db = CDBManager2::GetInstance();
    const CategoryNodeData data = NodeData(node);
    bool ok = false;
    if (data.kind == kTaggedNode) {
        ok = db->SetItemsTagged(items, 1);
    } else if (data.kind == kEditedNode) {
        return false;
    } else if (data.kind == kUncategorizedNode) {
        // Uncategorized means being in no category, so assigning it takes the items out of all of
        // them. The no-tags node below works the same way with tags.
        ok = db->RemoveItemsFromAllCategories(items);
        if (ok)
            db->SetItemsCategorised(items, 0, false);
    } else if (data.kind == kNoTagsNode) {
        ok = db->RemoveItemsFromAllTags(items);
        if (ok)
            db->SetItemsHasTags(items, 0);
    } else if (data.kind > kRatingsRoot && data.kind <= kUnratedNode) {
        // The value is the distance from the root: kind 103 gives rating 3. Unrated, 106, would
        // give 6 and is mapped to 0. Colours follow the same scheme, 204 giving 4 and 206 giving
        // 0.
        ok = db->SetItemsRating(data.kind == kUnratedNode ? 0 : data.kind - kRatingsRoot, items);
    } else if (data.kind > kColorsRoot && data.kind <= kUncoloredNode) {
        ok = db->SetItemsColor(data.kind == kUncoloredNode ? 0 : data.kind - kColorsRoot, items);
    } else if (data.kind == kTagNode) {
        ok = db->AddItemsToTag(items, data.id);
        if (ok)
            db->SetItemsHasTags(items, 1);
    } else {
        // Of the declared kinds only a category reaches this branch. Its id is looked up from the
        // node's path, not taken from the node's record, and an id of 0 or less counts as failure.
        const qint64 category = db->GetCategoryIdFromPath(GetItemPath(node), true);
        ok = category > 0 && db->AddItemsToCategory(items, category);
        if (ok)
            db->SetItemsCategorised(items, category, true);
    }
    return Changed(ok, items, list);
}

// The counterpart of AssignItems, with the same order of calls: the second one only after the
// first has succeeded.
bool CCategoryTreeCtrl::RemoveItems(HTREEITEM node, const QList<CItemFile*>& items, CShellListCtrl* list) {
    if (!node || IsRoot(node) || items.isEmpty())
        return false;
    CDBManager2* db = CDBManager2::GetInstance();
    const CategoryNodeData data = NodeData(node);
    bool ok = false;
    if (data.kind == kTaggedNode) {
        ok = db->SetItemsTagged(items, 0);
    } else if (data.kind > kSpecialRoot && data.kind <= kNoTagsNode) {
        // Kinds 12 to 14 end here, as 11 was handled above: edited, uncategorized and no-tags are
        // states that cannot be taken away.
        return false;
    } else if (data.kind > kRatingsRoot && data.kind <= kUnratedNode) {
        ok = db->ClearItemsRatingValue(items, data.kind == kUnratedNode ? 0 : data.kind - kRatingsRoot);
    } else if (data.kind > kColorsRoot && data.kind <= kUncoloredNode) {
        ok = db->ClearItemsColorValue(items, data.kind == kUncoloredNode ? 0 : data.kind - kColorsRoot);
    } else if (data.kind == kTagNode) {
        ok = db->RemoveItemsFromTag(items, data.id);
        if (ok)
            db->SetItemsHasTags(items, 0);
    } else {
        const qint64 category = db->GetCategoryIdFromPath(GetItemPath(node), false);
        ok = category > 0 && db->RemoveItemsFromCategory(items, category);
        if (ok)
            db->SetItemsCategorised(items, category, false);
    }
    return Changed(ok, items, list);
}

// --- New, delete, rename -----------------------------------------------------------------------

QString CCategoryTreeCtrl::MakeUniqueName(const QString& name,
                                          const std::function<bool(const QString&)>& taken) {
    if (!taken(name))
        return name;
    // With "New Tag" and "New Tag (2)" taken, the answer is "New Tag (3)". The predicate can run
    // 98 times, for the plain name and 97 numbered ones, and for the callers here each run is a
    // catalogue query.
    for (int n = 2; n <= 98; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!taken(candidate))
            return candidate;
    }
    return QString();
}

HTREEITEM CCategoryTreeCtrl::NewCategory() {
    HTREEITEM parent = m_pContextItem;
    if (!parent || NodeData(parent).kind != kCategoryNode)
        return nullptr;
    CDBManager2* db = CDBManager2::GetInstance();
    const qint64 parentId = NodeData(parent).id;
    // Only the names under this parent count, so the same name may exist in another branch. NewTag
    // asks about all tags instead.
    const QString name = MakeUniqueName(
        GetLangText(QStringLiteral("ID_NEW_CATFOLDER"), QStringLiteral("TREE"),
                    QStringLiteral("New Category")),
        [&](const QString& candidate) { return db->ChildCategoryExists(candidate, parentId); });
    // Every candidate taken: nothing is made.
    const qint64 id = name.isEmpty() ? -1 : db->GetOrCreateCategory(name, parentId, true);
    if (id <= 0)
        return nullptr;
    auto* parentNode = static_cast<CCategoryTreeItem*>(parent);
    // The parent's own level is read first, so that the new node is not read in again later.
    FillCategoryLevel(this, parentNode, g_oResourceManager.m_hCategory);
    HTREEITEM node = nullptr;
    // The category is already in the catalogue, so a level read for the first time just now
    // contains it. A level read earlier is not read again, and then the node is inserted below.
    // Searching by id keeps it from appearing twice.
    for (int i = 0; i < parent->childCount() && !node; ++i)
        if (NodeData(parent->child(i)).id == id)
            node = parent->child(i);
    if (!node) {
        node = InsertNode(this, parent, kCategoryNode, id, name, g_oResourceManager.m_hCategory);
        // Tree items are not editable by default, and without this flag EditNode would open no
        // editor.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    // A category made a moment ago has no children, so its level counts as read.
    static_cast<CCategoryTreeItem*>(node)->SetFilled();
    parent->setExpanded(true);
    scrollToItem(node);
    // The category is stored under the suggested name before editing starts; cancelling the edit
    // keeps it under that name.
    EditNode(node);
    NotifyAssignmentTree(parentId);
    return node;
}

HTREEITEM CCategoryTreeCtrl::NewTag() {
    // Tags form one flat level: the new one goes under the root, whichever tag the menu was opened
    // on.
    HTREEITEM tags = Root(kTagNode);
    if (!m_pContextItem || NodeData(m_pContextItem).kind != kTagNode || !tags)
        return nullptr;
    CDBManager2* db = CDBManager2::GetInstance();
    const QString name = MakeUniqueName(
        GetLangText(QStringLiteral("ID_NEW_TAG"), QStringLiteral("TREE"), QStringLiteral("New Tag")),
        [&](const QString& candidate) { return db->TagNameExists(candidate); });
    const qint64 id = name.isEmpty() ? -1 : db->GetOrCreateTag(name, true);
    if (id <= 0)
        return nullptr;
    HTREEITEM node = InsertNode(this, tags, kTagNode, id, name, g_oResourceManager.m_hTag);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // UM_CATTREE_REFRESH adds the tags newer than those read so far; without this step it would
    // insert the new tag a second time.
    m_nHighestTagId = qMax(m_nHighestTagId, id);
    tags->setExpanded(true);
    scrollToItem(node);
    EditNode(node);
    NotifyAssignmentTree(0);
    return node;
}

bool CCategoryTreeCtrl::DeleteNode(HTREEITEM node) {
    if (!IsNamedNode(node))
        return false;
    const CategoryNodeData data = NodeData(node);
    const bool category = data.kind == kCategoryNode;
    const QString question =
        GetLangText(QString::fromLatin1(category ? "ID_DEL_CATEGORY" : "ID_DEL_TAG"), QStringLiteral("TREE"));
    if (QBAfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return false;
    CDBManager2* db = CDBManager2::GetInstance();
    // The catalogue goes first, so if it refuses, the tree still shows what is stored.
    if (!(category ? db->DeleteCategory(data.id) : db->DeleteTag(data.id)))
        return false;
    HTREEITEM parent = node->parent();
    // Walking up from the current node also finds it deep inside the deleted subtree. With A\B\C
    // current, deleting B makes A current; deleting A, which lies directly under the root, leaves
    // no node current.
    for (HTREEITEM at = currentItem(); at; at = at->parent())
        if (at == node) {
            // The parent is no user's choice of a folder to open.
            m_bSelectingPath = true;
            setCurrentItem(IsRoot(parent) ? nullptr : parent);
            m_bSelectingPath = false;
            break;
        }
    // Must come before the delete, while the node and its children still exist to be compared with
    // the held pointers. Deleting the item also deletes its children and takes it out of the tree.
    ForgetNode(node);
    delete node;
    NotifyAssignmentTree(category ? NodeData(parent).id : 0);
    return true;
}

void CCategoryTreeCtrl::EditNode(HTREEITEM node) {
    if (!IsNamedNode(node))
        return;
    m_pEditItem = node;
    scrollToItem(node);
    editItem(node, 0);
}

// The first rule that matches decides. The key must come in empty, because it is written only on
// refusal and the result is read from it. A category name is compared with its siblings, a tag
// name with all tags; "a;b" is refused for a tag by the separator rule, which categories skip.
bool CCategoryTreeCtrl::RenameRefusal(HTREEITEM node, const QString& text, QString& key) const {
    const bool category = NodeData(node).kind == kCategoryNode;
    CDBManager2* db = CDBManager2::GetInstance();
    if (text.isEmpty())
        key = QStringLiteral("ID_RENAME_EMTPYNAME");
    else if (category && !_IsValidFileName(text))
        key = QStringLiteral("ID_RENAME_CHAR");
    else if (!category && (text.contains(',') || text.contains(';')))
        key = QStringLiteral("ID_RENAME_TAG");
    else if (category && db->ChildCategoryExists(text, NodeData(node->parent()).id))
        key = QStringLiteral("ID_RENAME_CATEGORY_EXIST");
    else if (!category && db->TagNameExists(text))
        key = QStringLiteral("ID_RENAME_TAG_EXIST");
    return !key.isEmpty();
}

bool CCategoryTreeCtrl::RenameNode(HTREEITEM node, const QString& text) {
    m_pEditItem = nullptr;
    // An unchanged text ends quietly here; further on, the test for existing names could find the
    // node itself and warn.
    if (!IsNamedNode(node) || text == node->text(0))
        return false;
    QString refusal;
    if (RenameRefusal(node, text, refusal)) {
        Warn(refusal.toLatin1().constData());
        return false;
    }
    const CategoryNodeData data = NodeData(node);
    CDBManager2* db = CDBManager2::GetInstance();
    // The label changes only after the catalogue has accepted the name, so a failure leaves the
    // old text on show.
    if (!(data.kind == kCategoryNode ? db->RenameCategory(text, data.id) : db->RenameTag(text, data.id))) {
        Warn("ID_DATABASE");
        return false;
    }
    node->setText(0, text);
    // Siblings are ordered by their text, so the new name can move the node; scrolling has to wait
    // until it has its final place.
    node->parent()->sortChildren(0, Qt::AscendingOrder);
    scrollToItem(node);
    NotifyAssignmentTree(data.kind == kCategoryNode ? NodeData(node->parent()).id : 0);
    return true;
}

void CCategoryTreeCtrl::NotifyAssignmentTree(qint64 id) {
    QWidget* top = window();
    if (!top)
        return;
    // The address of a local parameter is passed, which works because SendMessage returns only
    // after the receiver has handled the message. A posted message would find it gone, and a
    // receiver must copy the id if it needs it later.
    for (CCatPropTreeCtrl* checks : top->findChildren<CCatPropTreeCtrl*>())
        SendMessage(checks, UM_CATPROPTREE_REFRESH, 0, reinterpret_cast<LPARAM>(&id));
}
