// Loading a catalogue folder: the disk listing brought in line with the folder's qb_file rows,
// the rescan in place, and the listings from the rows alone.
//
// Linux lets one folder hold a.jpg and A.JPG, so rows and files are matched by exact name first;
// a match without case is only taken for a row whose file has no exact twin on disk and an item
// that no row names exactly (a file renamed in case outside the program). Rows are only ever
// marked removed when their file is really gone: a file the shell does not enumerate (hidden
// items, folders while folders are off) or the view drops keeps its row and its marks.
#include <QSet>
#include <functional>
#include <future>
#include <iterator>
#include <sys/stat.h>

#include "QBCommon/Paths.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CatalogueWrites.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/FileStatus.h"
#include "Quorbel/catalogue/FolderSourceItems.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/SpanReads.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/WorkShares.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr quint32 kCatalogueFilter = 0x400;
// Windows attribute bits that the rules ask of a file; Linux sets neither, so no file is a
// system file and none carries the archive bit.
constexpr quint8 kAttrSystem = 0x04;
constexpr quint8 kAttrArchive = 0x20;

// Whether the entry exists, a dangling link included: a row is only marked removed when nothing
// of that exact name is left in the folder.
bool EntryExists(const QString& path) {
    struct stat status;
    return lstat(EncodePath(path).constData(), &status) == 0;
}

quint8 DiskAttributes(const QString& path) {
    FileStatus status;
    return ReadFileStatus(path, status) ? status.attributes : 0;
}

QString LowerExtension(const QString& name) {
    return _GetExtName(name).toLower();
}

// The rows of the folder that are not marked removed, with the filter and order clauses.
QString ListingSql(qint64 folderId, const QString& filterClause, const QString& orderClause) {
    return QStringLiteral("SELECT * FROM qb_file WHERE file_folder_id=%1 AND file_index!=-1 %2 %3;")
        .arg(folderId)
        .arg(filterClause, orderClause);
}

bool PassesTypeRule(quint32 filter, const QString& name, quint8 attributes) {
    return ((filter & CItemFolder::kFilterPictures) && ImageTypeFromPath(name) != 0) ||
           ((filter & CItemFolder::kFilterVideos) && GetAppServices()->IsVideoFile(name)) ||
           ((filter & CItemFolder::kFilterSounds) && GetAppServices()->IsAudioFile(name)) ||
           ((filter & CItemFolder::kFilterArchive) && (attributes & kAttrArchive));
}

// The disk items' exact names by their place in the name map, for the rows to find their items.
// Rows in stored order meet the items in turn, so the place after the last match is tried first
// and the names are only hashed once that guess fails. The guess stands for the one item of its
// name only while the names come strictly ascending, so none is there twice. The names are kept
// end to end, so that the guesses read them in the order they were stored.
class ExactNames {
public:
    void Reserve(qsizetype count) {
        m_ends.reserve(count);
        m_keyed.reserve(count);
    }
    // The next place's name; keyed false for an item without a key, which no row finds.
    void Add(const QString& name, bool keyed) {
        m_ascending = m_ascending && (m_ends.isEmpty() || NameAt(m_ends.size() - 1) < name);
        m_chars.append(name);
        m_ends.append(m_chars.size());
        m_keyed.append(keyed);
    }
    // The place of the last item named name, -1 for none or one without a key.
    qsizetype Find(const QString& name) {
        if (m_ascending && m_next < m_ends.size() && NameAt(m_next) == name)
            return m_keyed[m_next] ? m_next : -1;
        if (!m_hashed) {
            m_hashed = true;
            m_places.reserve(m_ends.size());
            for (qsizetype place = 0; place < m_ends.size(); ++place)
                m_places.insert(NameAt(place).toString(), m_keyed[place] ? place : -1);
        }
        return m_places.value(name, -1);
    }
    // A row took the item of place: the next row is guessed to take the one after it.
    void Taken(qsizetype place) { m_next = place + 1; }

private:
    QStringView NameAt(qsizetype place) const {
        const qsizetype start = place ? m_ends[place - 1] : 0;
        return QStringView(m_chars).sliced(start, m_ends[place] - start);
    }

