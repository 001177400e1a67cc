/*
 * Runs the SQLite wrapper for real and pins down its error codes and texts, how null and missing
 * values read, how columns are found by name or index, and how prepared statements keep their
 * bindings. Tests on the SqlLayer fixture start from a new temporary database holding one empty
 * qb_file table, so no rows or ids carry over between them. Thrown turns an expected exception
 * into a value whose code and message can be compared. Two kinds of code appear: SQLite's own
 * result codes, and 1000 for errors the wrapper raises itself.
 */
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// Runs fn and gives the exception it threw; fails the test when it threw none.
CppSQLite3Exception Thrown(const std::function<void()>& fn) {
    // Only the wrapper's own exception type is caught. Anything else passes through to the test
    // framework, which reports it as a failure.
    try {
        fn();
    } catch (const CppSQLite3Exception& e) {
        return e;
    }
    // ADD_FAILURE records the failure without leaving the function, so a value must still be
    // returned for the caller's comparisons.
    ADD_FAILURE() << "no exception";
    return CppSQLite3Exception(0, QString());
}

class SqlLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-made database.
        ASSERT_TRUE(dir.isValid());
        db.Open(dir.filePath("t.db"));
        ASSERT_EQ(db.ExecUpdate("CREATE TABLE qb_file (file_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "file_name TEXT, file_rating INTEGER, file_data BLOB);"),
                  0);
    }

    // Declared before db, so it is destroyed after it: the connection goes first, then the folder
    // with the database file.
    QTemporaryDir dir;
    CppSQLite3DB db;
};

} // namespace

TEST(SqlLayerClosed, EveryOperationWithoutConnectionSaysDatabaseNotOpen) {
    CppSQLite3DB db;
    // The calls are stored unrun, so that each gets its own Thrown and one exception does not keep
    // the later ones from being tried.
    const std::vector<std::function<void()>> calls = {
        [&] { db.ExecUpdate("SELECT 1;"); },
        [&] { db.ExecQuery("SELECT 1;"); },
        [&] { db.ExecScalar("SELECT 1;"); },
        [&] { db.CompileStatement("SELECT 1;"); },
        [&] { db.TableExists("qb_file"); },
        [&] { db.ColumnExists("qb_file", "file_id"); },
        [&] { db.LastRowId(); },
    };
    for (const auto& call : calls) {
        const CppSQLite3Exception e = Thrown(call);
        EXPECT_EQ(e.errorCode(), 1000);
        EXPECT_EQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    }
}

TEST(SqlLayerException, MessageNamesTheCode) {
    // The number stays in the brackets even where the code has no name, as for 26 and -1, and the
    // prefix ends in a colon and a space when the text is empty.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "SQLITE_OK[0]: "},
        {5, "SQLITE_BUSY[5]: "},
        {19, "SQLITE_CONSTRAINT[19]: "},
        {25, "SQLITE_RANGE[25]: "},
        {100, "SQLITE_ROW[100]: "},
        {101, "SQLITE_DONE[101]: "},
        {1000, "CPPSQLITE_ERROR[1000]: "},
        {26, "UNKNOWN_ERROR[26]: "},
        {-1, "UNKNOWN_ERROR[-1]: "},
    };
    for (const auto& [code, message] : cases)
        EXPECT_EQ(CppSQLite3Exception(code, QString()).errorMessage(), message) << code;
    EXPECT_EQ(CppSQLite3Exception(1, "no such table: x").errorMessage(), "SQLITE_ERROR[1]: no such table: x");
}

TEST_F(SqlLayer, ScalarOfNoRowIsInvalidAndOfZeroCountIsZero) {
    // The table is empty, so this query yields no row at all and throws. COUNT(*) on the same
    // empty table yields one row holding 0, which is a proper answer.
    const CppSQLite3Exception e = Thrown([&] { db.ExecScalar("SELECT file_id FROM qb_file;"); });
    EXPECT_EQ(e.errorCode(), 1000);
    EXPECT_EQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Invalid scalar query");
    EXPECT_EQ(db.ExecScalar("SELECT COUNT(*) FROM qb_file;"), 0);
    // A row is there but its value is NULL, which reads as 0 and does not throw.
    EXPECT_EQ(db.ExecScalar("SELECT NULL;"), 0);
    // SQLite converts text to an integer by its leading digits, so '42abc' gives 42.
    EXPECT_EQ(db.ExecScalar("SELECT '42abc';"), 42);
    EXPECT_EQ(db.ExecScalar("SELECT -7;"), -7);
}

