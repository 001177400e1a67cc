// The per-user stores of the application object: the dialogs' choices in "saving.ini" and the
// bars' visibility per window layout in the profile.
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "platform/ProfileFile.h"
#include "platform/shell/SpecialFolders.h"

namespace {

// Each bar name is appended to a layout's section name to form a profile section, such as
// "BrowserMenuBar". Renaming one leaves the states already stored under the old name unread.
const char kMenuBar[] = "MenuBar";
const char kAddressBar[] = "AddressBar";
const char kFileListToolBar[] = "FileListToolBar";

const char kRecentFileSection[] = "Recent File List";
constexpr int kRecentFileCount = 4;

// Stored keys count from one while the list counts from zero: index 0 is "File1" and index 3 is
// "File4".
QString RecentFileKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

// Loading and saving keep separate keys, so opening a picture elsewhere does not move the folder
// remembered for saving.
QString LastFolderKey(bool save) {
    return save ? QStringLiteral("Save") : QStringLiteral("Load");
}

// The address bar and the file-list toolbar belong to browse layouts.
bool BrowseBarDefault(int layoutMode) {
    // The substring matches both "Browser" and "BrowserDefault"; "Viewer", "EditMode" and "Null"
    // give false.
    return LayoutSectionName(layoutMode).contains(QLatin1String("Browser"));
}

// An unknown mode, named "Null", passes both tests and so shows the menu bar, though
// BrowseBarDefault hides the other two bars for it.
bool MenuBarDefault(int layoutMode) {
    const QString section = LayoutSectionName(layoutMode);
    return !section.contains(QLatin1String("Viewer")) && !section.contains(QLatin1String("EditMode"));
}

} // namespace

// These names are both stored section prefixes and the text the two default functions search.
// Changing one loses the saved bar states and can also change a layout's defaults.
QString LayoutSectionName(int layoutMode) {
    switch (layoutMode) {
    case kBrowserDefault:
        return QStringLiteral("BrowserDefault");
    case kBrowser:
        return QStringLiteral("Browser");
    case kViewer:
        return QStringLiteral("Viewer");
    case kEditMode:
        return QStringLiteral("EditMode");
    default:
        return QStringLiteral("Null");
    }
}

QString CQuorbelApp::GetLastFolder(bool save) const {
    const QString folder =
        GetPrivateProfileString(QStringLiteral("General"), LastFolderKey(save), QString(), m_strSavingFile)
            .left(519);
    // An empty stored value counts like a missing one. The folder is not checked for existence, so
    // a removed one is still returned.
    return folder.isEmpty() ? SpecialFolderPath(CSIDL_PERSONAL) : folder;
}

void CQuorbelApp::WriteLastFolder(bool save, const QString& folder) {
    WritePrivateProfileString(QStringLiteral("General"), LastFolderKey(save), folder, m_strSavingFile);
}

bool CQuorbelApp::GetSaveShow() const {
    return GetPrivateProfileInt(QStringLiteral("Save"), QStringLiteral("Show"), 1, m_strSavingFile) != 0;
}

// The number is returned as stored, with 0 for a missing key and no range check, so callers must
// cope with any value.
int CQuorbelApp::GetSaveOpt() const {
    return GetPrivateProfileInt(QStringLiteral("Save"), QStringLiteral("Opt"), 0, m_strSavingFile);
}

void CQuorbelApp::WriteSaveShow(bool show) {
    WritePrivateProfileString(QStringLiteral("Save"), QStringLiteral("Show"), QString::number(show ? 1 : 0),
                              m_strSavingFile);
}

void CQuorbelApp::WriteSaveOpt(int answer) {
    WritePrivateProfileString(QStringLiteral("Save"), QStringLiteral("Opt"), QString::number(answer),
                              m_strSavingFile);
}

// This tests for more than zero where GetSaveShow tests for non-zero: a negative number would read
// as off here and as on there.
bool CQuorbelApp::GetSaveMultiple() const {
    return GetPrivateProfileInt(QStringLiteral("Save"), QStringLiteral("Multiple"), 1, m_strSavingFile) > 0;
}

bool CQuorbelApp::GetSaveMetadata() const {
    return GetPrivateProfileInt(QStringLiteral("Save"), QStringLiteral("Metadata"), 1, m_strSavingFile) > 0;
}

void CQuorbelApp::WriteSaveMultiple(bool multiple) {
    WritePrivateProfileString(QStringLiteral("Save"), QStringLiteral("Multiple"),
                              QString::number(multiple ? 1 : 0), m_strSavingFile);
}

void CQuorbelApp::WriteSaveMetadata(bool metadata) {
    WritePrivateProfileString(QStringLiteral("Save"), QStringLiteral("Metadata"),
                              QString::number(metadata ? 1 : 0), m_strSavingFile);
}