    QString m_chars;
    QList<qsizetype> m_ends;
    QList<bool> m_keyed;
    bool m_ascending = true;
    qsizetype m_next = 0;
    QHash<QString, qsizetype> m_places;
    bool m_hashed = false;
};

} // namespace

// One enumeration of the disk. expect, when set, hears how many children the walk found before
// the first is taken; claim lets Rescan keep an item it already lists for a child; take receives
// every new item, with the status the walk read of its file.
struct CItemFolderSQL::DiskPass {
    const QString* extension = nullptr;
    std::function<void(qsizetype children)> expect;
    std::function<bool(const QString& name, const QSet<QString>& childNames)> claim;
    std::function<void(CItemFile*)> take;
};

// A child that gets a new item, with what the ordered pass learnt of it.
struct CItemFolderSQL::NewChild {
    const ShellChild* child;
    QString extension; // lower case
    ShellTypeInfo type;
    bool isFolder;
};

// One reading of the folder's rows: each matched to the disk item that match finds (Load, through
// MatchRows), or made an item of its own (the listings from the catalogue, through ReadRows).
struct CItemFolderSQL::RowPass {
    quint32 filter = 0;
    const QString* extension = nullptr;
    bool checkExistence = false;
    std::function<CItemFile*(const QString& name)> match;
    QList<CItemFile*> changed;
    QList<qint64> removed;
    ItemStackGroups groups;
    // The listed items in row order: the stack parents that FormStacks looks up by file id.
    QList<CItemFile*> placed;
    bool orderedBySql = false;
};

int CItemFolderSQL::CountCatalogueRows() {
    if (!m_pCatalogue || m_nFolderId == 0)
        return 0;
    return m_pCatalogue->GetDB().ExecScalar(
        QStringLiteral("SELECT count(*) FROM qb_file WHERE file_folder_id=%1 AND file_index!=-1;")
            .arg(m_nFolderId));
}

void CItemFolderSQL::NoteFilteredName(const QString& path) {
    m_filteredNames.insert(_GetNoPathName(path).toUpper());
}

bool CItemFolderSQL::AppendUnmatchedItems() {
    bool added = false;
    const QList<CItemFile*>& items = m_nameMap.Items();
    for (qsizetype place = 0; place < items.size(); ++place) {
        CItemFile* item = items[place];
        if (!item || m_matched.value(place))
            continue;
        item->RefreshFileStatus();
        AddItem(item);
        added = true;
    }
    m_nameMap.Clear();
    m_matched.clear();
    return added;
}

void CItemFolderSQL::DeleteUnmatchedItems() {
    const QList<CItemFile*>& items = m_nameMap.Items();
    for (qsizetype place = 0; place < items.size(); ++place)
        if (!m_matched.value(place))
            delete items[place];
    m_nameMap.Clear();
    m_matched.clear();
}

bool CItemFolderSQL::EnumerateDisk(DiskPass& pass) {
    // An unreadable folder is no empty one: every row would be marked removed.
    QList<ShellChild> children;
    if (!ReadChildren(children))
        return false;
    if (pass.expect)
        pass.expect(children.size());
    // Which children get new items, decided in order (the rules, the folder's extensions and
    // filtered names, the claims); then the items are made, on several threads for a large folder,
    // and taken in order.
    const std::vector<NewChild> listed = ChildrenToList(children, pass);
    std::vector<CItemFile*> made(listed.size(), nullptr);
    // The folder as the items' parent, bound once for every child.
    const std::shared_ptr<const ShellFolder> parent = ShellFolder::BindToList(m_folderList);
    const bool listedNames = ChildPathsAreItemPaths();
    const qsizetype count = qsizetype(listed.size());
#pragma omp parallel for schedule(dynamic, 256) num_threads(ThreadsFor(count, kItemsPerThread))
    for (qsizetype i = 0; i < count; ++i)
        made[i] = MakeDiskItem(listed[i], parent, listedNames);
    for (qsizetype i = 0; i < count; ++i) {
        if (!made[i])
            continue;
        if (!listed[i].isFolder)
            g_oShellHelper.AddFileIcon(listed[i].extension, listed[i].type.iconIndex);
        pass.take(made[i]);
    }
    return true;
}

