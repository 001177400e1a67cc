/*
 * Opens paths with the desktop's default handler and asks the session's file manager, over D-Bus,
 * to show folders, items or their properties. The three show functions share one path: check that
 * a file manager can be reached, turn the paths into URIs, then make a blocking call. Each outside
 * step first looks in one process-wide launcher object for a replacement and uses the real desktop
 * or bus when that member is unset.
 */
#include "platform/shell/ShellVerbs.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QUrl>

#include "platform/shell/PathEncoding.h"

namespace {

const char kFileManagerService[] = "org.freedesktop.FileManager1";
const char kFileManagerPath[] = "/org/freedesktop/FileManager1";

bool RealOpen(const QString& path) {
    return QDesktopServices::openUrl(FileUrl(path));
}

bool RealHasFileManager() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString service = QString::fromLatin1(kFileManagerService);
    if (bus.interface()->isServiceRegistered(service))
        return true;
    // A file manager that is not running still counts when the bus can start it on demand; the
    // later method call then launches it.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(service);
}

bool RealCallFileManager(const QString& method, const QStringList& uris) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kFileManagerService),
                                                       QString::fromLatin1(kFileManagerPath),
                                                       QString::fromLatin1(kFileManagerService), method);
    // The second argument is the start-up notification id, which we do not have.
    call << uris << QString();
    // Waits up to 5000 ms, blocking the calling thread; an error reply or a timeout gives false.
    // True means the call was answered, not that a window is visible.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

ShellLauncher& Launcher() {
    static ShellLauncher launcher;
    return launcher;
}

bool CallFileManager(const QString& method, const QStringList& paths) {
    if (paths.isEmpty() || !HasFileManager())
        return false;
    QStringList uris;
    // Full encoding keeps each URI plain ASCII, so a space in a path travels as %20.
    for (const QString& path : paths)
        uris << FileUrl(path).toString(QUrl::FullyEncoded);
    const ShellLauncher& launcher = Launcher();
    return launcher.callFileManager ? launcher.callFileManager(method, uris)
                                    : RealCallFileManager(method, uris);
}

} // namespace

// Replaces all the hooks together, so a member left unset returns to the real behaviour. Call it
// while no other function here is running, since they hold references to the same object without a
// lock.
void SetShellLauncher(ShellLauncher launcher) {
    Launcher() = std::move(launcher);
}

bool OpenPathInShell(const QString& path) {
    if (path.isEmpty())
        return false;
    const ShellLauncher& launcher = Launcher();
    return launcher.open ? launcher.open(path) : RealOpen(path);
}

bool ShowFolders(const QStringList& paths) {
    return CallFileManager(QStringLiteral("ShowFolders"), paths);
}

bool ShowItems(const QStringList& paths) {
    return CallFileManager(QStringLiteral("ShowItems"), paths);
}

bool ShowItemProperties(const QStringList& paths) {
    return CallFileManager(QStringLiteral("ShowItemProperties"), paths);
}

bool HasFileManager() {
    const ShellLauncher& launcher = Launcher();
    return launcher.hasFileManager ? launcher.hasFileManager() : RealHasFileManager();
}
