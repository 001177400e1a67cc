#include "Quorbel/browser/CShellListCtrl.h"

#include <QDir>
#include <QFileInfo>

#include "QBUtils/ShellHelper.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr int kIsFolderRole = Qt::UserRole + 1;

QString PathOf(LPCITEMIDLIST pidl) {
    QString path;
    if (pidl)
        g_oShellHelper.GetPath(pidl, path);
    return path;
}

} // namespace

CShellListCtrl::CShellListCtrl(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("ShellList"));
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setGridSize(QSize(120, 72));
    setWordWrap(true);
    setTextElideMode(Qt::ElideMiddle);
}

bool CShellListCtrl::BrowsePidl(LPCITEMIDLIST pidl) {
    const QString path = PathOf(pidl);
    m_bLoadPending = false;
    return !path.isEmpty() && Load(path);
}

bool CShellListCtrl::BrowsePath(const QString& path) {
    m_bLoadPending = false;
    return Load(path);
}

void CShellListCtrl::SetPidlDeferred(LPCITEMIDLIST pidl) {
    m_strPath = PathOf(pidl);
    m_bLoadPending = true;
}

void CShellListCtrl::SetPathDeferred(const QString& path) {
    m_strPath = path;
    m_bLoadPending = true;
}

bool CShellListCtrl::LoadPending() {
    if (!m_bLoadPending)
        return false;
    m_bLoadPending = false;
    return Load(m_strPath);
}

bool CShellListCtrl::Load(const QString& path) {
    clear();
    m_strPath = path;
    const QFileInfo info(path);
    if (!info.isAbsolute())
        return !path.isEmpty(); // a virtual folder
    if (!info.isDir())
        return false;
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    ShellImageList* icons = ShellImageList::Get(SHIL_LARGE);
    for (const QFileInfo& entry : entries) {
        const bool folder = entry.isDir();
        auto* item = new QListWidgetItem(entry.fileName(), this);
        item->setData(kIsFolderRole, folder);
        if (icons)
            item->setIcon(icons->Icon(ShellIconIndex(entry.fileName(), folder)));
    }
    BuildExtensionList();
    emit locationLoaded();
    return true;
}

void CShellListCtrl::SetThumbnailSize(int width, int height) {
    m_nThumbWidth = width;
    m_nThumbHeight = height;
}

void CShellListCtrl::SetViewMode(int mode) {
    m_nViewMode = mode;
    setViewMode(mode == kList || mode == kDetails ? QListView::ListMode : QListView::IconMode);
    setWrapping(mode != kFilestrip);
}

bool CShellListCtrl::SelectItemByName(const QString& name) {
    QListWidgetItem* found = nullptr;
    for (int i = 0; i < count() && !found; ++i)
        if (item(i)->text() == name)
            found = item(i);
    for (int i = 0; i < count() && !found; ++i)
        if (item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            found = item(i);
    if (!found)
        return false;
    clearSelection();
    found->setSelected(true);
    setCurrentItem(found);
    scrollToItem(found);
    return true;
}

QString CShellListCtrl::SelectedName() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first()->text() : QString();
}

LPITEMIDLIST CShellListCtrl::GetCurrentPidl() const {
    if (!QFileInfo(m_strPath).isAbsolute())
        return nullptr;
    LPITEMIDLIST list = nullptr;
    return SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_strPath, list)) ? list : nullptr;
}

QStringList CShellListCtrl::BuildExtensionList() {
    m_extensions.clear();
    m_extensionTypes.clear();
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(kIsFolderRole).toBool())
            continue;
        const QString name = item(i)->text();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0 || dot == name.size() - 1)
            continue;
        const QString extension = name.mid(dot + 1).toLower();
        if (m_extensionTypes.contains(extension))
            continue;
        m_extensions.append(extension);
        m_extensionTypes.insert(extension, ShellTypeName(name, false));
    }
    return m_extensions;
}

QStringList CShellListCtrl::GetExtensionList() {
    return m_extensions;
}