TEST_F(SqlLayer, NullColumnsReadAsTheirDefaults) {
    ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_file (file_name) VALUES (NULL);"), 0);
    CppSQLite3Query q = db.ExecQuery("SELECT file_name, file_rating FROM qb_file;");
    ASSERT_FALSE(q.Eof());
    // The fallback -9 differs from the plain 0 of the next check, so the two ways of reading a
    // NULL number cannot be mistaken for each other.
    EXPECT_EQ(q.GetIntField("file_rating", -9), -9);
    EXPECT_EQ(q.GetInt64Field("file_rating"), 0);
    EXPECT_EQ(q.GetStringField("file_name"), "");
    // A null QString also compares equal to "", so the check above cannot tell the two apart.
    // GetStringField gives an empty string for NULL, while GetFieldText gives a null one.
    EXPECT_FALSE(q.GetStringField("file_name").isNull());
    EXPECT_TRUE(q.GetFieldText(0).isNull());
    // 5 is SQLite's type code for NULL.
    EXPECT_EQ(q.GetFieldType(0), 5);
}

TEST_F(SqlLayer, FieldIndexMatchesCaseExactly) {
    ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_file (file_name) VALUES ('a');"), 0);
    CppSQLite3Query q = db.ExecQuery("SELECT file_id, file_name FROM qb_file;");
    EXPECT_EQ(q.FieldIndex("file_name"), 1);
    // SQL itself ignores case in column names, but this lookup does not. The list also tries a
    // mere prefix of a name and a null name.
    for (const QString& name : {QString("FILE_ID"), QString("File_Name"), QString("file"), QString()}) {
        const CppSQLite3Exception e = Thrown([&] { q.FieldIndex(name); });
        EXPECT_EQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Invalid field name requested")
            << name.toStdString();
    }
}

// Names are read once per query: the first of two equal names wins, and a moved query keeps them.
TEST_F(SqlLayer, FieldIndexFindsTheFirstOfEqualNamesInEveryRowAndAfterAMove) {
    CppSQLite3Query q = db.ExecQuery("SELECT 1 AS a, 2 AS a, 3 AS b UNION ALL SELECT 4, 5, 6;");
    EXPECT_EQ(q.FieldIndex("a"), 0);
    EXPECT_EQ(q.GetIntField("b"), 3);
    q.NextRow();
    // The second row is 4, 5, 6. Reading 4 and not 5 shows that the first column named a is used
    // here too.
    EXPECT_EQ(q.GetIntField("a"), 4);
    // The move happens on the second row, and the new object must stand on that same row, so a
    // still reads 4 below.
    CppSQLite3Query moved = std::move(q);
    EXPECT_EQ(moved.FieldIndex("b"), 2);
    EXPECT_EQ(moved.GetIntField("a"), 4);
    EXPECT_EQ(Thrown([&] { moved.FieldIndex("c"); }).errorCode(), 1000);
}

// A reader's table of names is looked up once per query and read by position in every row; a
// name the query lacks throws when its value is read, as reading it by name does.
TEST_F(SqlLayer, FieldIndexesOfATableServeEveryRowAndThrowForAMissingName) {
    static const QString names[] = {QStringLiteral("b"), QStringLiteral("missing"), QStringLiteral("a")};
    CppSQLite3Query q = db.ExecQuery("SELECT 1 AS a, 2 AS a, 'x' AS b UNION ALL SELECT 4, 5, NULL;");
    const QList<int>& at = q.FieldIndexes(names, 3);
    // Positions follow the order of the names asked for: b is column 2, the missing name gives -1,
    // and a gives 0, the first of its two columns.
    EXPECT_EQ(at, (QList<int>{2, -1, 0}));
    EXPECT_EQ(q.GetStringFieldAt(at[0]), "x");
    EXPECT_EQ(q.GetIntFieldAt(at[2]), 1);
    q.NextRow();
    // The same address means the list was not built anew, so a reference taken on the first row
    // stays usable on later ones.
    EXPECT_EQ(&q.FieldIndexes(names, 3), &at);
    EXPECT_EQ(q.GetInt64FieldAt(at[2]), 4);
    EXPECT_EQ(q.GetStringFieldAt(at[0]), "");
    // Column b is NULL in the second row, so the number read falls back to the given -3.
    EXPECT_EQ(q.GetIntFieldAt(at[0], -3), -3);
    // Looking up the missing name did not throw. Reading at its -1 does, with the message for an
    // unknown name, not the one for a bad index.
    for (const auto& read : std::initializer_list<std::function<void()>>{[&] { q.GetIntFieldAt(at[1]); },
                                                                         [&] { q.GetInt64FieldAt(at[1]); },
                                                                         [&] { q.GetStringFieldAt(at[1]); }})
        EXPECT_EQ(Thrown(read).errorMessage(), "CPPSQLITE_ERROR[1000]: Invalid field name requested");
}

