// Sorting the list by one column, folders first.
//
// Each item's value for the column is read once, before the sort: a getter may decode an EXIF
// block or ask the catalogue, and a sort of a large folder makes millions of comparisons. The sort
// is a stable merge sort, O(n log n) on every input (a folder that is already in order, reversed,
// or all alike included), and items with equal values keep the order they had before.
#include <QCollator>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Quorbel/catalogue/CDBPath.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ExifTexts.h"

namespace {

enum class CompareKind { None, Signed, Unsigned, Float, FloatReversed, Text, Dimensions, DimensionsDepth };

CompareKind KindOf(int column) {
    switch (column) {
    case 1:
    case 3:
    case 7:
    case 10:
    case 2001:
    case 2002:
    case 2003:
    case 2007:
    case 3000:
    case 3001:
    case 3002:
    case 3003:
        return CompareKind::Text;
    case 2:
    case 1003:
        return CompareKind::Unsigned;
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 1000:
    case 1001:
    case 1002:
    case 1006:
    case 2000:
    case 2004:
    case 2005:
    case 2006:
    case 3006:
    case 3008:
    case 3010:
    case 3011:
    case 3012:
    case 3013:
        return CompareKind::Signed;
    case 1004:
        return CompareKind::Dimensions;
    case 1005:
        return CompareKind::DimensionsDepth;
    case 3004:
    case 3007:
    case 3009:
        return CompareKind::Float;
    case 3005:
        return CompareKind::FloatReversed;
    default:
        // 3014 and every id the table does not name: all items are equal.
        return CompareKind::None;
    }
}

template <typename T> int Compare(T x, T y) {
    return x > y ? 1 : (x < y ? -1 : 0);
}

QCollator& TextCollator() {
    // The sort runs on the user-interface thread only.
    static QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

} // namespace

struct CItemFolder::SortKey {
    qint64 first = 0;  // integers, times, flags; the width of the dimension columns
    qint64 second = 0; // the height of the dimension columns (0 when the width is 0)
    qint64 third = 0;  // the depth of column 1005
    quint64 size = 0;
    float number = 0.0f;
    QString text;
};

bool CItemFolder::ReadExifSortFields(CItemFile* item, ExifSortFields& out) {
    // Decoded once by the item and kept; an item without a record keeps the defaults of out.
    const ExifInfo* info = item->ReadExif();
    if (!info)
        return false;
    out.version = GetExifVersionText(*info);
    out.make = GetExifMakeText(*info);
    out.model = GetExifModelText(*info);
    out.dateTime = GetExifDateTimeText(*info);
    out.exposureTime = info->exposureTime;
    out.fNumber = info->fNumber;
    out.iso = info->isoEquivalent;
    out.focalLength = info->focalLength;
    out.exposureProgram = info->exposureProgram;
    out.exposureBias = info->exposureBias;
    out.meteringMode = info->meteringMode;
    out.whiteBalance = info->lightSource;
    out.flash = info->flash;
    out.orientation = info->orientation;
    return true;
}

CItemFolder::SortKey CItemFolder::ReadSortKey(CItemFile* item, int column) {
    SortKey key;
    auto text = [&key](const QString& value) { key.text = value; };
    ExifSortFields exif;
    if (column >= 3000 && column <= 3013)
        ReadExifSortFields(item, exif);
    switch (column) {
    case 1:
        text(item->GetDisplayName());
        break;
    case 2:
        key.size = item->GetFileSize();
        break;
    case 3:
        text(item->GetTypeName());
        break;
    case 4:
        key.first = item->GetModifiedTime();
        break;
    case 5:
        key.first = item->GetCreatedTime();
        break;
    case 6:
        key.first = item->GetAccessedTime();
        break;
    case 7:
        text(item->GetFolder());
        break;
    case 8:
        key.first = item->IsHidden() ? 1 : 0;
        break;
    case 9:
        key.first = item->IsReadOnly() ? 1 : 0;
        break;
    case 10:
        text(item->GetExt());
        break;
    case 11:
        key.first = item->IsStack() ? 1 : 0;
        break;
    case 1000:
        key.first = item->GetImageType();
        break;
    case 1001:
        key.first = qint32(item->GetWidth());
        break;
    case 1002:
        key.first = qint32(item->GetHeight());
        break;
    case 1003:
        key.size = item->GetBpp();
        break;
    case 1004:
    case 1005:
        // Two items of width 0 are equal whatever their heights.
        key.first = qint32(item->GetWidth());
        key.second = key.first == 0 ? 0 : qint32(item->GetHeight());
        key.third = column == 1005 ? item->GetBpp() : 0;
        break;
    case 1006:
        key.first = item->GetFrameCount();
        break;
    case 2000:
        key.first = item->GetCatalogueTime();
        break;
    case 2001:
        text(item->GetCaption());
        break;
    case 2002:
        text(item->GetNotes());
        break;
    case 2003:
        text(item->GetAuthor());
        break;
    case 2004:
        key.first = item->GetTagged() ? 1 : 0;
        break;
    case 2005:
        key.first = item->GetRating();
        break;
    case 2006:
        key.first = item->GetColor();
        break;
    case 2007:
        text(item->GetTagText());
        break;
    case 3000:
        text(exif.version);
        break;
    case 3001:
        text(exif.make);
        break;
    case 3002:
        text(exif.model);
        break;
    case 3003:
        text(exif.dateTime);
        break;
    case 3004:
        key.number = exif.exposureTime;
        break;
    case 3005:
        key.number = exif.fNumber;
        break;
    case 3006:
        key.first = exif.iso;
        break;
    case 3007:
        key.number = exif.focalLength;
        break;
    case 3008:
        key.first = exif.exposureProgram;
        break;
    case 3009:
        key.number = exif.exposureBias;
        break;
    case 3010:
        key.first = exif.meteringMode;
        break;
    case 3011:
        key.first = exif.whiteBalance;
        break;
    case 3012:
        key.first = exif.flash;
        break;
    case 3013:
        key.first = exif.orientation;
        break;
    default:
        break;
    }
    return key;
}

// The column's rule, x against y. A float that is not a number is placed after every number
// (so the sort has a consistent order to follow) and is equal to another such value.
int CItemFolder::CompareKeys(const SortKey& x, const SortKey& y, int column) const {
    switch (KindOf(column)) {
    case CompareKind::Text:
        // Collation keys would be faster, but in the C locale Qt makes them case-sensitive.
        return qBound(-1, TextCollator().compare(x.text, y.text), 1);
    case CompareKind::Unsigned:
        return Compare(x.size, y.size);
    case CompareKind::Signed:
        return Compare(x.first, y.first);
    case CompareKind::Dimensions:
    case CompareKind::DimensionsDepth:
        if (const int width = Compare(x.first, y.first))
            return width;
        if (const int height = Compare(x.second, y.second))
            return height;
        return Compare(x.third, y.third);
    case CompareKind::Float:
    case CompareKind::FloatReversed: {
        const bool xNaN = std::isnan(x.number);
        const bool yNaN = std::isnan(y.number);
        if (xNaN || yNaN)
            return Compare(int(xNaN), int(yNaN));
        const int result = Compare(x.number, y.number);
        return KindOf(column) == CompareKind::FloatReversed ? -result : result;
    }
    case CompareKind::None:
        return 0;
    }
    return 0;
}

// The comparison of the column's rule for two items; a value that is not a number is equal to
// everything here, as it was for the list's callers.
int CItemFolder::CompareItems(CItemFile* a, CItemFile* b) {
    CItemFile* x = m_bAscending ? a : b;
    CItemFile* y = m_bAscending ? b : a;
    const SortKey keyX = ReadSortKey(x, m_nSortColumn);
    const SortKey keyY = ReadSortKey(y, m_nSortColumn);
    const CompareKind kind = KindOf(m_nSortColumn);
    if ((kind == CompareKind::Float || kind == CompareKind::FloatReversed) &&
        (std::isnan(keyX.number) || std::isnan(keyY.number)))
        return 0;
    return CompareKeys(keyX, keyY, m_nSortColumn);
}

void CItemFolder::SetSortKey(int key) {
    m_nSortKey = key;
    if (key == 0) {
        m_nSortColumn = 0;
    } else {
        m_nSortColumn = key > 0 ? key : -key;
        m_bAscending = key > 0;
    }
}

bool CItemFolder::Sort(int column, bool ascending) {
    AssertNoReaders();
    m_nSortColumn = column;
    m_bAscending = ascending;
    m_nSortKey = ascending ? column : -column;
    if (m_pOrderRecord) {
        m_pOrderRecord->m_nFirst = column;
        m_pOrderRecord->m_nSecond = ascending ? 1 : 0;
    }
    if (column < 1)
        return false;

    // Folders first, each group keeping its order until the group is sorted.
    const auto firstFile = std::stable_partition(m_items.begin(), m_items.end(),
                                                 [](CItemFile* item) { return item->IsFolder(); });
    auto sortRange = [this, column, ascending](QList<CItemFile*>::iterator begin,
                                               QList<CItemFile*>::iterator end) {
        if (end - begin < 2 || KindOf(column) == CompareKind::None)
            return;
        std::vector<std::pair<SortKey, CItemFile*>> keyed;
        keyed.reserve(std::size_t(end - begin));
        for (auto it = begin; it != end; ++it)
            keyed.emplace_back(ReadSortKey(*it, column), *it);
        std::stable_sort(keyed.begin(), keyed.end(), [this, column, ascending](const auto& a, const auto& b) {
            return ascending ? CompareKeys(a.first, b.first, column) < 0
                             : CompareKeys(b.first, a.first, column) < 0;
        });
        for (const auto& entry : keyed)
            *begin++ = entry.second;
    };
    sortRange(m_items.begin(), firstFile);
    sortRange(firstFile, m_items.end());
    RenumberPositions();
    return true;
}

void CItemFolder::RenumberPositions(int first) {
    for (int position = first; position < GetCount(); ++position)
        m_items.at(position)->SetPosition(position);
}
