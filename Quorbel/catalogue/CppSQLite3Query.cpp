/*
 * Steps through the rows of one prepared statement and reads their columns. The query either owns
 * the statement and finalises it, or borrows it from a CppSQLite3Statement. It is handed over with
 * its first step already taken, so callers test Eof, read the columns and then call NextRow. Reads
 * by name resolve to an index and go through the readers by index; resolved names are kept for
 * later rows.
 */
#include "Quorbel/catalogue/CppSQLite3Query.h"

#include <sqlite3.h>
#include <utility>

#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "platform/shell/PathEncoding.h"

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, bool ownVM)
    : m_pDB(db), m_pVM(vm), m_bEof(eof), m_nCols(vm ? sqlite3_column_count(vm) : 0), m_bOwnVM(ownVM) {}

// The source loses its statement and its ownership, so its destructor finalises nothing. Its
// m_columnsRead is cleared because the name map has moved away with the rest.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_pDB(other.m_pDB), m_pVM(std::exchange(other.m_pVM, nullptr)), m_bEof(other.m_bEof),
      m_nCols(other.m_nCols), m_bOwnVM(std::exchange(other.m_bOwnVM, false)),
      m_columns(std::move(other.m_columns)), m_columnsRead(std::exchange(other.m_columnsRead, false)),
      m_indexTables(std::move(other.m_indexTables)) {}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        // The function is noexcept, so an error leaving it would end the program. The old
        // statement is gone even when Finalize throws, and the observer has been told by then.
        try {
            Finalize();
        } catch (const CppSQLite3Exception&) {
        }
        m_pDB = other.m_pDB;
        m_pVM = std::exchange(other.m_pVM, nullptr);
        m_bEof = other.m_bEof;
        m_nCols = other.m_nCols;
        m_bOwnVM = std::exchange(other.m_bOwnVM, false);
        m_columns = std::move(other.m_columns);
        m_columnsRead = std::exchange(other.m_columnsRead, false);
        m_indexTables = std::move(other.m_indexTables);
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query() {
    try {
        Finalize();
    } catch (const CppSQLite3Exception&) {
    }
}

void CppSQLite3Query::CheckVM() const {
    if (!m_pVM)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Null Virtual Machine pointer"));
}

void CppSQLite3Query::CheckIndex(int index) const {
    CheckVM();
    if (index < 0 || index >= m_nCols)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Invalid field index requested"));
}

// Throws once an owned statement has been finalised, even if the last row had been reached before.
bool CppSQLite3Query::Eof() const {
    CheckVM();
    return m_bEof;
}

// Call it only while Eof is false: SQLite may run a finished statement again from the start when
// it is stepped once more.
void CppSQLite3Query::NextRow() {
    CheckVM();
    const int rc = sqlite3_step(m_pVM);
    if (rc == SQLITE_DONE) {
        m_bEof = true;
        return;
    }
    if (rc == SQLITE_ROW)
        return;
    // A borrowed statement belongs to its CppSQLite3Statement, which finalises it; here it is only
    // reset so that the owner can run it again.
    const int code = m_bOwnVM ? sqlite3_finalize(m_pVM) : sqlite3_reset(m_pVM);
    // Cleared on both paths, so later reads throw in CheckVM and the destructor cannot finalise
    // the statement a second time.
    m_pVM = nullptr;
    m_bOwnVM = false;
    throw SqliteError(m_pDB, code);
}

int CppSQLite3Query::FieldIndex(const QString& name) const {
    const int index = FindField(name);
    if (index < 0)
        ThrowMissingField();
    return index;
}

void CppSQLite3Query::ThrowMissingField() {
    throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Invalid field name requested"));
}

