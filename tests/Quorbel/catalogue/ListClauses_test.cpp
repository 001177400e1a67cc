/*
 * Checks the SQL text built for sorting and filtering the catalogue, and the sort keys stored for
 * folders, categories and tags. The builders return whether they know the column or filter code
 * and hand the text back through a reference. The stored key joins the column and the direction in
 * one signed number. The last test runs a built clause against real rows to show the order it
 * gives.
 */
#include <vector>

#include "CatalogueRowsFixture.h"

TEST(ListClauses, OrderClausesForTheCatalogueColumns) {
    struct Case {
        int column;
        bool ascending;
        const char* clause;
    };
    const Case cases[] = {
        {1, true, "ORDER BY file_is_directory DESC, lower(file_name) ASC"},
        {2, false, "ORDER BY file_is_directory DESC, file_size DESC"},
        {4, true, "ORDER BY file_is_directory DESC, file_dt_modified ASC"},
        {5, false, "ORDER BY file_is_directory DESC, file_dt_created DESC"},
        {6, true, "ORDER BY file_is_directory DESC, file_dt_accessed ASC"},
        {8, true, "ORDER BY file_is_directory DESC, file_is_hidden ASC"},
        {9, false, "ORDER BY file_is_directory DESC, file_is_readonly DESC"},
        {2000, true, "ORDER BY file_is_directory DESC, file_dt_database ASC"},
        {2001, true, "ORDER BY file_is_directory DESC, lower(file_caption) ASC"},
        {2002, false, "ORDER BY file_is_directory DESC, lower(file_notes) DESC"},
        {2003, true, "ORDER BY file_is_directory DESC, lower(file_author) ASC"},
        {2004, true, "ORDER BY file_is_directory DESC, file_tagged ASC"},
        {2005, false, "ORDER BY file_is_directory DESC, file_rating DESC"},
        {2006, true, "ORDER BY file_is_directory DESC, file_color ASC"},
    };
    // The direction applies to the second term only; folders come first either way. A known column
    // replaces the old text instead of adding to it.
    for (const Case& c : cases) {
        QString clause = "old";
        EXPECT_TRUE(CDBManager2::BuildOrderClause(c.column, clause, c.ascending)) << c.column;
        EXPECT_EQ(clause, c.clause);
    }
}

TEST(ListClauses, ColumnsTheQueryCannotSortLeaveTheClause) {
    // Negative numbers are refused as well, so the sign of a stored sort key has to be turned into
    // the ascending flag before a clause is built.
    std::vector<int> columns = {3, 7, 10, 11, 12, 0, -2, -1, 2007, 9999};
    for (int id = 1000; id <= 1006; ++id)
        columns.push_back(id);
    for (int id = 3000; id <= 3014; ++id)
        columns.push_back(id);
    for (int column : columns) {
        QString clause = "old";
        EXPECT_FALSE(CDBManager2::BuildOrderClause(column, clause, true)) << column;
        EXPECT_EQ(clause, "old");
    }
}

TEST(ListClauses, FilterClausesOfTheCatalogueCodes) {
    struct Case {
        quint32 filter;
        const char* clause; // null: no condition
    };
    // The code sits in the upper 16 bits and needs the 0x400 bit: code 6 with it gives rating 3,
    // without it nothing. Adding 0x40 still gives a condition, adding 0x20 does not. Codes 0, 19
    // and 0xFFFF have none.
    const Case cases[] = {
        {(6u << 16) | 0x400, "AND file_rating=3"},
        {(1u << 16) | 0x400, "AND file_tagged=1"},
        {(2u << 16) | 0x400 | 0x40, "AND (file_tagged IS NULL)"},
        {(9u << 16) | 0x400, "AND (file_rating IS NULL)"},
        {(10u << 16) | 0x400, "AND file_color>0"},
        {(15u << 16) | 0x400, "AND file_color=5"},
        {(17u << 16) | 0x400, "AND (file_is_categoried IS NULL)"},
        {(18u << 16) | 0x400, "AND (file_has_tags IS NULL)"},
        {992, nullptr},
        {0x400, nullptr},
        {(19u << 16) | 0x400, nullptr},
        {(6u << 16) | 0x400 | 0x20, nullptr},
        {6u << 16, nullptr},
        {0xFFFF0400u, nullptr},
    };
    for (const Case& c : cases) {
        // Starts empty, so a refused code must leave it empty. The conditions begin with AND and
        // therefore need one before them in the query.
        QString clause;
        EXPECT_EQ(CDBManager2::BuildFilterClause(c.filter, clause), c.clause != nullptr) << c.filter;
        EXPECT_EQ(clause, c.clause ? QString(c.clause) : QString()) << c.filter;
    }
}

