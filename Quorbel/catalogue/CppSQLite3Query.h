#pragma once
// The rows of one prepared statement, read forward only.
//
// A query made by CppSQLite3DB::ExecQuery owns its statement and finalises it; one made by
// CppSQLite3Statement::ExecQuery borrows the statement, which must outlive it. Queries move but
// are never copied. Texts and blobs read from a row stay valid until the next step.
#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Query {
public:
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, bool ownVM);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    bool Eof() const;
    void NextRow();
    int NumFields() const { return m_nCols; }

    // The first column whose name equals name exactly, case included. The names are read once
    // per query, on the first call.
    int FieldIndex(const QString& name) const;
    // SQLite's type of the column in the current row: 1 integer, 2 float, 3 text, 4 blob, 5 NULL.
    int GetFieldType(int index) const;
    bool FieldIsNull(int index) const { return GetFieldType(index) == 5; }
    // The value as text; a null QString for NULL.
    QString GetFieldText(int index) const;

    int GetIntField(const QString& name, int nullValue = 0) const;
    qint64 GetInt64Field(const QString& name) const;
    QString GetStringField(const QString& name) const;

    // The indexes of a reader's column names, -1 for a name the query lacks: looked up on the
    // first call for that table and kept, so a reader of many rows names its columns once. The
    // table is known by its address and must outlive the query (a static array).
    const QList<int>& FieldIndexes(const QString* names, int count) const;
    // As the readers by name, for an index from FieldIndexes: -1 throws as a missing name does.
    int GetIntFieldAt(int index, int nullValue = 0) const;
    qint64 GetInt64FieldAt(int index) const;
    QString GetStringFieldAt(int index) const;
    const void* GetBlobField(int index, int& bytes) const;

    void Finalize();

private:
    // Its lock holds the connection for a run of reads.
    friend class CppSQLite3DB;
    // Binds a column of the current row as it is stored.
    friend class CppSQLite3Statement;

    void CheckVM() const;
    void CheckIndex(int index) const;
    // The index of the first column named name, -1 for none.
    int FindField(const QString& name) const;
    [[noreturn]] static void ThrowMissingField();

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
    bool m_bEof = true;
    int m_nCols = 0;
    bool m_bOwnVM = false;
    // Each column name to its first index, once FieldIndex has read them.
    mutable QHash<QString, int> m_columns;
    mutable bool m_columnsRead = false;
    // FieldIndexes' answers by the address of their table of names.
    mutable QHash<const QString*, QList<int>> m_indexTables;
};
