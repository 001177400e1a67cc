// Image lists, icons, names, shortcuts and the folder picker of CShellHelper.
#include <QFileInfo>
#include <cstring>
#include <sys/stat.h>

#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "platform/shell/FolderPicker.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"

// Each folder number is turned into a path when the object is built, so a folder moved later is
// noticed only by a new object. The table order matters if two numbers give the same path, because
// the lookup takes the first match.
SpecialFolderIcons::SpecialFolderIcons() {
    struct Number {
        int number;
        const char* icon;
    };
    static const Number numbers[] = {{CSIDL_PERSONAL, "folder-documents"},
                                     {CSIDL_MYPICTURES, "folder-pictures"},
                                     {CSIDL_BITBUCKET, "user-trash"},
                                     {CSIDL_DRIVES, "drive-harddisk"}};
    for (const Number& n : numbers)
        m_named.append({SpecialFolderPath(n.number), QString::fromLatin1(n.icon)});
}

// Paths are compared as exact strings, case included, so another spelling of the same folder does
// not match. -1 means that no named folder has this path, and GetFolderIcon then goes on to the
// general icon.
int SpecialFolderIcons::IconIndexOf(const QString& path) const {
    for (const Named& named : m_named)
        if (named.path == path)
            return ShellNamedIconIndex(named.icon);
    return -1;
}

ShellImageList* CShellHelper::GetSysImageList(bool large) {
    return GetShellImageList(large);
}

QSize CShellHelper::GetSysImageSize(bool large) {
    // Called for its side effect: it stores the icon size in the member that the next line
    // returns.
    GetShellImageList(large);
    return large ? m_largeIconSize : m_smallIconSize;
}

ShellImageList* CShellHelper::GetShellImageList(bool large) {
    ShellImageList* list = ShellImageList::Get(large ? SHIL_LARGE : SHIL_SMALL);
    (large ? m_largeIconSize : m_smallIconSize) = list->IconSize();
    return list;
}

ShellImageList* CShellHelper::GetTileImageList() {
    if (!m_tileImageList)
        m_tileImageList = ShellImageList::Get(SHIL_EXTRALARGE);
    return m_tileImageList;
}

// Tries the most specific answer first: the desktop, then a named special folder, then the general
// icon by file name and kind. -1 stands for a null list, a list without a path, or a path that
// stat cannot reach.
int CShellHelper::GetFolderIcon(LPCITEMIDLIST list, UINT) {
    if (!list)
        return -1;
    // A first item of size 0 is the terminator, so the list is empty and means the desktop. This
    // has to be settled before the list is turned into a path.
    if (ReadItemSize(list) == 0)
        return ShellNamedIconIndex(QStringLiteral("user-desktop"));
    QString path;
    if (!PathFromIDList(list, path))
        return -1;
    struct stat info {};
    // stat follows symbolic links, so a link to a directory counts as a directory below, and a
    // dangling link ends here with -1.
    if (::stat(EncodePath(path).constData(), &info) != 0)
        return -1;
    const int named = SpecialFolderIcons().IconIndexOf(path);
    return named >= 0 ? named : ShellIconIndex(QFileInfo(path).fileName(), S_ISDIR(info.st_mode));
}

int CShellHelper::GetSpecialFolderIcon(int position) {
    if (position < 0 || position >= SF_COUNT)
        return -1;
    // -2 marks a slot that has not been looked up yet. A failed lookup stores -1, which differs
    // from -2, so it is kept and not tried again.
    if (m_specialFolderIcons[position] == -2)
        m_specialFolderIcons[position] = GetFolderIcon(m_specialFolders[position], 0);
    return m_specialFolderIcons[position];
}

int CShellHelper::GetFileIcon(const QString& key) const {
    return m_iconCache.value(key, -1);
}

void CShellHelper::AddFileIcon(const QString& key, int index) {
    // The first index stored for a key stays; later calls with the same key change nothing.
    if (!m_iconCache.contains(key))
        m_iconCache.insert(key, index);
}

bool CShellHelper::GetFolderName(const ShellFolder* folder, LPCITEMIDLIST relative, quint32 nameFlags,
                                 QString& out) {
    out.clear();
    std::unique_ptr<ShellFolder> desktop;
    // A null folder means that the list is relative to the desktop. The local pointer keeps that
    // desktop folder alive until the name has been read.
    if (!folder) {
        desktop = ShellFolder::Desktop();
        folder = desktop.get();
    }
    if (!folder)
        return false;
    // If the requested form of the name is refused, the normal display name is tried, so true does
    // not promise the form that was asked for.
    return folder->GetDisplayNameOf(relative, nameFlags, out) ||
           folder->GetDisplayNameOf(relative, SHGDN_NORMAL, out);
}

