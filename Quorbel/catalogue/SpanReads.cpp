#include "Quorbel/catalogue/SpanReads.h"

#include <atomic>
#include <omp.h>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "platform/WorkShares.h"

namespace {

// A span for each this many row ids of the table: a table of fewer than twice as many is read
// whole on the catalogue's connection.
constexpr qint64 kRowIdsPerSpan = 4096;
// The span's bounds, as parameters of the query.
constexpr int kSpanLow = 901;
constexpr int kSpanHigh = 902;
// A reading connection gives up on a locked file after this long, and the rows are read whole.
constexpr int kReaderBusyMs = 1000;

QString SpanClause(const SpanQuery& query) {
    return QStringLiteral("%1.%2 BETWEEN ?%3 AND ?%4")
        .arg(query.alias, query.column)
        .arg(kSpanLow)
        .arg(kSpanHigh);
}

// A query's plan: its first step, and whether every later step is a look-up inside that one.
struct PlanShape {
    QString pass;
    bool lookUpsOnly = true;
};

PlanShape ShapeOf(CppSQLite3DB& catalogue, const SpanQuery& query, const QString& sql) {
    CppSQLite3Statement plan = catalogue.CompileStatement(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    query.bind(plan);
    PlanShape shape;
    for (CppSQLite3Query step = plan.ExecQuery(); !step.Eof(); step.NextRow()) {
        const QString detail = step.GetStringField(QStringLiteral("detail"));
        if (shape.pass.isEmpty())
            shape.pass = detail;
        else
            shape.lookUpsOnly = shape.lookUpsOnly && detail.startsWith(QStringLiteral("SEARCH "));
    }
    return shape;
}

// Whether SQLite reads the spans in the spanned column's order (a search of the row ids, or of an
// index by the columns the query fixes and then the span's bounds) and the whole query in the same
// order (a pass over the whole table, or the same index by the same columns), every other step a
// look-up inside the pass: then the spans, one after the other, give the whole query's rows.
bool PlannedInColumnOrder(CppSQLite3DB& catalogue, const SpanQuery& query, const QString& spanned) {
    const PlanShape spans = ShapeOf(catalogue, query, spanned);
    const PlanShape whole = ShapeOf(catalogue, query, query.sql(QStringLiteral("1")));
    const QString bounds = QStringLiteral("%1>? AND %1<?)").arg(query.column);
    if (!spans.lookUpsOnly || !whole.lookUpsOnly || !spans.pass.endsWith(bounds) ||
        !spans.pass.startsWith(QStringLiteral("SEARCH %1 USING ").arg(query.alias)))
        return false;
    const QString fixed = spans.pass.chopped(bounds.size());
    const QString wholePass = fixed.endsWith(QStringLiteral(" AND "))
                                  ? fixed.chopped(5) + u')'
                                  : QStringLiteral("SCAN %1").arg(query.alias);
    return whole.pass == wholePass;
}

struct SpanPlan {
    QString file;
    QString sql;
    qint64 low = 0;
    qint64 width = 0;
    int spans = 0;
};

// The spans to read query in, with the catalogue's connection held; no spans when it is not to
// be read so.
SpanPlan PlanSpans(CppSQLite3DB& catalogue, const SpanQuery& query) {
    SpanPlan plan;
    plan.file = catalogue.FileName();
    if (plan.file.isEmpty() || catalogue.InTransaction())
        return plan;
    // Each bound alone, so that SQLite takes it from the end of the table instead of passing over it.
    CppSQLite3Query bounds = catalogue.ExecQuery(
        QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1);").arg(query.table));
    if (bounds.Eof() || bounds.FieldIsNull(0))
        return plan;
    plan.low = bounds.GetInt64FieldAt(0);
    const qint64 ids = bounds.GetInt64FieldAt(1) - plan.low + 1;
    bounds.Finalize();
    const int spans = ThreadsFor(ids, kRowIdsPerSpan);
    plan.sql = query.sql(SpanClause(query));
    if (spans < 2 || !PlannedInColumnOrder(catalogue, query, plan.sql))
        return plan;
    plan.width = (ids + spans - 1) / spans;
    plan.spans = spans;
    return plan;
}

// Opens the file and begins a read of it that lasts until Close.
bool OpenForSpans(CppSQLite3DB& reader, const QString& file) {
    try {
        reader.OpenForReading(file);
        if (reader.ExecUpdate(QStringLiteral("BEGIN;")) != 0)
            return false;
        reader.ExecQuery(QStringLiteral("SELECT count(*) FROM sqlite_master;")).Finalize();
        return true;
    } catch (...) {
        // Nothing may leave the threads' region: the rows are read whole instead.
        return false;
    }
}

bool ReadSpan(CppSQLite3DB& reader, const SpanQuery& query, const SpanPlan& plan, int span,
              const std::function<void(int, CppSQLite3Query&)>& read) {
    try {
        CppSQLite3Statement select = reader.CompileStatement(plan.sql);
        query.bind(select);
        select.BindInt64(kSpanLow, plan.low + span * plan.width);
        select.BindInt64(kSpanHigh, plan.low + (span + 1) * plan.width - 1);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            read(span, row);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool ReadInSpans(CppSQLite3DB& catalogue, const SpanQuery& query, const std::function<void(int)>& begin,
                 const std::function<void(int, CppSQLite3Query&)>& read) {
    CppSQLite3DB::Hold hold(catalogue);
    SpanPlan plan;
    try {
        plan = PlanSpans(catalogue, query);
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    if (plan.spans == 0)
        return false;
    begin(plan.spans);
    std::atomic<bool> failed{false};
#pragma omp parallel num_threads(plan.spans)
    {
        CppSQLite3DB reader(kReaderBusyMs);
        const bool opened = OpenForSpans(reader, plan.file);
        // Every span has begun its read: writes may go on.
#pragma omp barrier
#pragma omp master
        hold.Release();
        if (!opened)
            failed = true;
        // A smaller team than asked for reads several spans on each connection.
        for (int span = omp_get_thread_num(); span < plan.spans && !failed; span += omp_get_num_threads()) {
            if (!ReadSpan(reader, query, plan, span, read))
                failed = true;
        }
    }
    return !failed;
}
