// The folder tree's creation, its nodes' lifetime, the mouse and its messages.
#include "Quorbel/browser/CShellTreeCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

// --- Nodes -------------------------------------------------------------------------------------

CShellTreeItem::CShellTreeItem(ShellLocation* record, const QString& name)
    : QTreeWidgetItem(UserType), m_pRecord(record), m_strName(name) {
    setText(0, name.isEmpty() ? QStringLiteral("???") : name);
    setChildIndicatorPolicy(DontShowIndicatorWhenChildless);
    // Editable for the Rename command only: the tree opens no editor by itself.
    setFlags(flags() | Qt::ItemIsEditable);
}

void CShellTreeItem::SetRecord(ShellLocation* record, const QString& name) {
    ReleaseShellLocation(m_pRecord);
    m_pRecord = record;
    if (!name.isEmpty()) {
        m_strName = name;
        setText(0, name);
    }
}

CShellTreeItem::~CShellTreeItem() {
    // The tree is still whole here: it deletes its nodes before it goes itself.
    if (auto* tree = static_cast<CShellTreeCtrl*>(treeWidget()))
        tree->ForgetItem(this);
    ReleaseShellLocation(m_pRecord);
}

bool CShellTreeItem::HasChildrenFlag() {
    if (m_bChildrenFlagPending) {
        QString path;
        SetChildrenFlag(m_pRecord && g_oShellHelper.GetPath(m_pRecord->absolute, path) &&
                        ShellFolder::HasSubFolder(path));
    }
    return childIndicatorPolicy() == ShowIndicator;
}

void CShellTreeItem::SetChildrenFlag(bool children) {
    m_bChildrenFlagPending = false;
    setChildIndicatorPolicy(children ? ShowIndicator : DontShowIndicatorWhenChildless);
}

void CShellTreeItem::SetChildrenFlagFromDisk() {
    // Looking into every child of a large folder costs more than reading the folder itself, and
    // most of them are never seen: until then the node shows a button.
    m_bChildrenFlagPending = true;
    setChildIndicatorPolicy(ShowIndicator);
}

void CShellTreeItem::SetIconIndex(int index) {
    m_nIconIndex = index;
    setIcon(0, index < 0 ? QIcon() : ShellImageList::Get(SHIL_SMALL)->Icon(index));
}

bool CShellTreeItem::operator<(const QTreeWidgetItem& other) const {
    return CompareNodes(*this, static_cast<const CShellTreeItem&>(other)) < 0;
}

int CShellTreeItem::CompareNodes(const CShellTreeItem& a, const CShellTreeItem& b) {
    if (!a.m_pRecord || !b.m_pRecord)
        return (a.m_pRecord ? 1 : 0) - (b.m_pRecord ? 1 : 0);
    // The folders list their children by name, exactly (ShellFolder::EnumObjects).
    return a.m_strName < b.m_strName ? -1 : (b.m_strName < a.m_strName ? 1 : 0);
}

// --- The control -------------------------------------------------------------------------------

CShellTreeCtrl::CShellTreeCtrl(QWidget* parent, quint32 style)
    : QTreeWidget(parent), m_dwEnumFlags(SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN | kNavigationEnum),
      m_nStyle(style) {
    OnCreate();
    // Connected once the root is made and selected: that selection is no user's choice.
    connect(this, &QTreeWidget::itemExpanded, this, &CShellTreeCtrl::OnItemExpanding);
    connect(this, &QTreeWidget::currentItemChanged, this, &CShellTreeCtrl::OnSelChanged);
}

CShellTreeCtrl::~CShellTreeCtrl() {
    // The nodes go while the tree is whole, and their removal is no change of selection.
    const QSignalBlocker blocker(this);
    clear();
}

void CShellTreeCtrl::OnCreate() {
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setMouseTracking(true);
    setEditTriggers(NoEditTriggers);
    viewport()->setCursor(Qt::ArrowCursor);
    // The delegate draws the labels and makes each row 2 pixels taller than the style's.
    setItemDelegate(new CShellTreeDelegate(this));
    setIconSize(g_oShellHelper.GetSysImageSize(false));
    if (!(m_nStyle & kDisableDragDrop))
        RegisterDropTarget();
    m_hotFont = font();
    m_hotFont.setUnderline(true);
    m_pRootItem = MakeRootNode();
    if (m_pRootItem) {
        addTopLevelItem(m_pRootItem);
        ExpandNode(m_pRootItem);
        setCurrentItem(m_pRootItem);
    }
    setFocus();
    ApplyColors();
}

