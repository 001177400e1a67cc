/*
 * Implements the basic folder list: building it from a path or a shell item list, looking up its
 * names and icon, and adding, finding, counting and saving its items. The constructors that bind a
 * shell folder also keep a copy of its item list, from which path, display name and icon are read
 * when first asked for. A new child goes from CreateChildItem through MakeChildItem, which parses
 * its name in the shell folder, to AddItem, which gives it the next position. Methods that only a
 * stored catalogue can answer have plain defaults here, for derived folders to override. Changes
 * to the item list first assert that no thumbnail pass is reading it.
 */
#include "Quorbel/catalogue/CItemFolder.h"

#include <QFileInfo>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBPath.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/HiddenNames.h"
#include "platform/shell/ShellFolder.h"

namespace {

// The longest name CreateChildItem parses (the shell's parse buffer held 510 characters with its
// terminator).
constexpr int kMaxChildName = 509;

} // namespace

CItemFolder::CItemFolder(QObject* owner) {
    Initialize(owner);
}

// Only the path is kept: no shell folder is bound, so MakeChildItem gives null unless a derived
// class binds one.
CItemFolder::CItemFolder(const QString& path, QObject* owner) {
    Initialize(owner);
    m_strPath = path;
}

// The folder list is copied only when the shell folder could be bound. After a failed bind both
// stay null, and path and icon lookups find nothing.
CItemFolder::CItemFolder(const ShellLocation* location, QObject* owner) {
    Initialize(nullptr);
    if (location && location->absolute) {
        if (!location->parentFolder) {
            m_shellFolder = ShellFolder::Desktop();
            m_bIsDesktop = true;
        } else {
            m_shellFolder = ShellFolder::BindToList(location->absolute);
        }
        if (m_shellFolder)
            m_folderList = g_oShellHelper.CopyITEMID(location->absolute);
    }
    SetDrivesFlag();
    m_owner = owner;
}

CItemFolder::CItemFolder(LPCITEMIDLIST list, QObject* owner) {
    Initialize(nullptr);
    if (list) {
        // A list without items names the desktop, which is the root and has nothing to bind to.
        m_bIsDesktop = g_oShellHelper.GetITEMCount(list) == 0;
        m_shellFolder = m_bIsDesktop ? ShellFolder::Desktop() : ShellFolder::BindToList(list);
        if (m_shellFolder)
            m_folderList = g_oShellHelper.CopyITEMID(list);
    }
    SetDrivesFlag();
    m_owner = owner;
}

void CItemFolder::Initialize(QObject* owner) {
    // Replaces the member's default of 992, which is all five filter bits together (32 + 64 + 128
    // + 256 + 512), with the user's setting.
    m_nTypeFilter = quint32(theSettings.m_nFilter);
    m_owner = owner;
}

// Reads m_bIsDesktop and m_folderList, so the constructors call it after both are set.
void CItemFolder::SetDrivesFlag() {
    LPCITEMIDLIST computer = g_oShellHelper.m_specialFolders[CShellHelper::SF_MY_COMPUTER];
    // ComparePidls answers 0 when either list is null, which is no match here.
    m_bIsDrivesFolder =
        !m_bIsDesktop && m_folderList && computer && g_oShellHelper.ComparePidls(computer, m_folderList) == 0;
}

// Deletes every item still listed. A list whose items belong to another must call DetachAllItems
// first, or they would be deleted twice. The attachment goes first, while the items and the shell
// folder still exist.
CItemFolder::~CItemFolder() {
    AssertNoReaders();
    m_attachment.reset();
    qDeleteAll(m_items);
    m_items.clear();
    m_shellFolder.reset();
    g_oShellHelper.FreeITEMID(m_folderList);
}

void CItemFolder::AssertNoReaders() const {
    Q_ASSERT_X(m_readers.load() == 0, "CItemFolder", "the list changed while a thumbnail pass reads it");
}

QString CItemFolder::GetFolderPath() {
    // A path given to the constructor wins; otherwise it is read from the folder list and kept. An
    // empty result is asked for again on the next call.
    if (m_strPath.isEmpty() && m_folderList)
        g_oShellHelper.GetPath(m_folderList, m_strPath);
    return m_strPath;
}