int CppSQLite3Query::FindField(const QString& name) const {
    CheckVM();
    if (!m_columnsRead) {
        for (int i = 0; i < m_nCols; ++i) {
            const auto* column = static_cast<const char16_t*>(sqlite3_column_name16(m_pVM, i));
            const QString key = column ? QString::fromUtf16(column) : QString();
            // The first of several columns with the same name wins: with "id" at 0 and 3, the
            // answer is 0. Names match by exact letter case.
            if (column && !m_columns.contains(key))
                m_columns.insert(key, i);
        }
        m_columnsRead = true;
    }
    // Qt treats a null string as equal to an empty one, so without this test a null name would
    // match a column named "".
    if (!name.isNull()) {
        const auto found = m_columns.constFind(name);
        if (found != m_columns.constEnd())
            return *found;
    }
    return -1;
}

// The table is kept under the address of names, not its contents. The array must therefore stay in
// place, with the same names and count, for as long as the query is used. A name without a column
// gets -1, which the readers by index report as a missing field.
const QList<int>& CppSQLite3Query::FieldIndexes(const QString* names, int count) const {
    CheckVM();
    auto table = m_indexTables.find(names);
    if (table == m_indexTables.end()) {
        QList<int> indexes(count);
        for (int i = 0; i < count; ++i)
            indexes[i] = FindField(names[i]);
        table = m_indexTables.insert(names, indexes);
    }
    return *table;
}

// SQLite reads NULL as 0 and as no text, so the type is only asked when that is not the answer:
// every call into a row takes the connection's lock.
int CppSQLite3Query::GetIntFieldAt(int index, int nullValue) const {
    if (index < 0)
        ThrowMissingField();
    CheckIndex(index);
    if (nullValue != 0 && sqlite3_column_type(m_pVM, index) == SQLITE_NULL)
        return nullValue;
    return sqlite3_column_int(m_pVM, index);
}

qint64 CppSQLite3Query::GetInt64FieldAt(int index) const {
    if (index < 0)
        ThrowMissingField();
    CheckIndex(index);
    return sqlite3_column_int64(m_pVM, index);
}

QString CppSQLite3Query::GetStringFieldAt(int index) const {
    if (index < 0)
        ThrowMissingField();
    CheckIndex(index);
    // The text is fetched before its length, because sqlite3_column_bytes counts the bytes of the
    // form the value was last converted to.
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, index)))
        return DecodePath(QByteArrayView(text, sqlite3_column_bytes(m_pVM, index)));
    // NULL gives an empty string that is not null; a null string means SQLite could not supply the
    // text, as when memory runs out.
    return sqlite3_column_type(m_pVM, index) == SQLITE_NULL ? QStringLiteral("") : QString();
}

int CppSQLite3Query::GetFieldType(int index) const {
    CheckIndex(index);
    return sqlite3_column_type(m_pVM, index);
}

// Unlike GetStringFieldAt, this gives a null string for NULL.
QString CppSQLite3Query::GetFieldText(int index) const {
    CheckIndex(index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, index));
    if (!text)
        return QString();
    return DecodePath(QByteArrayView(text, sqlite3_column_bytes(m_pVM, index)));
}

int CppSQLite3Query::GetIntField(const QString& name, int nullValue) const {
    return GetIntFieldAt(FieldIndex(name), nullValue);
}

qint64 CppSQLite3Query::GetInt64Field(const QString& name) const {
    return GetInt64FieldAt(FieldIndex(name));
}

QString CppSQLite3Query::GetStringField(const QString& name) const {
    return GetStringFieldAt(FieldIndex(name));
}

const void* CppSQLite3Query::GetBlobField(int index, int& bytes) const {
    CheckIndex(index);
    // The memory belongs to SQLite and lasts only until the next step, reset or finalise, or a
    // conversion of this column. A blob of zero length comes back as null with bytes at 0.
    const void* data = sqlite3_column_blob(m_pVM, index);
    bytes = sqlite3_column_bytes(m_pVM, index);
    return data;
}

void CppSQLite3Query::Finalize() {
    if (!m_bOwnVM || !m_pVM)
        return;
    // The pointer is cleared before the result is checked, so a second call after a throw does
    // nothing.
    const int rc = sqlite3_finalize(std::exchange(m_pVM, nullptr));
    if (rc != SQLITE_OK)
        throw SqliteError(m_pDB, rc);
}