void CShellTreeCtrl::ApplyColors() {
    ApplyTreeColors(this);
}

void CShellTreeCtrl::ForgetItem(CShellTreeItem* item) {
    // A node's children go with it without telling the tree, so a node held below it is let go too.
    auto isInside = [item](const QTreeWidgetItem* held) {
        for (; held; held = held->parent())
            if (held == item)
                return true;
        return false;
    };
    for (CShellTreeItem** held : {&m_pContextItem, &m_pCutItem, &m_pRootItem, &m_pMovedItem,
                                  &m_pDropHighlight, &m_pHotItem, &m_pClickItem, &m_pPressItem})
        if (isInside(*held))
            *held = nullptr;
}

void CShellTreeCtrl::SelectDropTarget(CShellTreeItem* node) {
    m_pDropHighlight = node;
    viewport()->update();
}

QStyleOptionViewItem CShellTreeCtrl::OptionOf(const CShellTreeItem* node) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(node);
    return option;
}

QRect CShellTreeCtrl::LabelRectOf(const CShellTreeItem* node) const {
    return static_cast<const CShellTreeDelegate*>(itemDelegate())
        ->LabelRect(OptionOf(node), indexFromItem(node));
}

CShellTreeItem* CShellTreeCtrl::ItemOnLabel(const QPoint& point) const {
    auto* node = static_cast<CShellTreeItem*>(itemAt(point));
    if (!node)
        return nullptr;
    const auto* delegate = static_cast<const CShellTreeDelegate*>(itemDelegate());
    const QRect icon = delegate->IconRect(OptionOf(node), indexFromItem(node));
    return icon.united(LabelRectOf(node)).contains(point) ? node : nullptr;
}

void CShellTreeCtrl::paintEvent(QPaintEvent* event) {
    // The nodes about to be drawn read their children flags first, outside the painting.
    const int bottom = viewport()->height();
    for (QTreeWidgetItem* item = itemAt(QPoint(0, 0)); item && visualItemRect(item).top() < bottom;
         item = itemBelow(item))
        static_cast<CShellTreeItem*>(item)->HasChildrenFlag();
    QTreeWidget::paintEvent(event);
}

void CShellTreeCtrl::mousePressEvent(QMouseEvent* event) {
    CShellTreeItem* hit =
        event->button() == Qt::LeftButton ? ItemOnLabel(event->position().toPoint()) : nullptr;
    m_pClickItem = hit && hit == currentItem() ? hit : nullptr;
    m_pPressItem = m_nStyle & kDisableDragDrop ? nullptr : hit;
    m_pressPoint = event->position().toPoint();
    // A press on another node's label only arms a drag: the node is selected, and so opened, by
    // the release, so that dragging a folder out leaves the tab where it is.
    if (m_pPressItem && m_pPressItem != currentItem()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CShellTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    CShellTreeItem* pressed = m_pPressItem;
    m_pPressItem = nullptr;
    if (pressed && pressed != currentItem()) {
        if (event->button() == Qt::LeftButton && ItemOnLabel(event->position().toPoint()) == pressed)
            setCurrentItem(pressed);
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
    CShellTreeItem* clicked = m_pClickItem;
    m_pClickItem = nullptr;
    // A click on the selected node changes no selection, so it opens the folder again here.
    if (clicked && event->button() == Qt::LeftButton && clicked == currentItem() &&
        ItemOnLabel(event->position().toPoint()) == clicked)
        OpenNode(clicked);
}

void CShellTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_pPressItem && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        CShellTreeItem* dragged = m_pPressItem;
        m_pPressItem = nullptr;
        m_pClickItem = nullptr;
        OnBeginDrag(dragged, m_pressPoint);
        return;
    }
    CShellTreeItem* hot = ItemOnLabel(event->position().toPoint());
    if (hot != m_pHotItem) {
        m_pHotItem = hot;
        viewport()->update();
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CShellTreeCtrl::leaveEvent(QEvent* event) {
    if (m_pHotItem) {
        m_pHotItem = nullptr;
        viewport()->update();
    }
    QTreeWidget::leaveEvent(event);
}

bool CShellTreeCtrl::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QTreeWidget::event(event);
}

LRESULT CShellTreeCtrl::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    if (code != UM_TREE_REFRESH_FOLDER)
        return 0;
    if (auto pidl = reinterpret_cast<LPCITEMIDLIST>(wParam))
        if (CShellTreeItem* node = WalkToPidl(pidl, true))
            RefreshNode(node);
    return 1;
}
