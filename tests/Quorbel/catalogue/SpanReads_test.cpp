#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <omp.h>
#include <vector>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/SpanReads.h"

namespace {

constexpr int kIds = 30000;

// A catalogue-like file: t, its ids every third one up to kIds, and m, rows of two owners
// pointing at t's ids, with the one index on owner and id.
class SpanReads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_threads = omp_get_max_threads();
        omp_set_num_threads(4);
        m_db.Open(m_dir.filePath("c.db"));
        m_db.ExecQuery("PRAGMA journal_mode=WAL;").Finalize();
        ASSERT_EQ(m_db.ExecUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER);"), 0);
        ASSERT_EQ(m_db.ExecUpdate("CREATE TABLE m (mid INTEGER PRIMARY KEY, owner INTEGER, tid INTEGER, "
                                  "UNIQUE (owner, tid));"),
                  0);
        ASSERT_EQ(m_db.ExecUpdate("BEGIN;"), 0);
        CppSQLite3Statement t = m_db.CompileStatement("INSERT INTO t VALUES (?1, ?2);");
        CppSQLite3Statement m = m_db.CompileStatement("INSERT INTO m (owner, tid) VALUES (?1, ?2);");
        for (int id = 1; id <= kIds; id += 3) {
            t.BindInt(1, id);
            t.BindInt(2, (id * 7919) % 1000);
            t.ExecUpdate();
            t.Reset();
        }
        // Inserted against the ids' order, so that m's own order is not theirs.
        for (int id = kIds; id >= 1; --id) {
            if (id % 3 != 1)
                continue;
            m.BindInt(1, id % 2);
            m.BindInt(2, id);
            m.ExecUpdate();
            m.Reset();
        }
        ASSERT_EQ(m_db.ExecUpdate("COMMIT;"), 0);
    }
    void TearDown() override { omp_set_num_threads(m_threads); }

    static QStringList Row(CppSQLite3Query& row) {
        QStringList values;
        for (int i = 0; i < row.NumFields(); ++i)
            values << row.GetStringFieldAt(i);
        return values;
    }
    // The rows of sql, one argument bound to ?1, read in one go on the connection.
    QList<QStringList> ReadWhole(const QString& sql) {
        CppSQLite3Statement select = m_db.CompileStatement(sql);
        select.BindInt(1, 1);
        QList<QStringList> rows;
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            rows << Row(row);
        return rows;
    }
    // A query of the span clause put in front of where.
    static SpanQuery Query(const QString& alias, const QString& column, const QString& select,
                           const QString& where) {
        return SpanQuery{QStringLiteral("t"), alias, column,
                         [=](const QString& span) {
                             return QStringLiteral("%1 WHERE %2 AND (%3);").arg(select, span, where);
                         },
                         [](CppSQLite3Statement& statement) { statement.BindInt(1, 1); }};
    }
    bool ReadSpans(const SpanQuery& query, std::vector<QStringList>& rows) {
        return ReadRowsInSpans(m_db, query, &Row, rows);
    }

    QTemporaryDir m_dir;
    CppSQLite3DB m_db;
    int m_threads = 1;
};

} // namespace

// By the table's row ids, and by an index whose other column the query fixes, joined to a look-up
// of the other table: the rows of one read, in its order.
TEST_F(SpanReads, GiveTheRowsOfOneReadInItsOrder) {
    struct Case {
        SpanQuery query;
        QString whole;
    };
    const Case cases[] = {
        {Query("t", "rowid", "SELECT * FROM t", "v % 5 != ?1"), "SELECT * FROM t WHERE v % 5 != ?1;"},
        {Query("m", "tid", "SELECT t.*, m.* FROM t, m", "m.owner=?1 AND t.id=m.tid"),
         "SELECT t.*, m.* FROM t, m WHERE m.owner=?1 AND t.id=m.tid ORDER BY m.tid;"},
    };
    for (const Case& c : cases) {
        std::vector<QStringList> spans;
        ASSERT_TRUE(ReadSpans(c.query, spans)) << c.whole.toStdString();
        const QList<QStringList> whole = ReadWhole(c.whole);
        EXPECT_GT(whole.size(), kIds / 10);
        EXPECT_EQ(QList<QStringList>(spans.begin(), spans.end()), whole) << c.whole.toStdString();
    }
}

// Where spans could give other rows or another order, or cannot be read, the rows are left to
// the caller's own read.
TEST_F(SpanReads, LeaveTheRowsToTheCallerWhereSpansMayDiffer) {
    ASSERT_EQ(m_db.ExecUpdate("CREATE INDEX tv ON t (v);"), 0);
    ASSERT_EQ(m_db.ExecUpdate("CREATE TABLE few (id INTEGER PRIMARY KEY);"), 0);
    ASSERT_EQ(m_db.ExecUpdate("INSERT INTO few VALUES (1), (2), (3);"), 0);
    ASSERT_EQ(m_db.ExecUpdate("CREATE TEMP TABLE mine (id INTEGER PRIMARY KEY);"), 0);
    struct Case {
        const char* name;
        SpanQuery query;
        std::function<void()> before;
    };
    SpanQuery fewIds = Query("t", "rowid", "SELECT * FROM t", "v > ?1");
    fewIds.table = QStringLiteral("few");
    const Case cases[] = {
        {"sorted", Query("t", "rowid", "SELECT * FROM t", "v > ?1 ORDER BY v"), {}},
        {"in the order of another index", Query("t", "rowid", "SELECT * FROM t", "v > ?1"), {}},
        {"few ids", fewIds, {}},
        {"a table of its connection only",
         Query("t", "rowid", "SELECT t.*, mine.id FROM t LEFT JOIN mine ON mine.id = t.v", "?1"),
         {}},
        {"in a transaction", Query("t", "rowid", "SELECT * FROM t", "v > ?1"),
         [&] { m_db.ExecUpdate("BEGIN;"); }},
        {"in memory", Query("t", "rowid", "SELECT * FROM t", "v > ?1"),
         [&] {
             m_db.Open(":memory:");
             m_db.ExecUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER);");
             m_db.ExecUpdate("INSERT INTO t VALUES (1, 1), (100000, 2);");
         }},
    };
    for (const Case& c : cases) {
        if (c.before)
            c.before();
        std::vector<QStringList> spans;
        EXPECT_FALSE(ReadSpans(c.query, spans)) << c.name;
    }
}