std::vector<CItemFolderSQL::NewChild> CItemFolderSQL::ChildrenToList(const QList<ShellChild>& children,
                                                                     DiskPass& pass) {
    // Only a claim asks which names the folder holds.
    QSet<QString> childNames;
    if (pass.claim) {
        childNames.reserve(children.size());
        for (const ShellChild& child : children)
            childNames.insert(child.name);
    }
    const bool hiddenOn = theSettings.m_nFilterHidden != 0;
    const bool sysHiddenOn = theSettings.m_nFilterSysHidden != 0;
    std::vector<NewChild> listed;
    listed.reserve(children.size());
    for (const ShellChild& child : children) {
        const auto path = [&] { return m_shellFolder->ChildPath(child); };
        const bool isFolder = child.attributes & SFGAO_FOLDER;
        // Every child here is of the file system, so the hidden rule asks the system attribute,
        // as the rows' rule does.
        bool dropped = false;
        if (child.attributes & SFGAO_HIDDEN) {
            if (!(m_nEnumFlags & kEnumIncludeHidden)) {
                dropped = true;
            } else if (hiddenOn != sysHiddenOn) {
                const bool system = DiskAttributes(path()) & kAttrSystem;
                dropped = hiddenOn ? system : !system;
            }
        }
        if (!dropped && isFolder && !(m_nEnumFlags & kEnumFolders))
            dropped = true;
        if (!dropped && !isFolder && !(m_nTypeFilter & kFilterAllFiles))
            dropped = !PassesTypeRule(m_nTypeFilter, child.name, DiskAttributes(path()));
        if (dropped) {
            NoteFilteredName(path());
            continue;
        }
        // Every extension of the folder is recorded, also those of the items a rescan keeps.
        const QString extension = LowerExtension(child.name);
        if (pass.extension && !isFolder) {
            m_nExtFilterActive = 1;
            if (!m_extTypes.contains(extension))
                m_extTypes.insert(extension, ShellTypeOf(child.name, false).typeName);
        }
        if (pass.claim && pass.claim(child.name, childNames))
            continue;
        if (pass.extension && !isFolder && extension.compare(*pass.extension, Qt::CaseInsensitive) != 0) {
            NoteFilteredName(path());
            continue;
        }
        listed.push_back({&child, extension, ShellTypeOf(child.name, isFolder), isFolder});
    }
    return listed;
}

// The new item of a child, null when its lists cannot be made. Safe on any thread: it reads only
// the child and the folder's shell record.
CItemFile* CItemFolderSQL::MakeDiskItem(const NewChild& listed,
                                        const std::shared_ptr<const ShellFolder>& parent, bool listedNames) {
    const ShellChild& child = *listed.child;
    OwnedItemList relative(m_shellFolder->ChildList(child), ShellFree);
    if (!relative)
        return nullptr;
    LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(m_folderList, relative.get());
    if (!absolute)
        return nullptr;
    ShellLocation* location = MakeShellLocation(absolute, relative.release(), parent);
    if (!location)
        return nullptr;
    CItemFile* item = NewFolderSourceItem(this, location, m_owner);
    if (listedNames)
        item->SetListedNames(m_shellFolder->ChildPath(child), child.name);
    item->SetIconIndex(listed.type.iconIndex);
    // The name and the status are the walk's: the display name of a child is its name.
    item->SetDisplayName(child.name);
    item->SetTypeName(listed.type.typeName);
    if (!listed.isFolder)
        item->SetNoDrive();
    FileStatus status;
    if (ChildFileStatus(child, status))
        item->SetFileStatus(status);
    return item;
}

