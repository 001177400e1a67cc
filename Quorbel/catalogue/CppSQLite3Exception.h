#pragma once
// The one error type of the SQL layer: an SQLite result code (or CPPSQLITE_ERROR for the layer's
// own errors) and the text "NAME[code]: detail". Thrown by value, caught by reference.
#include <QString>

struct sqlite3;

// Code of the errors that the layer itself finds (no connection, no statement, bad index...).
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    CppSQLite3Exception(int errorCode, const QString& detail);
    virtual ~CppSQLite3Exception() = default;

    int errorCode() const { return m_nErrorCode; }
    const QString& errorMessage() const { return m_strMessage; }

    // The name of a result code: "SQLITE_BUSY" for 5, "CPPSQLITE_ERROR" for 1000,
    // "UNKNOWN_ERROR" for a code the layer does not know.
    static QString errorCodeAsString(int errorCode);

private:
    int m_nErrorCode;
    QString m_strMessage;
};

// Told of every error that SQLite answers on any connection, with the connection's main file and
// the result code, on the thread that met it. Set by the catalogue once it is open; null for none.
using SqliteErrorObserver = void (*)(const QString& file, int code);
void SetSqliteErrorObserver(SqliteErrorObserver observer);

// Every result code of SQLite passes here (the layer's own errors do not): an error is told to the
// observer. Returns the code.
int NoteSqliteResult(sqlite3* db, int code);
// The exception of an error SQLite answered on the connection, with its message; noted first.
CppSQLite3Exception SqliteError(sqlite3* db, int code);
