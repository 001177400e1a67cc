// The folder-source factories: a tab's old source makes way for a catalogue source of a path, a
// shell location or an item-ID list, which takes over the sort key as the rules below say.
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFolderCategory.h"
#include "Quorbel/catalogue/CItemFolderColor.h"
#include "Quorbel/catalogue/CItemFolderQuickSearch.h"
#include "Quorbel/catalogue/CItemFolderRating.h"
#include "Quorbel/catalogue/CItemFolderSpecial.h"
#include "Quorbel/catalogue/CItemFolderTag.h"
#include "Quorbel/catalogue/ItemFolderRelease.h"
#include "Quorbel/catalogue/ShellLocation.h"

namespace {

// The old source's sort key; the old source is freed (once no thumbnail worker left to finish
// on its own can read it) and the pointer left null.
int TakeOldSource(CItemFolder*& source) {
    const int key = source ? source->GetSortKey() : 0;
    ReleaseItemFolder(std::unique_ptr<CItemFolder>(std::exchange(source, nullptr)));
    return key;
}

// The new source gets the key, stored in its row (a folder's, category's or tag's; the attribute
// lists keep it to themselves).
int StoreNewSource(CItemFolderSQL* created, int sortKey, CItemFolder*& source) {
    created->SetSortKey(sortKey, true);
    source = created;
    return 1;
}

} // namespace

QString CDBManager2::GetPidlPath(LPCITEMIDLIST list) {
    if (!list)
        return QString();
    QString path;
    if (PathFromIDList(list, path))
        return path;
    path.clear();
    g_oShellHelper.GetParsingPathEx(list, path);
    return path;
}

QString CDBManager2::GetLocationPath(const ShellLocation* location) {
    return location ? GetPidlPath(location->absolute) : QString();
}

// The key of the row found for the path replaces the old one: a folder's, or a category's or
// tag's found by name; the Id forms and the attribute lists keep the old source's key.
int CDBManager2::OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) {
    if (path.isEmpty())
        return 0;
    int sortKey = TakeOldSource(source);
    qint64 id = 0;
    if (ParseCategoryPath(path, id)) {
        if (id == 0)
            id = GetCategoryIdAndSort(path, sortKey);
        if (id == 0)
            return 0;
        return StoreNewSource(new CItemFolderCategory(path, this, id, owner), sortKey, source);
    }
    if (ParseTagPath(path, id)) {
        if (id == 0)
            id = FindTagIdAndSort(path, sortKey);
        if (id == 0)
            return 0;
        return StoreNewSource(new CItemFolderTag(path, this, id, owner), sortKey, source);
    }
    if (path.startsWith(QStringLiteral("Rating:\\"))) {
        auto* rating = new CItemFolderRating(path, this, owner);
        rating->SetRating(ParseRatingPath(path));
        return StoreNewSource(rating, sortKey, source);
    }
    int code = 0;
    if (ParseSpecialPath(path, code)) {
        auto* special = new CItemFolderSpecial(path, this, owner);
        special->SetSpecialKind(code);
        return StoreNewSource(special, sortKey, source);
    }
    if (IsColorPath(path)) {
        auto* color = new CItemFolderColor(path, this, owner);
        color->SetColor(ParseColorPath(path));
        return StoreNewSource(color, sortKey, source);
    }
    QString text;
    if (ParseQuickSearchPath(path, text))
        return StoreNewSource(new CItemFolderQuickSearch(path, owner), sortKey, source);
    id = GetFolderId(path, &sortKey, true);
    if (id == 0)
        return 0;
    auto* folder = new CItemFolderSQL(path, this, owner);
    folder->SetFolderId(id);
    return StoreNewSource(folder, sortKey, source);
}

int CDBManager2::OpenFolder(const ShellLocation* location, CItemFolder*& source, QObject* owner) {
    if (!location)
        return 0;
    int sortKey = TakeOldSource(source);
    const qint64 id = GetFolderId(GetLocationPath(location), &sortKey, true);
    auto* folder = new CItemFolderSQL(location, owner);
    folder->SetFolderId(id);
    return StoreNewSource(folder, sortKey, source);
}

int CDBManager2::OpenFolderByPidl(LPCITEMIDLIST list, CItemFolder*& source, QObject* owner) {
    if (!list)
        return 0;
    int sortKey = TakeOldSource(source);
    const qint64 id = GetFolderId(GetPidlPath(list), &sortKey, true);
    auto* folder = new CItemFolderSQL(list, owner);
    folder->SetFolderId(id);
    return StoreNewSource(folder, sortKey, source);
}