TEST_F(SqlLayer, FieldIndexOutsideTheColumnsIsInvalid) {
    ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_file (file_name) VALUES ('a');"), 0);
    CppSQLite3Query q = db.ExecQuery("SELECT file_id, file_name FROM qb_file;");
    // With two columns the valid indexes are 0 and 1, so these are the nearest values outside at
    // either end.
    for (int index : {-1, 2}) {
        EXPECT_EQ(Thrown([&] { q.GetFieldType(index); }).errorMessage(),
                  "CPPSQLITE_ERROR[1000]: Invalid field index requested");
        EXPECT_EQ(Thrown([&] { q.GetFieldText(index); }).errorCode(), 1000);
        int bytes = 0;
        EXPECT_EQ(Thrown([&] { q.GetBlobField(index, bytes); }).errorCode(), 1000);
    }
}

TEST_F(SqlLayer, StatementThatYieldsARowThrowsFromExecUpdate) {
    CppSQLite3Statement s = db.CompileStatement("SELECT 1;");
    // Thrown itself fails the test when nothing is thrown, so its result can be ignored.
    Thrown([&] { s.ExecUpdate(); });
}

TEST_F(SqlLayer, TableExistsAnswersForExactlyTheQuotedName) {
    ASSERT_EQ(db.ExecUpdate("CREATE TABLE \"it's\" (x INTEGER);"), 0);
    EXPECT_TRUE(db.TableExists("it's"));
    EXPECT_FALSE(db.TableExists("it"));
    // Pasted unescaped into a quoted SQL string, this name would make the condition true for every
    // table. It must be treated as one plain name.
    EXPECT_FALSE(db.TableExists("it's' OR '1'='1"));
    EXPECT_TRUE(db.TableExists("qb_file"));
    EXPECT_FALSE(db.TableExists("qb_fil"));
}

TEST_F(SqlLayer, ColumnExistsMatchesWholeNamesOnly) {
    // Both names denied below do occur in this statement, one as the start of a longer column name
    // and one inside a default value. A text search of the table's SQL would wrongly find them.
    ASSERT_EQ(
        db.ExecUpdate("CREATE TABLE qb_thumb (thumb_image_xdpi2 INTEGER, notes TEXT DEFAULT 'file_name');"),
        0);
    EXPECT_FALSE(db.ColumnExists("qb_thumb", "thumb_image_xdpi"));
    EXPECT_FALSE(db.ColumnExists("qb_thumb", "file_name"));
    EXPECT_TRUE(db.ColumnExists("qb_thumb", "thumb_image_xdpi2"));
    EXPECT_TRUE(db.ColumnExists("qb_file", "file_rating"));
    // A table that does not exist answers false and does not throw.
    EXPECT_FALSE(db.ColumnExists("missing", "file_rating"));
}

TEST_F(SqlLayer, ExecUpdateReturnsFailureCodesAndThrowsPlainErrors) {
    ASSERT_EQ(db.ExecUpdate("CREATE TABLE u (x INTEGER UNIQUE);"), 0);
    ASSERT_EQ(db.ExecUpdate("INSERT INTO u VALUES (1);"), 0);
    // A broken constraint comes back as SQLite's code 19, so callers must look at the return
    // value. A plain SQL error such as a missing table is thrown with code 1.
    EXPECT_EQ(db.ExecUpdate("INSERT INTO u VALUES (1);"), 19);
    EXPECT_EQ(Thrown([&] { db.ExecUpdate("INSERT INTO missing VALUES (1);"); }).errorCode(), 1);
    EXPECT_EQ(Thrown([&] { db.ExecQuery("SELECT * FROM missing;"); }).errorCode(), 1);
    EXPECT_EQ(db.ExecUpdate("  "), 0);
}

