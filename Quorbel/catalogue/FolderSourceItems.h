#pragma once
// The items a catalogue folder source builds: from a child on disk, or from a qb_file row.
//
// Both are file items of the folder source (so the catalogue writers find the source's folder
// id through them); a row's values are mapped onto the item with the reader below, which the
// reconciliation of a load also runs on an item built from the disk.
#include <QString>

class CItemFile;
class CItemFolderSQL;
class CppSQLite3Query;
class QObject;
struct ShellLocation;

// The item takes ownership of location.
CItemFile* NewFolderSourceItem(CItemFolderSQL* source, ShellLocation* location, QObject* owner);
// An item for the row's file in folder, with every value of the row.
CItemFile* NewFolderSourceItem(CppSQLite3Query& row, CItemFolderSQL* source, const QString& folder,
                               QObject* owner);
// Maps the current row onto the item. With skipFileSystem the size, the three file times and
// the attributes stay as the item read them from the disk. NULL reads as 0, the stack index as
// -1. A column the query lacks throws CppSQLite3Exception.
void ReadFileRowInto(CItemFile* item, CppSQLite3Query& row, bool skipFileSystem);
