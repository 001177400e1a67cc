// A damaged catalogue read back into a new one, and the daily backup copies kept beside it.
#include <QDateTime>
#include <QFileInfo>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CatalogueBackups.h"
#include "Quorbel/catalogue/CatalogueSalvage.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

constexpr int kPage = 4096;

class CatalogueRecovery : public CatalogueFixture {
protected:
    // Rated files with notes long enough to fill many pages, and one tag; closed again.
    void MakeCatalogue(int files) {
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        CppSQLite3Statement insert =
            DB().CompileStatement("INSERT INTO qb_file (file_name, file_folder_id, file_rating, file_notes) "
                                  "VALUES (?1, 1, ?2, ?3);");
        DB().ExecUpdate("BEGIN;");
        for (int i = 0; i < files; ++i) {
            insert.BindText(1, QStringLiteral("p%1.jpg").arg(i));
            insert.BindInt(2, i % 5 + 1);
            insert.BindText(3, QString(300, QLatin1Char('a' + i % 26)));
            insert.ExecUpdate();
        }
        DB().ExecUpdate("UPDATE qb_tag SET tag_name='mine' WHERE tag_id=1;");
        DB().ExecUpdate("COMMIT;");
        CDBManager2::DeleteInstance();
    }
    int Count(const char* sql) { return DB().ExecScalar(QString::fromLatin1(sql)); }
    static QDateTime Day(int day) { return QDateTime(QDate(2026, 12, day), QTime(18, 0)); }
    // The backup copies there are, by place: the number of files each holds.
    QList<int> BackupFiles() {
        QList<int> files;
        for (const QString& backup : CatalogueBackups(MainPath())) {
            CppSQLite3DB db;
            db.OpenForReading(backup);
            files << db.ExecScalar("SELECT count(*) FROM qb_file;");
        }
        return files;
    }
    void AddFile() {
        DB().ExecUpdate("INSERT INTO qb_file (file_name, file_folder_id) VALUES ('new.jpg', 1);");
    }
};

// Half the file is gone: the rows on the pages that are left come back, the default rows of the
// new catalogue are replaced by the user's, and the damaged file is kept as it was.
TEST_F(CatalogueRecovery, ACatalogueCutToHalfGivesBackTheRowsOnItsFirstHalf) {
    MakeCatalogue(2000);
    QByteArray bytes = Bytes(MainPath());
    bytes.truncate(bytes.size() / 2 / kPage * kPage);
    Write(MainPath(), bytes);

    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_EQ(Bytes(MainPath() + ".damaged"), bytes);
    const int files = Count("SELECT count(*) FROM qb_file;");
    EXPECT_GT(files, 500);
    EXPECT_LT(files, 2000);
    EXPECT_EQ(Count("SELECT count(*) FROM qb_file WHERE file_rating = (file_id - 1) % 5 + 1;"), files);
    EXPECT_EQ(DB().ExecQuery("SELECT tag_name FROM qb_tag WHERE tag_id=1;").GetFieldText(0), "mine");
    const QString notice = CDBManager2::GetOpenNotice().text;
    const int rows =
        files + Count("SELECT (SELECT count(*) FROM qb_tag) + (SELECT count(*) FROM qb_category) + "
                      "(SELECT count(*) FROM qb_thumbdef);");
    EXPECT_TRUE(notice.contains(QStringLiteral(" %1 of its rows").arg(QLocale().toString(rows))))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(MainPath() + ".damaged"))) << notice.toStdString();
}

// Pages in the middle overwritten: the read goes on past them, row by row, to the rows after.
TEST_F(CatalogueRecovery, RowsAfterDamagedPagesComeBackToo) {
    MakeCatalogue(2000);
    QByteArray bytes = Bytes(MainPath());
    const int middle = int(bytes.size() / kPage / 2) * kPage;
    for (int at = middle; at < middle + 4 * kPage; ++at)
        bytes[at] = char(0x5a);
    const QString damaged = m_dir.filePath("damaged.db");
    Write(damaged, bytes);

    CDBManager2 catalogue(m_dir.filePath("fresh"));
    QDir().mkpath(m_dir.filePath("fresh"));
    ASSERT_EQ(catalogue.OpenDatabase(catalogue.GetDB(), catalogue.GetMainPath()), 1);
    const int copied = SalvageRows(damaged, catalogue.GetDB());
    CppSQLite3DB& db = catalogue.GetDB();
    const int files = db.ExecScalar("SELECT count(*) FROM qb_file;");
    EXPECT_GT(files, 1800);
    EXPECT_LT(files, 2000);
    EXPECT_EQ(db.ExecScalar("SELECT count(*) FROM qb_file WHERE file_id > 1900;"), 100);
    EXPECT_EQ(copied, files + 5 + 11 + 6);
    EXPECT_EQ(db.ExecQuery("PRAGMA integrity_check;").GetFieldText(0), "ok");
}