// On until a choice is stored. OnFileOpen offers this value in its dialog and writes the choice
// back only when a file was chosen.
bool CQuorbelApp::GetOpenInNewTab() const {
    return GetPrivateProfileInt(QStringLiteral("Open"), QStringLiteral("Tab"), 1, m_strSavingFile) != 0;
}

void CQuorbelApp::WriteOpenInNewTab(bool newTab) {
    WritePrivateProfileString(QStringLiteral("Open"), QStringLiteral("Tab"), QString::number(newTab ? 1 : 0),
                              m_strSavingFile);
}

bool CQuorbelApp::ReadBarVisible(int layoutMode, const char* bar, bool defaultValue) const {
    const QString section = LayoutSectionName(layoutMode) + QLatin1String(bar);
    // A missing section is a key that cannot be opened: the layout's default.
    if (GetPrivateProfileKeys(section, m_strProfileFile).isEmpty())
        return defaultValue;
    // Once the section exists, the layout's default no longer counts: a missing IsVisible key
    // reads as visible. For the viewer's menu bar, no "ViewerMenuBar" section gives false, but one
    // holding only other keys gives true.
    return GetPrivateProfileInt(section, QStringLiteral("IsVisible"), 1, m_strProfileFile) != 0;
}

void CQuorbelApp::WriteBarVisible(int layoutMode, const char* bar, bool visible) {
    WritePrivateProfileString(LayoutSectionName(layoutMode) + QLatin1String(bar), QStringLiteral("IsVisible"),
                              QString::number(visible ? 1 : 0), m_strProfileFile);
}

bool CQuorbelApp::GetMenuBarVisible(int layoutMode) const {
    return ReadBarVisible(layoutMode, kMenuBar, MenuBarDefault(layoutMode));
}

bool CQuorbelApp::GetAddressBarVisible(int layoutMode) const {
    return ReadBarVisible(layoutMode, kAddressBar, BrowseBarDefault(layoutMode));
}

bool CQuorbelApp::GetFileListToolBarVisible(int layoutMode) const {
    return ReadBarVisible(layoutMode, kFileListToolBar, BrowseBarDefault(layoutMode));
}

void CQuorbelApp::SaveMenuBarState(int layoutMode, bool visible) {
    WriteBarVisible(layoutMode, kMenuBar, visible);
}

void CQuorbelApp::SaveAddressBarState(int layoutMode, bool visible) {
    WriteBarVisible(layoutMode, kAddressBar, visible);
}

void CQuorbelApp::SaveFileListToolBarState(int layoutMode, bool visible) {
    WriteBarVisible(layoutMode, kFileListToolBar, visible);
}

// Start-up calls this before LoadFrame; SetUpLayouts later applies the cached value if a browser
// layout was already saved.
void CQuorbelApp::LoadCustomState() {
    m_bMenuBarVisible = GetMenuBarVisible();
}

// The three flags share one type, so swapped arguments compile unnoticed: address bar, file-list
// toolbar, then menu bar.
void CQuorbelApp::SaveCustomState(int layoutMode, bool addressBar, bool fileListToolBar, bool menuBar) {
    SaveAddressBarState(layoutMode, addressBar);
    SaveFileListToolBarState(layoutMode, fileListToolBar);
    SaveMenuBarState(layoutMode, menuBar);
}

void CQuorbelApp::AddToRecentFileList(const QString& path) {
    if (path.isEmpty())
        return;
    // Removing before prepending moves a known path to the front instead of listing it twice. With
    // A, B, C, D stored, adding C gives C, A, B, D, and adding E gives E, A, B, C. The comparison
    // is case-sensitive.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.removeLast();
}

void CQuorbelApp::LoadRecentFileList() {
    m_recentFiles.clear();
    const QString section = QString::fromLatin1(kRecentFileSection);
    for (int i = 0; i < kRecentFileCount; ++i) {
        const QString path = GetPrivateProfileString(section, RecentFileKey(i), QString(), m_strProfileFile);
        // Skipping blanks and duplicates closes gaps: keys holding A, nothing, A, B load as A, B.
        if (!path.isEmpty() && !m_recentFiles.contains(path))
            m_recentFiles << path;
    }
    // Set even when nothing was found, since an empty list that was really read may be written
    // back.
    m_bRecentFilesLoaded = true;
}

void CQuorbelApp::SaveRecentFileList() const {
    // A start that never read the list must not empty the stored one.
    if (!m_bRecentFilesLoaded)
        return;
    const QString section = QString::fromLatin1(kRecentFileSection);
    // All the keys are written, because value() yields an empty string past the end. With two
    // paths left, "File3" and "File4" are blanked rather than keeping old entries.
    for (int i = 0; i < kRecentFileCount; ++i)
        WritePrivateProfileString(section, RecentFileKey(i), m_recentFiles.value(i), m_strProfileFile);
}