void CItemFolderSQL::PlaceRowItem(CItemFile* item, ItemStackGroups& groups, QList<CItemFile*>& placed) {
    if (item->GetParentId() != 0 && item->GetStackIndex() != -1) {
        auto& group = groups[item->GetParentId()];
        const QString key = QString::number(item->GetStackIndex());
        if (!group.contains(key)) {
            group.insert(key, item);
            return;
        }
        // Two rows claim one place in a stack: the later one is listed on its own rather than
        // lost, and ReleaseLoneLinks makes it a single.
    }
    CItemFolder::AddItem(item);
    placed.append(item);
}

// The listing of the rows: the filter clause, and as order clause the stored order or the sort
// column's SQL form when it has one (rows ordered by SQL need no sort in memory).
QString CItemFolderSQL::RowsSql(RowPass& pass) {
    QString filterClause;
    CDBManager2::BuildFilterClause(pass.filter, filterClause);
    QString orderClause;
    if (m_nSortKey == 0)
        orderClause = QStringLiteral("ORDER BY file_index");
    else
        pass.orderedBySql = CDBManager2::BuildOrderClause(m_nSortColumn, orderClause, m_bAscending);
    if (!pass.orderedBySql && m_nSortKey != 0)
        orderClause.clear();
    return ListingSql(m_nFolderId, filterClause, orderClause);
}

std::vector<FileRowValues> CItemFolderSQL::ReadRowValues(const QString& sql, int expected) {
    std::vector<FileRowValues> rows;
    rows.reserve(expected);
    ReadWholeRows(m_pCatalogue->GetDB(), sql, {}, &FileRowValues::Read, rows);
    return rows;
}

void CItemFolderSQL::MatchRows(RowPass& pass, const std::vector<FileRowValues>& rows) {
    const QString folder = GetFolderPath();
    for (const FileRowValues& row : rows) {
        CItemFile* item = pass.match(row.name);
        if (!item) {
            // A row whose file the view drops, or that the shell did not enumerate at all,
            // belongs to a file still on disk: only a file that is gone loses its place. The
            // disk decides rather than the filtered names, which are upper-case and would also
            // spare the row of a gone A.JPG beside a filtered a.jpg.
            if (row.name.isEmpty() || !EntryExists(folder + u'/' + row.name))
                pass.removed.append(row.fileId);
            continue;
        }
        // A change of the read-only or hidden mark (chmod, a renamed dot file) leaves the modified
        // time as it was: the disk's marks count, and the row takes them.
        const quint8 marks = CItemFile::kAttrReadOnly | CItemFile::kAttrHidden;
        if (item->GetModifiedTime() != row.modified || ((item->GetAttributes() ^ row.attributes) & marks)) {
            item->RefreshFileStatus();
            ReadFileRowInto(item, row, true);
            pass.changed.append(item);
        } else {
            ReadFileRowInto(item, row, false);
        }
        PlaceRowItem(item, pass.groups, pass.placed);
    }
}

void CItemFolderSQL::ReadRows(RowPass& pass) {
    static const QString columns[] = {QStringLiteral("file_name"), QStringLiteral("file_id"),
                                      QStringLiteral("file_attr")};
    enum { kName, kId, kAttributes };
    const QString folder = GetFolderPath();
    CppSQLite3Query row = m_pCatalogue->GetDB().ExecQuery(RowsSql(pass));
    for (; !row.Eof(); row.NextRow()) {
        const QList<int>& at = row.FieldIndexes(columns, int(std::size(columns)));
        const QString name = row.GetStringFieldAt(at[kName]);
        const QString path = folder + u'/' + name;
        if (pass.checkExistence && (name.isEmpty() || !EntryExists(path))) {
            pass.removed.append(row.GetInt64FieldAt(at[kId]));
            continue;
        }
        if (!RowPassesFilter(row, pass.filter, pass.extension))
            continue;
        CItemFile* item = NewFolderSourceItem(row, this, folder, m_owner);
        item->SetIconIndex(
            ShellIconIndex(name, row.GetIntFieldAt(at[kAttributes]) & CItemFile::kAttrDirectory));
        PlaceRowItem(item, pass.groups, pass.placed);
    }
}

