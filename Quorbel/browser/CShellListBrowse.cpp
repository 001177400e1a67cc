// Opening locations in the file list: browsing, the deferred set of restored tabs, reload and
// refresh, the navigation history and the small navigation commands.
#include <QFileInfo>
#include <QStorageInfo>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CSelRecorder.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CThumbManager.h"

namespace {

// An item-ID list of the shell allocator, freed with it.
struct FreeList {
    // unique_ptr does not call its deleter for a null list, so an empty OwnedList never reaches
    // FreeITEMID.
    void operator()(ITEMIDLIST* list) const { g_oShellHelper.FreeITEMID(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, FreeList>;

// The caller owns the result. Null means the shell gave no list for the path, and both callers
// then give up instead of trying the path as a virtual folder.
OwnedList ListOfDirectory(const QString& path) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(g_oShellHelper.GetIDListFromPath(path, list)))
        return nullptr;
    return OwnedList(list);
}

// A relative path is refused, because QFileInfo would resolve it against the process's current
// directory. A symbolic link to a directory passes, as isDir follows links.
bool IsExistingDirectory(const QString& path) {
    const QFileInfo info(path);
    return info.isAbsolute() && info.isDir();
}

} // namespace

// The kind decides which field counts: an entry of kind 1 is opened from pidl, one of kind 0 from
// path, and the other field stays empty. m_history holds raw pointers, so an entry lives until
// TruncateHistory or ClearHistory deletes it.
struct CShellListCtrl::HistoryEntry {
    int kind = 0; // 1: the list, 0: the path
    OwnedList pidl;
    QString path;
};

// --- Leaving and the frame ---

bool CShellListCtrl::PrepareToLeaveFolder() {
    // GoToHistory has already asked when this flag is set; without it the user would get the same
    // prompt a second time from OpenLocation.
    if (m_bLeaveChecked)
        return true;
    // The processing worker's jobs hold items of the source that a new location frees.
    for (QObject* up = parent(); up; up = up->parent())
        if (auto* view = qobject_cast<CWorkView*>(up)) {
            if (CProcessManager* worker = view->GetProcessManagerIfMade())
                worker->WaitIdle();
            break;
        }
    // Only the answer 3 keeps the list where it is. Callers must ask before they touch the model
    // or the source, so that a refusal leaves both as they were.
    return PromptSaveChanges() != 3;
}

int CShellListCtrl::WorkViewMode() const {
    for (QObject* up = parent(); up; up = up->parent())
        if (auto* view = qobject_cast<CWorkView*>(up))
            return view->GetMode();
    // A list outside a work view counts as mode 1, so ShowsLocation is true for it even while it
    // is hidden.
    return 1;
}

bool CShellListCtrl::ShowsLocation() const {
    return isVisible() || WorkViewMode() == 1;
}

// Null stands for no filter, both when it is off and when its text is empty. The pointer leads to
// the member itself, so it must not be kept across a SetQuickFilter.
const QString* CShellListCtrl::QuickFilterText() const {
    return m_bQuickFilter && !m_strQuickFilter.isEmpty() ? &m_strQuickFilter : nullptr;
}

// This only stores the filter. The rows change at the next ReloadFolder or RefreshFolder, which
// pass the text on, while OpenLocation drops it.
void CShellListCtrl::SetQuickFilter(bool on, const QString& text) {
    m_bQuickFilter = on;
    m_strQuickFilter = text;
}

void CShellListCtrl::ShowLocationInFrame(bool isVirtual) {
    // The tab frame shows the address; the list gives the tab its title and icon.
    emit locationLoaded();
    UpdateTabTitle();
    AppServices* services = GetAppServices();
    // A virtual location is selected in the category tree and a folder in the folder tree. With
    // m_bNoTreeSync set, a virtual location moves neither.
    if (isVirtual && !m_bNoTreeSync)
        services->SelectCategoryTreePath(m_strPath);
    else if (!isVirtual)
        SyncFolderTree();
    UpdateWindowTitle();
    for (QObject* up = parent(); up; up = up->parent())
        if (qobject_cast<CWorkView*>(up)) {
            PostMessage(up, UM_SYNC_IMAGE_WINDOW, 0, 0);
            break;
        }
}

void CShellListCtrl::UpdateAddressBar() {
    emit locationLoaded();
}

void CShellListCtrl::UpdateWindowTitle() {
    AppServices* services = GetAppServices();
    const QString product = theApp.Name();
    if (!m_pSource) {
        services->SetMainTitle(product);
        return;
    }
    QString text = m_pSource->GetTitle();
    if (text.isEmpty())
        text = m_pSource->GetDisplayName();
    // Both texts go in with one arg call, so a "%1" or "%2" inside a folder's title is left as it
    // is.
    services->SetMainTitle(QStringLiteral("%1 - [ %2 ]").arg(product, text));
}

bool CShellListCtrl::RefreshFolderTreeNode() {
    AppServices* services = GetAppServices();
    // Only a source with an item-ID list has a node to refresh. The result is true even when
    // nothing was refreshed.
    if (!m_bNoTreeSync && m_pSource && m_pSource->GetFolderList())
        services->RefreshFolderTreeNode(m_pSource->GetFolderList());
    return true;
}

// --- Opening ---

void CShellListCtrl::ResetForBrowse() {
    // The row numbers below belong to the old source and would point at unrelated items of the new
    // one. m_bBrowsing stays set until OpenLocation clears it, which it must do on success and on
    // failure.
    m_bLoadPending = false;
    m_bBrowsing = true;
    m_nHotItem = -1;
    m_nSelectionAnchor = -1;
    m_nLastFocused = -1;
    GetAppServices()->ClearSelectionPaneImage();
}

bool CShellListCtrl::BrowsePidl(LPCITEMIDLIST pidl) {
    return OpenLocation(Factory::Pidl, pidl, nullptr, QString());
}

bool CShellListCtrl::BrowseShellItem(const ShellLocation* location) {
    return OpenLocation(Factory::Location, nullptr, location, QString());
}

bool CShellListCtrl::BrowsePath(const QString& path) {
    if (path.isEmpty())
        return false;
    // A real directory is opened by its item-ID list and anything else as a virtual folder. If the
    // list cannot be made the call fails, with the current folder still shown.
    if (IsExistingDirectory(path)) {
        const OwnedList list = ListOfDirectory(path);
        return list && OpenLocation(Factory::Pidl, list.get(), nullptr, QString());
    }
    return OpenLocation(Factory::Path, nullptr, nullptr, path);
}

bool CShellListCtrl::OpenLocation(Factory factory, LPCITEMIDLIST pidl, const ShellLocation* location,
                                  const QString& path) {
    if ((factory == Factory::Pidl && !pidl) || (factory == Factory::Location && !location) ||
        (factory == Factory::Path && path.isEmpty()))
        return false;
    // This comes before the first change, so a refused leave keeps rows, filter, source and
    // history.
    if (!PrepareToLeaveFolder())
        return false;
    // The factory deletes the old source first, and the list given may be that source's.
    const OwnedList ownPidl(g_oShellHelper.CopyITEMID(pidl));
    pidl = ownPidl.get();
    ResetForBrowse();
    // The rows go before the source whose items they show, since the factory deletes that source
    // further down.
    m_pModel->SetCount(0);
    m_bRetrieving = true;
    // repaint draws at once, with m_bRetrieving already set; update would wait for the event loop,
    // which does not run while the folder is being read.
    ActiveView()->repaint();
    m_bQuickFilter = false;
    m_strQuickFilter.clear();
    const std::optional<QString> strip = ReleaseFilmstrip();
    StopThumbnailJob();

    ListSourceFactory* factories = ListSourceFactory::Get();
    int made = 0;
    switch (factory) {
    case Factory::Pidl:
        made = factories->OpenFolderByPidl(pidl, m_pSource, this);
        break;
    case Factory::Location:
        made = factories->OpenFolder(location, m_pSource, this);
        break;
    case Factory::Path:
        made = factories->OpenVirtualFolder(path, m_pSource, this);
        break;
    }
    // A source that cannot be read (a file given as a folder, a folder gone) is no location
    // either: the list shows the no-folder text rather than an empty folder.
    if (made && m_pSource && !m_pSource->Load(m_nFilterMask, nullptr))
        CThumbManager::ReleaseAfterLeftWorkers(
            std::unique_ptr<CItemFolder>(std::exchange(m_pSource, nullptr)));
    // A failed Load arrives here too, because the exchange above left m_pSource null. Both flags
    // have to be cleared on this way out as well, and the history gets no entry.
    if (!made || !m_pSource) {
        m_bRetrieving = false;
        m_bBrowsing = false;
        ActiveView()->update();
        return false;
    }
    SetHeaderSortMark(m_pSource->GetSortColumn(), m_pSource->IsAscending());
    SetItemCountFromSource();
    RefillFilmstrip(strip);
    m_strPath = m_pSource->GetFolderPath();
    // A source without an item-ID list is a virtual one and is known only by its path.
    const bool isVirtual = !m_pSource->GetFolderList();
    // The entry's kind follows what was opened. A path given to the virtual factory is still
    // recorded as a list if its source turns out to have one, so that going back uses BrowsePidl.
    if (factory == Factory::Pidl)
        AddHistoryPidl(pidl);
    else if (!isVirtual)
        AddHistoryPidl(m_pSource->GetFolderList());
    else
        AddHistoryPath(m_strPath);
    m_bBrowsing = false;
    m_bRetrieving = false;
    // Selection and focus are set only now, when the new count stands. An empty folder gets no
    // focused row.
    ClearSelection();
    if (GetItemCount() > 0) {
        EnsureVisible(0);
        SetFocusedPosition(0);
    }
    PostToOwner(QPointer<QObject>(GetAppServices()->GetVisibleTaskPaneWindow()), UM_ITEMS_CHANGED);
    // A hidden list in a mode other than 1 still opens its folder, but leaves the address, the
    // trees and the window title to the list that is showing.
    const bool show = ShowsLocation();
    PostThumbnailPass();
    StartFolderWatch();
    if (show)
        ShowLocationInFrame(isVirtual);
    ActiveView()->update();
    return true;
}

// --- Deferred ---

void CShellListCtrl::SetPidlDeferred(LPCITEMIDLIST pidl) {
    if (!pidl || !PrepareToLeaveFolder())
        return;
    // The source is made but not read, so the list stays at zero rows until LoadPending reads it
    // through ReloadFolder.
    m_pModel->SetCount(0);
    StopThumbnailJob();
    if (!ListSourceFactory::Get()->OpenFolderByPidl(pidl, m_pSource, this) || !m_pSource)
        return;
    m_strPath = m_pSource->GetFolderPath();
    AddHistoryPidl(pidl);
    // Set only once a source exists, so a failed opening leaves no load to be made up later.
    m_bLoadPending = true;
    // The tab shows its folder before the folder is read.
    UpdateTabTitle();
}

void CShellListCtrl::SetPathDeferred(const QString& path) {
    if (path.isEmpty())
        return;
    if (IsExistingDirectory(path)) {
        // SetPidlDeferred asks about leaving by itself, so this branch returns before the check
        // below and the user is asked once.
        if (const OwnedList list = ListOfDirectory(path))
            CShellListCtrl::SetPidlDeferred(list.get());
        return;
    }
    if (!PrepareToLeaveFolder())
        return;
    m_pModel->SetCount(0);
    StopThumbnailJob();
    if (!ListSourceFactory::Get()->OpenVirtualFolder(path, m_pSource, this) || !m_pSource)
        return;
    m_strPath = m_pSource->GetFolderPath();
    if (m_pSource->GetFolderList())
        AddHistoryPidl(m_pSource->GetFolderList());
    else
        AddHistoryPath(m_strPath);
    m_bLoadPending = true;
    UpdateTabTitle();
}

bool CShellListCtrl::LoadPending() {
    // False means either that nothing was pending or that the reload failed.
    return IsLoadPending() && ReloadFolder();
}

// --- Reload and refresh ---

bool CShellListCtrl::ReloadFolder() {
    if (!m_pSource)
        return false;
    // List and path are copied out first, because the factory deletes the source they come from.
    const OwnedList pidl(g_oShellHelper.CopyITEMID(m_pSource->GetFolderList()));
    const QString path = m_pSource->GetFolderPath();
    if (!PrepareToLeaveFolder())
        return false;
    m_pModel->SetCount(0);
    m_bRetrieving = true;
    // Cleared before the folder is opened, so a deferred tab is not loaded a second time after
    // this.
    m_bLoadPending = false;
    m_bReloadMark = false;
    const std::optional<QString> strip = ReleaseFilmstrip();
    StopThumbnailJob();
    ListSourceFactory* factories = ListSourceFactory::Get();
    // The same location is opened again directly and not through OpenLocation, so the history
    // gains no entry and the quick filter stays in force for the Load below.
    const int made = pidl ? factories->OpenFolderByPidl(pidl.get(), m_pSource, this)
                          : factories->OpenVirtualFolder(path, m_pSource, this);
    if (!made || !m_pSource) {
        m_bRetrieving = false;
        ActiveView()->update();
        return false;
    }
    m_pSource->Load(m_nFilterMask, QuickFilterText());
    SetItemCountFromSource();
    RefillFilmstrip(strip);
    m_strPath = m_pSource->GetFolderPath();
    m_bRetrieving = false;
    ClearSelection();
    if (GetItemCount() > 0)
        EnsureVisible(0);
    PostThumbnailPass();
    StartFolderWatch();
    // The tab's title follows whether or not the list is visible, unless the tab's picture window
    // holds the title; the tab frame leaves a hidden address bar alone.
    emit locationLoaded();
    if (WorkViewMode() == 1)
        UpdateTabTitle();
    ActiveView()->update();
    return true;
}

bool CShellListCtrl::RefreshFolder() {
    if (!m_pSource)
        return false;
    // The rescan reads the folder, so a deferred load has nothing left to do.
    m_bLoadPending = false;
    const std::optional<QString> strip = ReleaseFilmstrip();
    StopThumbnailJob();
    {
        // The block sets the recorder's lifetime: it is built while the old rows still stand, and
        // destroyed after the new count is set but before the filmstrip is refilled.
        CSelRecorder recorder(this, false);
        m_pSource->Rescan(m_nFilterMask, QuickFilterText());
        SetItemCountFromSource();
    }
    RefillFilmstrip(strip);
    PostThumbnailPass();
    ActiveView()->update();
    return true;
}

// --- History ---

void CShellListCtrl::TruncateHistory() {
    // Drops the entries after the current one. With 5 entries and index 2, the last two are
    // deleted and three remain; with index -1 all go.
    while (m_history.size() > m_nHistoryIndex + 1)
        delete m_history.takeLast();
}

void CShellListCtrl::ClearHistory() {
    qDeleteAll(m_history);
    m_history.clear();
    m_nHistoryIndex = -1;
}

void CShellListCtrl::AddHistoryPidl(LPCITEMIDLIST pidl) {
    // While GoToHistory is opening an entry nothing may be added: truncating here would delete the
    // forward entries.
    if (m_bNavigating)
        return;
    TruncateHistory();
    auto* entry = new HistoryEntry;
    entry->kind = 1;
    // The entry keeps its own copy, since the list given may belong to the source and go with it.
    entry->pidl.reset(g_oShellHelper.CopyITEMID(pidl));
    m_history.append(entry);
    m_nHistoryIndex = int(m_history.size()) - 1;
}

void CShellListCtrl::AddHistoryPath(const QString& path) {
    if (m_bNavigating)
        return;
    TruncateHistory();
    auto* entry = new HistoryEntry;
    // The kind keeps its default of 0, which makes GoToHistory open the entry by path.
    entry->path = path;
    m_history.append(entry);
    m_nHistoryIndex = int(m_history.size()) - 1;
}

int CShellListCtrl::GetHistoryKind(int index) const {
    // value gives null for an index out of range, so -1 tells a caller that there is no such
    // entry.
    const HistoryEntry* entry = m_history.value(index);
    return entry ? entry->kind : -1;
}

QString CShellListCtrl::GetHistoryText(int index) const {
    const HistoryEntry* entry = m_history.value(index);
    if (!entry)
        return QString();
    if (entry->kind == 0)
        return entry->path;
    QString path;
    g_oShellHelper.GetPath(entry->pidl.get(), path);
    return path;
}

void CShellListCtrl::GoToHistory(int target) {
    if (m_history.isEmpty() || target < 0 || target >= m_history.size())
        return;
    // The index moves only once the current folder may be left: after a refusal the list still
    // shows the folder of the current entry.
    if (!PrepareToLeaveFolder())
        return;
    m_nHistoryIndex = target;
    const HistoryEntry* entry = m_history.at(target);
    // With this set the opening adds no entry. At index 2 of 5, GoBack(1) moves to 1 and entries 2
    // to 4 stay for GoForward; the entry in use here cannot be deleted either.
    m_bNavigating = true;
    // The question was settled above, so OpenLocation must not put it again. Both flags are
    // cleared right after the call, or later openings would skip the prompt and the history.
    m_bLeaveChecked = true;
    if (entry->kind == 1)
        BrowsePidl(entry->pidl.get());
    else
        BrowsePath(entry->path);
    m_bLeaveChecked = false;
    m_bNavigating = false;
}

void CShellListCtrl::GoBack(int n) {
    // No range check is needed here: from index 0 a step back asks for -1, which GoToHistory
    // ignores.
    GoToHistory(m_nHistoryIndex - n);
}

void CShellListCtrl::GoForward(int n) {
    GoToHistory(m_nHistoryIndex + n);
}

// --- Up, root, target ---

bool CShellListCtrl::GoUp() {
    if (!m_pSource || !m_pSource->GetFolderList())
        return false;
    LPITEMIDLIST parent = nullptr;
    if (g_oShellHelper.GetParentITEM(m_pSource->GetFolderList(), parent) < 0)
        return false;
    // Takes the parent list over, so it is freed on each return below.
    const OwnedList parentList(parent);
    ShellLocation* location = MakeShellLocation(parentList.get());
    if (!location)
        return false;
    const bool opened = BrowseShellItem(location);
    // The location was made here and is released here, whether or not the folder opened.
    ReleaseShellLocation(location);
    return opened;
}

bool CShellListCtrl::GoToRoot() {
    if (m_strPath.isEmpty() || !_IsPathExist(m_strPath))
        return false;
    // The mount point that holds the folder stands where a drive root stood.
    const QString root = QStorageInfo(m_strPath).rootPath();
    return !root.isEmpty() && BrowsePath(root);
}

namespace {

CItemFile* FocusedSelectedItem(const CShellListCtrl& list) {
    // A negative position means that no row is both focused and selected.
    const int focused = list.GetFocusedSelectedPosition();
    return focused < 0 ? nullptr : list.GetItemAt(focused);
}

} // namespace

bool CShellListCtrl::CanFindTarget() const {
    CItemFile* item = FocusedSelectedItem(*this);
    return item && item->IsLink();
}

bool CShellListCtrl::FindTarget() {
    CItemFile* item = FocusedSelectedItem(*this);
    if (!item || !item->IsLink())
        return false;
    // Read into a string before browsing, because opening another folder frees the source and this
    // item with it.
    const QString target = item->GetLinkTarget();
    if (target.isEmpty() || !BrowsePath(_GetPathName(target)))
        return false;
    if (!QFileInfo(target).isDir())
        SelectItemByName(_GetNoPathName(target));
    return true;
}
