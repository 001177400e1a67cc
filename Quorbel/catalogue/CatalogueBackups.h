#pragma once
// The catalogue's backup copies, beside it: "<catalogue>.bak" the newest, then "<catalogue>.bak-2"
// and "<catalogue>.bak-3". Each is a whole database file of its own, made through SQLite's online
// backup and checked before it takes its place; its modification time is when it was made.
#include <QDateTime>
#include <QString>
#include <QStringList>

class CppSQLite3DB;

constexpr int kCatalogueBackupsKept = 3;

// The backup copies there are, the newest first.
QStringList CatalogueBackups(const QString& catalogue);

// The newest backup copy that reads as sound; "" for none.
QString NewestSoundBackup(const QString& catalogue);

// Backs db (the catalogue at catalogue) up unless the newest copy was made on now's day: the new
// copy becomes the newest, the others move one place down and the oldest past the kept number
// goes. A copy that fails, or that does not read as sound, changes nothing. True when a copy was
// made.
bool BackUpCatalogueDaily(const CppSQLite3DB& db, const QString& catalogue, const QDateTime& now);

// Whether the file opens as a database and reads as sound throughout.
bool IsSoundDatabase(const QString& file);
