/*
 * Builds and runs the category pane: groups made from fixed word lists, then categories and tags
 * read from the catalogue, with a translation between nodes and catalogue paths in both
 * directions. Selecting a node, or clicking the selected one again, ends in OpenNode, which has
 * the frame open the path; SelectPath goes the other way and moves the selection without opening
 * anything. The static functions that make and fill category nodes also serve CCatPropTreeCtrl.
 * Plain node pointers are held for hover, click, menu and drop, so ForgetNode has to run before a
 * node is deleted.
 */
#include "Quorbel/browser/CCategoryTreeCtrl.h"

#include <QHash>
#include <QMouseEvent>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CCategoryTreeDelegate.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

// Position ties these two lists together: entry n of both belongs to the kind kTaggedNode + n, so
// a new entry has to go at the same place in each and in the kinds.
const QStringList kSpecialWords = {"TAGGED", "EDITED", "UNCATEGORIZED", "NO_TAGS"};
const QStringList kSpecialPaths = {"tagged", "edited", "uncategorized", "notags"};
// InsertFixedNodes numbers the kinds by position, so "UNRATED" gets kRatingsRoot + 6, which must
// be kUnratedNode. "UNCOLORED" ends its list in the same way.
const QStringList kRatingWords = {"1", "2", "3", "4", "5", "UNRATED"};
const QStringList kColorWords = {"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "UNCOLORED"};

bool IsRatingKind(int kind) {
    return kind > kRatingsRoot && kind <= kUnratedNode;
}
bool IsColorKind(int kind) {
    return kind > kColorsRoot && kind <= kUncoloredNode;
}
// The third rating node gives 3; the last gives 0, not 6, and that is the number its path and icon
// use.
int RatingValue(int kind) {
    return kind == kUnratedNode ? 0 : kind - kRatingsRoot;
}
int ColorValue(int kind) {
    return kind == kUncoloredNode ? 0 : kind - kColorsRoot;
}

QIcon FixedIcon(int kind) {
    // The range test also guards the index into the list; kinds outside the three ranges, such as
    // the roots, get an empty icon.
    if (kind > kSpecialRoot && kind <= kNoTagsNode)
        return g_oResourceManager.GetVirtualPathInfo("Special:\\" + kSpecialPaths[kind - kTaggedNode]);
    if (IsRatingKind(kind))
        return g_oResourceManager.GetRatingIcon(RatingValue(kind));
    if (IsColorKind(kind))
        return g_oResourceManager.GetColorIcon(ColorValue(kind));
    return QIcon();
}

} // namespace

// --- Nodes -------------------------------------------------------------------------------------

CCategoryTreeItem::CCategoryTreeItem(int kind, qint64 id, const QString& text)
    : QTreeWidgetItem(QStringList{text}), m_data{kind, id} {}

bool CCategoryTreeItem::operator<(const QTreeWidgetItem& other) const {
    return CCategoryTreeCtrl::CompareNodeText(this, &other) < 0;
}

CategoryNodeData CCategoryTreeCtrl::NodeData(const QTreeWidgetItem* node) {
    const auto* item = dynamic_cast<const CCategoryTreeItem*>(node);
    return item ? item->Data() : CategoryNodeData{};
}

int CCategoryTreeCtrl::CompareNodeText(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const bool hasA = dynamic_cast<const CCategoryTreeItem*>(a);
    const bool hasB = dynamic_cast<const CCategoryTreeItem*>(b);
    // A node of another class sorts before ours (0 - 1 = -1), and two of them count as equal.
    if (!hasA || !hasB)
        return int(hasA) - int(hasB);
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive);
}

CCategoryTreeItem* CCategoryTreeCtrl::InsertNode(QTreeWidget* tree, QTreeWidgetItem* parent, int kind,
                                                 qint64 id, const QString& text, const QIcon& icon) {
    auto* node = new CCategoryTreeItem(kind, id, text);
    node->setIcon(0, icon);
    // The parent item, or the tree for a null parent, takes ownership; the pointer returned is
    // borrowed.
    if (parent)
        parent->addChild(node);
    else
        tree->addTopLevelItem(node);
    return node;
}

