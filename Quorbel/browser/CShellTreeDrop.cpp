// The folder tree's drag and drop: a folder node dragged out as a file list with the picture of
// its row, and files dropped on a node, whose effect follows fixed rules while they hover.
//
// The drag loop, the hover's clock and the file system a folder lies on stand behind hooks so
// that tests can play them.
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <sys/stat.h>

#include "QBCommon/Folders.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/SpecialFolders.h"

namespace {

// A node hovered this long during a drag opens.
constexpr qint64 kHoverExpandMs = 1000;
// The icon's room left of the label in the drag picture.
constexpr int kDragIconRoom = 19;

CShellTreeCtrl::DragHook g_dragHook;
std::function<qint64()> g_clockHook;
std::function<quint64(const QString&)> g_deviceHook;

// The node last hovered by a drag over any folder tree and when hovering on it began. The node is
// only compared, never reached through this pointer.
const CShellTreeItem* g_hoverNode = nullptr;
qint64 g_hoverSince = 0;

qint64 Now() {
    return g_clockHook ? g_clockHook() : QDateTime::currentMSecsSinceEpoch();
}

quint64 DeviceOf(const QString& folder) {
    if (g_deviceHook)
        return g_deviceHook(folder);
    struct stat info {};
    return ::stat(EncodePath(folder).constData(), &info) == 0 ? quint64(info.st_dev) : 0;
}

QString ParentFolderOf(const QString& path) {
    QString parent = QDir::cleanPath(path);
    g_oShellHelper.GetPathName(parent);
    return parent;
}

} // namespace

void CShellTreeCtrl::SetDragHook(DragHook hook) {
    g_dragHook = std::move(hook);
}

void CShellTreeCtrl::SetDropClockHook(std::function<qint64()> clock) {
    g_clockHook = std::move(clock);
}

void CShellTreeCtrl::SetDeviceHook(std::function<quint64(const QString&)> device) {
    g_deviceHook = std::move(device);
}

void CShellTreeCtrl::RegisterDropTarget() {
    // The tree starts its drags itself (mouseMoveEvent) and decides every drop; Qt's own moves of
    // its items stay off.
    setDragDropMode(DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false);
    m_dropTarget.Register(this);
}

QString CShellTreeCtrl::NodeFolderPath(const CShellTreeItem* node) const {
    if (!node || !node->Record())
        return QString();
    if (node == m_pRootItem)
        return SpecialFolderPath(CSIDL_DESKTOP);
    QString path;
    return g_oShellHelper.GetPath(node->Record()->absolute, path) ? QDir::cleanPath(path) : QString();
}

bool CShellTreeCtrl::IsTrashNode(const CShellTreeItem* node) const {
    const QString trash = SpecialFolderPath(CSIDL_BITBUCKET);
    const QString path = NodeFolderPath(node);
    return !trash.isEmpty() && !path.isEmpty() && IsSameFolderPath(path, trash);
}

// --- Drag start ---

void CShellTreeCtrl::OnBeginDrag(CShellTreeItem* node, const QPoint& point) {
    // The desktop has no folder above it to hand it out.
    if (!node || node == m_pRootItem || !node->Record() || !node->Record()->parentFolder)
        return;
    const QString path = NodeFolderPath(node);
    if (path.isEmpty())
        return;
    m_pMovedItem = node;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(QLatin1String(kUriListFormat), MakeFileUrlList({path}));
    drag->setMimeData(data);
    QPoint topLeft;
    const QPixmap picture = CreateDragImage(node, topLeft);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(point - topLeft);
    }
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    Qt::DropAction result = Qt::IgnoreAction;
    if (g_dragHook) {
        result = g_dragHook(drag, offered);
        delete drag;
    } else {
        result = drag->exec(offered);
    }
    // A target that moved the folder away: its node goes with a refresh of its parent, and a
    // selection on or below it moves up first. A drop on this tree has done so already.
    if (result != Qt::MoveAction || !m_pMovedItem || !SafeFile::IsFree(path))
        return;
    auto* parent = static_cast<CShellTreeItem*>(m_pMovedItem->parent());
    SelectAfterMove();
    if (parent)
        RefreshNode(parent);
}

QPixmap CShellTreeCtrl::CreateDragImage(const CShellTreeItem* node, QPoint& topLeft) const {
    if (!node || !node->Record())
        return QPixmap();
    const QRect rect = LabelRectOf(node).adjusted(-kDragIconRoom, 0, 0, 0);
    topLeft = rect.topLeft();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect area(QPoint(0, 0), rect.size());
    if (node == currentItem() && (hasFocus() || (m_nStyle & kShowSelAlways)))
        painter.fillRect(area.adjusted(1, 1, -1, -1), TreeColor(theSettings.m_crHiliBackground));
    const QSize icon = iconSize();
    node->icon(0).paint(&painter, QRect(QPoint(0, (area.height() - icon.height()) / 2), icon));
    painter.setPen(Qt::black);
    const QRect text = area.adjusted(kDragIconRoom, 0, 0, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(node->text(0), Qt::ElideRight, text.width()));
    return picture;
}