bool CItemFolderSQL::Load(quint32 filter, const QString* extension) {
    if (!m_shellFolder)
        return false;
    AssertNoReaders();
    ApplyViewFilter(filter);
    m_matched.clear();
    // Without rows no file meets a catalogue condition: the disk pass lists the folders only.
    if ((filter & kCatalogueFilter) && HasCatalogueWork())
        return LoadFromCatalogue(filter, extension, true);
    m_filteredNames.clear();

    // A catalogue that cannot be read is reported by the failed load, not passed on.
    int rowCount = 0;
    try {
        rowCount = CountCatalogueRows();
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    // A folder with rows has them read on another thread while this one walks the disk; the
    // catalogue's connection serves one call at a time, and the walk makes none.
    RowPass rows;
    rows.filter = filter;
    rows.extension = extension;
    const bool isNew = rowCount == 0;
    std::future<std::vector<FileRowValues>> rowsAhead;
    if (!isNew)
        rowsAhead = RunBeside(&CItemFolderSQL::ReadRowValues, this, RowsSql(rows), rowCount);
    ExactNames exactNames;
    DiskPass disk;
    disk.extension = extension;
    disk.expect = [&](qsizetype children) {
        if (!isNew) {
            m_nameMap.Reserve(children);
            exactNames.Reserve(children);
        }
    };
    disk.take = [&](CItemFile* item) {
        if (isNew) {
            CItemFolder::AddItem(item);
            return;
        }
        const QString key = item->GetUniqueKey(m_nameMap.Map());
        m_nameMap.Insert(key, item);
        exactNames.Add(item->GetFileName(), !key.isEmpty());
    };
    if (!EnumerateDisk(disk)) {
        DeleteUnmatchedItems();
        return false;
    }
    if (!HasCatalogueWork()) {
        AppendUnmatchedItems();
        return true;
    }
    if (isNew) {
        if (m_nSortColumn > 0)
            Sort(m_nSortColumn, m_bAscending);
        m_pCatalogue->InsertFolderFileRows(this, 0, GetCount());
        return true;
    }

    const QList<CItemFile*>& diskItems = m_nameMap.Items();
    m_matched = QList<bool>(diskItems.size(), false);
    // What a match without case needs, read when a row first has no free exact match (a rename
    // in case outside the program): the disk items by upper-case name in listing order, and
    // every row's exact name, so that such a match never takes a file that a row names exactly.
    QHash<QString, QList<qsizetype>> placesByUpperName;
    QSet<QString> rowNames;
    bool caseMatchRead = false;
    auto readCaseMatch = [&] {
        caseMatchRead = true;
        for (qsizetype place = 0; place < diskItems.size(); ++place)
            placesByUpperName[diskItems[place]->GetFileName().toUpper()].append(place);
        CppSQLite3Query names = m_pCatalogue->GetDB().ExecQuery(
            QStringLiteral("SELECT file_name FROM qb_file WHERE file_folder_id=%1 AND file_index!=-1;")
                .arg(m_nFolderId));
        for (; !names.Eof(); names.NextRow())
            rowNames.insert(names.GetStringField(QStringLiteral("file_name")));
    };
    // The name map keeps its items until the rows are read.
    auto take = [&](qsizetype place) {
        m_matched[place] = true;
        exactNames.Taken(place);
        return diskItems[place];
    };
    rows.match = [&](const QString& name) -> CItemFile* {
        const qsizetype exact = exactNames.Find(name);
        if (exact >= 0 && !m_matched[exact])
            return take(exact);
        if (!caseMatchRead)
            readCaseMatch();
        for (const qsizetype candidate : placesByUpperName.value(name.toUpper()))
            if (!m_matched[candidate] && !rowNames.contains(diskItems[candidate]->GetFileName()))
                return take(candidate);
        return nullptr;
    };
    try {
        MatchRows(rows, rowsAhead.get());
        // One transaction for the whole reconcile: a kill in the middle must not leave new names
        // inserted while vanished ones are still live, nor the rows after a vanished one at their
        // old places while the new ones take the places they moved up to.
        QList<CItemFile*> links = FormStacks(rows);
        ReleaseLoneLinks(rows.placed, rows.removed, links);
        const int first = GetCount();
        const bool added = AppendUnmatchedItems();
        const bool stored = m_pCatalogue->WriteAllOrNothing([&] {
            return (links.isEmpty() || m_pCatalogue->SaveItemsStackLinks(links)) &&
                   (rows.changed.isEmpty() || m_pCatalogue->UpdateChangedFiles(rows.changed)) &&
                   (!added || m_pCatalogue->InsertFolderFileRows(this, first, GetCount())) &&
                   (rows.removed.isEmpty() || (m_pCatalogue->MarkFilesRemoved(rows.removed, m_nFolderId) &&
                                               m_pCatalogue->SaveIndexRange(this, 0, first)));
        });
        if (!stored && added)
            ForgetNewFileIds(first, GetCount());
        if (m_nSortKey != 0 && !rows.orderedBySql)
            Sort(m_nSortColumn, m_bAscending);
    } catch (const CppSQLite3Exception&) {
        // The load ends here; the disk items no row took are still the folder's to list.
        FormStacks(rows);
        AppendUnmatchedItems();
        return false;
    }
    return true;
}

bool CItemFolderSQL::Rescan(quint32 filter, const QString* extension) {
    if (!m_shellFolder)
        return false;
    AssertNoReaders();
    ApplyViewFilter(filter);
    m_matched.clear();
    if ((filter & kCatalogueFilter) && HasCatalogueWork()) {
        // The rows decide what such a list shows: it is listed again from them.
        qDeleteAll(m_items);
        m_items.clear();
        return LoadFromCatalogue(filter, extension, true);
    }
    m_filteredNames.clear();

    // The listed items (a stack's members each) by exact file name.
    QHash<QString, CItemFile*> old;
    for (CItemFile* item : std::as_const(m_items)) {
        if (item->IsStack()) {
            for (MemberPosition walk = item->GetFirstMemberPosition(); walk;)
                if (CItemFile* member = item->GetNextMember(walk))
                    old.insert(member->GetFileName(), member);
        } else {
            old.insert(item->GetFileName(), item);
        }
    }
    QList<CItemFile*> changed;
    DiskPass disk;
    disk.extension = extension;
    disk.claim = [&](const QString& name, const QSet<QString>& childNames) {
        CItemFile* item = old.take(name);
        if (!item) {
            // A listed item renamed in case outside the program, when no file has its name.
            for (auto it = old.begin(); it != old.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0 && !childNames.contains(it.key())) {
                    item = it.value();
                    old.erase(it);
                    break;
                }
            }
        }
        if (!item)
            return false;
        if (item->GetModifiedTime() != item->ReadModifiedTime()) {
            item->RefreshFileStatus();
            item->FreePictures(true, true);
            changed.append(item);
        }
        return true;
    };
    disk.take = [&](CItemFile* item) {
        const QString key = item->GetUniqueKey(m_nameMap.Map());
        m_nameMap.Insert(key, item);
    };
    if (!EnumerateDisk(disk)) {
        DeleteUnmatchedItems();
        return false;
    }

    // Items whose files are gone are removed with their rows marked; items whose files are still
    // there (a narrower filter drops them) only leave the list.
    const QString folder = GetFolderPath();
    QSet<CItemFile*> left;
    for (CItemFile* item : std::as_const(old))
        left.insert(item);
    QList<CItemFile*> gone;
    QList<CItemFile*> dropped;
    auto sortOut = [&](CItemFile* item) {
        if (left.contains(item))
            (EntryExists(folder + u'/' + item->GetFileName()) ? dropped : gone).append(item);
    };
    for (CItemFile* item : std::as_const(m_items)) {
        if (!item->IsStack()) {
            sortOut(item);
            continue;
        }
        for (MemberPosition walk = item->GetFirstMemberPosition(); walk;)
            if (CItemFile* member = item->GetNextMember(walk))
                sortOut(member);
    }
    auto removeLeft = [&] {
        if (!gone.isEmpty())
            RemoveAndStore(gone, true);
        if (!dropped.isEmpty())
            RemoveAndStore(dropped, false);
    };
    if (!HasCatalogueWork()) {
        removeLeft();
        // Without rows the new files are listed by the next load.
        DeleteUnmatchedItems();
        return true;
    }
    // One transaction for the whole reconcile, as in Load.
    int first = -1;
    const bool stored = m_pCatalogue->WriteAllOrNothing([&] {
        removeLeft();
        first = GetCount();
        const bool added = AppendUnmatchedItems();
        return (changed.isEmpty() || m_pCatalogue->UpdateChangedFiles(changed)) &&
               (!added || m_pCatalogue->InsertFolderFileRows(this, first, GetCount()));
    });
    if (!stored && first >= 0)
        ForgetNewFileIds(first, GetCount());
    return true;
}