// Splits the list into its parent and its last item, binds the parent folder and asks it for the
// item's parsing name. When the split fails, a non-null list falls back to GetPath.
bool CShellHelper::GetParsingPath(LPCITEMIDLIST list, QString& out) {
    out.clear();
    LPITEMIDLIST parent = nullptr;
    const int parentItems = GetParentITEM(list, parent);
    if (parentItems < 0)
        return list ? GetPath(list, out) : false;
    // With no parent items the whole list is a single item directly under the desktop, so it is
    // copied as it is and the desktop serves as its folder.
    LPITEMIDLIST item = parentItems == 0 ? CopyITEMID(list) : GetRelativeITEM(list);
    const std::unique_ptr<ShellFolder> folder =
        parentItems == 0 ? ShellFolder::Desktop() : ShellFolder::BindToList(parent);
    const bool found = folder && item && GetFolderName(folder.get(), item, SHGDN_FORPARSING, out);
    // Both lists belong to this method. There is no return between their creation and this point,
    // so they are released whether or not a name was found.
    FreeITEMID(item);
    FreeITEMID(parent);
    return found;
}

bool CShellHelper::GetParsingPathEx(LPCITEMIDLIST list, QString& out) {
    out.clear();
    return list && GetFolderName(nullptr, list, SHGDN_FORPARSING, out);
}

void CShellHelper::GetDesktopFolderName(QString& out, quint32 nameFlags) {
    // Two zero bytes form an item size of 0, which is an empty list. Relative to the desktop it
    // names the desktop itself.
    const char terminator[2] = {0, 0};
    GetFolderName(nullptr, reinterpret_cast<LPCITEMIDLIST>(terminator), nameFlags, out);
}

// Compares parsing names, not the bytes of the lists, so two differently built lists can still
// match. A null list counts as an empty name.
bool CShellHelper::IsSameFolder(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    if (a == b)
        return true;
    QString nameA;
    QString nameB;
    if (a)
        GetFolderName(nullptr, a, SHGDN_FORPARSING, nameA);
    if (b)
        GetFolderName(nullptr, b, SHGDN_FORPARSING, nameB);
    return nameA == nameB;
}

HRESULT CShellHelper::GetIDListFromName(const QString& name, LPITEMIDLIST& out, const ShellFolder* folder) {
    out = nullptr;
    std::unique_ptr<ShellFolder> desktop;
    if (!folder) {
        desktop = ShellFolder::Desktop();
        folder = desktop.get();
    }
    return folder ? folder->ParseDisplayName(name, out) : E_FAIL;
}

bool CShellHelper::GetIDListFromName(const QString& name, LPITEMIDLIST& out, quint32& attributes,
                                     const ShellFolder* folder) {
    // Cleared before the first return, so the caller sees null when the name is empty or there is
    // no desktop folder; attributes is left untouched in those cases.
    out = nullptr;
    if (name.isEmpty())
        return false;
    std::unique_ptr<ShellFolder> desktop;
    if (!folder) {
        desktop = ShellFolder::Desktop();
        folder = desktop.get();
    }
    return folder && SUCCEEDED(folder->ParseDisplayName(name, out, &attributes));
}

// Goes through text: the folder gives the item's parsing name, which is then parsed again from the
// desktop to give an absolute list. Null if either half fails.
LPITEMIDLIST CShellHelper::GetFullyQualPidl(const ShellFolder* folder, LPCITEMIDLIST relative) {
    QString parsing;
    if (!GetFolderName(folder, relative, SHGDN_FORPARSING, parsing))
        return nullptr;
    LPITEMIDLIST absolute = nullptr;
    return SUCCEEDED(GetIDListFromName(parsing, absolute)) ? absolute : nullptr;
}

bool CShellHelper::ResolveShortcut(const QString& file, QString* outTarget, QString* outDescription) {
    return ResolveSymbolicLink(file, outTarget, outDescription);
}

bool CShellHelper::CreateShortcut(const QString& target, const QString& folder, QString* outLink,
                                  QString* outName) {
    QString resolvedTarget;
    QString resolvedFolder;
    // Both ends are resolved before use, so the title below comes from the file name of the
    // resolved target and not from the path passed in.
    ResolveShortcut(target, &resolvedTarget, nullptr);
    ResolveShortcut(folder, &resolvedFolder, nullptr);
    const QString title = QFileInfo(resolvedTarget).fileName();
    return CreateSymbolicShortcut(resolvedTarget, resolvedFolder, title,
                                  GetLangText(QStringLiteral("ID_SHORTCUT_NAME"), QStringLiteral("LIST")),
                                  GetLangText(QStringLiteral("ID_SHORTCUT_NAME2"), QStringLiteral("LIST")),
                                  outLink, outName);
}

LPITEMIDLIST CShellHelper::BrowseForFolder(QWidget* owner, LPCITEMIDLIST initial, const QString& title, UINT,
                                           int*) {
    // Qt's dialog opens at a path, so the initial list is handed over as its path.
    QString initialPath;
    if (initial)
        GetPath(initial, initialPath);
    const QString chosen = PickFolder(owner, title, initialPath);
    LPITEMIDLIST list = nullptr;
    // An empty choice and a path that cannot be made into a list both return null, so the caller
    // cannot tell them apart.
    if (chosen.isEmpty() || FAILED(GetIDListFromPath(chosen, list)))
        return nullptr;
    return list;
}
