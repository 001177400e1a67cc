#pragma once
// The items a catalogue folder source builds (catalogue file items, CItemFileSQL): from a child
// on disk, from a directory entry, or from a qb_file row. A row's values are mapped onto an item
// built from the disk with the reader below when a load matches the two.
#include <QString>

class CItemFile;
class CItemFolderSQL;
class CppSQLite3Query;
class QObject;
struct FileRowValues;
struct ShellLocation;

// The item takes ownership of location.
CItemFile* NewFolderSourceItem(CItemFolderSQL* source, ShellLocation* location, QObject* owner);
// An item for a file of folder that has no row yet.
CItemFile* NewFolderSourceItem(CItemFolderSQL* source, const QString& folder, const QString& name,
                               QObject* owner);
// An item for the row's file in folder, with every value of the row.
CItemFile* NewFolderSourceItem(CppSQLite3Query& row, CItemFolderSQL* source, const QString& folder,
                               QObject* owner);
// Maps a row's values, its name excepted, onto an item made by NewFolderSourceItem. With
// skipFileSystem the size, the three file times and the attributes stay as the item read them
// from the disk.
void ReadFileRowInto(CItemFile* item, const FileRowValues& row, bool skipFileSystem);