class SortKeys : public CatalogueRowsFixture {};

TEST_F(SortKeys, KeysAreStoredSignedByDirection) {
    DB().ExecUpdate("INSERT INTO qb_folder (folder_id, folder_name, folder_sort) VALUES (12, 'x', 0);");
    EXPECT_TRUE(Manager().StoreFolderSortKey(5, 12, false));
    EXPECT_EQ(Value("SELECT folder_sort FROM qb_folder WHERE folder_id = 12;"), "-5");
    EXPECT_TRUE(Manager().StoreFolderSortKey(2001, 12, true));
    EXPECT_EQ(Value("SELECT folder_sort FROM qb_folder WHERE folder_id = 12;"), "2001");
    EXPECT_TRUE(Manager().StoreCategorySortKey(2, 3, false));
    EXPECT_EQ(Value("SELECT category_sort FROM qb_category WHERE category_id = 3;"), "-2");
    // Shows that the update touched one category and not the whole table.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_category WHERE category_sort IS NOT NULL;"), 1);
    EXPECT_TRUE(Manager().StoreTagSortKey(1, 6, true));
    EXPECT_EQ(Value("SELECT tag_sort FROM qb_tag WHERE tag_id = 6;"), "1");
    // Zero has no sign, so this key cannot carry a direction.
    EXPECT_TRUE(Manager().StoreTagSortKey(0, 6, true));
    EXPECT_EQ(Value("SELECT tag_sort FROM qb_tag WHERE tag_id = 6;"), "0");
    // An id without a row changes nothing and is no error.
    EXPECT_TRUE(Manager().StoreTagSortKey(4, 99, true));
}

TEST_F(SortKeys, IdZeroGivesFalseWithoutTakingTheGuard) {
    // The flags start as true, so a false afterwards can only come from the calls.
    bool folder = true, category = true, tag = true;
    EXPECT_TRUE(ReturnsWithoutTheLock([&] {
        folder = Manager().StoreFolderSortKey(5, 0, false);
        category = Manager().StoreCategorySortKey(5, 0, false);
        tag = Manager().StoreTagSortKey(5, 0, false);
    }));
    EXPECT_FALSE(folder);
    EXPECT_FALSE(category);
    EXPECT_FALSE(tag);
}

TEST_F(SortKeys, AnSqlErrorGivesFalse) {
    // The trigger makes the update itself fail. The error must come back as false, not as an
    // exception, and leave no transaction open.
    DB().ExecUpdate(
        "CREATE TRIGGER refuse BEFORE UPDATE ON qb_tag BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(Manager().StoreTagSortKey(3, 1, true));
    EXPECT_FALSE(DB().InTransaction());
}

TEST_F(SortKeys, NameOrderPutsFoldersFirstAndIgnoresCase) {
    // Plain text comparison would put Beta before alpha, because capitals sort first; lower()
    // gives alpha, Beta, gamma. The folder zeta is last by name but leads the list.
    for (const char* row : {"('gamma', 0)", "('zeta', 1)", "('Beta', 0)", "('alpha', 0)"})
        DB().ExecUpdate(QString("INSERT INTO qb_file (file_name, file_is_directory) VALUES %1;").arg(row));
    QString clause;
    ASSERT_TRUE(CDBManager2::BuildOrderClause(1, clause, true));
    // The clause has no leading space or closing semicolon, so the query supplies both.
    CppSQLite3Query q = DB().ExecQuery("SELECT file_name FROM qb_file " + clause + ";");
    QStringList names;
    for (; !q.Eof(); q.NextRow())
        names << q.GetStringField("file_name");
    EXPECT_EQ(names, QStringList({"zeta", "alpha", "Beta", "gamma"}));
}
