// Listing a folder: the loaders, the rescans and the view filter.
//
// Every loader keeps a child by the same rules, in this order: the hidden rule, the folder rule,
// the type rule (a file stays when the type filter names its kind), and for the extension loaders
// the extension. A refresh therefore lists exactly what a fresh load of the folder lists.
#include <QByteArray>
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <sys/stat.h>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBPath.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/FileStatus.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Windows attribute bits that the rules ask of a file. Linux has neither: no file is a system
// file and none carries the archive bit.
constexpr quint8 kAttrSystem = 0x04;
constexpr quint8 kAttrArchive = 0x20;

// The extension of a name: the text after its last dot, "" when it has none.
QString ExtensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

quint8 FileAttributesOf(const QString& path) {
    FileStatus status;
    return ReadFileStatus(path, status) ? status.attributes : 0;
}

// The bytes of the first item of a list, its count included; empty for the empty list.
QByteArray FirstItemBytes(LPCITEMIDLIST list) {
    if (!list)
        return QByteArray();
    const quint16 size = ReadItemSize(list);
    return QByteArray(reinterpret_cast<const char*>(list), size);
}

// ReadItemFileStatus from what the folder's walk read of the child.
void SetListedStatus(CItemFile* item, const ShellChild& child) {
    if (!(child.attributes & SFGAO_FOLDER))
        item->SetNoDrive();
    else if (item->IsRemovableDrive())
        return;
    FileStatus status;
    if (ChildFileStatus(child, status))
        item->SetFileStatus(status);
}

// SetUpNewItem for a child of a folder of the file system at path, from what the folder's walk
// read of it rather than from the file again; special holds the listing's well-known folders.
void SetUpListedItem(CItemFile* item, const ShellChild& child, const QString& path,
                     const SpecialFolderIcons& special, const QString& extension, bool withDisplayName,
                     const QString* typeName) {
    // As GetFolderIcon of its list: none for a path that names nothing, a well-known folder's own,
    // else its type's (looked up after the well-known one, so that new icons get the same indexes).
    const bool exists = child.mode != 0;
    const int named = exists ? special.IconIndexOf(path) : -1;
    ShellTypeInfo type;
    if (!typeName || (exists && named < 0))
        type = ShellTypeOf(child.name, S_ISDIR(child.mode));
    const int icon = !exists ? -1 : named >= 0 ? named : type.iconIndex;
    item->SetIconIndex(icon);
    if (!extension.isNull())
        g_oShellHelper.AddFileIcon(extension, icon);
    if (withDisplayName)
        item->SetDisplayName(child.name);
    item->SetTypeName(typeName ? *typeName : type.typeName);
    SetListedStatus(item, child);
}

} // namespace

bool CItemFolder::Load(quint32 filter, const QString* extension) {
    return RunLoader(extension ? LoaderKind::LoadByExtension : LoaderKind::Load, filter, extension);
}

bool CItemFolder::LoadByExtension(const QString* extension) {
    return RunLoader(LoaderKind::LoadByExtension, quint32(theSettings.m_nFilter), extension);
}

bool CItemFolder::LoadWithView(CDBPath* record) {
    m_pOrderRecord = record;
    return RunLoader(LoaderKind::LoadWithView, quint32(theSettings.m_nFilter), nullptr);
}

// A list's rescan takes the list's own code: the setting is the filter another tab chose last.
bool CItemFolder::Rescan(quint32 filter, const QString* extension) {
    return RunLoader(extension ? LoaderKind::RescanByExtension : LoaderKind::Rescan, filter, extension);
}

bool CItemFolder::RescanByExtension(const QString* extension) {
    return RunLoader(LoaderKind::RescanByExtension, quint32(theSettings.m_nFilter), extension);
}

void CItemFolder::TakeFilterSettings() {
    if (theSettings.m_nFilterHidden || theSettings.m_nFilterSysHidden)
        m_nEnumFlags |= kEnumIncludeHidden;
    else
        m_nEnumFlags &= ~quint32(kEnumIncludeHidden);
    if (theSettings.m_nFilterFolders)
        m_nEnumFlags |= kEnumFolders;
    else
        m_nEnumFlags &= ~quint32(kEnumFolders);
    m_nExtFilterActive = 0;
    m_nameMap.Clear();
}

bool CItemFolder::ApplyViewFilter(quint32 filter) {
    m_nTypeFilter = filter;
    TakeFilterSettings();
    m_extTypes.clear();
    return true;
}