QString CItemFolder::GetDisplayName() {
    if (m_strDisplayName.isEmpty()) {
        QString name;
        if (m_folderList) {
            g_oShellHelper.GetName(m_folderList, name);
        } else if (!m_strPath.isEmpty()) {
            LPITEMIDLIST list = nullptr;
            if (SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_strPath, list)) && list)
                g_oShellHelper.GetName(list, name);
            g_oShellHelper.FreeITEMID(list);
        }
        // The placeholder is cached like a real name, so a failed lookup is not repeated.
        m_strDisplayName = name.isEmpty() ? QStringLiteral("???") : name;
    }
    return m_strDisplayName;
}

int CItemFolder::GetIconIndex() {
    // A negative index means not read yet. With neither a list nor a path it stays -1, and the
    // next call tries again.
    if (m_nIconIndex < 0) {
        if (m_folderList) {
            m_nIconIndex = g_oShellHelper.GetFolderIcon(m_folderList, 0x4009);
        } else if (!m_strPath.isEmpty()) {
            LPITEMIDLIST list = nullptr;
            if (SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_strPath, list)) && list)
                m_nIconIndex = g_oShellHelper.GetFolderIcon(list, 0x4001);
            g_oShellHelper.FreeITEMID(list);
        }
    }
    return m_nIconIndex;
}

QIcon CItemFolder::GetKindIcon() {
    return QIcon();
}

QString CItemFolder::GetTitle() {
    return GetFolderPath();
}

bool CItemFolder::Reload(quint32, const QString*) {
    return false;
}

CDBManager2* CItemFolder::GetCatalogue() {
    return nullptr;
}

int CItemFolder::GetKind() {
    return kShellFolder;
}

bool CItemFolder::IsCatalogueFolder() {
    // Goes through the virtual GetKind, so a derived folder that overrides the kind gets the right
    // answer here too.
    return GetKind() == kCatalogueFolder;
}

bool CItemFolder::IsContainer() {
    return true;
}

bool CItemFolder::SaveOrderRange(int, int) {
    return false;
}

CItemFile* CItemFolder::StackItems(const QList<CItemFile*>&, int) {
    return nullptr;
}

bool CItemFolder::UnstackItems(CItemFile*, QList<CItemFile*>&) {
    return false;
}

bool CItemFolder::UnstackCurrentPage(CItemFile*, QList<CItemFile*>&, CItemFile*, bool) {
    return false;
}

int CItemFolder::GetExtraValue() {
    return m_nExtraValue;
}

int CItemFolder::SetExtraValue(int value) {
    m_nExtraValue = value;
    return value;
}

void CItemFolder::AddItem(CItemFile* item) {
    if (!item)
        return;
    AssertNoReaders();
    // Set before the append, while the count still equals the index the item will get: in a list
    // of three the new item gets position 3.
    item->SetPosition(GetCount());
    m_items.append(item);
}

void CItemFolder::AppendItem(CItemFile* item) {
    if (!item)
        return;
    AssertNoReaders();
    // Only the strip position is written, because the item's own position still belongs to the
    // tab's list that holds it.
    item->SetStripPosition(GetCount());
    m_items.append(item);
}

void CItemFolder::DetachAllItems() {
    AssertNoReaders();
    m_items.clear();
}

CItemFile* CItemFolder::GetItemAt(int position) const {
    return position >= 0 && position < m_items.size() ? m_items.at(position) : nullptr;
}

// Linux holds a.jpg and A.JPG side by side, so the name asked for is matched exactly first
// (members of stacks included), in display order; then a file of exactly that name that the list
// does not hold yet becomes a new item; only then does a match without case count, so that a
// name typed in another case still finds its file.
CItemFile* CItemFolder::FindItemByName(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    // For a match inside a stack this returns the member, not the stack, so the result need not
    // stand in m_items itself.
    auto find = [this, &name](Qt::CaseSensitivity sensitivity) -> CItemFile* {
        auto matches = [&](CItemFile* item) {
            return item && item->GetFileName().compare(name, sensitivity) == 0;
        };
        for (CItemFile* item : std::as_const(m_items)) {
            if (item->IsStack()) {
                MemberPosition position = item->GetFirstMemberPosition();
                while (position) {
                    CItemFile* member = item->GetNextMember(position);
                    if (matches(member))
                        return member;
                }
            } else if (matches(item)) {
                return item;
            }
        }
        return nullptr;
    };
    if (CItemFile* exact = find(Qt::CaseSensitive))
        return exact;
    // The parse only tests that the file exists. CreateChildItem parses the name again and appends
    // the item, so a lookup can change the list and must run where changes are allowed.
    if (m_shellFolder && name.size() <= kMaxChildName) {
        LPITEMIDLIST relative = nullptr;
        const bool exists = SUCCEEDED(m_shellFolder->ParseDisplayName(name, relative)) && relative;
        g_oShellHelper.FreeITEMID(relative);
        if (exists)
            if (CItemFile* created = CreateChildItem(name))
                return created;
    }
    if (CItemFile* caseless = find(Qt::CaseInsensitive))
        return caseless;
    // CreateChildItem is virtual, so a derived folder may still supply an item although the test
    // above found nothing.
    return CreateChildItem(name);
}

