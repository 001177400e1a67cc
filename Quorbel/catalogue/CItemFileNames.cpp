// Names, paths, keys, labels, renaming and the shell location of a file item.
#include <cerrno>

#include "QBCommon/Paths.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/DiskRename.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/ShellFolder.h"

namespace {

// A new name may only name an entry in the same folder.
bool IsAcceptableNewName(const QString& name) {
    // A slash would move the entry into another folder, "." and ".." are folders themselves, and a
    // NUL would end the name early wherever it is passed on as a C string. So "a/b.jpg" is refused
    // while "..b" passes.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

} // namespace

// The shell location decides the path when there is one; otherwise it is joined from the stored
// folder and name, and stays empty while no folder is known.
QString CItemFile::GetPath() {
    return CachedText(m_path, [this] {
        QString path;
        if (const auto location = Location()) {
            g_oShellHelper.GetPath(location->absolute, path);
            return path;
        }
        // Both halves are read under one lock, so a rename on another thread cannot pair an old
        // folder with a new name. The fields are read directly because GetFolder and GetFileName
        // derive their text from this method.
        QMutexLocker locker(&m_lock);
        if (!m_folder.isEmpty())
            path = JoinedPath(m_folder, m_fileName);
        return path;
    });
}

QString CItemFile::GetFileName() {
    return CachedText(m_fileName, [this] { return _GetNoPathName(GetPath()); });
}

QString CItemFile::GetFolder() {
    return CachedText(m_folder, [this] {
        const QString path = GetPath();
        return path.isEmpty() ? QString() : _GetPathName(path);
    });
}

// Without a location the stored file name is taken as it is, not worked out from the path; either
// name then goes through DisplayPath.
QString CItemFile::GetDisplayName() {
    return CachedText(m_displayName, [this] {
        QString name;
        if (const auto location = Location())
            g_oShellHelper.GetName(location->absolute, name);
        else
            name = ReadLocked(m_fileName);
        return DisplayPath(name);
    });
}

QString CItemFile::GetShellName() {
    const auto location = Location();
    QString name;
    if (location)
        g_oShellHelper.GetFolderName(location->parentFolder.get(), location->relative, SHGDN_FORPARSING,
                                     name);
    return name;
}

QString CItemFile::GetTitle() {
    return _GetNoExtName(GetFileName());
}

// The extension is that of the entry's own name: a dot in a folder name above it is no extension.
QString CItemFile::GetExt() {
    return _GetExtName(GetFileName());
}

QString CItemFile::GetDotExt() {
    return _GetDotExtName(GetFileName());
}

// Empty both for an item that is no link and for a link that cannot be resolved, so a caller who
// must tell them apart has to ask IsLink.
QString CItemFile::GetLinkTarget() {
    QString target;
    if (!IsLink() || !CShellHelper::ResolveShortcut(GetPath(), &target, nullptr))
        return QString();
    return target;
}

// An unresolved link gives an empty path, never the path of the link file itself, so work meant
// for the picture does not land on the shortcut.
QString CItemFile::GetTargetPath() {
    return IsLink() ? GetLinkTarget() : GetPath();
}

QString CItemFile::GetKeyName() {
    const QString name = GetFileName();
    return name.isEmpty() ? GetShellName() : name;
}

// The first call fixes the key: later calls return it whatever map they bring, and a rename leaves
// it alone. The key is not entered in the map here; the caller must do that before asking for the
// next item's key, or equal names get equal keys.
QString CItemFile::GetUniqueKey(const ItemKeyMap* map) {
    {
        QMutexLocker locker(&m_lock);
        if (!m_uniqueKey.isEmpty())
            return m_uniqueKey;
    }
    const QString base = PathToUpper(GetKeyName());
    QString key = base;
    // Numbers are tried from 1 until one is free: with B as the base and B and B_1 in the map, the
    // key becomes B_2. Without a map the base is taken unchecked.
    if (map)
        for (int number = 1; map->contains(key); ++number)
            key = QStringLiteral("%1_%2").arg(base).arg(number);
    // The lock was open during the search, so another thread may have stored a key meanwhile; that
    // one wins, and both callers get the same answer.
    QMutexLocker locker(&m_lock);
    if (m_uniqueKey.isEmpty())
        m_uniqueKey = key;
    return m_uniqueKey;
}

// The star marks an item with an edit that can be undone; an item without a name is shown under
// the title for new documents.
QString CItemFile::GetLabel() {
    QString label = GetDisplayName();
    if (label.isEmpty())
        label = GetAppServices()->GetNewDocTitle();
    return CanUndo() ? QStringLiteral("* ") + label : label;
}

void CItemFile::SetDisplayName(const QString& text) {
    const QString shown = DisplayPath(text);
    QMutexLocker locker(&m_lock);
    m_displayName = shown;
    // The count goes up under the same lock as the write, so whoever noted it earlier can tell
    // that the names have changed since.
    ++m_nameGeneration;
}

void CItemFile::SetFileName(const QString& text) {
    QMutexLocker locker(&m_lock);
    m_fileName = text;
    ++m_nameGeneration;
}

// Path and name change under one lock, so no reader sees the new one beside the old; the folder
// and the display name are not touched.
void CItemFile::SetListedNames(const QString& path, const QString& fileName) {
    QMutexLocker locker(&m_lock);
    m_path = path;
    m_fileName = fileName;
    ++m_nameGeneration;
}

// Returns 1 only after the entry was renamed on disk; on 0 the stored names are as before.
int CItemFile::Rename(const QString& newName) {
    if (!IsAcceptableNewName(newName))
        return 0;
    if (Location())
        return RenameShellLocation(newName);
    QString folder, name;
    {
        // The names are copied out so that the lock is not held during the disk access.
        QMutexLocker locker(&m_lock);
        folder = m_folder;
        name = m_fileName;
    }
    if (folder.isEmpty() || name.isEmpty())
        return 0;
    if (!RenameOnDisk(JoinedPath(folder, name), JoinedPath(folder, newName)))
        return 0;
    QMutexLocker locker(&m_lock);
    m_fileName = newName;
    ForgetRenamedNamesLocked();
    return 1;
}

// The caller must hold m_lock. Only texts that contain the old name are dropped here, to be worked
// out again on the next request; folder and file name are the caller's business.
void CItemFile::ForgetRenamedNamesLocked() {
    m_path.clear();
    m_displayName.clear();
    m_driveType = -1;
    ++m_nameGeneration;
}

int CItemFile::RenameOnDisk(const QString& oldPath, const QString& newPath) {
    // The leading colons pick the free function; without them the method would call itself without
    // end.
    return ::RenameOnDisk(oldPath, newPath);
}

// Needs an item that has a location, which Rename checks before it comes here.
int CItemFile::RenameShellLocation(const QString& newName) {
    const auto location = Location();
    QString oldName, oldPath;
    // The desktop and the root, whose parent is the desktop, have no folder to be renamed in.
    if (!location->parentFolder || location->parentFolder->IsDesktop() ||
        !g_oShellHelper.GetName(location->absolute, oldName) ||
        !g_oShellHelper.GetPath(location->absolute, oldPath))
        return 0;
    const QString parentPath = location->parentFolder->Path();
    // The shell shows the entry by the name it already has: nothing to do.
    if (oldName == newName)
        return 0;
    const QString newPath = JoinedPath(parentPath, newName);
    if (!RenameOnDisk(oldPath, newPath))
        return 0;
    // An item list names its entry, so the old lists no longer fit after the rename and new ones
    // are made from the new path.
    LPITEMIDLIST absolute = nullptr;
    g_oShellHelper.GetIDListFromPath(newPath, absolute);
    // Should the new lists not come about, the item goes on as the path it now has.
    SetLocation(MakeShellLocation(absolute));
    g_oShellHelper.FreeITEMID(absolute);
    QMutexLocker locker(&m_lock);
    m_fileName.clear();
    m_folder.clear();
    // With a location the cleared texts can be derived from it again. Without one, folder and name
    // are the only source GetPath has, so they must be filled in here.
    if (!m_location) {
        m_folder = parentPath;
        m_fileName = newName;
    }
    ForgetRenamedNamesLocked();
    return 1;
}

// Without a shell folder to ask, the answer is 1, and only the attempt shows whether the rename
// works.
int CItemFile::CanRename() {
    const auto location = Location();
    if (!location || !location->parentFolder)
        return 1;
    return location->parentFolder->GetAttributesOf(location->relative, SFGAO_CANRENAME) ? 1 : 0;
}

ShellLocation* CItemFile::CreatePidl() {
    if (const auto location = Location())
        return location.get();
    return CreatePidlFromPath();
}

// Gives the item a location from its path on first need and returns the existing one after that.
// The result belongs to the item and is null when there is no path or the shell finds no list for
// it.
ShellLocation* CItemFile::CreatePidlFromPath() {
    if (const auto location = Location())
        return location.get();
    const QString path = GetPath();
    if (path.isEmpty())
        return nullptr;
    LPITEMIDLIST list = nullptr;
    if (FAILED(g_oShellHelper.GetIDListFromPath(path, list)) || !list)
        return nullptr;
    SetLocation(MakeShellLocation(list));
    g_oShellHelper.FreeITEMID(list);
    return Location().get();
}

// The list is part of the item's location and must not be freed by the caller.
LPCITEMIDLIST CItemFile::GetAbsolutePidl() {
    const auto location = Location();
    return location ? location->absolute : nullptr;
}

LPCITEMIDLIST CItemFile::GetRelativePidl() {
    const auto location = Location();
    return location ? location->relative : nullptr;
}

// Unlike the two lists above, this one is handed over: the caller frees it with FreeITEMID.
LPITEMIDLIST CItemFile::GetParentPidl() {
    const auto location = Location();
    if (!location || !location->absolute)
        return nullptr;
    LPITEMIDLIST parent = nullptr;
    if (g_oShellHelper.GetParentITEM(location->absolute, parent) < 0) {
        g_oShellHelper.FreeITEMID(parent);
        return nullptr;
    }
    return parent;
}
