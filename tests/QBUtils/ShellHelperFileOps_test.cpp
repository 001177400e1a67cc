/*
 * Exercises the file operations of the global g_oShellHelper, from the block that holds the source
 * paths to real copies, moves and deletes on disk. InitFileOperation makes the block for a number
 * of paths, PrepareFileOperation fills it, DoFileOperation works through it and leaves it
 * readable, and EndFileOperation drops it. The ShellFileOps fixture gives each test a temporary
 * folder, answers message boxes through a hook and records the messages sent to a receiver. A test
 * can so check the result code, the files, the boxes and the messages of one run together.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "QBUtils/ShellFileMessages.h"
#include "QBUtils/ShellHelper.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/RegisteredMessage.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/Trash.h"
#include "support/ScopedEnvironment.h"

namespace {

struct Received {
    UINT code;
    WPARAM operation;
    QString destination;
};

class NotifyWindow : public QObject, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        // The message carries a pointer to the destination text. The text is copied into the
        // record because the tests read it after DoFileOperation has returned. A null pointer is
        // recorded as "<null>", which keeps it apart from an empty destination.
        const auto* text = reinterpret_cast<const QString*>(lParam);
        messages.push_back({code, wParam, text ? *text : QStringLiteral("<null>")});
        return 0;
    }
    // Messages arrive as Qt events, so DispatchMessageEvent gets the first look and other events
    // go on to QObject. The tests count the messages right after DoFileOperation without running
    // an event loop, so delivery must be finished by then.
    bool event(QEvent* e) override { return DispatchMessageEvent(e, this) || QObject::event(e); }
    std::vector<Received> messages;
};

class ShellFileOps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Path("data")));
        // Deletes with undo go to the Trash folder below XDG_DATA_HOME, so they land in the
        // temporary folder and not in the user's own trash.
        m_env.Set("XDG_DATA_HOME", QFile::encodeName(Path("data")));
        // The hook takes the place of the user. It reads m_answer when the box comes up, so a test
        // may change the answer between two runs.
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            m_boxes << box.text;
            return m_answer;
        });
    }
    // The box hook captures this and the helper is global, so both have to be reset here.
    // Otherwise a later box would call into a destroyed fixture, and the next test would find this
    // one's block.
    void TearDown() override {
        SetMessageBoxHook({});
        SafeFile::SetWriteHook({});
        g_oShellHelper.EndFileOperation();
    }
    QString Path(const QString& relative) const { return m_dir.path() + "/" + relative; }
    // An ASSERT that fails in here leaves this function only, not the test that called it.
    void Write(const QString& relative, const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(relative)).path()));
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The marker text keeps a file that cannot be opened apart from an empty file.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden entries are listed too, so a partial copy left under a dot name would be noticed. A
    // folder that does not exist also gives an empty list, so create it before expecting no
    // entries.
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Fills the block with the sources and runs the operation with notify.
    int Run(const QStringList& sources, const QString& to, UINT operation, bool undo, bool rename,
            bool confirm) {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. The block is
        // not ended here, so a test can still ask for its sources and targets afterwards.
        EXPECT_TRUE(g_oShellHelper.InitFileOperation(UINT(sources.size())));
        for (const QString& source : sources)
            EXPECT_TRUE(g_oShellHelper.PrepareFileOperation(source));
        return g_oShellHelper.DoFileOperation(to, operation, &m_notify, undo, rename, confirm);
    }

    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
    NotifyWindow m_notify;
    int m_answer = IDYES;
    QStringList m_boxes;
};

} // namespace

TEST(OperatedFileBlock, TwoLongPathsFitAndAThirdDoesNot) {
    ASSERT_TRUE(g_oShellHelper.InitFileOperation(2));
    // Each path has 260 UTF-16 units, enough for 259 characters and a zero, and the block has one
    // unit more: (2 * 260 + 1) * 2 = 1042 bytes.
    EXPECT_EQ(g_oShellHelper.GetOperatedBufferSize(), (2 * 260 + 1) * 2u);
    EXPECT_TRUE(g_oShellHelper.PrepareFileOperation(QString(259, 'a')));
    EXPECT_TRUE(g_oShellHelper.PrepareFileOperation(QString(259, 'b')));
    EXPECT_FALSE(g_oShellHelper.PrepareFileOperation("c"));
    QString out;
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(1, out));
    EXPECT_EQ(out, QString(259, 'b'));
    g_oShellHelper.EndFileOperation();
    // Without a block no path is accepted, and a block for zero paths is refused, so the size
    // stays 0.
    EXPECT_FALSE(g_oShellHelper.PrepareFileOperation("a"));
    EXPECT_FALSE(g_oShellHelper.InitFileOperation(0));
    EXPECT_EQ(g_oShellHelper.GetOperatedBufferSize(), 0u);
}

TEST(OperatedFileBlock, PathsUpToTheSystemsLimitFitEachInItsPlace) {
    // The old systems' 260 characters are no limit on Linux: a path may have 4095 bytes.
    const QString first = "/" + QString(261, 'a');
    // The slash and 4094 letters make exactly 4095 bytes. The first path has 262 characters, so
    // both are longer than 260.
    const QString second = "/" + QString(4094, 'b');
    ASSERT_TRUE(g_oShellHelper.InitFileOperation(2));
    EXPECT_TRUE(g_oShellHelper.PrepareFileOperation(first));
    EXPECT_TRUE(g_oShellHelper.PrepareFileOperation(second));
    EXPECT_FALSE(g_oShellHelper.PrepareFileOperation("/c")) << "the block was made for two";
    QString out;
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(0, out));
    EXPECT_EQ(out, first);
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(1, out));
    EXPECT_EQ(out, second);
    g_oShellHelper.EndFileOperation();
}

TEST(OperatedFileBlock, IndexesDetachAndAttach) {
    ASSERT_TRUE(g_oShellHelper.InitFileOperation(3));
    ASSERT_TRUE(g_oShellHelper.PrepareFileOperation("a"));
    ASSERT_TRUE(g_oShellHelper.PrepareFileOperation("bb"));
    // A path with a zero character inside is refused and must not use up a place: index 2 stays
    // empty below and later takes "ccc".
    EXPECT_FALSE(g_oShellHelper.PrepareFileOperation(QString("x") + QChar(0) + "y"));
    QString out = "old";
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(1, out));
    EXPECT_EQ(out, "bb");
    // A failed read clears the text, so "bb" from the call before does not linger.
    EXPECT_FALSE(g_oShellHelper.GetOperatedFile(2, out));
    EXPECT_EQ(out, "");

    // Detaching hands the block to the caller and leaves the helper with none. A second detach
    // then gives null and reads fail until the block is attached again.
    OperatedFileBlock* block = g_oShellHelper.DetachOperatedFile();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(g_oShellHelper.DetachOperatedFile(), nullptr);
    EXPECT_FALSE(g_oShellHelper.GetOperatedFile(0, out));
    g_oShellHelper.AttachOperatedFile(block);
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(0, out));
    EXPECT_EQ(out, "a");
    // The fill count came back too: the next path goes after "bb".
    ASSERT_TRUE(g_oShellHelper.PrepareFileOperation("ccc"));
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(2, out));
    EXPECT_EQ(out, "ccc");
    g_oShellHelper.EndFileOperation();
}

TEST(ShellMessages, CodesAndTheRegisteredMessage) {
    EXPECT_EQ(UM_BEFORE_FILE_OPERATION, 0x052Cu);
    EXPECT_EQ(UM_AFTER_FILE_OPERATION, 0x052Du);
    // Registered messages get codes from 0xC000 up, clear of fixed codes such as 0x052C.
    // Registering the same name again must give the same code, or sender and receiver would not
    // meet.
    EXPECT_GE(QB_ON_AFTER_SHELL_COMMAND, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("QB_ON_AFTER_SHELL_COMMAND"), QB_ON_AFTER_SHELL_COMMAND);
    EXPECT_NE(RegisterWindowMessage("QB_SOMETHING_ELSE"), QB_ON_AFTER_SHELL_COMMAND);
}

TEST_F(ShellFileOps, CopyTwiceWithRenameOnCollisionAndBothNotifications) {
    Write("src/a.jpg", "picture");
    ASSERT_TRUE(QDir().mkpath(Path("dst")));
    EXPECT_EQ(Run({Path("src/a.jpg")}, Path("dst"), FO_COPY, false, false, false), 0);
    // The first copy found an empty folder and kept its name. This one meets a.jpg and, with
    // rename set, becomes "a (2).jpg", which sorts first because a blank comes before a dot.
    EXPECT_EQ(Run({Path("src/a.jpg")}, Path("dst"), FO_COPY, false, true, false), 0);
    EXPECT_EQ(Entries(Path("dst")), (QStringList{"a (2).jpg", "a.jpg"}));
    // Two runs with one message before and one after each make four.
    ASSERT_EQ(m_notify.messages.size(), 4u);
    EXPECT_EQ(m_notify.messages[0].code, UM_BEFORE_FILE_OPERATION);
    EXPECT_EQ(m_notify.messages[1].code, UM_AFTER_FILE_OPERATION);
    EXPECT_EQ(m_notify.messages[1].operation, WPARAM(FO_COPY));
    EXPECT_EQ(m_notify.messages[1].destination, Path("dst"));
    QString kept;
    EXPECT_TRUE(g_oShellHelper.GetOperatedFile(0, kept));
    EXPECT_EQ(kept, Path("src/a.jpg"));
}

TEST_F(ShellFileOps, ResultIsZeroOneOrAnError) {
    Write("a.jpg", "a");
    m_answer = IDNO;
    // The question is answered with no, which gives 1 and not an error code, and the file stays.
    EXPECT_EQ(Run({Path("a.jpg")}, QString(), FO_DELETE, true, false, true), 1);
    EXPECT_EQ(Read(Path("a.jpg")), "a");

    m_notify.messages.clear();
    // One source exists and one does not. Nothing at all is copied, and only the message before
    // the operation is sent, so a receiver cannot count on a matching one after it.
    const int missing = Run({Path("a.jpg"), Path("none.jpg")}, Path("data"), FO_COPY, false, false, false);
    EXPECT_EQ(missing, FOE_SOURCE_MISSING);
    EXPECT_EQ(Entries(Path("data")), QStringList{});
    ASSERT_EQ(m_notify.messages.size(), 1u);
    EXPECT_EQ(m_notify.messages[0].code, UM_BEFORE_FILE_OPERATION);

    ASSERT_TRUE(g_oShellHelper.InitFileOperation(1));
    // The block has room for one path but none was put in, and there is no receiver either.
    EXPECT_EQ(g_oShellHelper.DoFileOperation(Path("data"), FO_COPY, nullptr, false, false, false),
              FOE_BAD_REQUEST);
}

TEST_F(ShellFileOps, DeleteWithUndoGoesToTheTrashAndComesBack) {
    Write("shots/a.jpg", "picture");
    m_answer = IDYES;
    EXPECT_EQ(Run({Path("shots/a.jpg")}, QString(), FO_DELETE, true, false, true), 0);
    EXPECT_FALSE(QFileInfo::exists(Path("shots/a.jpg")));
    const QList<TrashEntry> trashed = Trash::EntriesFor(Path("shots/a.jpg"));
    ASSERT_EQ(trashed.size(), 1);
    // The trash keeps the content under files, as the XDG trash layout has it.
    EXPECT_EQ(Read(Path("data/Trash/files/a.jpg")), "picture");
    ASSERT_TRUE(Trash::Restore(trashed.first()));
    EXPECT_EQ(Read(Path("shots/a.jpg")), "picture");
}

TEST_F(ShellFileOps, MoveAcrossFileSystemsKeepsEveryByte) {
    QTemporaryDir other(QStringLiteral("/dev/shm/qb-helper-XXXXXX"));
    struct stat here {};
    struct stat there {};
    // A rename cannot cross file systems, so the move has to copy and then delete. The device
    // numbers show whether /dev/shm really is another file system; if not, the test would prove
    // nothing and is skipped.
    if (!other.isValid() || ::stat("/dev/shm", &there) != 0 ||
        ::stat(QFile::encodeName(m_dir.path()), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    QByteArray bytes(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    // The product alone repeats every 256 bytes; mixing in i >> 9 changes the pattern every 512
    // bytes. The 5 extra bytes make the last part of the file an odd size.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    Write("album/big.raw", bytes);
    EXPECT_EQ(Run({Path("album")}, other.path(), FO_MOVE, true, false, false), 0);
    EXPECT_EQ(Read(other.path() + "/album/big.raw"), bytes);
    EXPECT_FALSE(QFileInfo::exists(Path("album")));
}

TEST_F(ShellFileOps, CopyIntoOwnSubtreeAndHalfWayFailureChangeNothing) {
    Write("album/sub/a.jpg", "a");
    // Copying album into album/sub would keep meeting its own output, so it is refused before
    // anything is written.
    EXPECT_EQ(Run({Path("album")}, Path("album/sub"), FO_COPY, false, true, false), FOE_INTO_OWN_SUBTREE);
    EXPECT_EQ(Entries(Path("album/sub")), QStringList{"a.jpg"});

    Write("big.raw", QByteArray(3 * 1024 * 1024, 'x'));
    ASSERT_TRUE(QDir().mkpath(Path("dst")));
    // The hook answers differently for offset 0 than for later offsets, which makes this copy
    // fail. No partial file may remain in dst, and the source must be whole.
    SafeFile::SetWriteHook([](const QString&, qint64 offset) { return offset == 0; });
    EXPECT_EQ(Run({Path("big.raw")}, Path("dst"), FO_COPY, false, false, false), FOE_COPY_FAILED);
    EXPECT_EQ(Entries(Path("dst")), QStringList{});
    EXPECT_EQ(Read(Path("big.raw")), QByteArray(3 * 1024 * 1024, 'x'));
}

TEST_F(ShellFileOps, TargetsOfACopyIncludeTheFreeNameOfACollision) {
    Write("src/a.jpg", "a");
    Write("src/b.jpg", "b");
    Write("dst/a.jpg", "old");
    // The targets follow the order of the sources. a.jpg is taken in dst and gives "a (2).jpg",
    // while b.jpg is free and keeps its name.
    EXPECT_EQ(Run({Path("src/a.jpg"), Path("src/b.jpg")}, Path("dst"), FO_COPY, false, true, false), 0);
    QString first, second, none;
    EXPECT_TRUE(g_oShellHelper.GetOperatedTarget(0, first));
    EXPECT_TRUE(g_oShellHelper.GetOperatedTarget(1, second));
    EXPECT_FALSE(g_oShellHelper.GetOperatedTarget(2, none));
    EXPECT_EQ(first, Path("dst/a (2).jpg"));
    EXPECT_EQ(second, Path("dst/b.jpg"));
    EXPECT_EQ(Read(first), "a");
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(ShellFileOps, AFailureShowsOneBoxNamingTheFileAndAnAbortShowsNone) {
    Write("big.raw", QByteArray(3 * 1024 * 1024, 'x'));
    ASSERT_TRUE(QDir().mkpath(Path("dst")));
    SafeFile::SetWriteHook([](const QString&, qint64 offset) { return offset == 0; });
    // The failure box appears although confirm is false, since that flag is about questions. It
    // has to name the file and give the system's text for a full disk.
    EXPECT_EQ(Run({Path("big.raw")}, Path("dst"), FO_COPY, false, false, false), FOE_COPY_FAILED);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains("big.raw")) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << m_boxes[0].toStdString();
    QString target;
    // A source whose copy failed has no target.
    EXPECT_FALSE(g_oShellHelper.GetOperatedTarget(0, target));

    SafeFile::SetWriteHook({});
    m_boxes.clear();
    Write("dst/big.raw", "old");
    m_answer = IDCANCEL;
    // Cancelling the replace question gives 1, like a no. The user ended the operation, so no
    // failure box may follow.
    EXPECT_EQ(Run({Path("big.raw")}, Path("dst"), FO_COPY, false, false, true), 1);
    EXPECT_EQ(m_boxes.size(), 1); // the replace question only
    EXPECT_EQ(Read(Path("dst/big.raw")), "old");
}