bool CItemFolder::RunLoader(LoaderKind kind, quint32 filter, const QString* extension) {
    if (!m_pOrderRecord || !m_shellFolder)
        return false;
    AssertNoReaders();
    const bool byExtension = kind == LoaderKind::LoadByExtension || kind == LoaderKind::RescanByExtension;
    const bool rescan = kind == LoaderKind::Rescan || kind == LoaderKind::RescanByExtension;

    m_nTypeFilter = filter;
    TakeFilterSettings();
    if (byExtension)
        m_extTypes.clear();
    const bool sortedRun =
        (kind == LoaderKind::Load || kind == LoaderKind::LoadByExtension) && m_pOrderRecord->m_nFirst >= 0;

    // The items present before a rescan, by the bytes of their relative list's first item: a
    // child matches the earliest remembered item whose list starts with exactly its item, which
    // is an exact-name match (names that differ in case are different files here).
    QList<CItemFile*> remembered;
    QHash<QByteArray, QList<int>> rememberedByItem;
    if (rescan) {
        for (int position = 0; position < GetCount(); ++position) {
            CItemFile* item = GetItemAt(position);
            remembered.append(item);
            const QByteArray first = FirstItemBytes(item->GetRelativePidl());
            if (!first.isEmpty())
                rememberedByItem[first].append(position);
        }
    }

    // An unreadable folder is no empty one: a rescan would drop every item of a folder that is
    // only unreachable.
    QList<ShellChild> children;
    if (!ReadChildren(children))
        return false;
    if (!sortedRun)
        m_nameMap.Reserve(children.size());
    // What is the same for every child, read once: the folder as the items' parent and the
    // well-known folders' paths.
    const std::shared_ptr<const ShellFolder> parent = ShellFolder::BindToList(m_folderList);
    const SpecialFolderIcons special;
    const bool listedNames = ChildPathsAreItemPaths();

    for (const ShellChild& child : children) {
        QString path;
        OwnedItemList relativeOwner = ChildListAndPath(child, path);
        if (!relativeOwner)
            continue;
        LPITEMIDLIST relative = relativeOwner.get();
        const bool isFolder = child.attributes & SFGAO_FOLDER;
        if (!PassesListingRules(child, path))
            continue;
        // Every extension of the folder is recorded, also those of the items a rescan keeps.
        if (byExtension && extension && !isFolder) {
            const QString lower = ExtensionOf(child.name).toLower();
            if (!m_extTypes.contains(lower))
                m_extTypes.insert(lower, ShellTypeName(child.name, false));
        }
        if (rescan) {
            auto match = rememberedByItem.find(FirstItemBytes(relative));
            if (match != rememberedByItem.end() && !match->isEmpty()) {
                remembered[match->takeFirst()] = nullptr;
                continue;
            }
        }

        LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(m_folderList, relative);
        if (!absolute)
            continue;
        std::unique_ptr<ITEMIDLIST, void (*)(void*)> absoluteOwner(absolute, ShellFree);
        QString typeName;
        QString lowerExtension;
        if (byExtension) {
            typeName = ShellTypeName(child.name, isFolder);
            lowerExtension = ExtensionOf(child.name).toLower();
            if (extension && !isFolder) {
                m_nExtFilterActive = 1;
                if (lowerExtension.compare(*extension, Qt::CaseInsensitive) != 0)
                    continue;
            }
        }
        // The location takes both lists; absolute lives on in it, with the item.
        ShellLocation* location = MakeShellLocation(absoluteOwner.release(), relativeOwner.release(), parent);
        if (!location)
            continue;
        CItemFile* item = CItemFileFromShellLocation(GetFolderSource(), location, m_owner);
        if (listedNames)
            item->SetListedNames(path, child.name);
        // Only a file's icon stands for its extension: a folder named "a.b" is no "b" file.
        const QString iconExtension = byExtension && !isFolder ? lowerExtension : QString();
        const bool withDisplayName = kind != LoaderKind::LoadWithView;
        if (m_shellFolder->IsDesktop())
            SetUpNewItem(item, absolute, iconExtension, withDisplayName, byExtension ? &typeName : nullptr);
        else
            SetUpListedItem(item, child, path, special, iconExtension, withDisplayName,
                            byExtension ? &typeName : nullptr);
        if (sortedRun) {
            AddItem(item);
        } else {
            m_nameMap.Insert(item->GetUniqueKey(m_nameMap.Map()), item);
        }
    }

    if (rescan) {
        for (CItemFile* gone : std::as_const(remembered))
            if (gone)
                RemoveItem(gone);
    }
    if (sortedRun)
        Sort(m_pOrderRecord->m_nFirst, m_pOrderRecord->m_nSecond != 0);
    else
        PlaceInSavedOrder();
    return true;
}

