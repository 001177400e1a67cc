/*
 * Builds the items of a folder source behind CItemFile pointers, so callers need not know
 * CItemFileSQL. The overloads pick its constructor by what is at hand: a location, a database row,
 * or a folder and name.
 */
#include "Quorbel/catalogue/FolderSourceItems.h"

#include "Quorbel/catalogue/CItemFileSQL.h"

CItemFile* NewFolderSourceItem(CItemFolderSQL* source, ShellLocation* location, QObject* owner) {
    return new CItemFileSQL(source, location, owner);
}

CItemFile* NewFolderSourceItem(CppSQLite3Query& row, CItemFolderSQL* source, const QString& folder,
                               QObject* owner) {
    return new CItemFileSQL(row, source, folder, owner);
}

CItemFile* NewFolderSourceItem(CItemFolderSQL* source, const QString& folder, const QString& name,
                               QObject* owner) {
    return new CItemFileSQL(source, folder, name, owner);
}

// Every item a load matches to a row was built by NewFolderSourceItem.
void ReadFileRowInto(CItemFile* item, const FileRowValues& row, bool skipFileSystem) {
    // The cast is unchecked: an item of another class would be undefined behaviour.
    static_cast<CItemFileSQL*>(item)->TakeFileRow(row, skipFileSystem, false);
}