quint64 CItemFolder::GetTotalSize() {
    quint64 total = 0;
    for (CItemFile* item : std::as_const(m_items)) {
        const quint64 size = item->GetFileSize();
        // The unknown size is a marker, not a count of bytes, and would spoil the sum.
        if (size != CItemFile::kUnknownSize)
            total += size;
    }
    return total;
}

// Each pointer may be null when that count is not wanted. The totals start at zero and overwrite
// what the caller passed in.
void CItemFolder::CountFoldersAndFiles(int* files, int* folders, int* stacks) {
    int fileCount = 0;
    int folderCount = 0;
    int stackCount = 0;
    for (CItemFile* item : std::as_const(m_items)) {
        if (item->IsStack())
            item->CountInto(fileCount, folderCount, stackCount);
        else if (item->IsFolder())
            ++folderCount;
        else
            ++fileCount;
    }
    if (files)
        *files = fileCount;
    if (folders)
        *folders = folderCount;
    if (stacks)
        *stacks = stackCount;
}

quint32 CItemFolder::GetShellAttributes() {
    QString path;
    if (m_folderList)
        g_oShellHelper.GetPath(m_folderList, path);
    else
        path = m_strPath;
    if (path.isEmpty() || !path.startsWith(u'/'))
        return 0;
    // Hidden names are read from the folder that lists this one: for /home/a that is /home.
    const QString parent = QFileInfo(path).path();
    return ShellFolder::AttributesOfPath(path, ReadHiddenNames(parent), 0xFFFFFFFFu);
}

CItemFile* CItemFolder::MakeChildItem(const QString& name,
                                      const std::function<CItemFile*(ShellLocation*)>& make) {
    if (!m_shellFolder || name.isEmpty())
        return nullptr;
    LPITEMIDLIST relative = nullptr;
    if (FAILED(m_shellFolder->ParseDisplayName(name, relative)) || !relative)
        return nullptr;
    LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(m_folderList, relative);
    // The relative list is needed only to build the absolute one, which must live until
    // SetUpNewItem has used it; both are freed on the failure path too.
    g_oShellHelper.FreeITEMID(relative);
    ShellLocation* location = absolute ? MakeShellLocation(absolute) : nullptr;
    if (!location) {
        g_oShellHelper.FreeITEMID(absolute);
        return nullptr;
    }
    CItemFile* item = make(location);
    SetUpNewItem(item, absolute, QString(), true, nullptr);
    g_oShellHelper.FreeITEMID(absolute);
    return item;
}

CItemFile* CItemFolder::CreateChildItem(const QString& name) {
    // A name of 509 characters is still parsed, one of 510 is refused.
    if (name.size() > kMaxChildName)
        return nullptr;
    CItemFile* item = MakeChildItem(name, [this](ShellLocation* location) {
        return CItemFileFromShellLocation(GetFolderSource(), location, m_owner);
    });
    // The new item goes to the end of the list, whatever the sort order is.
    if (item)
        AddItem(item);
    return item;
}

// Writes the items' unique keys to the order record in display order. With release it also deletes
// the items and empties the list; without an order record it returns false and releases nothing.
bool CItemFolder::SaveOrder(bool release) {
    if (!m_pOrderRecord)
        return false;
    // Saving alone only reads the list, so a running thumbnail pass matters only when the items
    // are deleted.
    if (release)
        AssertNoReaders();
    m_pOrderRecord->m_listTexts.clear();
    for (CItemFile* item : std::as_const(m_items)) {
        // The key must be taken before the item is deleted below.
        m_pOrderRecord->m_listTexts.append(item->GetUniqueKey(nullptr));
        if (release)
            delete item;
    }
    if (release)
        m_items.clear();
    return true;
}
