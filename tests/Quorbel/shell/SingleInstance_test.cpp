#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <vector>

#include "Quorbel/shell/SingleInstance.h"
#include "TestInstallation.h"

namespace {

QByteArray Field(quint32 value) {
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    return QByteArray(bytes, 4);
}

TEST(HandOverRecord, RoundTripsAndRefusesWhatDoesNotAddUp) {
    const QString longPath = "/" + QString(3000, QChar(0x00E9)); // far beyond 519 characters
    const HandOverRecord sent{COPYDATA_EDIT, longPath, "token-1"};
    const QByteArray bytes = EncodeHandOverRecord(sent);
    HandOverRecord got;
    ASSERT_EQ(DecodeHandOverRecord(bytes, got), HandOverDecode::Complete);
    EXPECT_EQ(got.code, COPYDATA_EDIT);
    EXPECT_EQ(got.path, longPath); // sent whole
    EXPECT_EQ(got.activationToken, "token-1");

    EXPECT_EQ(DecodeHandOverRecord(bytes.left(3), got), HandOverDecode::Incomplete);
    EXPECT_EQ(DecodeHandOverRecord(bytes.left(bytes.size() - 1), got), HandOverDecode::Incomplete);
    EXPECT_EQ(DecodeHandOverRecord(bytes + 'x', got), HandOverDecode::Malformed);
    EXPECT_EQ(DecodeHandOverRecord(Field(0xFFFFFFFFu), got), HandOverDecode::Malformed);
    EXPECT_EQ(DecodeHandOverRecord(Field(kMaxHandOverRecord), got), HandOverDecode::Malformed);
    // A path length that runs past the record.
    const QByteArray inner = Field(1) + Field(50) + "abc" + Field(0);
    EXPECT_EQ(DecodeHandOverRecord(Field(inner.size()) + inner, got), HandOverDecode::Malformed);
    const QByteArray notUtf8 = Field(1) + Field(2) + "\xC3\x28" + Field(0);
    EXPECT_EQ(DecodeHandOverRecord(Field(notUtf8.size()) + notUtf8, got), HandOverDecode::Malformed);
    // The text ends at a NUL, as a fixed buffer's would.
    const QByteArray withNul = Field(1) + Field(4) + QByteArray("/a\0b", 4) + Field(0);
    ASSERT_EQ(DecodeHandOverRecord(Field(withNul.size()) + withNul, got), HandOverDecode::Complete);
    EXPECT_EQ(got.path, "/a");
    EXPECT_TRUE(EncodeHandOverRecord({COPYDATA_BROWSE, QString(kMaxHandOverRecord, 'x'), {}}).isEmpty());
}

TEST(InstanceLock, OneHolderAtATime) {
    QTemporaryDir dir;
    InstanceLock first, second;
    EXPECT_EQ(first.Acquire(dir.path(), "Quorbel3.lock"), InstanceLock::Acquired);
    EXPECT_EQ(second.Acquire(dir.path(), "Quorbel3.lock"), InstanceLock::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Acquire(dir.path(), "Quorbel3.lock"), InstanceLock::Acquired);
    // Never through a link someone else planted.
    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere", dir.path() + "/link.lock"));
    EXPECT_EQ(first.Acquire(dir.path(), "link.lock"), InstanceLock::Failed);
    EXPECT_EQ(first.Acquire(QString(), "Quorbel3.lock"), InstanceLock::Failed);
}

// Real processes of the helper program, all of one user with one runtime and one data folder.
class TwoInstances : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_environment.insert("XDG_DATA_HOME", m_install.Root() + "/data");
        m_environment.insert("HOME", m_install.Root());
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.remove("XDG_ACTIVATION_TOKEN");
        m_environment.remove("DESKTOP_STARTUP_ID");
    }
    void TearDown() override {
        for (auto& process : m_running) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // Starts an instance that keeps running; the line it printed when ready.
    QProcess& StartRunning(const QStringList& options = {}, const QString& program = QString()) {
        m_running.push_back(std::make_unique<QProcess>());
        QProcess& process = *m_running.back();
        process.setProcessEnvironment(m_environment);
        process.start(QB_INSTANCE_HELPER,
                      QStringList{program.isEmpty() ? m_install.Program() : program} + options);
        const QString line = ReadLine(process);
        EXPECT_TRUE(line.startsWith("ready")) << line.toStdString();
        m_readyLine = line;
        return process;
    }
    // Runs a second start to its end; its exit code, and its output in `output`.
    int RunSecond(const QStringList& switches, const QByteArray& token = {}) {
        QProcess process;
        QProcessEnvironment environment = m_environment;
        if (!token.isEmpty())
            environment.insert("XDG_ACTIVATION_TOKEN", token);
        process.setProcessEnvironment(environment);
        process.start(QB_INSTANCE_HELPER, QStringList{m_install.Program(), "--"} + switches);
        EXPECT_TRUE(process.waitForFinished(30000));
        output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitCode();
    }
    static QString ReadLine(QProcess& process, int timeoutMs = 30000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!process.canReadLine() && !deadline.hasExpired())
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    // Whatever the running instance printed within a short while.
    static QString Drain(QProcess& process) {
        process.waitForReadyRead(300);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    QString RuntimeFolder() const { return m_runtime.path(); }
    QString SocketPath() const { return m_runtime.path() + "/QuorbelMainWnd3"; }
    // Writes raw bytes to the running instance; true when it answered.
    bool SendRaw(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (!socket.waitForConnected(5000))
            return false;
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        if (bytes.size() < 12) // a truncated record: the sender gives up
            return false;
        return socket.waitForReadyRead(3000) && socket.bytesAvailable() == 1;
    }

    TestInstallation m_install;
    QString output;
    QString m_readyLine;

private:
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_running;
};

TEST_F(TwoInstances, ASecondStartHandsItsSwitchToTheRunningOne) {
    QProcess& first = StartRunning();
    EXPECT_EQ(m_readyLine, "ready 1");

    EXPECT_EQ(RunSecond({"/b", "/pictures/holiday"}, "tok-b"), 0);
    EXPECT_EQ(output.trimmed(), "ended");
    EXPECT_EQ(ReadLine(first), "BringToFront tok-b");
    EXPECT_EQ(ReadLine(first), "OpenPath /pictures/holiday");

    EXPECT_EQ(RunSecond({"x", "/e", "/pictures/cat.jpg"}), 0);
    EXPECT_EQ(ReadLine(first), "BringToFront");
    EXPECT_EQ(ReadLine(first), "EditPictureFile /pictures/cat.jpg");

    // No switch, or "/silent", only raises the running window.
    EXPECT_EQ(RunSecond({}), 0);
    EXPECT_EQ(RunSecond({"/silent", "/b", "/x"}), 0);
    EXPECT_EQ(Drain(first), "BringToFront\nBringToFront\n");
}

TEST_F(TwoInstances, BadRecordsOpenNothing) {
    QProcess& first = StartRunning();
    const QByteArray good = EncodeHandOverRecord({COPYDATA_BROWSE, "/p", {}});
    EXPECT_FALSE(SendRaw(good.left(7)));                           // truncated
    EXPECT_FALSE(SendRaw(Field(0xFFFFFFFFu) + Field(1) + "xxxx")); // a 4 GB length
    EXPECT_FALSE(SendRaw(good.left(4) + Field(1) + Field(99) + "/p" + Field(0)));
    EXPECT_TRUE(SendRaw(EncodeHandOverRecord({3, "/p", {}}))); // an unknown code only raises
    EXPECT_EQ(Drain(first), "BringToFront\n");
}

// Three thousand connections, a hundred at a time: silent ones, ones that leave half a record or
// send bytes that are no record, a third of them closed at once. The running instance opens
// nothing for any of them, and a second start's record, sent while the last hundred peers still
// hold their connections, is answered and handled.
TEST_F(TwoInstances, AFloodOfConnectionsLeavesTheInstanceAnswering) {
    constexpr int kWaves = 30;
    constexpr int kPerWave = 100;
    QProcess& first = StartRunning();
    const QByteArray good = EncodeHandOverRecord({COPYDATA_BROWSE, "/p", {}});
    const QByteArray sent[] = {QByteArray(), good.left(9), Field(0xFFFFFFFFu) + "junk",
                               Field(8) + Field(1) + Field(99)};
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int wave = 0; wave < kWaves; ++wave) {
        held.clear();
        for (int i = 0; i < kPerWave; ++i) {
            held.push_back(std::make_unique<QLocalSocket>());
            held.back()->connectToServer(SocketPath());
        }
        for (int i = 0; i < kPerWave; ++i) {
            QLocalSocket& socket = *held[size_t(i)];
            ASSERT_TRUE(socket.waitForConnected(5000)) << "wave " << wave << ", peer " << i;
            const QByteArray& bytes = sent[(wave + i) % 4];
            if (!bytes.isEmpty()) {
                socket.write(bytes);
                socket.waitForBytesWritten(5000);
            }
            if (i % 3 == 0)
                socket.abort();
        }
    }
    EXPECT_EQ(RunSecond({"/b", "/after/the/flood"}), 0);
    EXPECT_EQ(ReadLine(first), "BringToFront");
    EXPECT_EQ(ReadLine(first), "OpenPath /after/the/flood");
    held.clear();
    EXPECT_EQ(Drain(first), "");
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoInstances, AnotherUsersRecordIsDroppedUnread) {
    QProcess& first = StartRunning({"--foreign-peers"});
    EXPECT_EQ(RunSecond({"/b", "/pictures"}), 1); // no answer came
    EXPECT_EQ(Drain(first), "");
}