bool CItemFolder::ReadChildren(QList<ShellChild>& children) {
    // The shell folder answers a folder it cannot read with no children.
    if (!m_shellFolder->IsDesktop()) {
        const QFileInfo folder(m_shellFolder->Path());
        if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable())
            return false;
    }
    // An item reads its own shell attributes when asked, so the walk leaves out the one that
    // costs a system call per child.
    children = m_shellFolder->EnumObjects(m_nEnumFlags | SHCONTF_WITHOUTREADONLY);
    return true;
}

CItemFolder::OwnedItemList CItemFolder::ChildListAndPath(const ShellChild& child, QString& path) {
    OwnedItemList relative(m_shellFolder->ChildList(child), ShellFree);
    if (relative)
        path = m_shellFolder->ChildPath(child);
    return relative;
}

bool CItemFolder::ChildPathsAreItemPaths() const {
    QString listed;
    return g_oShellHelper.GetPath(m_folderList, listed) && listed == m_shellFolder->Path();
}

// The hidden rule, the folder rule and the type rule, the same for every loader.
bool CItemFolder::PassesListingRules(const ShellChild& child, const QString& path) const {
    const bool isFolder = child.attributes & SFGAO_FOLDER;
    if (child.attributes & SFGAO_HIDDEN) {
        if (!(m_nEnumFlags & kEnumIncludeHidden))
            return false;
        const bool hiddenOn = theSettings.m_nFilterHidden != 0;
        if (hiddenOn != (theSettings.m_nFilterSysHidden != 0)) {
            const bool system = FileAttributesOf(path) & kAttrSystem;
            if (hiddenOn ? system : !system)
                return false;
        }
    }
    if (isFolder)
        return m_nEnumFlags & kEnumFolders;
    if (m_nTypeFilter & kFilterAllFiles)
        return true;
    return ((m_nTypeFilter & kFilterPictures) && ImageTypeFromPath(child.name) != 0) ||
           ((m_nTypeFilter & kFilterVideos) && GetAppServices()->IsVideoFile(child.name)) ||
           ((m_nTypeFilter & kFilterSounds) && GetAppServices()->IsAudioFile(child.name)) ||
           ((m_nTypeFilter & kFilterArchive) && (FileAttributesOf(path) & kAttrArchive));
}

void CItemFolder::SetUpNewItem(CItemFile* item, LPCITEMIDLIST absolute, const QString& extension,
                               bool withDisplayName, const QString* typeName) {
    const int icon = g_oShellHelper.GetFolderIcon(absolute, 0xC009);
    item->SetIconIndex(icon);
    if (!extension.isNull())
        g_oShellHelper.AddFileIcon(extension, icon);
    if (withDisplayName) {
        QString name;
        g_oShellHelper.GetName(absolute, name);
        item->SetDisplayName(name);
    }
    if (typeName) {
        item->SetTypeName(*typeName);
    } else {
        QString path;
        g_oShellHelper.GetPath(absolute, path);
        item->SetTypeName(path.isEmpty() ? QString()
                                         : ShellTypeName(item->GetFileName(), QFileInfo(path).isDir()));
    }
    ReadItemFileStatus(item, absolute);
}

void CItemFolder::ReadItemFileStatus(CItemFile* item, LPCITEMIDLIST absolute) {
    if (item->IsRemovableDrive())
        return;
    QString path;
    FileStatus status;
    if (!g_oShellHelper.GetPath(absolute, path) || !ReadFileStatus(path, status))
        return;
    if (!status.IsDirectory())
        item->SetFileSize(quint64(status.size));
    item->SetModifiedTime(status.modified);
    item->SetCreatedTime(status.created);
    item->SetAccessedTime(status.accessed);
    item->SetAttributes(status.attributes);
}

void CItemFolder::PlaceInSavedOrder() {
    QSet<QString> placed;
    for (const QString& key : std::as_const(m_pOrderRecord->m_listTexts)) {
        CItemFile* item = m_nameMap.Value(key);
        if (item && !placed.contains(key)) {
            AddItem(item);
            placed.insert(key);
        }
    }
    for (const QString& key : m_nameMap.Keys())
        if (!placed.contains(key))
            AddItem(m_nameMap.Value(key));
}
