// The real start-up from an empty home folder over a catalogue of 2,000 rated files that was
// damaged between two runs: what the user is told, the backup copy made at the exit before, and
// what each answer to the offer of that copy leaves.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include "NewUserHome.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "TestInstallation.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kFiles = 2000;
// The tests cut and overwrite the catalogue file in whole multiples of this many bytes.
constexpr int kPage = 4096;

class DamagedCatalogueRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_user.Make());
        // The low four bits of a box's type name its buttons. A yes/no box gets m_answer, read
        // when the box comes up, so a test may change it after SetUp; other boxes get OK.
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            return (request.type & 0xf) == MB_YESNO ? m_answer : IDOK;
        });
        ClearShownMessageBoxes();
    }
    void TearDown() override {
        // The program exits while the hook still answers its boxes. The hook holds this fixture's
        // pointer, so it has to be taken out before the fixture is destroyed.
        theApp.ExitInstance();
        TestInstallation::ResetSettings();
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
    }

    bool Start() { return m_user.StartBrowsing(); }
    static QString Catalogue() { return theApp.DatabaseFolder() + "/qb_main.db"; }
    static CppSQLite3DB& DB() { return CDBManager2::GetInstance()->GetDB(); }
    static int Count(const char* sql) { return DB().ExecScalar(QString::fromLatin1(sql)); }
    // Counts the rows whose rating still fits their id, not just the rows. RunAndRateFiles gives
    // row i the rating i % 5 + 1, and ids count from 1: i = 7 becomes id 8 with rating 3, and (8 -
    // 1) % 5 + 1 is 3. A row read back under another id or rating would mostly drop out of the
    // count.
    static int RatedFiles() {
        return Count("SELECT count(*) FROM qb_file WHERE file_rating = (file_id - 1) % 5 + 1;");
    }
    // A first run in which 2,000 files are rated, ended as the user ends it.
    void RunAndRateFiles() {
        ASSERT_TRUE(Start());
        CppSQLite3Statement insert =
            DB().CompileStatement("INSERT INTO qb_file (file_name, file_folder_id, file_rating, file_notes) "
                                  "VALUES (?1, 1, ?2, ?3);");
        // One transaction holds all the inserts; without it SQLite would commit each of the 2,000
        // rows by itself, which is far slower.
        DB().ExecUpdate("BEGIN;");
        for (int i = 0; i < kFiles; ++i) {
            insert.BindText(1, QStringLiteral("p%1.jpg").arg(i));
            insert.BindInt(2, i % 5 + 1);
            // The long notes give the file its size: 2,000 times 300 characters are at least
            // 600,000 bytes, about 146 blocks of kPage. Damage in the middle of the file therefore
            // meets file rows.
            insert.BindText(3, QString(300, QLatin1Char('n')));
            insert.ExecUpdate();
        }
        DB().ExecUpdate("COMMIT;");
        theApp.ExitInstance();
    }
    static QByteArray CutToHalf() {
        QFile file(Catalogue());
        // The integer divisions round half the size down to a whole block: 700,000 bytes give
        // 350,000, then 85 blocks, then 348,160 bytes. The bytes that remain are returned for
        // comparison with the copy set aside.
        const qint64 half = file.size() / 2 / kPage * kPage;
        EXPECT_TRUE(file.resize(half));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // The boxes shown that speak of the catalogue.
    static std::vector<MessageBoxRequest> CatalogueBoxes() {
        // Posted events are delivered first, so that a box raised by one of them is in the list
        // before it is read.
        QCoreApplication::sendPostedEvents();
        std::vector<MessageBoxRequest> boxes;
        for (const MessageBoxRequest& request : ShownMessageBoxes()) {
            if (request.text.contains(QDir::toNativeSeparators(Catalogue())))
                boxes.push_back(request);
        }
        return boxes;
    }

    NewUserHome m_user;
    int m_answer = IDYES;
};

TEST_F(DamagedCatalogueRun, TheExitMakesABackupCopyAndTheCutCatalogueIsToldOfAndRestoredFromIt) {
    RunAndRateFiles();
    ASSERT_TRUE(QFileInfo(Catalogue() + ".bak").isFile()) << "made at exit";
    const QByteArray damaged = CutToHalf();
    // Boxes of the first run are forgotten, so the count below covers the second start alone.
    ClearShownMessageBoxes();

    ASSERT_TRUE(Start());
    const std::vector<MessageBoxRequest> boxes = CatalogueBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const QString text = boxes[0].text;
    EXPECT_EQ(boxes[0].type & 0xf, UINT(MB_YESNO));
    EXPECT_TRUE(text.contains("could not be opened: it is damaged (")) << text.toStdString();
    EXPECT_TRUE(text.contains("malformed")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Catalogue() + ".damaged"))) << text.toStdString();
    EXPECT_TRUE(text.contains("of its rows could be read back")) << text.toStdString();
    EXPECT_TRUE(text.contains("Restore the newest backup copy")) << text.toStdString();
    // The copy dates from the exit before the cut, so with the default answer IDYES all 2,000
    // files are back, not just those in the half that was left.
    EXPECT_EQ(RatedFiles(), kFiles);
    EXPECT_EQ(TestInstallation::Read(Catalogue() + ".damaged"), damaged);
}

