#pragma once
// Reading back what a damaged catalogue file still holds.
#include <QString>

class CppSQLite3DB;

// Copies every row that can still be read from the damaged database file into the tables of the
// same names in db, in one transaction: table by table, and where a table reads only in part,
// row by row past the pages that cannot be read. Only the columns both tables have are copied; a
// row of db with the same key is replaced. The damaged file is only read. The number of rows
// copied (0 when nothing could be read or the transaction failed).
int SalvageRows(const QString& damaged, CppSQLite3DB& db);