bool CItemFolderSQL::Reload(quint32 filter, const QString* extension) {
    return LoadFromCatalogue(filter, extension, false);
}

bool CItemFolderSQL::LoadFromCatalogue(quint32 filter, const QString* extension, bool checkExistence) {
    if (!HasCatalogueWork())
        return false;
    AssertNoReaders();
    RowPass rows;
    rows.filter = filter;
    rows.extension = extension;
    rows.checkExistence = checkExistence;
    try {
        ReadRows(rows);
        QList<CItemFile*> links = FormStacks(rows);
        ReleaseLoneLinks(rows.placed, rows.removed, links);
        m_pCatalogue->WriteAllOrNothing([&] {
            return (links.isEmpty() || m_pCatalogue->SaveItemsStackLinks(links)) &&
                   (rows.removed.isEmpty() || m_pCatalogue->MarkFilesRemoved(rows.removed, m_nFolderId));
        });
        if (m_nSortKey != 0 && !rows.orderedBySql)
            Sort(m_nSortColumn, m_bAscending);
    } catch (const CppSQLite3Exception&) {
        FormStacks(rows);
        return false;
    }
    return true;
}

void CItemFolderSQL::ForgetNewFileIds(int first, int end) {
    for (int position = first; position < end; ++position)
        ForEachRowItem(GetItemAt(position), [](CItemFile* row) { row->SetFileId(0); });
}