TEST_F(CatalogueRecovery, AFileThatIsNoDatabaseGivesBackNothing) {
    const QString damaged = m_dir.filePath("damaged.db");
    for (const QByteArray& bytes : {QByteArray(8192, 'x'), QByteArray(), QByteArray("SQLite format 3")}) {
        Write(damaged, bytes);
        CDBManager2 catalogue(m_dir.path());
        ASSERT_EQ(catalogue.OpenDatabase(catalogue.GetDB(), m_dir.filePath("new.db")), 1);
        EXPECT_EQ(SalvageRows(damaged, catalogue.GetDB()), 0);
        EXPECT_EQ(catalogue.GetDB().ExecScalar("SELECT count(*) FROM qb_thumbdef;"), 5);
        EXPECT_EQ(Bytes(damaged), bytes);
    }
}

// One copy a day at most: the newest first, the last three kept, each a sound catalogue of the
// day it was made.
TEST_F(CatalogueRecovery, BackupsAreMadeOnceADayAndTheLastThreeKept) {
    MakeCatalogue(10);
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    CDBManager2* catalogue = CDBManager2::GetInstance();
    EXPECT_TRUE(catalogue->BackUpCatalogue(Day(1)));
    AddFile();
    EXPECT_FALSE(catalogue->BackUpCatalogue(Day(1).addSecs(3600)));
    EXPECT_EQ(BackupFiles(), QList<int>({10}));
    const struct {
        int day;
        QList<int> files;
    } days[] = {{2, {11, 10}}, {3, {12, 11, 10}}, {4, {13, 12, 11}}, {6, {14, 13, 12}}};
    for (const auto& d : days) {
        SCOPED_TRACE(d.day);
        EXPECT_TRUE(catalogue->BackUpCatalogue(Day(d.day)));
        AddFile();
        EXPECT_EQ(BackupFiles(), d.files);
        EXPECT_EQ(QFileInfo(MainPath() + ".bak").lastModified(), Day(d.day));
    }
    EXPECT_FALSE(QFileInfo::exists(MainPath() + ".bak-4"));
    EXPECT_FALSE(QFileInfo::exists(MainPath() + ".bak-new"));
    for (const QString& backup : CatalogueBackups(MainPath()))
        EXPECT_TRUE(IsSoundDatabase(backup)) << backup.toStdString();
}

// A catalogue met damaged in this run is not copied: its copy would push a sound one out.
TEST_F(CatalogueRecovery, ACatalogueMetDamagedIsNotBackedUp) {
    MakeCatalogue(10);
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    Write(MainPath() + ".recover", "");
    EXPECT_FALSE(CDBManager2::GetInstance()->BackUpCatalogue(Day(1)));
    EXPECT_TRUE(CatalogueBackups(MainPath()).isEmpty());
}

// The newest backup that reads as sound is the one offered; restoring it gives back its rows.
TEST_F(CatalogueRecovery, TheNewestSoundBackupIsOfferedAndRestored) {
    MakeCatalogue(10);
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    ASSERT_TRUE(CDBManager2::GetInstance()->BackUpCatalogue(Day(1)));
    AddFile();
    ASSERT_TRUE(CDBManager2::GetInstance()->BackUpCatalogue(Day(2)));
    CDBManager2::DeleteInstance();
    Write(MainPath() + ".bak", QByteArray(3 * kPage, 'y'));
    Write(MainPath(), QByteArray(kPage, 'x'));

    ASSERT_EQ(CDBManager2::Initialize(), 1);
    const CDBManager2::OpenNotice notice = CDBManager2::GetOpenNotice();
    ASSERT_EQ(notice.backup, MainPath() + ".bak-2");
    EXPECT_TRUE(notice.text.contains(QLocale().toString(Day(1), QLocale::ShortFormat)))
        << notice.text.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM qb_file;"), 0);
    EXPECT_EQ(CDBManager2::RestoreBackup(notice.backup), QString());
    EXPECT_EQ(Count("SELECT count(*) FROM qb_file;"), 10);
    EXPECT_EQ(Count("SELECT count(*) FROM qb_thumbdef;"), 5);
    EXPECT_NE(CDBManager2::GetInstance()->FindThumbDB(250, 187), nullptr);
    // A copy that cannot be read is refused and the catalogue stays.
    EXPECT_NE(CDBManager2::RestoreBackup(MainPath() + ".bak"), QString());
    EXPECT_EQ(Count("SELECT count(*) FROM qb_file;"), 10);
}

} // namespace
