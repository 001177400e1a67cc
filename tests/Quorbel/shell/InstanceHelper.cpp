// A main program with a recording frame for the single-instance tests: runs the real start-up
// from the installation folder given first, with the program arguments after "--", prints
// "ready <holds the lock>" once running and then every call the hand-over makes on the frame, one
// line each, and runs until it is killed. A start that ends prints "ended" and exits with the
// application's exit code. With "--foreign-peers" every peer looks like another user's process.
#include <QCoreApplication>
#include <QStandardPaths>
#include <unistd.h>

#include "Quorbel/shell/QuorbelApp.h"
#include "StartupFakes.h"

namespace {

void Print(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    // One write per line, unbuffered, so the test sees each call as it happens.
    if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        _exit(5);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QString program = arguments.takeAt(1);
    if (arguments.size() > 1 && arguments[1] == QLatin1String("--foreign-peers")) {
        arguments.removeAt(1);
        HandOverServer::SetPeerUidHook([](uid_t uid) { return uid + 1; });
    }
    if (arguments.size() > 1 && arguments[1] == QLatin1String("--"))
        arguments.removeAt(1);

    FakeStartupServices services;
    bool running = false; // what start-up itself opens is no hand-over
    services.echo = [&running](const QString& line) {
        static const QStringList handOverCalls = {"BringToFront", "OpenPath", "EditPictureFile"};
        if (running && handOverCalls.contains(line.section(' ', 0, 0)))
            Print(line);
    };
    theApp.SetStartupServices(&services);
    const QString localData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!theApp.InitInstance(arguments, program, localData)) {
        Print("ended");
        const int code = theApp.FailedStartExitCode();
        theApp.ExitInstance();
        return code;
    }
    running = true;
    Print(QStringLiteral("ready %1").arg(theApp.HoldsInstanceLock() ? 1 : 0));
    const int result = app.exec();
    theApp.ExitInstance();
    return result;
}
