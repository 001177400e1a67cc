#pragma once
// The one error type of the SQL layer: an SQLite result code (or CPPSQLITE_ERROR for the layer's
// own errors) and the text "NAME[code]: detail". Thrown by value, caught by reference.
#include <QString>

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
