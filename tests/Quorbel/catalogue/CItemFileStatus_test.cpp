/*
 * Checks how a CItemFile learns the state of a file system entry and shows it as text. The tests
 * make real files, folders and links in a temporary directory, set their mode and times with POSIX
 * calls, and let items read them through RefreshFileStatus or from a FileFindData record. Times
 * are seconds since 1970 in UTC, so they must not change with the local time zone. Texts for dates
 * and sizes are read, the value is changed and the text is read again, since a text has to follow
 * its value.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <utime.h>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/FileFindData.h"
#include "support/ScopedEnvironment.h"

namespace {

class CItemFileStatus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The content is just a run of the given length, so that the file size is known.
    QString Make(const QString& name, qint64 bytes = 3) {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return file.fileName();
    }
    // The word struct is needed in front of the type because stat is also the name of a function.
    // If the call fails, the caller gets a zeroed record and the test is marked as failed.
    static struct stat Stat(const QString& path) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return status;
    }
    // The access time comes first, as in utimbuf. A failed ASSERT leaves just this helper, not the
    // test that called it.
    static void SetTimes(const QString& path, qint64 accessed, qint64 modified) {
        const utimbuf times{time_t(accessed), time_t(modified)};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    QTemporaryDir m_dir;
};

// Sets a time zone far from UTC for one test, so that any local-time conversion shows.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone) {
        m_env.Set("TZ", zone);
        // Makes the C library read TZ again after the change.
        tzset();
    }
    ~ScopedTimeZone() { tzset(); }

private:
    ScopedEnvironment m_env;
};

} // namespace

TEST_F(CItemFileStatus, AttributeBitsFromTheFileSystem) {
    // Expected bits: 0x01 for read-only, 0x02 for a name with a leading dot and 0x10 for a
    // directory. They add up, so a hidden folder has 0x10 + 0x02 = 0x12.
    const struct {
        const char* name;
        bool directory;
        bool readOnly;
        quint8 attributes;
    } cases[] = {
        {"plain.jpg", false, false, 0x00},    {".hidden.jpg", false, false, 0x02},
        {"locked.jpg", false, true, 0x01},    {"folder", true, false, 0x10},
        {".hiddenfolder", true, false, 0x12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(c.name);
        if (c.directory) {
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(c.name));
        } else {
            Make(c.name);
        }
        if (c.readOnly) {
            // Mode 0444 has no write bit for anyone, which is what the item reports as read-only.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        }
        std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
        ASSERT_EQ(item->RefreshFileStatus(), 1);
        EXPECT_EQ(item->GetAttributes(), c.attributes);
        EXPECT_EQ(item->IsFolder(), c.directory);
        EXPECT_EQ(item->IsFile(), !c.directory);
        EXPECT_EQ(item->IsHidden(), bool(c.attributes & 0x02));
        EXPECT_EQ(item->IsReadOnly(), c.readOnly);
        EXPECT_FALSE(item->IsDrive());
    }
}

TEST_F(CItemFileStatus, RootIsAFixedDrive) {
    std::unique_ptr<CItemFile> rootByPath(CreateItemFromPath("/"));
    ASSERT_TRUE(rootByPath);
    // The item knows this without a call to RefreshFileStatus. An ordinary directory, tested
    // below, is a folder but not a drive.
    EXPECT_EQ(rootByPath->GetDriveType(), CItemFile::kDriveFixed);
    EXPECT_TRUE(rootByPath->IsDrive());
    EXPECT_TRUE(rootByPath->IsFolder());
    std::unique_ptr<CItemFile> below(CItemFileFromPath(m_dir.path(), nullptr));
    EXPECT_FALSE(below->IsDrive());
}

TEST_F(CItemFileStatus, SetHiddenTouchesNothing) {
    const QString path = Make(".seen.jpg");
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    ASSERT_EQ(item->RefreshFileStatus(), 1);
    ASSERT_TRUE(item->IsHidden());
    // Being hidden depends on the leading dot, so changing it would mean a rename. Both calls
    // answer 0, and the file keeps its name.
    EXPECT_EQ(item->SetHidden(true), 0);
    EXPECT_EQ(item->SetHidden(false), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(item->IsHidden());
}

TEST_F(CItemFileStatus, SetReadOnlyChangesTheWriteBits) {
    const QString path = Make("a.jpg");
    // Sets a known mode, so the result does not depend on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    ASSERT_EQ(item->RefreshFileStatus(), 1);
    // The file is already writable, so nothing changes and the answer is 0; 1 means that the mode
    // was changed.
    EXPECT_EQ(item->SetReadOnly(false), 0);
    EXPECT_EQ(item->SetReadOnly(true), 1);
    // All three write bits are cleared: 0664 becomes 0444.
    EXPECT_EQ(Stat(path).st_mode & 0777, 0444u);
    EXPECT_TRUE(item->IsReadOnly());
    EXPECT_EQ(item->SetReadOnly(true), 0);
    EXPECT_EQ(item->SetReadOnly(false), 1);
    // Only the owner's write bit comes back, giving 0644. The group's write bit from the first
    // mode is not remembered.
    EXPECT_EQ(Stat(path).st_mode & 0777, 0644u);
    EXPECT_FALSE(item->IsReadOnly());
}

TEST_F(CItemFileStatus, RefreshFileStatusOnAFolderKeepsItsSize) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("f"));
    const QString path = m_dir.filePath("f");
    SetTimes(path, 1500000000, 1600000000);
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    // A made-up size that the refresh must leave alone, whatever size the file system reports for
    // the directory itself.
    item->SetFileSize(77);
    ASSERT_EQ(item->RefreshFileStatus(), 1);
    EXPECT_EQ(item->GetFileSize(), 77u);
    EXPECT_EQ(item->GetModifiedTime(), 1600000000);
    EXPECT_EQ(item->GetAccessedTime(), 1500000000);
    EXPECT_TRUE(item->IsFolder());
}

TEST_F(CItemFileStatus, RefreshFileStatusOfAMissingFileChangesNothing) {
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "missing.jpg"));
    // A marker value, which shows if the failed refresh writes to the item after all.
    item->SetModifiedTime(5);
    EXPECT_EQ(item->RefreshFileStatus(), 0);
    EXPECT_EQ(item->GetModifiedTime(), 5);
    EXPECT_EQ(item->GetFileSize(), CItemFile::kUnknownSize);
    EXPECT_EQ(item->ReadModifiedTime(), 0);
    // An item without a name or path also answers 0.
    EXPECT_EQ(CItemFile().ReadModifiedTime(), 0);
}

TEST_F(CItemFileStatus, FindDataOfFiveGibibytes) {
    FileFindData record;
    record.attributes = 0x21;
    // The high half counts units of 4 GiB and the low half adds 0x40000000 bytes, or 1 GiB.
    // Together they make 5 GiB, which needs 64-bit arithmetic.
    record.sizeHigh = 1;
    record.sizeLow = 0x40000000;
    record.lastWriteTime = 1700000000;
    CItemFile item;
    // A null record is refused with 0.
    EXPECT_EQ(item.SetFromFindData(nullptr), 0);
    EXPECT_EQ(item.SetFromFindData(&record), 1);
    EXPECT_EQ(item.GetFileSize(), 5ull << 30);
    EXPECT_EQ(item.GetAttributes(), 0x21);
    EXPECT_EQ(item.GetModifiedTime(), 1700000000);
}

TEST_F(CItemFileStatus, TimesAreUtcSecondsInAnyTimeZone) {
    const QString path = Make("t.jpg", 10);
    SetTimes(path, 1234567890, 1300000000);
    const struct stat status = Stat(path);
    // In a POSIX zone text the sign is reversed: KIR-14 is 14 hours ahead of UTC and NST+3:30 is
    // three and a half hours behind it.
    for (const char* zone : {"KIR-14", "NST+3:30", "UTC0"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        FileFindData record;
        ASSERT_TRUE(ReadFileFindData(path, record));
        CItemFile listed;
        listed.SetFromFindData(&record);
        EXPECT_EQ(listed.GetModifiedTime(), status.st_mtime);
        EXPECT_EQ(listed.GetAccessedTime(), status.st_atime);
        EXPECT_EQ(listed.GetFileSize(), 10u);

        std::unique_ptr<CItemFile> refreshed(CItemFileFromPath(path, nullptr));
        ASSERT_EQ(refreshed->RefreshFileStatus(), 1);
        EXPECT_EQ(refreshed->GetModifiedTime(), status.st_mtime);
        EXPECT_EQ(refreshed->ReadModifiedTime(), status.st_mtime);
        EXPECT_EQ(refreshed->GetFileSize(), 10u);
        // Cleared first, so that the check below proves that the refresh stored the time again.
        // The 0 it returns does not mean that nothing was stored.
        refreshed->SetModifiedTime(0);
        EXPECT_EQ(refreshed->RefreshModifiedTime(), 0);
        EXPECT_EQ(refreshed->GetModifiedTime(), status.st_mtime);
    }
}

TEST_F(CItemFileStatus, DateTextsFollowTheirTimes) {
    ScopedTimeZone tz("NPT-5:45");
    CItemFile item;
    // A time of 0 means no time, so the text is empty and not a date in 1970.
    EXPECT_EQ(item.GetModifiedText(), "");
    EXPECT_EQ(item.GetCreatedText(), "");
    EXPECT_EQ(item.GetAccessedText(), "");
    EXPECT_EQ(item.GetCatalogueDateText(), "");
    EXPECT_EQ(item.GetExifDateText(), "");

    const qint64 first = 1600000000;
    item.SetModifiedTime(first);
    const QString expected =
        QLocale::system().toString(QDateTime::fromSecsSinceEpoch(first), QLocale::ShortFormat);
    EXPECT_EQ(item.GetModifiedText(), expected);
    // 400 days later the date is a different one, so a text kept from the first call cannot match.
    item.SetModifiedTime(first + 86400 * 400);
    EXPECT_NE(item.GetModifiedText(), expected);
    EXPECT_EQ(
        item.GetModifiedText(),
        QLocale::system().toString(QDateTime::fromSecsSinceEpoch(first + 86400 * 400), QLocale::ShortFormat));
    item.SetModifiedTime(0);
    EXPECT_EQ(item.GetModifiedText(), "");

    // About 2,218 years before 1970. A time out of range gives a fixed text, not the empty one
    // that stands for no time.
    item.SetCreatedTime(-70000000000); // before the year 100
    EXPECT_EQ(item.GetCreatedText(), "Invalid DateTime");
    // About 12,675 years after 1970, so near the year 14645.
    item.SetAccessedTime(400000000000); // after the year 9999
    EXPECT_EQ(item.GetAccessedText(), "Invalid DateTime");
}

TEST_F(CItemFileStatus, SizeTextsFollowTheSize) {
    CItemFile item;
    // A size that was never set gives an empty text, while a real size of 0 gives "0 KB".
    EXPECT_EQ(item.GetSizeText(), "");
    EXPECT_EQ(item.GetSizeTextEx(), "");
    item.SetFileSize(0);
    EXPECT_EQ(item.GetSizeText(), "0 KB");
    EXPECT_EQ(item.GetSizeTextEx(), "0 B");
    // 3 << 20 is 3145728 bytes, which is exactly 3.00 MB at 1024 bytes to the KB.
    item.SetFileSize(3u << 20);
    EXPECT_EQ(item.GetSizeTextEx(), "3.00 MB");
    EXPECT_NE(item.GetSizeText(), "0 KB");
}

TEST_F(CItemFileStatus, TypeNameFromTheFile) {
    const QString path = Make("notes.txt");
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    // The name itself depends on the system, so the test asks only that there is one.
    EXPECT_FALSE(item->GetTypeName().isEmpty());
    item->SetTypeName("Mine");
    EXPECT_EQ(item->GetTypeName(), "Mine");
    CItemFile nameless;
    // Without a file name there is nothing to look up: the answer is 0 and the type name stays
    // empty.
    EXPECT_EQ(nameless.ReadTypeName(), 0);
    EXPECT_EQ(nameless.GetTypeName(), "");
}

TEST_F(CItemFileStatus, LinksAreReportedAndFollowedForTheirTarget) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("target"));
    // On Unix QFile::link makes a symbolic link, with the existing entry as first argument and the
    // link as second.
    ASSERT_TRUE(QFile::link(m_dir.filePath("target"), m_dir.filePath("link")));
    const QString file = Make("f.jpg");
    ASSERT_TRUE(QFile::link(file, m_dir.filePath("flink.jpg")));
    std::unique_ptr<CItemFile> folderLink(CItemFileFromFolderAndName(m_dir.path(), "link"));
    EXPECT_TRUE(folderLink->IsLink());
    EXPECT_TRUE(folderLink->IsLinkToFolder());
    std::unique_ptr<CItemFile> fileLink(CItemFileFromFolderAndName(m_dir.path(), "flink.jpg"));
    EXPECT_TRUE(fileLink->IsLink());
    EXPECT_FALSE(fileLink->IsLinkToFolder());
    EXPECT_EQ(fileLink->GetTargetPath(), file);
    std::unique_ptr<CItemFile> plain(CItemFileFromPath(file, nullptr));
    EXPECT_FALSE(plain->IsLink());
    // A plain file is its own target, so a caller need not ask IsLink first. GetLinkTarget stays
    // empty for it.
    EXPECT_EQ(plain->GetTargetPath(), file);
    EXPECT_EQ(plain->GetLinkTarget(), "");
}
