#include "Quorbel/catalogue/CppSQLite3DB.h"

#include <chrono>
#include <thread>

#include <cstdlib>
#include <limits>
#include <sqlite3.h>
#include <utility>

#include "Quorbel/catalogue/CppSQLite3Exception.h"

CppSQLite3DB::CppSQLite3DB(int busyTimeoutMs) : m_nBusyTimeoutMs(busyTimeoutMs) {}

CppSQLite3DB::~CppSQLite3DB() {
    Close();
}

void CppSQLite3DB::Open(const QString& file) {
    // Serialized: the catalogue's one connection is shared by the user-interface thread and the
    // workers, whatever threading mode the library was built with.
    OpenWith(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
}

void CppSQLite3DB::OpenForReading(const QString& file) {
    OpenWith(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

void CppSQLite3DB::OpenWith(const QString& file, int flags) {
    // Before the library's first use: without its count of memory in use, which nothing here asks
    // for, an allocation does not take a lock that every connection of the process shares.
    static const int noMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)noMemoryCount;
    Close();
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_pDB, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The half-opened handle stays until Close or the destructor, so its message can be read.
        throw m_pDB ? SqliteError(m_pDB, rc) : CppSQLite3Exception(rc, QString());
    }
    sqlite3_busy_timeout(m_pDB, m_nBusyTimeoutMs);
}

CppSQLite3DB::Hold::Hold(const CppSQLite3DB& db) {
    Take(db.m_pDB);
}

CppSQLite3DB::Hold::Hold(const CppSQLite3Query& query) {
    Take(query.m_pDB);
}

void CppSQLite3DB::Hold::Take(sqlite3* db) {
    m_mutex = db ? sqlite3_db_mutex(db) : nullptr;
    // Holds last microseconds: a thread that asks again for a while takes the lock as soon as it
    // is free, where one that sleeps at once waits for the scheduler to wake it, which takes
    // longer than the hold and makes every other thread wait behind it.
    constexpr int kTries = 2000;
    for (int tries = 0; m_mutex && tries < kTries; ++tries) {
        if (sqlite3_mutex_try(m_mutex) == SQLITE_OK)
            return;
    }
    sqlite3_mutex_enter(m_mutex);
}

void CppSQLite3DB::Hold::Release() {
    sqlite3_mutex_leave(std::exchange(m_mutex, nullptr));
}

void CppSQLite3DB::SetBusyTimeout(int milliseconds) {
    m_nBusyTimeoutMs = milliseconds;
    if (m_pDB)
        sqlite3_busy_timeout(m_pDB, m_nBusyTimeoutMs);
}

namespace {

constexpr int kBusyStepMs = 10;

} // namespace

void CppSQLite3DB::SetBusyWait(std::function<bool()> giveUp) {
    m_giveUp = std::move(giveUp);
    if (!m_pDB)
        return;
    if (!m_giveUp) {
        sqlite3_busy_timeout(m_pDB, m_nBusyTimeoutMs);
        return;
    }
    sqlite3_busy_handler(
        m_pDB,
        [](void* context, int attempts) -> int {
            auto* db = static_cast<CppSQLite3DB*>(context);
            if (db->m_giveUp() || qint64(attempts) * kBusyStepMs >= db->m_nBusyTimeoutMs)
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
            return db->m_giveUp() ? 0 : 1;
        },
        this);
}

void CppSQLite3DB::SetStatementTrace(std::function<void(const QString&)> trace) {
    m_trace = std::move(trace);
    if (!m_pDB)
        return;
    sqlite3_trace_v2(
        m_pDB, m_trace ? SQLITE_TRACE_STMT : 0,
        [](unsigned, void* context, void* statement, void*) -> int {
            auto* db = static_cast<CppSQLite3DB*>(context);
            db->m_trace(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
            return 0;
        },
        this);
}

bool CppSQLite3DB::IsReadOnly() const {
    return m_pDB && sqlite3_db_readonly(m_pDB, "main") == 1;
}

QString CppSQLite3DB::FileName() const {
    const char* file = m_pDB ? sqlite3_db_filename(m_pDB, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

void CppSQLite3DB::Close() {
    if (m_pDB) {
        // close_v2 never refuses: a statement still alive keeps the handle until it is finalised.
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
    }
}

void CppSQLite3DB::CheckDB() const {
    if (!m_pDB)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Database not open"));
}

sqlite3_stmt* CppSQLite3DB::Compile(const QString& sql) {
    CheckDB();
    sqlite3_stmt* vm = nullptr;
    const void* tail = nullptr;
    const int rc = sqlite3_prepare16_v2(m_pDB, sql.utf16(), -1, &vm, &tail);
    if (rc != SQLITE_OK)
        throw SqliteError(m_pDB, rc);
    return vm;
}

CppSQLite3Statement CppSQLite3DB::CompileStatement(const QString& sql) {
    CheckDB();
    return CppSQLite3Statement(m_pDB, Compile(sql));
}

int CppSQLite3DB::ExecUpdate(const QString& sql) {
    CheckDB();
    for (;;) {
        sqlite3_stmt* vm = Compile(sql);
        if (!vm)
            return SQLITE_OK; // nothing but white space or comments
        if (sqlite3_step(vm) == SQLITE_ERROR) {
            CppSQLite3Exception error = SqliteError(m_pDB, SQLITE_ERROR);
            sqlite3_finalize(vm);
            throw error;
        }
        const int rc = sqlite3_finalize(vm);
        if (rc != SQLITE_SCHEMA)
            return NoteSqliteResult(m_pDB, rc);
    }
}

CppSQLite3Query CppSQLite3DB::ExecQuery(const QString& sql) {
    CheckDB();
    for (;;) {
        sqlite3_stmt* vm = Compile(sql);
        if (!vm)
            return CppSQLite3Query(m_pDB, nullptr, true, true);
        const int step = sqlite3_step(vm);
        if (step == SQLITE_DONE || step == SQLITE_ROW)
            return CppSQLite3Query(m_pDB, vm, step == SQLITE_DONE, true);
        const QString message = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(m_pDB)));
        const int rc = sqlite3_finalize(vm);
        if (rc != SQLITE_SCHEMA) {
            NoteSqliteResult(m_pDB, rc);
            throw CppSQLite3Exception(rc, message);
        }
    }
}

int CppSQLite3DB::ScalarOf(CppSQLite3Query& query) {
    if (query.Eof() || query.NumFields() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, QStringLiteral("Invalid scalar query"));
    // Leading decimal digits of the text, as the C library reads them; NULL has no text and is 0.
    const QByteArray text = query.GetFieldText(0).toLatin1();
    const long long value = std::strtoll(text.constData(), nullptr, 10);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

int CppSQLite3DB::ExecScalar(const QString& sql) {
    CppSQLite3Query query = ExecQuery(sql);
    const int value = ScalarOf(query);
    query.Finalize();
    return value;
}

bool CppSQLite3DB::TableExists(const QString& table) {
    CppSQLite3Statement statement = CompileStatement(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?1;"));
    statement.BindText(1, table);
    CppSQLite3Query query = statement.ExecQuery();
    return ScalarOf(query) > 0;
}

bool CppSQLite3DB::ColumnExists(const QString& table, const QString& column) {
    // The table's own column list, compared by exact name: searching the CREATE text would also
    // find a column whose name merely contains the one asked for.
    CppSQLite3Statement statement =
        CompileStatement(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name=?2;"));
    statement.BindText(1, table);
    statement.BindText(2, column);
    CppSQLite3Query query = statement.ExecQuery();
    return ScalarOf(query) > 0;
}

qint64 CppSQLite3DB::LastRowId() const {
    CheckDB();
    return sqlite3_last_insert_rowid(m_pDB);
}

bool CppSQLite3DB::InTransaction() const {
    return m_pDB && !sqlite3_get_autocommit(m_pDB);
}

void CppSQLite3DB::BackUpTo(const QString& file) const {
    CheckDB();
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(target, m_nBusyTimeoutMs);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_pDB, "main");
        rc = backup ? SQLITE_OK : sqlite3_errcode(target);
        // A writer of another connection holding the file is waited for, up to the time-out.
        for (int waited = 0; backup; waited += 10) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= m_nBusyTimeoutMs)
                break;
            sqlite3_sleep(10);
        }
        if (backup) {
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    // The pages came with the source's log mode; the copy stands alone.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(target, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const CppSQLite3Exception error =
            target ? SqliteError(target, rc) : CppSQLite3Exception(rc, QString());
        sqlite3_close_v2(target);
        throw error;
    }
    sqlite3_close_v2(target);
}
