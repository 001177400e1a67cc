#pragma once
// A query whose rows come in the order of one column holding a large table's row ids, read on
// several connections at once: each connection reads the rows of one span of those ids, and the
// spans' rows, taken span after span, are the rows the query gives on the catalogue's own
// connection, in its order.
//
// The rows are read so only where that holds: the catalogue is a file; no transaction is open on
// its connection (the others would not see its writes); SQLite plans the query as one pass in the
// column's order (by row id, or an index whose other columns the query fixes), any other table
// looked up inside that pass, with no sorting; and the table is large enough to share. The spans'
// first reads are made while the catalogue's connection is held, so they all read the one state
// of the file that no write of ours is halfway through. Anything else, or a failure on any span,
// leaves the rows to the caller's own read: ReadWholeRows, on the catalogue's connection.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "Quorbel/catalogue/CppSQLite3DB.h"

struct SpanQuery {
    QString table;  // the table whose row ids the column holds
    QString alias;  // the name in the query of the table passed over
    QString column; // the column of that table spanned: "rowid", or one holding row ids of table
    // The query with span among the terms of its WHERE clause, and no order clause.
    std::function<QString(const QString& span)> sql;
    // Binds the query's own parameters, numbered below 900.
    std::function<void(CppSQLite3Statement&)> bind;
};

// Reads query in spans when it may: begin is told the number of spans, then read is given each
// row, with its span's number (from 0, in row order), on that span's thread. False when the rows
// were not read so, in which case whatever read was given is to be thrown away.
bool ReadInSpans(CppSQLite3DB& catalogue, const SpanQuery& query, const std::function<void(int spans)>& begin,
                 const std::function<void(int span, CppSQLite3Query& row)>& read);

// The query's rows, each made by readRow, in order; false when they were not read in spans.
template <typename Row, typename ReadRow>
bool ReadRowsInSpans(CppSQLite3DB& catalogue, const SpanQuery& query, ReadRow readRow,
                     std::vector<Row>& rows) {
    std::vector<std::vector<Row>> spans;
    const bool read = ReadInSpans(
        catalogue, query, [&](int count) { spans.resize(count); },
        [&](int span, CppSQLite3Query& row) { spans[span].push_back(readRow(row)); });
    if (!read)
        return false;
    size_t count = 0;
    for (const std::vector<Row>& span : spans)
        count += span.size();
    rows.reserve(rows.size() + count);
    for (std::vector<Row>& span : spans)
        for (Row& row : span)
            rows.push_back(std::move(row));
    return true;
}

// Every row of sql on the catalogue's connection, each made by readRow, added to rows; bind, when
// given, binds its parameters. The connection is held from the first row to the last: a worker's
// write through it between two rows would show some rows as they were before it and others as
// after. A failed read throws, the rows read before it kept.
template <typename Row, typename ReadRow>
void ReadWholeRows(CppSQLite3DB& catalogue, const QString& sql,
                   const std::function<void(CppSQLite3Statement&)>& bind, ReadRow readRow,
                   std::vector<Row>& rows) {
    const CppSQLite3DB::Hold hold(catalogue);
    CppSQLite3Statement select = catalogue.CompileStatement(sql);
    if (bind)
        bind(select);
    for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
        rows.push_back(readRow(row));
}