TEST_F(DamagedCatalogueRun, DecliningTheBackupKeepsTheRowsReadBackAsManyAsTold) {
    RunAndRateFiles();
    CutToHalf();
    ClearShownMessageBoxes();
    m_answer = IDNO;

    ASSERT_TRUE(Start());
    const std::vector<MessageBoxRequest> boxes = CatalogueBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const int files = RatedFiles();
    // Half of the file is gone, so some rows must be missing, yet more than 500 of the 2,000 have
    // to be read back.
    EXPECT_GT(files, kFiles / 4);
    EXPECT_LT(files, kFiles);
    // The total equals the count of matching ratings, so no file came back with a wrong id or
    // rating.
    EXPECT_EQ(Count("SELECT count(*) FROM qb_file;"), files);
    // Every row there came back: the folder the first run browsed is found again.
    const int rows = Count("SELECT (SELECT count(*) FROM qb_file) + (SELECT count(*) FROM qb_folder) + "
                           "(SELECT count(*) FROM qb_folder_root) + (SELECT count(*) FROM qb_tag) + "
                           "(SELECT count(*) FROM qb_category) + (SELECT count(*) FROM qb_thumbdef) + "
                           "(SELECT count(*) FROM qb_maptag) + (SELECT count(*) FROM qb_mapcategory);");
    // The number told is the sum over the eight tables, written with the locale's digit grouping.
    // The leading space keeps a shorter number from matching the end of a longer one: " 234 of its
    // rows" is not found in "1,234 of its rows".
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral(" %1 of its rows").arg(QLocale().toString(rows))))
        << boxes[0].text.toStdString();
}

// Without a backup copy the box says so and asks nothing.
TEST_F(DamagedCatalogueRun, WithoutABackupTheBoxSaysSo) {
    RunAndRateFiles();
    ASSERT_TRUE(QFile::remove(Catalogue() + ".bak"));
    CutToHalf();
    ClearShownMessageBoxes();

    ASSERT_TRUE(Start());
    const std::vector<MessageBoxRequest> boxes = CatalogueBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].type & 0xf, UINT(MB_YESNO));
    EXPECT_TRUE(boxes[0].text.contains("There is no backup copy")) << boxes[0].text.toStdString();
    EXPECT_GT(RatedFiles(), 0);
}

// Damage that the opening does not see is told when the running program meets it; the next
// start reads back what it can and offers the backup copy.
TEST_F(DamagedCatalogueRun, DamageMetWhileRunningIsToldAndRecoveredAtTheNextStart) {
    RunAndRateFiles();
    QByteArray bytes = TestInstallation::Read(Catalogue());
    // The start of the middle block: a file of 171 blocks gives 85 * 4096 = 348,160. Four blocks
    // from there are overwritten and the file keeps its length, unlike in CutToHalf.
    const int middle = int(bytes.size() / kPage / 2) * kPage;
    for (int at = middle; at < middle + 4 * kPage; ++at)
        bytes[at] = char(0x5a);
    TestInstallation::Write(Catalogue(), bytes);
    ClearShownMessageBoxes();

    ASSERT_TRUE(Start());
    EXPECT_TRUE(CatalogueBoxes().empty());
    // The sum has to read the notes of all the rows and so reaches the overwritten blocks, which
    // the start above did not report.
    EXPECT_THROW(DB().ExecScalar("SELECT sum(length(file_notes)) FROM qb_file;"), CppSQLite3Exception);
    std::vector<MessageBoxRequest> boxes = CatalogueBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("is damaged")) << boxes[0].text.toStdString();
    theApp.ExitInstance();
    ClearShownMessageBoxes();

    ASSERT_TRUE(Start());
    boxes = CatalogueBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("found while Quorbel last ran")) << boxes[0].text.toStdString();
    // The answer is IDYES here, and all the files are back: the exit of the run that met the
    // damage must have left a good backup copy in place.
    EXPECT_EQ(RatedFiles(), kFiles);
}

} // namespace
