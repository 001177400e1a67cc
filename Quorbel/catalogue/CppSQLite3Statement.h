#pragma once
// A prepared statement with bound parameters, made by CppSQLite3DB::CompileStatement.
//
// The statement owns its prepared form and finalises it on destruction; it can be bound, run and
// reset any number of times, and bound values stay from one run to the next. Parameter indexes
// count from 1. Statements move but are never copied; like its connection, a statement is used
// by one thread at a time.
#include <QString>

#include "Quorbel/catalogue/CppSQLite3Query.h"

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Statement {
public:
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* vm);
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    virtual ~CppSQLite3Statement();

    void BindText(int index, const QString& value);
    void BindInt(int index, int value);
    void BindInt64(int index, qint64 value);
    void BindBlob(int index, const void* data, int bytes);
    void BindNull(int index);
    // The value of a column of the query's current row, of its stored type.
    void BindField(int index, const CppSQLite3Query& query, int field);

    // Runs a statement that yields no row; the number of rows it changed. A row, a busy database
    // or a broken constraint throws.
    int ExecUpdate();
    // Runs the statement; the query borrows it.
    CppSQLite3Query ExecQuery();
    void Reset();

private:
    void CheckDB() const;
    void CheckVM() const;
    void CheckBind(int rc, const char* detail) const;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
};
