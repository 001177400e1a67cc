/*
 * Builds, checks, walks and compares the byte blocks that stand for paths. A path is cleaned,
 * split and encoded into one zeroed block by BuildIDList; on the way back the walkers step from
 * item to item by the stored counts, check kind and name, and decode the bytes to text. The
 * walkers have no block size to stop at, so a block from outside must pass IsWellFormedIDList
 * first. That check covers the counts alone; kinds and names are judged during the walk, except in
 * CompareIDLists, which looks at neither kind nor validity of names.
 */
#include "platform/shell/ItemIdList.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/shell/PathEncoding.h"
#include "platform/shell/SpecialFolders.h"

namespace {

const quint8* Bytes(LPCITEMIDLIST list) {
    return reinterpret_cast<const quint8*>(list);
}

// An item's name as stored; false for a name that no file-system component can have.
bool ItemBytes(const quint8* item, QByteArrayView& bytes) {
    const quint16 size = ReadItemSize(item);
    // Two bytes of count, one of kind and at least one of name; this also keeps size - 3 from
    // going negative below.
    if (size < 4)
        return false;
    // The view points into the list itself and lasts only as long as its block.
    bytes = QByteArrayView(reinterpret_cast<const char*>(item + 3), size - 3);
    return !bytes.contains('/') && !bytes.contains('\0') && bytes != "." && bytes != "..";
}

// An item's name as text; false for a name that no file-system component can have.
bool ItemName(const quint8* item, QString& name) {
    QByteArrayView bytes;
    if (!ItemBytes(item, bytes))
        return false;
    name = DecodePath(bytes);
    return true;
}

// The names of a list of ours, root first; false for any other list.
bool ItemNames(LPCITEMIDLIST list, QStringList& names) {
    const quint8* item = Bytes(list);
    if (ReadItemSize(item) != 3 || item[2] != ShellItemRoot)
        return false;
    for (item += 3; ReadItemSize(item) != 0; item += ReadItemSize(item)) {
        QString name;
        // An item of count 2 has no kind byte: item[2] is then the first byte of the next count,
        // still inside a well-formed block, and ItemBytes refuses the item by its size.
        if ((item[2] != ShellItemFolder && item[2] != ShellItemFile) || !ItemName(item, name))
            return false;
        names.append(name);
    }
    return true;
}

// Builds root + one item per component; the last one gets `lastKind`. Null for a relative path,
// a component too long for its 16-bit count, or no memory.
LPITEMIDLIST BuildIDList(const QString& path, quint8 lastKind, HRESULT& result) {
    // Set ahead of the checks, so that each early return below carries the right code.
    result = E_INVALIDARG;
    if (!path.startsWith(u'/'))
        return nullptr;
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QList<QByteArray> names;
    // The root item and the terminator; "/home/a.jpg" adds 3 + 4 and 3 + 5, 20 bytes in all.
    std::size_t size = 3 + 2;
    for (const QString& part : parts) {
        names.append(EncodePath(part));
        // EncodePath gives nothing for a name that no file can have; the upper limit keeps 3 +
        // length within the 16-bit count.
        if (names.last().isEmpty() || names.last().size() > 0xFFFF - 3)
            return nullptr;
        size += 3 + names.last().size();
    }
    auto* block = static_cast<quint8*>(ShellAlloc(size));
    result = E_OUTOFMEMORY;
    if (!block)
        return nullptr;
    // The terminator is never written: the block comes zeroed, and its last two bytes are left
    // alone.
    WriteItemSize(block, 3);
    block[2] = ShellItemRoot;
    quint8* item = block + 3;
    for (qsizetype i = 0; i < names.size(); ++i) {
        WriteItemSize(item, quint16(3 + names[i].size()));
        item[2] = i + 1 == names.size() ? lastKind : quint8(ShellItemFolder);
        std::memcpy(item + 3, names[i].constData(), names[i].size());
        item += 3 + names[i].size();
    }
    result = S_OK;
    return reinterpret_cast<LPITEMIDLIST>(block);
}

// QString::compare promises only the sign of its result, while CompareIDLists returns exactly -1,
// 0 or 1.
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

void* ShellAlloc(std::size_t bytes) {
    return bytes ? std::calloc(1, bytes) : nullptr;
}

void ShellFree(void* block) {
    std::free(block);
}

quint16 ReadItemSize(const void* item) {
    return qFromLittleEndian<quint16>(item);
}

void WriteItemSize(void* item, quint16 size) {
    qToLittleEndian<quint16>(size, item);
}

bool IsWellFormedIDList(const void* block, std::size_t size) {
    if (!block)
        return false;
    const auto* bytes = static_cast<const quint8*>(block);
    // The offset never passes size, so size - offset cannot wrap. Items that fill the block
    // exactly leave no room for a terminator and end in false: a lone 3-byte root fails, the root
    // with two zero bytes passes.
    for (std::size_t offset = 0; offset + 2 <= size;) {
        const quint16 itemSize = ReadItemSize(bytes + offset);
        if (itemSize == 0)
            return true;
        if (itemSize < 2 || itemSize > size - offset)
            return false;
        offset += itemSize;
    }
    return false;
}

bool PathFromIDList(LPCITEMIDLIST list, QString& path) {
    path.clear();
    if (!list)
        return false;
    if (ReadItemSize(list) == 0) {
        path = SpecialFolderPath(CSIDL_DESKTOP);
        return !path.isEmpty();
    }
    // The names joined as stored and decoded once: '/' is one byte that no sequence of UTF-8
    // holds, so this is the path of the decoded names joined.
    const quint8* item = Bytes(list);
    if (ReadItemSize(item) != 3 || item[2] != ShellItemRoot)
        return false;
    QByteArray bytes;
    bytes.reserve(256);
    for (item += 3; ReadItemSize(item) != 0; item += ReadItemSize(item)) {
        QByteArrayView name;
        if ((item[2] != ShellItemFolder && item[2] != ShellItemFile) || !ItemBytes(item, name))
            return false;
        bytes += '/';
        bytes.append(name);
    }
    // No names after the root item: the list is the root folder itself.
    if (bytes.isEmpty())
        bytes = "/";
    path = DecodePath(bytes);
    return true;
}

bool DisplayNameFromIDList(LPCITEMIDLIST list, QString& name) {
    name.clear();
    if (!list)
        return false;
    if (ReadItemSize(list) == 0) {
        name = QFileInfo(SpecialFolderPath(CSIDL_DESKTOP)).fileName();
        return !name.isEmpty();
    }
    QStringList names;
    if (!ItemNames(list, names))
        return false;
    name = names.isEmpty() ? QStringLiteral("/") : names.last();
    return true;
}

HRESULT IDListFromPath(const QString& path, LPITEMIDLIST& list) {
    list = nullptr;
    if (!path.startsWith(u'/'))
        return E_INVALIDARG;
    struct stat own {};
    struct stat followed {};
    const QByteArray native = EncodePath(QDir::cleanPath(path));
    if (native.isEmpty())
        return E_INVALIDARG;
    // lstat, so that a link whose target is gone still counts as existing; it becomes a file item.
    if (::lstat(native.constData(), &own) != 0)
        return E_FAIL;
    // A link to a folder becomes a folder item, because stat follows it.
    const bool isFolder =
        S_ISDIR(own.st_mode) || (::stat(native.constData(), &followed) == 0 && S_ISDIR(followed.st_mode));
    HRESULT result;
    list = BuildIDList(path, isFolder ? ShellItemFolder : ShellItemFile, result);
    return result;
}

LPITEMIDLIST FolderIDListFromPath(const QString& path) {
    HRESULT result;
    return BuildIDList(path, ShellItemFolder, result);
}

int CompareIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    const quint8* itemA = Bytes(a);
    const quint8* itemB = Bytes(b);
    for (;; itemA += ReadItemSize(itemA), itemB += ReadItemSize(itemB)) {
        const quint16 sizeA = ReadItemSize(itemA);
        const quint16 sizeB = ReadItemSize(itemB);
        // The list that ends first sorts first: with a at its terminator and b not, 0 - 1 gives
        // -1; both ended gives 0.
        if (sizeA == 0 || sizeB == 0)
            return Sign(int(sizeA != 0) - int(sizeB != 0));
        // Too short to hold a kind, so there is no name to compare and sizeA - 3 could be
        // negative.
        if (sizeA < 3 || sizeB < 3)
            return Sign(int(sizeA) - int(sizeB));
        const QString nameA = DecodePath(QByteArrayView(itemA + 3, sizeA - 3));
        const QString nameB = DecodePath(QByteArrayView(itemB + 3, sizeB - 3));
        int order = nameA.compare(nameB, Qt::CaseInsensitive);
        // "a.jpg" and "A.jpg" tie without case; with case "A.jpg" comes first, so 0 is left for
        // equal names.
        if (order == 0)
            order = nameA.compare(nameB, Qt::CaseSensitive);
        if (order != 0)
            return Sign(order);
    }
}
