#include "Quorbel/catalogue/CatalogueSalvage.h"

#include <QStringList>
#include <algorithm>
#include <limits>

#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// Ids tried one by one past damage, when the table's sequence cannot say where its rows end.
constexpr qint64 kBlindProbes = 100000;

// Table and column names come from the new catalogue's own schema, never from the damaged file;
// they are quoted all the same.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QStringList ReadNames(CppSQLite3Statement& statement) {
    QStringList names;
    for (CppSQLite3Query query = statement.ExecQuery(); !query.Eof(); query.NextRow())
        names << query.GetFieldText(0);
    return names;
}

QStringList Tables(CppSQLite3DB& db) {
    CppSQLite3Statement statement = db.CompileStatement(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid;"));
    return ReadNames(statement);
}

QStringList Columns(CppSQLite3DB& db, const QString& table) {
    CppSQLite3Statement statement =
        db.CompileStatement(QStringLiteral("SELECT name FROM pragma_table_info(?1);"));
    statement.BindText(1, table);
    return ReadNames(statement);
}

// The highest id the table ever gave, from its sequence row; -1 when that cannot be read.
qint64 HighestId(CppSQLite3DB& db, const QString& table) {
    try {
        CppSQLite3Statement statement =
            db.CompileStatement(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1;"));
        statement.BindText(1, table);
        CppSQLite3Query query = statement.ExecQuery();
        return query.Eof() ? -1 : query.GetInt64FieldAt(0);
    } catch (const CppSQLite3Exception&) {
        return -1;
    }
}

// Copies the table's readable rows in id order. A read that fails leaves the rows from the next
// id on unread: the read starts again one id further, until it passes the damaged pages or the
// table's last id.
int CopyTable(CppSQLite3DB& damaged, CppSQLite3DB& db, const QString& table) {
    const QStringList had = Columns(damaged, table);
    QStringList columns;
    for (const QString& column : Columns(db, table)) {
        if (had.contains(column))
            columns << Quoted(column);
    }
    if (columns.isEmpty())
        return 0;
    QStringList parameters;
    for (int i = 1; i <= columns.size(); ++i)
        parameters << QStringLiteral("?%1").arg(i);
    CppSQLite3Statement select =
        damaged.CompileStatement(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid;")
                                     .arg(columns.join(QLatin1Char(',')), Quoted(table)));
    CppSQLite3Statement insert = db.CompileStatement(
        QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3);")
            .arg(Quoted(table), columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(','))));
    const qint64 highest = HighestId(damaged, table);
    int copied = 0;
    qint64 next = std::numeric_limits<qint64>::min();
    qint64 misses = 0;
    for (;;) {
        bool progressed = false;
        try {
            select.BindInt64(1, next);
            for (CppSQLite3Query rows = select.ExecQuery(); !rows.Eof(); rows.NextRow()) {
                const qint64 id = rows.GetInt64FieldAt(0);
                if (id == std::numeric_limits<qint64>::max())
                    return copied;
                next = id + 1;
                progressed = true;
                for (int i = 0; i < columns.size(); ++i)
                    insert.BindField(i + 1, rows, i + 1);
                try {
                    insert.ExecUpdate();
                    ++copied;
                } catch (const CppSQLite3Exception&) {
                    // a row the new table refuses is left out
                }
            }
            return copied;
        } catch (const CppSQLite3Exception&) {
        }
        misses = progressed ? 0 : misses + 1;
        if (!progressed)
            next = std::max<qint64>(next, 0) + 1;
        if (highest >= 0 ? next > highest : misses > kBlindProbes)
            return copied;
    }
}

} // namespace

int SalvageRows(const QString& damaged, CppSQLite3DB& db) {
    CppSQLite3DB source(0);
    CDBMonitor guard(&db);
    if (guard.Failed())
        return 0;
    int copied = 0;
    try {
        source.OpenForReading(damaged);
        // Lets a file shorter than its header says be read as far as it goes.
        source.ExecUpdate(QStringLiteral("PRAGMA writable_schema=ON;"));
        for (const QString& table : Tables(db)) {
            try {
                copied += CopyTable(source, db, table);
            } catch (const CppSQLite3Exception&) {
                // the table cannot be read at all: on with the next
            }
        }
    } catch (const CppSQLite3Exception&) {
    }
    return guard.Commit() ? copied : 0;
}
