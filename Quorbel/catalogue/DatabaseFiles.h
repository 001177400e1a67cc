#pragma once
// File handling shared by the catalogue and the thumbnail databases: opening with the journal
// settings every connection uses, and moving or replacing database files together with their
// write-ahead log. A database file and its "-wal" and "-shm" companions always travel together:
// a log left beside another file of the same name would be replayed into it.
#include <QString>

class CppSQLite3DB;
class CppSQLite3Exception;

// Whether the error says the file is damaged or no database at all. Only such a file may be
// replaced: a busy or unreadable one is still the user's good file.
bool IsDamagedDatabaseError(const CppSQLite3Exception& e);

// Opens the file (created when missing), switches it to write-ahead logging with NORMAL
// synchronisation and reads its schema once, so a file that is no database throws here rather
// than at its first query.
void OpenDatabaseFile(CppSQLite3DB& db, const QString& path);

// Renames a damaged file (and its log) to "<path>.damaged", "<path>.damaged-2", ... so the user's
// data is kept. The new name, or an empty text when it could not be moved.
QString MoveDamagedFileAside(const QString& path);

// Copies source over target through a temporary file beside target and a rename, dropping a
// stale log of target first. FALSE when the copy failed; target is then unchanged.
bool ReplaceWithCopy(const QString& source, const QString& target);

// Removes a database file and its log.
void RemoveDatabaseFile(const QString& path);
