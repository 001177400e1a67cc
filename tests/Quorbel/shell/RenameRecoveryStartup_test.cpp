// A batch rename stopped as by a crash is met at the next start, after the catalogues open and
// before the frame lists any folder: the user finishes or undoes it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/RenameJournal.h"
#include "StartupFixture.h"
#include "platform/MessageBox.h"

namespace {

// Each picture holds its own original name as its contents, so after a rename the contents tell
// which file ended up under which name.
class RenameRecoveryStartup : public StartupFixture {
protected:
    // The order matters: the base fixture comes first, Install writes the configuration, and
    // InitPaths then reads it to give the settings folder where the journal is left.
    void SetUp() override {
        StartupFixture::SetUp();
        ASSERT_TRUE(m_pictures.isValid());
        for (const char* name : {"a.jpg", "b.jpg"}) {
            QFile file(m_pictures.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
        Install("[General]\n");
        // The folders the start will use, to leave a stopped batch in.
        ASSERT_TRUE(theApp.InitPaths(m_install->Program(), m_install->LocalData()));
        settings = theApp.SettingsFolder();
    }
    // The hook captures this fixture and must be gone before the fixture is. The crash point is
    // cleared again in case a test ended early.
    void TearDown() override {
        SetMessageBoxHook({});
        RenameJournal::SetCrashForTests(0, 0);
        StartupFixture::TearDown();
    }
    // a and b swap; the batch stops with a at its temporary name.
    void StopASwap() {
        // A swap needs a temporary name, because b.jpg is still taken when a.jpg has to move. The
        // stop therefore leaves a_temp_1.jpg and an unmoved b.jpg.
        std::unique_ptr<CItemFile> a(CItemFileFromFolderAndName(m_pictures.path(), "a.jpg"));
        std::unique_ptr<CItemFile> b(CItemFileFromFolderAndName(m_pictures.path(), "b.jpg"));
        RenameJournal::SetCrashForTests(1, 1);
        RenameJournal journal(settings);
        QList<CItemFile*> changed;
        RenameFailure failure;
        EXPECT_FALSE(journal.Apply({a.get(), b.get()}, {"b.jpg", "a.jpg"}, nullptr, changed, failure));
        // Without this reset the crash point would still be set when the next start finishes or
        // undoes the batch.
        RenameJournal::SetCrashForTests(0, 0);
    }
    // Boxes go into the same log as the startup steps, which lets a test check their order against
    // CreateMainFrame. The entry holds just the first line of the text.
    void Answer(int button) {
        SetMessageBoxHook([this, button](const MessageBoxRequest& request) {
            services.log << "box " + request.text.section('\n', 0, 0);
            return button;
        });
    }
    // A file that cannot be opened gives a marker, so it is not mistaken for an empty one.
    QString Contents(const QString& name) {
        QFile file(m_pictures.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString("<missing>");
    }
    QStringList OnDisk() { return QDir(m_pictures.path()).entryList(QDir::Files, QDir::Name); }

    QString settings;
    QTemporaryDir m_pictures;
};

TEST_F(RenameRecoveryStartup, FinishGivesTheNewNamesBeforeTheFrameIsMade) {
    StopASwap();
    ASSERT_EQ(OnDisk(), (QStringList{"a_temp_1.jpg", "b.jpg"}));
    Answer(IDYES);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(InOrder({"box Quorbel stopped while renaming 2 file(s) in a batch.", "CreateMainFrame"}))
        << services.log.join('\n').toStdString();
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg"}));
    // The first picture went from a.jpg through a_temp_1.jpg to b.jpg, and the second from b.jpg
    // to a.jpg.
    EXPECT_EQ(Contents("b.jpg"), "a.jpg");
    EXPECT_EQ(Contents("a.jpg"), "b.jpg");
    EXPECT_FALSE(QFile::exists(settings + "rename-journal"));
}

TEST_F(RenameRecoveryStartup, UndoGivesTheOldNamesBack) {
    StopASwap();
    Answer(IDNO);
    ASSERT_TRUE(Start());
    // Undo has one step to reverse, a_temp_1.jpg back to a.jpg, as b.jpg had not moved.
    EXPECT_EQ(Contents("a.jpg"), "a.jpg");
    EXPECT_EQ(Contents("b.jpg"), "b.jpg");
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_FALSE(QFile::exists(settings + "rename-journal"));
}

TEST_F(RenameRecoveryStartup, AnUnreadableJournalIsNamedAndKept) {
    QFile journal(settings + "rename-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("garbage");
    journal.close();
    Answer(IDOK);
    ASSERT_TRUE(Start());
    // What follows the first line break of the message is not logged, so the comparison stops at
    // the colon.
    EXPECT_TRUE(Logged("box A batch rename was stopped, but its journal cannot be read. No file was renamed; "
                       "the journal is kept as:"))
        << services.log.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(settings + "rename-journal.bad"));
}

TEST_F(RenameRecoveryStartup, NoJournalNoQuestion) {
    Answer(IDOK);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(services.log.join('\n').contains("box "));
}

} // namespace
