// The main frame's tab state: the saved tab layout that brings the tabs back after a restart, and
// the recently closed tabs of "history.ini".
#include <QTabWidget>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "platform/ProfileFile.h"

namespace {

// How many closed tabs a push keeps, and how many the History popup can offer (35701 to 35800).
constexpr int kClosedTabLimit = 10;
constexpr UINT kFirstClosedTabCommand = 35701;
constexpr UINT kLastClosedTabCommand = 35800;

// Sections count from zero with the newest tab first, so a full list of ten is Tab0, the last one
// closed, to Tab9.
QString TabSection(int n) {
    return QStringLiteral("Tab%1").arg(n);
}

QString Number(int value) {
    return QString::number(value);
}

} // namespace

// --- Tab state ------------------------------------------------------------------------------------

CChildFrame* CMainFrame::CreateDocumentWindow(const QString& documentName) {
    const TabState state = ParseTabState(documentName);
    // A type other than zero means that the location is a catalogue path kept as text. Zero means
    // a base64 item id list, which has to be decoded first.
    if (state.locationType != 0)
        return RestoreCatalogueTab(state.location, state.viewMode, state.thumbWidth, state.thumbHeight);
    LPITEMIDLIST pidl = PidlFromBase64(state.location);
    if (!pidl)
        return nullptr;
    // The tab is restored deferred, so a folder can wait unloaded until its tab is shown or
    // RefreshPendingBrowseList finds it pending.
    CChildFrame* tab = RestoreFolderTab(pidl, state.viewMode, true, state.thumbWidth, state.thumbHeight);
    // The decoded list belongs to this function and is freed whether or not a tab came of it.
    g_oShellHelper.FreeITEMID(pidl);
    return tab;
}

// Unlike CreateDocumentWindow, this tries a decoded list as a picture first. RestorePictureTab
// gives null for a path that is no picture, and the same list is then tried as a folder, so it may
// be freed only after both.
CChildFrame* CMainFrame::CreateNewWindow(const QString& documentName) {
    const TabState state = ParseTabState(documentName);
    if (state.locationType != 0)
        return RestoreCatalogueTab(state.location, state.viewMode, state.thumbWidth, state.thumbHeight);
    LPITEMIDLIST pidl = PidlFromBase64(state.location);
    if (!pidl)
        return nullptr;
    CChildFrame* tab = RestorePictureTab(pidl);
    if (!tab)
        tab = RestoreFolderTab(pidl, state.viewMode, true, state.thumbWidth, state.thumbHeight);
    g_oShellHelper.FreeITEMID(pidl);
    return tab;
}

void CMainFrame::SaveMDIState(const QString& file, const QString& section) {
    if (!m_pTabArea || file.isEmpty() || section.isEmpty())
        return;
    // The whole section is written again: a layout of fewer tabs leaves none of the old ones.
    WritePrivateProfileString(section, QString(), QString(), file);
    const QList<QTabWidget*>& groups = m_pTabArea->Groups();
    const QTabWidget* active = m_pTabArea->ActiveGroup();
    WritePrivateProfileString(section, QStringLiteral("Groups"), Number(int(groups.size())), file);
    // The words are the reverse of Qt's: Qt::Vertical is stored as "horizontal". LoadMDIState
    // turns them back the same way, so the two must change together.
    WritePrivateProfileString(section, QStringLiteral("Split"),
                              m_pTabArea->orientation() == Qt::Vertical ? QStringLiteral("horizontal")
                                                                        : QStringLiteral("vertical"),
                              file);
    for (int g = 0; g < groups.size(); ++g) {
        QTabWidget* group = groups[g];
        // Counts only the tabs that have a document name, so the saved numbers run without gaps.
        // With tabs A, one without a name, and B, the keys are Group0Tab0 and Group0Tab1 and the
        // count is 2.
        int written = 0;
        for (int i = 0; i < group->count(); ++i) {
            auto* tab = qobject_cast<CChildFrame*>(group->widget(i));
            const QString name = tab ? tab->GetDocumentName() : QString();
            if (name.isEmpty())
                continue;
            // ActiveTab is the number in the file, not the index in the group, and so is taken
            // before written goes up. In the example above, B as the current tab is saved as 1,
            // although its index is 2.
            if (group == active && i == group->currentIndex()) {
                WritePrivateProfileString(section, QStringLiteral("ActiveGroup"), Number(g), file);
                WritePrivateProfileString(section, QStringLiteral("ActiveTab"), Number(written), file);
            }
            WritePrivateProfileString(section, QStringLiteral("Group%1Tab%2").arg(g).arg(written++), name,
                                      file);
        }
        WritePrivateProfileString(section, QStringLiteral("Group%1Count").arg(g), Number(written), file);
    }
}

