/*
 * Builds, walks, splits, joins and stores item-ID lists, which are runs of items that each begin
 * with their own byte size and end at a size of zero. The walks carry no length limit, so they
 * rely on that terminator; Serialize therefore checks stored bytes before it hands them out as a
 * list. Functions that build a list measure it first, allocate a zeroed block through CreateITEMID
 * and copy the items in. Names, paths and comparisons are passed on to the platform layer.
 */
#include "QBUtils/ShellHelper.h"

#include <QDataStream>
#include <cstring>

#include "platform/shell/SpecialFolders.h"

CShellHelper g_oShellHelper;

namespace {

// Stored lists are small (one item per path component); a larger count is damage, and refusing
// it keeps a damaged archive from making us allocate gigabytes.
constexpr quint32 kMaxStoredListSize = 1 << 20;

const quint8* Bytes(LPCITEMIDLIST list) {
    return reinterpret_cast<const quint8*>(list);
}

// The size of the items of a list, its terminator excluded.
UINT ItemsSize(LPCITEMIDLIST list) {
    UINT size = 0;
    for (const quint8* item = Bytes(list); ReadItemSize(item) != 0; item += ReadItemSize(item))
        size += ReadItemSize(item);
    return size;
}

} // namespace

// The order must match the SpecialFolder enum, because the constructor stores the folder of entry
// i at position i of m_specialFolders.
const int CShellHelper::kSpecialFolderNumbers[SF_COUNT] = {
    CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_BITBUCKET, CSIDL_CONTROLS, CSIDL_PRINTERS,
    CSIDL_FONTS,   CSIDL_INTERNET, CSIDL_NETWORK,   CSIDL_DRIVES,   CSIDL_MYPICTURES,
};

CShellHelper::CShellHelper() {
    for (int i = 0; i < SF_COUNT; ++i)
        m_specialFolders[i] = GetSpecialFolderLocation(kSpecialFolderNumbers[i]);
}

CShellHelper::~CShellHelper() {
    // Deletes an operated-file block that was never detached.
    EndFileOperation();
    for (LPITEMIDLIST& list : m_specialFolders) {
        FreeITEMID(list);
        list = nullptr;
    }
}

LPITEMIDLIST CShellHelper::CreateITEMID(UINT bytes) {
    return static_cast<LPITEMIDLIST>(Alloc(bytes));
}

void CShellHelper::FreeITEMID(LPITEMIDLIST list) {
    Free(list);
}

UINT CShellHelper::GetITEMIDSize(LPCITEMIDLIST list) {
    return ItemsSize(list) + 2;
}

LPITEMIDLIST CShellHelper::CopyITEMID(LPCITEMIDLIST list) {
    if (!list)
        return nullptr;
    const UINT size = GetITEMIDSize(list);
    LPITEMIDLIST copy = CreateITEMID(size);
    if (copy)
        std::memcpy(copy, list, size);
    return copy;
}

// The result points into the given list and is no block of its own, so it must not be passed to
// FreeITEMID. At the terminator the size is 0 and the same position comes back.
LPITEMIDLIST CShellHelper::GetNextITEMID(LPCITEMIDLIST list) {
    const quint8* item = Bytes(list);
    return reinterpret_cast<LPITEMIDLIST>(const_cast<quint8*>(item + ReadItemSize(item)));
}

LPITEMIDLIST CShellHelper::ConcatPidls(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // A null b is taken as the empty list rather than read through.
    const UINT sizeA = a ? ItemsSize(a) : 0;
    const UINT sizeB = b ? ItemsSize(b) : 0;
    // The two extra bytes stay zero from the allocation and become the terminator: items of 20 and
    // 30 bytes give a block of 52.
    LPITEMIDLIST list = CreateITEMID(sizeA + sizeB + 2);
    if (!list)
        return nullptr;
    auto* bytes = reinterpret_cast<quint8*>(list);
    if (sizeA)
        std::memcpy(bytes, a, sizeA);
    if (sizeB)
        std::memcpy(bytes + sizeA, b, sizeB);
    return list;
}