// --- Drop target ---

void CShellTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    m_dropTarget.DragEnter(event);
}

void CShellTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    m_dropTarget.DragOver(event);
}

void CShellTreeCtrl::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropTarget.DragLeave();
}

void CShellTreeCtrl::dropEvent(QDropEvent* event) {
    m_dropTarget.Drop(event);
}

int CShellTreeCtrl::GetDropEffect(const TreeDropRequest& request) {
    if (m_nStyle & kDisableDragDrop)
        return kDropEffectNone;
    if (request.kind == TreeDropRequest::kLeave) {
        SelectDropTarget(nullptr);
        return kDropEffectNone;
    }
    auto* node =
        static_cast<CShellTreeItem*>(itemAt(viewport()->mapFromGlobal(QPoint(request.x, request.y))));
    if (!node || !request.dropList || request.dropList->isEmpty())
        return kDropEffectNone;
    const QString sourceFolder = ParentFolderOf(request.dropList->first());
    AutoScroll(node);
    if (!node->Record())
        return kDropEffectNone;
    const QString target = NodeFolderPath(node);

    const qint64 now = Now();
    if (node != g_hoverNode) {
        g_hoverNode = node;
        g_hoverSince = now;
    } else if (now - g_hoverSince > kHoverExpandMs) {
        if (!target.isEmpty() && IsFolder(target) && !node->isExpanded())
            ExpandNode(node);
        g_hoverSince = now;
    }
    if (request.kind != TreeDropRequest::kDrop)
        SelectDropTarget(node);

    if (IsTrashNode(node))
        return kDropEffectMove;
    if (sourceFolder.isEmpty() || target.isEmpty())
        return kDropEffectNone;
    for (const QString& entry : *request.dropList) {
        const QString name = QDir::cleanPath(entry);
        // A drop on the files' own folder duplicates them.
        if (IsSameFolderPath(ParentFolderOf(name), target))
            return kDropEffectCopy;
        // A folder never goes into itself; the prefix also refuses a sibling with a longer name.
        if (IsFolder(name) && (IsSameFolderPath(name, target) || target.startsWith(name)))
            return kDropEffectNone;
    }
    const bool control = request.keyState & MK_CONTROL;
    const bool shift = request.keyState & MK_SHIFT;
    if ((control && shift) || (request.keyState & MK_ALT))
        return kDropEffectLink;
    if (control)
        return kDropEffectCopy;
    if (shift)
        return kDropEffectMove;
    return DeviceOf(sourceFolder) == DeviceOf(target) ? kDropEffectMove : kDropEffectCopy;
}

bool CShellTreeCtrl::OnDropFiles(const TreeDropRequest& request) {
    if ((m_nStyle & kDisableDragDrop) || !request.dropList)
        return true;
    auto* node =
        static_cast<CShellTreeItem*>(itemAt(viewport()->mapFromGlobal(QPoint(request.x, request.y))));
    if (!node)
        return true;
    SelectDropTarget(nullptr);
    // A drop the rules refuse does nothing (a copy would be the file operation's default).
    const int effect = GetDropEffect(request);
    if (effect != kDropEffectNone)
        DropFiles(node, *request.dropList, effect);
    return true;
}

void CShellTreeCtrl::AutoScroll(CShellTreeItem* node) {
    QTreeWidgetItem* first = itemAt(QPoint(0, 0));
    if (!node || !first)
        return;
    if (node == first) {
        QTreeWidgetItem* parent = node->parent();
        const int index = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
        QTreeWidgetItem* previous =
            index > 0 ? (parent ? parent->child(index - 1) : topLevelItem(index - 1)) : parent;
        if (previous)
            scrollToItem(previous);
        return;
    }
    QTreeWidgetItem* last = first;
    for (QTreeWidgetItem* below = itemBelow(last);
         below && visualItemRect(below).bottom() < viewport()->height(); below = itemBelow(last))
        last = below;
    if (node != last)
        return;
    for (QTreeWidgetItem* ancestor = node; ancestor; ancestor = ancestor->parent()) {
        QTreeWidgetItem* parent = ancestor->parent();
        const int index = parent ? parent->indexOfChild(ancestor) : indexOfTopLevelItem(ancestor);
        const int count = parent ? parent->childCount() : topLevelItemCount();
        if (index + 1 < count) {
            scrollToItem(parent ? parent->child(index + 1) : topLevelItem(index + 1));
            return;
        }
    }
}
