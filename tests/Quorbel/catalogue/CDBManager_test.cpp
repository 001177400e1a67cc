/*
 * Tests the older catalogue, a binary archive of records stored under text keys. Archives written
 * out byte by byte serve as input and as the expected output, so the format is checked
 * independently of the code that writes it. The usual course is Load, a look at the records, then
 * Save(true), which leaves the file and its .bak copy alike. The damage tests follow how Load
 * falls back from the file to the backup and then to an empty catalogue.
 */
#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBManager.h"

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// An archive made byte by byte: version 3, creation time 0x0102030405060708, two records, the
// second naming its class by reference.
QByteArray TwoRecordArchive() {
    return Hex("0300 0807060504030201 0200"
               "FFFEFF03 6100 2F00 6200"           // key "a/b"
               "FFFF 0000 0700 434442506174 68"    // new class CDBPath, schema 0
               "FFFEFF01 7800 FFFFFFFF 01000000"   // text "x", -1, 1
               "0100 FFFEFF01 7900"                // list: "y"
               "FFFEFF01 6300"                     // key "c"
               "0180"                              // class reference to index 1
               "FFFEFF00 05000000 FAFFFFFF 0000"); // text "", 5, -6, empty list
}

} // namespace

class OlderCatalogue : public CatalogueFixture {
protected:
    QString Path() { return App().OlderCataloguePath(); }
};

TEST_F(OlderCatalogue, FirstStartWritesVersionZeroNowAndNoRecords) {
    // The time is taken before and after loading, so the test still passes when the second changes
    // in between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    CDBManager catalogue(Path());
    ASSERT_EQ(catalogue.Load(), 1);
    const QByteArray bytes = Bytes(Path());
    // Two bytes of version, eight of creation time and two of record count make 12.
    ASSERT_EQ(bytes.size(), 12);
    EXPECT_EQ(bytes.left(2), Hex("0000"));
    EXPECT_EQ(bytes.right(2), Hex("0000"));
    const qint64 stored = qFromLittleEndian<qint64>(bytes.constData() + 2);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(catalogue.GetCreationTime(), stored);
    EXPECT_TRUE(catalogue.GetRecords().isEmpty());
    EXPECT_EQ(Path(), App().SettingsFolder() + "quorbel.db");
}

TEST_F(OlderCatalogue, RecordsRoundTripAndExitLeavesFileAndBackupAlike) {
    Write(Path(), TwoRecordArchive());
    CDBManager catalogue(Path());
    ASSERT_EQ(catalogue.Load(), 1);
    EXPECT_EQ(catalogue.GetVersion(), 3);
    EXPECT_EQ(catalogue.GetCreationTime(), 0x0102030405060708LL);
    ASSERT_EQ(catalogue.GetRecords().size(), 2);
    // value() gives a default record for an unknown key, so the numbers are what prove that the
    // key was found.
    const CDBPath first = catalogue.GetRecords().value("a/b");
    EXPECT_EQ(first.m_strText, "x");
    EXPECT_EQ(first.m_nFirst, -1);
    EXPECT_EQ(first.m_nSecond, 1);
    EXPECT_EQ(first.m_listTexts, QStringList{"y"});
    const CDBPath second = catalogue.GetRecords().value("c");
    EXPECT_EQ(second.m_strText, "");
    EXPECT_EQ(second.m_nFirst, 5);
    EXPECT_EQ(second.m_nSecond, -6);
    EXPECT_TRUE(second.m_listTexts.isEmpty());

    ASSERT_EQ(catalogue.Save(true), 1);
    // Comparing bytes also fixes the order of the records and the class reference in the second
    // one, which the field checks above cannot show.
    EXPECT_EQ(Bytes(Path()), TwoRecordArchive());
    EXPECT_EQ(Bytes(Path() + ".bak"), TwoRecordArchive());
    EXPECT_TRUE(catalogue.GetRecords().isEmpty());
}

TEST_F(OlderCatalogue, CreationTimeOfTheFirstStartStays) {
    qint64 first = 0;
    // Run 0 creates the file. Each later run reads what the run before saved, so the time has to
    // come from the file and not from the clock.
    for (int run = 0; run < 3; ++run) {
        CDBManager catalogue(Path());
        ASSERT_EQ(catalogue.Load(), 1);
        if (run == 0)
            first = catalogue.GetCreationTime();
        EXPECT_EQ(catalogue.GetCreationTime(), first);
        ASSERT_EQ(catalogue.Save(true), 1);
    }
}

TEST_F(OlderCatalogue, TruncatedFileLoadsFromItsBackupAndIsKept) {
    const QByteArray good = TwoRecordArchive();
    Write(Path() + ".bak", good);
    // The cuts fall inside the version, inside the record count (bytes 10 and 11, of which only
    // the first is left) and just before the last byte of the final record.
    for (const qsizetype cut : {qsizetype(1), qsizetype(11), good.size() - 1}) {
        Write(Path(), good.left(cut));
        QFile::remove(Path() + ".damaged");
        CDBManager catalogue(Path());
        ASSERT_EQ(catalogue.Load(), 1) << cut;
        EXPECT_EQ(catalogue.GetRecords().size(), 2) << cut;
        // Load moves the damaged file aside without writing a new one; the file is back only after
        // Save.
        EXPECT_FALSE(QFileInfo::exists(Path())) << cut;
        EXPECT_EQ(Bytes(Path() + ".damaged"), good.left(cut));
        EXPECT_EQ(Bytes(Path() + ".bak"), good);
        ASSERT_EQ(catalogue.Save(true), 1);
        EXPECT_EQ(Bytes(Path()), good);
    }
}

TEST_F(OlderCatalogue, DamagedFileWithoutUsableBackupGivesAnEmptyCatalogue) {
    // Both class names have seven letters, so the lengths still fit and only the name is wrong.
    const QByteArray wrongClass = QByteArray(TwoRecordArchive()).replace("CDBPath", "CDBItem");
    const QByteArray hugeCount = Hex("0000 0000000000000000 FFFF FEFFFFFF");
    // One record with an empty key refers to a class by index although no class has been named
    // before it.
    const QByteArray badReference = Hex("0000 0000000000000000 0100 FFFEFF00 0580");
    for (const QByteArray& damaged : {wrongClass, hugeCount, badReference}) {
        for (const bool withBackup : {false, true}) {
            QFile::remove(Path() + ".damaged");
            QFile::remove(Path() + ".bak.damaged");
            Write(Path(), damaged);
            if (withBackup)
                Write(Path() + ".bak", damaged);
            else
                QFile::remove(Path() + ".bak");
            CDBManager catalogue(Path());
            ASSERT_EQ(catalogue.Load(), 1);
            EXPECT_TRUE(catalogue.GetRecords().isEmpty());
            // wrongClass carries version 3, so 0 here shows that values read before the failure
            // are dropped.
            EXPECT_EQ(catalogue.GetVersion(), 0);
            EXPECT_EQ(Bytes(Path() + ".damaged"), damaged);
            if (withBackup) {
                EXPECT_EQ(Bytes(Path() + ".bak.damaged"), damaged);
            }
        }
    }
}

TEST_F(OlderCatalogue, FileThatCannotBeCreatedStopsStartUp) {
    CDBManager catalogue(m_dir.filePath("no/such/folder/quorbel.db"));
    EXPECT_EQ(catalogue.Load(), 0);
    // With parentheses instead of braces this line would declare a function.
    CDBManager unnamed{QString()};
    EXPECT_EQ(unnamed.Load(), 0);
    EXPECT_EQ(unnamed.Save(false), 0);
}