CCategoryTreeItem* CCategoryTreeCtrl::AddCategoriesRoot(QTreeWidget* tree, const QIcon& icon) {
    CCategoryTreeItem* root =
        InsertNode(tree, nullptr, kCategoryNode, 0, CatalogueText("ID_CAT_CATEGORIES"), icon);
    // The indicator shows before any level has been read. Enabled as the only flag leaves the root
    // without selection or renaming.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    root->setFlags(Qt::ItemIsEnabled);
    return root;
}

bool CCategoryTreeCtrl::FillCategoryLevel(QTreeWidget* tree, QTreeWidgetItem* parent, const QIcon& icon,
                                          bool checkable) {
    auto* node = dynamic_cast<CCategoryTreeItem*>(parent);
    if (!node || node->Data().kind != kCategoryNode || node->IsFilled())
        return true;
    // Set before the read, so a level is read at most once per node; a failure shows only in the
    // return value.
    node->SetFilled();
    QList<CDBManager2::NamedRow> rows;
    const bool ok = CDBManager2::GetInstance()->GetChildCategoryRows(rows, node->Data().id);
    for (const CDBManager2::NamedRow& row : std::as_const(rows)) {
        if (row.name.isEmpty())
            continue;
        CCategoryTreeItem* child = InsertNode(tree, node, kCategoryNode, row.id, row.name, icon);
        child->setFlags(child->flags() | Qt::ItemIsEditable);
        if (checkable)
            child->setCheckState(0, Qt::Unchecked);
    }
    node->sortChildren(0, Qt::AscendingOrder);
    return ok;
}

// --- The control -------------------------------------------------------------------------------

CCategoryTreeCtrl::CCategoryTreeCtrl(QWidget* parent, bool dragDrop)
    : QTreeWidget(parent), m_bDragDrop(dragDrop) {
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setExpandsOnDoubleClick(false);
    // Without tracking, moves with no button held would not arrive and the hot node could not
    // follow the mouse.
    setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    setItemDelegate(new CCategoryTreeDelegate(this));
    setIconSize(QSize(16, 16));
    setAcceptDrops(dragDrop);
    if (dragDrop)
        m_dropTarget.Register(this);
    m_hotFont = font();
    m_hotFont.setUnderline(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, TreeColor(theSettings.m_crBackground));
    colors.setColor(QPalette::Text, TreeColor(theSettings.m_crText));
    colors.setColor(QPalette::Highlight, TreeColor(theSettings.m_crBackground));
    setPalette(colors);
    connect(this, &QTreeWidget::itemExpanded, this, &CCategoryTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::currentItemChanged, this, &CCategoryTreeCtrl::OnSelChanged);
    InitTree();
}

CCategoryTreeCtrl::~CCategoryTreeCtrl() {
    // The window around is going too: no bar is told.
    const QSignalBlocker blocker(this);
    clear();
}

void CCategoryTreeCtrl::InsertFixedNodes(int rootKind, const char* rootKey, int firstKind,
                                         const QStringList& words, const char* wordKey) {
    const QIcon rootIcon = rootKind == kRatingsRoot ? g_oResourceManager.m_hCategory : QIcon();
    CCategoryTreeItem* root = InsertNode(this, nullptr, rootKind, 0, CatalogueText(rootKey), rootIcon);
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    root->setFlags(Qt::ItemIsEnabled);
    // Kinds run on from firstKind and the word fills the key: "ID_RATING_%1" with "3" asks for
    // ID_RATING_3 and makes a node of kind kRatingsRoot + 3.
    for (int i = 0; i < words.size(); ++i)
        InsertNode(this, root, firstKind + i, 0, CatalogueText(QString::fromLatin1(wordKey).arg(words[i])),
                   FixedIcon(firstKind + i));
    root->setExpanded(true);
}