QList<CItemFile*> CItemFolderSQL::FormStacks(RowPass& rows) {
    QList<CItemFile*> links;
    if (rows.groups.IsEmpty())
        return links;
    ItemIdMap idMap;
    for (CItemFile* item : std::as_const(rows.placed))
        idMap.insert(item->GetFileId(), item);
    BuildStacks(rows.groups, idMap, links);
    return links;
}

bool CItemFolderSQL::RowPassesFilter(CppSQLite3Query& row, quint32 filter, const QString* extension) {
    bool named = false;
    const QString name = row.GetStringField(QStringLiteral("file_name"));
    return RowPassesRules(quint8(row.GetIntField(QStringLiteral("file_attr"))), name, filter, named) &&
           (!extension || !named || NamePassesExtension(name, *extension));
}

bool CItemFolderSQL::RowPassesRules(quint8 attributes, const QString& name, quint32 filter,
                                    bool& extensionApplies) {
    extensionApplies = false;
    if (attributes & CItemFile::kAttrHidden) {
        if (!(m_nEnumFlags & kEnumIncludeHidden))
            return false;
        const bool hiddenOn = theSettings.m_nFilterHidden != 0;
        const bool sysHiddenOn = theSettings.m_nFilterSysHidden != 0;
        if (hiddenOn != sysHiddenOn) {
            const bool system = attributes & kAttrSystem;
            if (hiddenOn ? system : !system)
                return false;
        }
    }
    if (attributes & CItemFile::kAttrDirectory)
        return (m_nEnumFlags & kEnumFolders) != 0;
    extensionApplies = true;
    return (filter & (kFilterAllFiles | kCatalogueFilter)) || PassesTypeRule(filter, name, attributes);
}

bool CItemFolderSQL::NamePassesExtension(const QString& name, const QString& extension) {
    m_nExtFilterActive = 1;
    const QString lower = LowerExtension(name);
    if (!m_extTypes.contains(lower))
        m_extTypes.insert(lower, ShellTypeName(name, false));
    return lower.compare(extension, Qt::CaseInsensitive) == 0;
}
