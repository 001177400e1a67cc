/*
 * Names SQLite result codes, builds the layer's exceptions from them and reports errors to one
 * process-wide observer. SqliteError notes the code first and then reads the connection's message.
 */
#include "Quorbel/catalogue/CppSQLite3Exception.h"

#include <atomic>
#include <iterator>
#include <sqlite3.h>

namespace {

// Atomic because it may be set on one thread while others report errors.
std::atomic<SqliteErrorObserver> g_observer{nullptr};

} // namespace

void SetSqliteErrorObserver(SqliteErrorObserver observer) {
    g_observer = observer;
}

int NoteSqliteResult(sqlite3* db, int code) {
    // The low byte of an extended code is its primary code: 2067 & 0xff is 19, a constraint error.
    const int primary = code & 0xff;
    if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE || !db)
        return code;
    // Loaded once, so a change to null between the test and the call does no harm.
    if (const SqliteErrorObserver observer = g_observer.load()) {
        const char* file = sqlite3_db_filename(db, "main");
        observer(QString::fromUtf8(file ? file : ""), code);
    }
    return code;
}

CppSQLite3Exception SqliteError(sqlite3* db, int code) {
    NoteSqliteResult(db, code);
    // Read after the observer returns, so an observer must not use this connection, or the message
    // may change.
    return CppSQLite3Exception(code, QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(db))));
}

CppSQLite3Exception::CppSQLite3Exception(int errorCode, const QString& detail)
    : m_nErrorCode(errorCode),
      m_strMessage(
          QStringLiteral("%1[%2]: %3").arg(errorCodeAsString(errorCode)).arg(errorCode).arg(detail)) {}

QString CppSQLite3Exception::errorCodeAsString(int errorCode) {
    static const char* const primary[] = {
        "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",
    };
    // The code is the index, so the table must keep SQLite's numbering without gaps.
    if (errorCode >= 0 && errorCode < int(std::size(primary)))
        return QString::fromLatin1(primary[errorCode]);
    switch (errorCode) {
    case 100:
        return QStringLiteral("SQLITE_ROW");
    case 101:
        return QStringLiteral("SQLITE_DONE");
    case CPPSQLITE_ERROR:
        return QStringLiteral("CPPSQLITE_ERROR");
    default:
        return QStringLiteral("UNKNOWN_ERROR");
    }
}
