// The hand-over from a second start: one record to a running instance whose frame handles it at
// once, against a bare local-socket round trip of one byte; and a whole second process from exec
// to exit, against a plain Qt program that only makes its application object.
#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "Quorbel/shell/SingleInstance.h"

namespace {

// A running instance's receiving side on its own thread, as the user-interface thread would run it.
class ReceiverThread {
public:
    explicit ReceiverThread(bool bare) {
        BenchApplication();
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QEventLoop ready;
        QMetaObject::invokeMethod(
            &m_context,
            [this, bare, &ready] {
                if (bare) {
                    m_bare = new QLocalServer;
                    m_bare->listen(Path());
                    QObject::connect(m_bare, &QLocalServer::newConnection, m_bare, [this] {
                        QLocalSocket* socket = m_bare->nextPendingConnection();
                        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                            socket->readAll();
                            socket->write("\1", 1);
                            socket->disconnectFromServer();
                        });
                        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                    });
                } else {
                    m_server = new HandOverServer(
                        [](const HandOverRecord& record) { benchmark::DoNotOptimize(record.path.size()); });
                    m_server->Listen(Path());
                }
                QMetaObject::invokeMethod(&ready, &QEventLoop::quit, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        ready.exec();
    }
    ~ReceiverThread() {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                delete m_server;
                delete m_bare;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString Folder() const { return m_dir.path(); }
    QString Path() const { return m_dir.path() + "/QuorbelMainWnd3"; }

private:
    QTemporaryDir m_dir;
    QThread m_thread;
    QObject m_context; // lives on the thread; the servers are made and deleted there
    HandOverServer* m_server = nullptr;
    QLocalServer* m_bare = nullptr;
};

void BM_HandOverConnectToAnswer(benchmark::State& state) {
    ReceiverThread receiver(false);
    const HandOverRecord record{COPYDATA_BROWSE, "/home/user/Pictures/Holiday 2024", "token"};
    for (auto _ : state)
        if (SendHandOver(receiver.Path(), record) != HandOverResult::Answered)
            state.SkipWithError("no answer");
}
BENCHMARK(BM_HandOverConnectToAnswer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_BareLocalSocketRoundTrip(benchmark::State& state) {
    ReceiverThread receiver(true);
    for (auto _ : state) {
        QLocalSocket socket;
        socket.connectToServer(receiver.Path());
        socket.waitForConnected(10000);
        socket.write("x", 1);
        socket.waitForBytesWritten(10000);
        if (!socket.waitForReadyRead(10000))
            state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_BareLocalSocketRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// Exec to exit of a program, with the receiver's runtime folder and a data folder of its own.
void RunProgram(benchmark::State& state, const QString& program, const QStringList& arguments) {
    ReceiverThread receiver(false);
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", receiver.Folder());
    environment.insert("XDG_DATA_HOME", data.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The receiver must hold the lock for the second start to hand over rather than run.
    InstanceLock lock;
    lock.Acquire(receiver.Folder(), "Quorbel3.lock");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            state.SkipWithError("the program failed");
    }
}

void BM_SecondStartExecToExit(benchmark::State& state) {
    RunProgram(state, QB_QUORBEL_PROGRAM, {"/b", "/home/user/Pictures"});
}
BENCHMARK(BM_SecondStartExecToExit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

void BM_PlainQtProgramExecToExit(benchmark::State& state) {
    RunProgram(state, QB_PLAIN_QT_PROGRAM, {});
}
BENCHMARK(BM_PlainQtProgramExecToExit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

} // namespace
