/*
 * Each bind or run checks its handles, passes the call to SQLite and turns a failing code into a
 * CppSQLite3Exception. ExecUpdate steps the statement to its end and resets it for the next run;
 * ExecQuery takes the first step and leaves the rest to the query it returns. SQLite refuses a
 * bind on a statement stepped to a row and not yet reset, so Reset comes between reading such a
 * query and binding again.
 */
#include "Quorbel/catalogue/CppSQLite3Statement.h"

#include <sqlite3.h>
#include <utility>

#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "platform/shell/PathEncoding.h"

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* vm) : m_pDB(db), m_pVM(vm) {}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_pDB(other.m_pDB), m_pVM(std::exchange(other.m_pVM, nullptr)) {}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept {
    // Without this test a self-assignment would finalise the statement and keep the dangling
    // handle.
    if (this != &other) {
        sqlite3_finalize(m_pVM);
        m_pDB = other.m_pDB;
        m_pVM = std::exchange(other.m_pVM, nullptr);
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement() {
    sqlite3_finalize(m_pVM);
}

void CppSQLite3Statement::CheckDB() const {
    if (!m_pDB)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Database not open"));
}

void CppSQLite3Statement::CheckVM() const {
    if (!m_pVM)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Null Virtual Machine pointer"));
}

void CppSQLite3Statement::CheckBind(int rc, const char* detail) const {
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, QString::fromLatin1(detail));
}

void CppSQLite3Statement::BindText(int index, const QString& value) {
    CheckVM();
    // Names and paths keep the bytes of the file system (PathEncoding.h): stored as those bytes,
    // two names stay two keys. A text that names no file is stored as plain UTF-8.
    QByteArray bytes = EncodePath(value);
    if (bytes.isEmpty())
        bytes = value.toUtf8();
    // The length counts bytes, not characters. SQLITE_TRANSIENT makes SQLite take its own copy, as
    // bytes dies on return.
    CheckBind(sqlite3_bind_text(m_pVM, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                                SQLITE_TRANSIENT),
              "Error binding string param");
}

void CppSQLite3Statement::BindInt(int index, int value) {
    CheckVM();
    CheckBind(sqlite3_bind_int(m_pVM, index, value), "Error binding int param");
}

void CppSQLite3Statement::BindInt64(int index, qint64 value) {
    CheckVM();
    CheckBind(sqlite3_bind_int64(m_pVM, index, value), "Error binding int param");
}

// A null data pointer binds NULL, whatever bytes says.
void CppSQLite3Statement::BindBlob(int index, const void* data, int bytes) {
    CheckVM();
    CheckBind(sqlite3_bind_blob(m_pVM, index, data, bytes, SQLITE_TRANSIENT), "Error binding blob param");
}

void CppSQLite3Statement::BindNull(int index) {
    CheckVM();
    CheckBind(sqlite3_bind_null(m_pVM, index), "Error binding NULL param");
}

// field counts from 0 as SQLite's columns do, index from 1.
void CppSQLite3Statement::BindField(int index, const CppSQLite3Query& query, int field) {
    CheckVM();
    query.CheckIndex(field);
    CheckBind(sqlite3_bind_value(m_pVM, index, sqlite3_column_value(query.m_pVM, field)),
              "Error binding a copied value");
}

int CppSQLite3Statement::ExecUpdate() {
    CheckDB();
    CheckVM();
    if (sqlite3_step(m_pVM) != SQLITE_DONE) {
        // After a failed step the reset returns that step's error code and readies the statement
        // for another run.
        const int rc = sqlite3_reset(m_pVM);
        throw SqliteError(m_pDB, rc);
    }
    const int changes = sqlite3_changes(m_pDB);
    Reset();
    return changes;
}

CppSQLite3Query CppSQLite3Statement::ExecQuery() {
    CheckDB();
    CheckVM();
    const int rc = sqlite3_step(m_pVM);
    // The first step is already taken, so the query starts on its first row, or at Eof when there
    // is none.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return CppSQLite3Query(m_pDB, m_pVM, rc == SQLITE_DONE, false);
    const int code = sqlite3_reset(m_pVM);
    throw SqliteError(m_pDB, code);
}

void CppSQLite3Statement::Reset() {
    if (!m_pVM)
        return;
    // sqlite3_reset repeats the error of a failed last step, so a throw here tells of that run,
    // not of the reset.
    const int rc = sqlite3_reset(m_pVM);
    if (rc != SQLITE_OK)
        throw SqliteError(m_pDB, rc);
}