void CCategoryTreeCtrl::InitTree() {
    const QSignalBlocker blocker(this);
    // The held pointers are dropped before clear deletes the nodes they point at, here and in the
    // address bars.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        ForgetNode(topLevelItem(i));
    clear();
    m_nHighestTagId = -1;
    InsertFixedNodes(kSpecialRoot, "ID_CAT_SPECIAL_ITEMS", kTaggedNode, kSpecialWords, "ID_SPECIAL_%1");
    InsertFixedNodes(kRatingsRoot, "ID_CAT_RATINGS", kRatingsRoot + 1, kRatingWords, "ID_RATING_%1");
    InsertFixedNodes(kColorsRoot, "ID_CAT_COLOR", kColorsRoot + 1, kColorWords, "ID_COLOR_%1");
    CCategoryTreeItem* categories = AddCategoriesRoot(this, g_oResourceManager.m_hCategory);
    CCategoryTreeItem* tags =
        InsertNode(this, nullptr, kTagNode, 0, CatalogueText("ID_CAT_TAGS"), g_oResourceManager.m_hCategory);
    tags->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    tags->setFlags(Qt::ItemIsEnabled);
    // Just the first level: the root stays closed here, and when showEvent opens it with signals
    // on, OnItemExpanded fills the second.
    FillCategoryLevel(this, categories, g_oResourceManager.m_hCategory);
    FillTags(-1);
    tags->setExpanded(true);
}

void CCategoryTreeCtrl::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    for (int kind : {int(kSpecialRoot), int(kRatingsRoot), int(kColorsRoot), int(kCategoryNode)})
        if (HTREEITEM root = Root(kind))
            root->setExpanded(true);
}

// Looks at the top level only, because kCategoryNode and kTagNode are also the kinds of the nodes
// below their roots.
HTREEITEM CCategoryTreeCtrl::Root(int kind) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (NodeData(topLevelItem(i)).kind == kind)
            return topLevelItem(i);
    return nullptr;
}