int CMainFrame::LoadMDIState(const QString& file, const QString& section) {
    if (!m_pTabArea || file.isEmpty() || section.isEmpty())
        return 0;
    // A missing key gives no groups, and a larger number such as 5 is cut to 2.
    const int groups = qBound(0, GetPrivateProfileInt(section, QStringLiteral("Groups"), 0, file), 2);
    const Qt::Orientation split = GetPrivateProfileString(section, QStringLiteral("Split"), QString(),
                                                          file) == QLatin1String("horizontal")
                                      ? Qt::Vertical
                                      : Qt::Horizontal;
    const int activeGroup = GetPrivateProfileInt(section, QStringLiteral("ActiveGroup"), 0, file);
    const int activeTab = GetPrivateProfileInt(section, QStringLiteral("ActiveTab"), 0, file);
    CChildFrame* active = nullptr;
    int restored = 0;
    for (int g = 0; g < groups; ++g) {
        // The first group's tabs go into the area as it stands; only the second group is added. It
        // is made active before its tabs are created, because CreateTab names no group when it
        // adds a tab.
        if (g > 0)
            m_pTabArea->SetActiveGroup(m_pTabArea->AddEmptyGroup(split));
        const int count = GetPrivateProfileInt(section, QStringLiteral("Group%1Count").arg(g), 0, file);
        for (int i = 0; i < count; ++i) {
            const QString name = GetPrivateProfileString(
                section, QStringLiteral("Group%1Tab%2").arg(g).arg(i), QString(), file);
            CChildFrame* tab = name.isEmpty() ? nullptr : CreateDocumentWindow(name);
            if (!tab)
                continue;
            ++restored;
            // Compared with the saved number, not with the count of restored tabs, so a tab that
            // fails to come back does not move the choice to its neighbour.
            if (g == activeGroup && i == activeTab)
                active = tab;
        }
    }
    // A group whose saved tabs all failed would otherwise stay behind empty.
    m_pTabArea->RemoveEmptyGroups();
    // Each added tab becomes the current one, so the saved choice can be set only after the last
    // tab has been created.
    if (active)
        if (QTabWidget* group = m_pTabArea->GroupOf(active)) {
            m_pTabArea->SetActiveGroup(group);
            group->setCurrentWidget(active);
        }
    return restored;
}

int CMainFrame::RestoreTabs(const QString& registryPath) {
    return LoadMDIState(theApp.ProfileFile(), theApp.ProfileSection(registryPath));
}

// --- Closed tabs ----------------------------------------------------------------------------------

QString CMainFrame::HistoryFile() const {
    return m_strHistoryFile.isEmpty() ? theApp.HistoryFile() : m_strHistoryFile;
}

// Keeps a copy, so the caller still owns the list it passed. The result tells that the tab was
// remembered, not that the file could be written.
bool CMainFrame::PushClosedTab(LPCITEMIDLIST pidl) {
    if (!pidl)
        return false;
    // One out for one in: a longer list read from a hand-written file keeps its length.
    if (m_closedTabs.size() + 1 > kClosedTabLimit)
        g_oShellHelper.FreeITEMID(m_closedTabs.takeLast());
    // The newest goes to the front, which makes it index 0 and so command 35701 in
    // ReopenClosedTab.
    m_closedTabs.prepend(g_oShellHelper.CopyITEMID(pidl));
    SaveClosedTabs();
    return true;
}

bool CMainFrame::SaveClosedTabs() {
    const QString file = HistoryFile();
    if (file.isEmpty())
        return false;
    // Read before Count is overwritten below, as the clean-up needs the old number.
    const int oldCount = GetPrivateProfileInt(QStringLiteral("Tabs"), QStringLiteral("Count"), 0, file);
    int written = 0;
    for (LPITEMIDLIST pidl : std::as_const(m_closedTabs)) {
        QString path;
        // An entry without a path is left out of the file but stays in m_closedTabs, so the
        // numbers in the file can differ from those in memory.
        if (!g_oShellHelper.GetParsingPath(pidl, path) || path.isEmpty())
            continue;
        WritePrivateProfileString(TabSection(written++), QStringLiteral("Path"), path, file);
    }
    // Count is what was written, and no older section past it is left to come back.
    WritePrivateProfileString(QStringLiteral("Tabs"), QStringLiteral("Count"), Number(written), file);
    // With 3 written and an old count of 5, Tab3 and Tab4 go in any case. From Tab5 on the loop
    // runs until it meets a section without keys.
    for (int n = written; n < oldCount || !GetPrivateProfileKeys(TabSection(n), file).isEmpty(); ++n)
        WritePrivateProfileString(TabSection(n), QString(), QString(), file);
    return written > 0;
}

bool CMainFrame::LoadClosedTabs() {
    const QString file = HistoryFile();
    const int count = GetPrivateProfileInt(QStringLiteral("Tabs"), QStringLiteral("Count"), 0, file);
    if (file.isEmpty() || count <= 0)
        return false;
    // Cleared only once the file is known to offer entries, so a missing or empty history leaves
    // the list in memory alone.
    ClearClosedTabs();
    for (int n = 0; n < count; ++n) {
        const QString path = GetPrivateProfileString(TabSection(n), QStringLiteral("Path"), QString(), file);
        LPITEMIDLIST pidl = nullptr;
        // A path that no longer resolves is dropped without notice. The lists that do resolve pass
        // to m_closedTabs, which frees them later.
        if (!path.isEmpty() && SUCCEEDED(g_oShellHelper.GetIDListFromPath(path, pidl)) && pidl)
            m_closedTabs.append(pidl);
    }
    return true;
}

// m_closedTabs owns its lists as raw pointers, so each must be freed before the container is
// emptied.
void CMainFrame::ClearClosedTabs() {
    for (LPITEMIDLIST pidl : std::as_const(m_closedTabs))
        g_oShellHelper.FreeITEMID(pidl);
    m_closedTabs.clear();
}

void CMainFrame::ReopenClosedTab(UINT id) {
    if (id < kFirstClosedTabCommand || id > kLastClosedTabCommand)
        return;
    // The id gives the position: 35703 is index 2, the third newest tab.
    const qsizetype index = id - kFirstClosedTabCommand;
    if (index >= m_closedTabs.size())
        return;
    // Taking the entry out makes this function its owner. It leaves the history even when nothing
    // can be opened from it.
    LPITEMIDLIST pidl = m_closedTabs.takeAt(index);
    // A list that is no folder is refused before any tab is made, and is then tried as a picture.
    // The -1 takes over the active list's view mode, and the zeros leave the thumbnail size as it
    // is.
    if (!OpenFolderInNewTab(pidl, -1, 0, 0))
        OpenImageTab(pidl);
    g_oShellHelper.FreeITEMID(pidl);
    SaveClosedTabs();
}