TEST_F(SqlLayer, BoundValuesRoundTripAndStayForTheNextRun) {
    CppSQLite3Statement ins =
        db.CompileStatement("INSERT INTO qb_file (file_name, file_rating, file_data) VALUES (?1, ?2, ?3);");
    // The quote, semicolon and comment marks would end the statement if the name were part of the
    // SQL. Bound as a parameter it is stored as plain text.
    const QString name = QString::fromUtf8("Straße 日本 '; DROP TABLE qb_file; --");
    // The length is given because the first byte is zero, where a C string would end.
    const QByteArray blob("\0\1\2\xff", 4);
    ins.BindText(1, name);
    // The value needs 47 bits, so cutting it to 32 anywhere on the way would show.
    ins.BindInt64(2, 0x7fffffffffffLL);
    ins.BindBlob(3, blob.constData(), int(blob.size()));
    // A prepared statement's ExecUpdate gives 1 for the inserted row, unlike the database's own
    // ExecUpdate, which gives 0 for a successful INSERT.
    EXPECT_EQ(ins.ExecUpdate(), 1);
    const qint64 first = db.LastRowId();
    EXPECT_EQ(ins.ExecUpdate(), 1);
    EXPECT_EQ(db.LastRowId(), first + 1);
    // Only the rating is replaced. Name and blob keep their bindings, so the third row is found by
    // the same name.
    ins.BindNull(2);
    EXPECT_EQ(ins.ExecUpdate(), 1);

    CppSQLite3Statement sel =
        db.CompileStatement("SELECT * FROM qb_file WHERE file_name=?1 ORDER BY file_id;");
    sel.BindText(1, name);
    CppSQLite3Query q = sel.ExecQuery();
    int rows = 0;
    for (; !q.Eof(); q.NextRow(), ++rows) {
        EXPECT_EQ(q.GetStringField("file_name"), name);
        int bytes = 0;
        const void* data = q.GetBlobField(q.FieldIndex("file_data"), bytes);
        EXPECT_EQ(QByteArray(static_cast<const char*>(data), bytes), blob);
        // In file_id order the first two rows hold the large number and the third holds NULL,
        // which reads as 0.
        EXPECT_EQ(q.GetInt64Field("file_rating"), rows < 2 ? 0x7fffffffffffLL : 0);
    }
    EXPECT_EQ(rows, 3);
    // The query is finished before the statement is reset and run again. Finding a row then shows
    // that the bound name outlived the reset.
    q.Finalize();
    sel.Reset();
    EXPECT_FALSE(sel.ExecQuery().Eof());
}

TEST_F(SqlLayer, BindingWithoutStatementOrOutOfRangeThrows) {
    // SQL of blanks compiles to no statement and raises nothing yet. The error comes with the
    // first binding.
    CppSQLite3Statement empty = db.CompileStatement(" ");
    EXPECT_EQ(Thrown([&] { empty.BindInt(1, 1); }).errorMessage(),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    CppSQLite3Statement s = db.CompileStatement("SELECT ?1;");
    // The statement has a single parameter, so position 5 is out of range for each kind of value.
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[&] { s.BindInt(5, 1); }, "SQLITE_RANGE[25]: Error binding int param"},
        {[&] { s.BindInt64(5, 1); }, "SQLITE_RANGE[25]: Error binding int param"},
        {[&] { s.BindText(5, "x"); }, "SQLITE_RANGE[25]: Error binding string param"},
        {[&] { s.BindBlob(5, "x", 1); }, "SQLITE_RANGE[25]: Error binding blob param"},
        {[&] { s.BindNull(5); }, "SQLITE_RANGE[25]: Error binding NULL param"},
    };
    for (const auto& [call, message] : cases)
        EXPECT_EQ(Thrown(call).errorMessage(), message);
}