bool CCategoryTreeCtrl::FillTags(qint64 afterId) {
    HTREEITEM tags = Root(kTagNode);
    if (!tags)
        return false;
    QList<CDBManager2::NamedRow> rows;
    const bool ok = CDBManager2::GetInstance()->GetTagRowsAbove(rows, afterId);
    for (const CDBManager2::NamedRow& row : std::as_const(rows)) {
        // Raised before the name test, so a nameless tag is not read again. With 41 as the
        // highest, a refresh that finds 42 and 43 adds them and leaves 43.
        m_nHighestTagId = qMax(m_nHighestTagId, row.id);
        if (row.name.isEmpty())
            continue;
        CCategoryTreeItem* node =
            InsertNode(this, tags, kTagNode, row.id, row.name, g_oResourceManager.m_hTag);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    tags->sortChildren(0, Qt::AscendingOrder);
    return ok;
}

void CCategoryTreeCtrl::OnItemExpanded(QTreeWidgetItem* item) {
    auto* node = dynamic_cast<CCategoryTreeItem*>(item);
    if (!node || node->IsExpandedOnce() || node->Data().kind != kCategoryNode)
        return;
    node->SetExpandedOnce();
    // The children are there already; their own levels are read now so that each shows an arrow
    // only if it has something to open.
    for (int i = 0; i < node->childCount(); ++i)
        FillCategoryLevel(this, node->child(i), g_oResourceManager.m_hCategory);
    // The root asked for an arrow in all cases, and gives it up once it is known to be empty.
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// --- Paths -------------------------------------------------------------------------------------

QString CCategoryTreeCtrl::GetItemPath(HTREEITEM node) const {
    if (!node || IsRoot(node))
        return QString();
    const int kind = NodeData(node).kind;
    if (kind > kSpecialRoot && kind <= kNoTagsNode)
        return "Special:\\" + kSpecialPaths[kind - kTaggedNode];
    if (IsRatingKind(kind))
        return "Rating:\\" + QString::number(RatingValue(kind));
    if (IsColorKind(kind))
        return "Color:\\" + QString::number(ColorValue(kind));
    if (kind != kCategoryNode && kind != kTagNode)
        return QString();
    QStringList names;
    // The climb stops short of the root, whose text is no part of the path: B below A gives
    // "Category:\A\B".
    for (HTREEITEM at = node; at && at->parent(); at = at->parent())
        names.prepend(at->text(0));
    return QString::fromLatin1(kind == kCategoryNode ? "Category:\\" : "Tag:\\") + names.join('\\');
}

// Names are compared exactly and only in levels already filled, so a category in an unread level
// is not found. A missing step turns node null and the remaining names pass without effect.
HTREEITEM CCategoryTreeCtrl::FindCategory(const QStringList& names) const {
    HTREEITEM node = Root(kCategoryNode);
    for (const QString& name : names) {
        HTREEITEM next = nullptr;
        for (int i = 0; node && i < node->childCount() && !next; ++i)
            if (node->child(i)->text(0) == name)
                next = node->child(i);
        node = next;
    }
    return node && !IsRoot(node) ? node : nullptr;
}

HTREEITEM CCategoryTreeCtrl::FindItemByPath(const QString& path) const {
    auto childWhere = [](HTREEITEM root, const std::function<bool(HTREEITEM)>& test) -> HTREEITEM {
        for (int i = 0; root && i < root->childCount(); ++i)
            if (test(root->child(i)))
                return root->child(i);
        return nullptr;
    };
    // The prefix is 10 characters long, the one for tags 5. SkipEmptyParts lets a trailing
    // backslash pass.
    if (path.startsWith(QLatin1String("Category:\\")))
        return FindCategory(path.mid(10).split('\\', Qt::SkipEmptyParts));
    if (path.startsWith(QLatin1String("Tag:\\"))) {
        const QString name = path.mid(5).trimmed();
        return childWhere(Root(kTagNode), [&](HTREEITEM n) { return n->text(0) == name; });
    }
    if (path.startsWith(QLatin1String("Rating:\\"))) {
        // Value 0 finds the unrated node, since RatingValue gives 0 for it, the same number
        // GetItemPath writes.
        const int value = CDBManager2::ParseRatingPath(path);
        return childWhere(Root(kRatingsRoot),
                          [&](HTREEITEM n) { return RatingValue(NodeData(n).kind) == value; });
    }
    if (path.startsWith(QLatin1String("Color:\\"))) {
        const int value = CDBManager2::ParseColorPath(path);
        return childWhere(Root(kColorsRoot),
                          [&](HTREEITEM n) { return ColorValue(NodeData(n).kind) == value; });
    }
    if (path.startsWith(QLatin1String("Special:\\"))) {
        int code = 0;
        // The code is compared with the node kinds as it is, so the parser has to number the
        // special paths like the kinds.
        CDBManager2::ParseSpecialPath(path, code);
        return childWhere(Root(kSpecialRoot), [&](HTREEITEM n) { return NodeData(n).kind == code; });
    }
    return nullptr;
}

void CCategoryTreeCtrl::SelectPath(const QString& path) {
    setUpdatesEnabled(false);
    if (HTREEITEM node = FindItemByPath(path)) {
        // setCurrentItem reaches OnSelChanged at once; the flag keeps it from opening a path that
        // is merely being shown.
        m_bSelectingPath = true;
        setCurrentItem(node);
        if (node->childCount() == 0)
            node->setExpanded(true);
        scrollToItem(node);
        m_bSelectingPath = false;
    }
    setUpdatesEnabled(true);
}

// --- Opening -----------------------------------------------------------------------------------

void CCategoryTreeCtrl::OnSelChanged(QTreeWidgetItem* current) {
    // Tells mouseReleaseEvent that the selection moved during this click, so the node is not
    // opened twice.
    m_bSelChanged = true;
    if (current && !m_bSelectingPath)
        OpenNode(current);
}

void CCategoryTreeCtrl::OpenNode(HTREEITEM node) {
    AppServices* frame = GetAppServices();
    const QString path = GetItemPath(node);
    if (path.isEmpty())
        return;
    // Opening a folder may destroy the list, so it is watched and tested before the suppression is
    // lifted. With no list, the path is opened only while this tree is visible.
    if (QPointer<QObject> list = frame->GetActiveFileList()) {
        // The list would otherwise select its new path here again while the tree is selecting.
        frame->SetTreeSyncSuppressed(list, true);
        frame->OpenFolderPath(path, false);
        if (list)
            frame->SetTreeSyncSuppressed(list, false);
    } else if (isVisible()) {
        frame->OpenFolderPath(path, true);
    }
}

QRect CCategoryTreeCtrl::LabelRectOf(HTREEITEM node) const {
    return static_cast<const CCategoryTreeDelegate*>(itemDelegate())->LabelRect(visualItemRect(node), node);
}

HTREEITEM CCategoryTreeCtrl::NodeAt(const QPoint& point) const {
    HTREEITEM node = itemAt(point);
    if (!node)
        return nullptr;
    // The icon and the label.
    const QRect row = visualItemRect(node);
    // Blank space to the right of the label counts as no node, although itemAt reports the whole
    // row.
    return QRect(row.topLeft(), LabelRectOf(node).bottomRight()).contains(point) ? node : nullptr;
}

void CCategoryTreeCtrl::mousePressEvent(QMouseEvent* event) {
    HTREEITEM hit = event->button() == Qt::LeftButton ? NodeAt(event->position().toPoint()) : nullptr;
    m_pClickItem = hit;
    // Cleared before the base handler, which can change the selection and so set it again.
    m_bSelChanged = false;
    // A root is never selected: its click only folds it (on release).
    if (IsRoot(hit)) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CCategoryTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a quick pair is a click of its own.
    mousePressEvent(event);
}

void CCategoryTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    // Read after the base handler, so a node forgotten during it is already null; cleared next, so
    // that a press is used once.
    HTREEITEM clicked = m_pClickItem;
    m_pClickItem = nullptr;
    if (!clicked || event->button() != Qt::LeftButton || NodeAt(event->position().toPoint()) != clicked)
        return;
    // A click on an unselected node opens it through OnSelChanged on the press, and the flag stops
    // a second opening here; a further click leaves the flag false and opens it from here.
    if (IsRoot(clicked))
        clicked->setExpanded(!clicked->isExpanded());
    else if (!m_bSelChanged && clicked == currentItem())
        OpenNode(clicked); // a second click on the selected node opens it again
}

void CCategoryTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    HTREEITEM hot = NodeAt(event->position().toPoint());
    if (hot != m_pHotItem) {
        m_pHotItem = hot;
        viewport()->update();
    }
    // While the right button is held the node under it is the one the menu will address.
    if (event->buttons() & Qt::RightButton) {
        m_pContextItem = hot;
        SelectDropTarget(hot);
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CCategoryTreeCtrl::leaveEvent(QEvent* event) {
    if (m_pHotItem) {
        m_pHotItem = nullptr;
        viewport()->update();
    }
    QTreeWidget::leaveEvent(event);
}

void CCategoryTreeCtrl::SelectDropTarget(HTREEITEM node) {
    if (node == m_pDropHighlight)
        return;
    m_pDropHighlight = node;
    viewport()->update();
}

void CCategoryTreeCtrl::ForgetNode(HTREEITEM node) {
    // Climbs from the held node upwards: deleting a node takes its subtree along, so a held
    // descendant would dangle as well.
    auto isInside = [node](const QTreeWidgetItem* held) {
        for (; held; held = held->parent())
            if (held == node)
                return true;
        return false;
    };
    for (HTREEITEM* held :
         {&m_pContextItem, &m_pDropHighlight, &m_pHotItem, &m_pClickItem, &m_pHoverItem, &m_pEditItem})
        if (isInside(*held))
            *held = nullptr;
    // Address bars in the same window may hold nodes of this tree too, so they are told while the
    // node still exists.
    if (QWidget* top = window())
        for (CBreadcrumbBar* bar : top->findChildren<CBreadcrumbBar*>())
            bar->ForgetTreeNodes(node);
}

bool CCategoryTreeCtrl::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QTreeWidget::event(event);
}

LRESULT CCategoryTreeCtrl::OnMessage(UINT code, WPARAM, LPARAM) {
    // Only tags above the highest id read so far are added; renamed or removed ones are not
    // touched by this message.
    if (code == UM_CATTREE_REFRESH)
        FillTags(m_nHighestTagId);
    return 0;
}