UINT CShellHelper::GetITEMCount(LPCITEMIDLIST list) {
    if (!list)
        return 0;
    UINT count = 0;
    for (const quint8* item = Bytes(list); ReadItemSize(item) != 0; item += ReadItemSize(item))
        ++count;
    return count;
}

int CShellHelper::GetParentITEM(LPCITEMIDLIST list, LPITEMIDLIST& parent) {
    parent = nullptr;
    const UINT count = GetITEMCount(list);
    if (count == 0)
        return -1;
    if (count == 1) {
        parent = GetSpecialFolderLocation(CSIDL_DESKTOP);
        return 0;
    }
    const quint8* item = Bytes(list);
    UINT size = 0;
    // Stops before the last item: with items of 20, 30 and 40 bytes it runs twice, size becomes 50
    // and the parent takes 52 bytes.
    for (UINT i = 0; i + 1 < count; ++i) {
        size += ReadItemSize(item);
        item += ReadItemSize(item);
    }
    parent = CreateITEMID(size + 2);
    if (parent)
        std::memcpy(parent, list, size);
    // This comes from the count alone, so a failed allocation shows only as a null parent.
    return int(count - 1);
}

LPITEMIDLIST CShellHelper::GetRelativeITEM(LPCITEMIDLIST list) {
    if (!list || ReadItemSize(list) == 0)
        return nullptr;
    const quint8* last = Bytes(list);
    // `last` trails one step behind, so it rests on the final item when the walk meets the
    // terminator.
    for (const quint8* item = last; ReadItemSize(item) != 0; item += ReadItemSize(item))
        last = item;
    const quint16 size = ReadItemSize(last);
    LPITEMIDLIST relative = CreateITEMID(size + 2);
    if (relative)
        std::memcpy(relative, last, size);
    return relative;
}

int CShellHelper::ComparePidls(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    return a && b ? CompareIDLists(a, b) : 0;
}

bool CShellHelper::GetName(LPCITEMIDLIST list, QString& out) {
    return DisplayNameFromIDList(list, out);
}

bool CShellHelper::GetPath(LPCITEMIDLIST list, QString& out) {
    return PathFromIDList(list, out);
}

bool CShellHelper::GetPathOrName(LPCITEMIDLIST list, QString& out) {
    // The display name is asked for only when the list has no file-system path.
    return GetPath(list, out) || GetName(list, out);
}

HRESULT CShellHelper::GetIDListFromPath(const QString& path, LPITEMIDLIST& out) {
    return IDListFromPath(path, out);
}

LPITEMIDLIST CShellHelper::GetSpecialFolderLocation(int number) {
    return SpecialFolderIDList(number);
}

void CShellHelper::Serialize(QDataStream& archive, bool storing, LPITEMIDLIST& list) {
    if (storing) {
        // An empty list still has its 2-byte terminator, so it is stored as 2 and stays distinct
        // from null, stored as 0.
        const quint32 size = list ? GetITEMIDSize(list) : 0;
        archive << size;
        if (size)
            archive.writeRawData(reinterpret_cast<const char*>(list), int(size));
        return;
    }
    // The old pointer is overwritten without being freed, so a caller that owns a list there must
    // release it before loading.
    list = nullptr;
    quint32 size = 0;
    archive >> size;
    if (archive.status() != QDataStream::Ok || size == 0)
        return;
    LPITEMIDLIST block = size <= kMaxStoredListSize ? CreateITEMID(size) : nullptr;
    // The order matters: the block must exist before the read, and be filled completely before its
    // item sizes are checked against the stored size.
    if (!block || archive.readRawData(reinterpret_cast<char*>(block), int(size)) != int(size) ||
        !IsWellFormedIDList(block, size)) {
        FreeITEMID(block);
        archive.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    list = block;
}
