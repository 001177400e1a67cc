#pragma once
// One connection to an SQLite database through SQLite's UTF-16 interface.
//
// SQL text is passed whole and values reach it only through bound parameters
// (CompileStatement and the Bind* calls); no name or text is ever pasted into SQL. Every failure
// throws CppSQLite3Exception, except the result codes that ExecUpdate returns, which callers
// must check. A connection with its statements and queries is used by one thread at a time; the
// catalogue lock and the thumbnail pool see to that. The one exception is a thumbnail pass, whose
// team shares its connection (opened serialised), each thread with statements of its own.
#include <QString>
#include <functional>

#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/CppSQLite3Statement.h"

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

class CppSQLite3DB {
public:
    explicit CppSQLite3DB(int busyTimeoutMs = 60000);
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens (creating when missing) the file; a connection already open is closed first.
    void Open(const QString& file);
    // Opens an existing file for reading only, for one thread at a time: the connection has no
    // lock of its own.
    void OpenForReading(const QString& file);
    void Close();
    bool IsOpen() const { return m_pDB != nullptr; }

    CppSQLite3Statement CompileStatement(const QString& sql);
    // Runs one statement that yields no row. 0 when it ran; a busy, constraint or other SQLite
    // code comes back as the result, and only SQLITE_ERROR throws.
    int ExecUpdate(const QString& sql);
    CppSQLite3Query ExecQuery(const QString& sql);
    // The first column of the first row as a decimal number; "Invalid scalar query" without one.
    int ExecScalar(const QString& sql);

    bool TableExists(const QString& table);
    // Whether the table has a column of exactly that name.
    bool ColumnExists(const QString& table, const QString& column);

    qint64 LastRowId() const;
    // Whether an explicit transaction is open on the connection.
    bool InTransaction() const;
    int BusyTimeout() const { return m_nBusyTimeoutMs; }
    // How long a statement waits for a file another connection has locked; for an open
    // connection it applies at once.
    void SetBusyTimeout(int milliseconds);
    // Waits for a locked file by asking giveUp between short sleeps, up to the busy time-out;
    // giveUp answering true ends the wait at once (the statement then fails busy). An empty
    // function goes back to the plain time-out. The function must outlive its use.
    void SetBusyWait(std::function<bool()> giveUp);
    // Tests: every statement run on the connection, as SQLite expands it; empty: none.
    void SetStatementTrace(std::function<void(const QString&)> trace);
    // Whether the open file can only be read (no write permission on the file).
    bool IsReadOnly() const;
    // The open database's file; "" for one in memory or a temporary one.
    QString FileName() const;
    // Copies the open database into file (made or replaced) through SQLite's online backup, as
    // one file with a rollback journal, so the copy needs no log beside it. Throws on failure;
    // file may then hold part of the copy.
    void BackUpTo(const QString& file) const;

    // The connection's own lock, which every call on it takes. A thread that holds it around a
    // run of calls takes it once for them all, so threads sharing the connection meet once per
    // run instead of once per call. It nests; Release gives it back before the end of the scope.
    class Hold {
    public:
        explicit Hold(const CppSQLite3DB& db);
        // The lock of the query's connection, for reading a row's columns under one hold.
        explicit Hold(const CppSQLite3Query& query);
        ~Hold() { Release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void Release();

    private:
        void Take(sqlite3* db);

        sqlite3_mutex* m_mutex = nullptr;
    };

private:
    void OpenWith(const QString& file, int flags);
    void CheckDB() const;
    sqlite3_stmt* Compile(const QString& sql);
    int ScalarOf(CppSQLite3Query& query);

    sqlite3* m_pDB = nullptr;
    std::function<bool()> m_giveUp;
    std::function<void(const QString&)> m_trace;
    int m_nBusyTimeoutMs;
};
