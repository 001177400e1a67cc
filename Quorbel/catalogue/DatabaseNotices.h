#pragma once
// What the user is told of the catalogue and the thumbnail databases once they are in use. Every
// SQLite error passes NoteSqliteResult (CppSQLite3Exception.h), which hands it here. For each
// watched file the first answer that says it is damaged tells the user and leaves
// RecoverMarker(file) beside it, so that its next opening recovers it; the first write that fails
// tells why. Each once per file and run, shown by the application (AppServices::TellDatabaseProblem)
// on the user-interface thread.
#include <QString>

enum class DatabaseKind { Catalogue, Thumbnails };

// Starts watching the file's errors; a file already watched keeps what it was told.
void WatchDatabaseFile(const QString& path, DatabaseKind kind);
// Stops watching every file and forgets what was told (the catalogue object goes).
void StopWatchingDatabases();
// A database opened while the program runs could not be opened (code: SQLite's answer): told
// once as a failed write, the file being watched from now on.
void NoteDatabaseOpenFailure(const QString& path, DatabaseKind kind, int code);

// The file beside a database whose damage was met; its presence asks the next opening to recover
// the database.
QString RecoverMarker(const QString& path);