TEST_F(TwoInstances, WithOneInstanceOffBothRun) {
    TestInstallation many("[General]\nOneInstance=0\n");
    StartRunning({}, many.Program());
    EXPECT_EQ(m_readyLine, "ready 1");
    StartRunning({"--", "/b", "/pictures"}, many.Program());
    EXPECT_EQ(m_readyLine, "ready 0"); // runs, and does not listen
}

TEST_F(TwoInstances, AKilledInstancesSocketIsTakenOver) {
    QProcess& first = StartRunning();
    ::kill(pid_t(first.processId()), SIGKILL);
    first.waitForFinished(5000);
    ASSERT_TRUE(QFile::exists(SocketPath())); // left behind

    QProcess& second = StartRunning();
    EXPECT_EQ(m_readyLine, "ready 1");
    EXPECT_EQ(RunSecond({"/b", "/after"}), 0);
    EXPECT_EQ(ReadLine(second), "BringToFront");
    EXPECT_EQ(ReadLine(second), "OpenPath /after");
}

TEST_F(TwoInstances, ALockHolderWithoutItsWindowEndsTheSecondStartSilently) {
    InstanceLock starting; // an instance still starting: it holds the lock but does not listen yet
    ASSERT_EQ(starting.Acquire(RuntimeFolder(), "Quorbel3.lock"), InstanceLock::Acquired);
    EXPECT_EQ(RunSecond({"/b", "/x"}), 1);
    EXPECT_EQ(output.trimmed(), "ended");
}

} // namespace
