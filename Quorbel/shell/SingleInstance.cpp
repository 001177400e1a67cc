/*
 * Keeps a second start from running beside the first and carries its request over a local socket.
 * The process that gets the InstanceLock may call Listen; one that finds it held elsewhere can use
 * SendHandOver, which encodes a record, writes it and waits for one byte back. On the receiving
 * side OnNewConnection checks the peer's user, OnReadyRead gathers its bytes in m_buffers until
 * DecodeHandOverRecord finds them complete, and the handler runs before the answer goes out.
 * Encoder and decoder share one layout and must change together.
 */
#include "Quorbel/shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kFieldSize = 4;

// A static inside the function exists from its first use on, whatever the order of static
// initialisation. While it is empty, PeerUid reports the kernel's id unchanged.
std::function<uid_t(uid_t)>& PeerUidHook() {
    static std::function<uid_t(uid_t)> hook;
    return hook;
}

void AppendField(QByteArray& out, quint32 value) {
    char bytes[kFieldSize];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, kFieldSize);
}

// Reads a field at offset when the bytes hold it.
bool ReadField(const QByteArray& bytes, qsizetype offset, quint32& value) {
    // Subtracting from the size, instead of adding to offset, cannot overflow for a large offset.
    if (offset < 0 || bytes.size() - offset < kFieldSize)
        return false;
    value = qFromLittleEndian<quint32>(bytes.constData() + offset);
    return true;
}

// The peer's real user id as the check sees it; false when the system cannot tell.
bool PeerUid(QLocalSocket* socket, uid_t& uid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    uid = PeerUidHook() ? PeerUidHook()(credentials.uid) : credentials.uid;
    return true;
}

} // namespace

// The first field does not count itself: the path "/a" with no token makes 4 * 4 + 2 = 18 bytes,
// and the field says 14.
QByteArray EncodeHandOverRecord(const HandOverRecord& record) {
    const QByteArray path = record.path.toUtf8();
    const qsizetype total = 4 * kFieldSize + path.size() + record.activationToken.size();
    if (total > kMaxHandOverRecord)
        return {};
    QByteArray out;
    out.reserve(total);
    AppendField(out, quint32(total - kFieldSize));
    AppendField(out, record.code);
    AppendField(out, quint32(path.size()));
    out.append(path);
    AppendField(out, quint32(record.activationToken.size()));
    out.append(record.activationToken);
    return out;
}

// Works on whatever has arrived so far and writes to record only at the end, so any result but
// Complete leaves the caller's record as it was.
HandOverDecode DecodeHandOverRecord(const QByteArray& bytes, HandOverRecord& record) {
    quint32 length = 0;
    if (!ReadField(bytes, 0, length))
        return HandOverDecode::Incomplete;
    // Judged on the stated length alone, before waiting for or keeping any of it.
    if (length > quint32(kMaxHandOverRecord - kFieldSize) || length < 3 * kFieldSize)
        return HandOverDecode::Malformed;
    if (bytes.size() < kFieldSize + qsizetype(length))
        return HandOverDecode::Incomplete;
    if (bytes.size() > kFieldSize + qsizetype(length))
        return HandOverDecode::Malformed;
    quint32 code = 0, pathSize = 0, tokenSize = 0;
    ReadField(bytes, kFieldSize, code);
    ReadField(bytes, 2 * kFieldSize, pathSize);
    // The token's length field follows the path: for a 2-byte path it is at 12 + 2 = 14, and with
    // an empty token 14 + 4 + 0 = 18 must be the exact size. The sums are made in qsizetype, wider
    // than the 32-bit fields on a 64-bit system, so large stated sizes do not wrap round there.
    const qsizetype tokenField = 3 * kFieldSize + qsizetype(pathSize);
    if (pathSize > length || !ReadField(bytes, tokenField, tokenSize) ||
        tokenField + kFieldSize + qsizetype(tokenSize) != bytes.size())
        return HandOverDecode::Malformed;
    QByteArray path = bytes.mid(3 * kFieldSize, pathSize);
    const qsizetype nul = path.indexOf('\0');
    if (nul >= 0)
        path.truncate(nul);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(path);
    if (decoder.hasError())
        return HandOverDecode::Malformed;
    record.code = code;
    record.path = text;
    record.activationToken = bytes.mid(tokenField + kFieldSize, tokenSize);
    return HandOverDecode::Complete;
}

QString InstanceRuntimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    // lstat does not follow a link, so a link in the folder's place fails S_ISDIR. The mask
    // refuses any right of group or others: 0700 passes, 0750 leaves 050 and fails.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return {};
    return folder;
}

// The open descriptor is the lock, so it is stored only on success. O_CLOEXEC keeps a program
// started later from inheriting it and holding the lock after this process ends.
InstanceLock::Result InstanceLock::Acquire(const QString& folder, const QString& name) {
    Release();
    if (folder.isEmpty())
        return Failed;
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return Acquired;
    }
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? HeldElsewhere : Failed;
}

void InstanceLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// One deadline covers connecting, writing and waiting, so the steps together share timeoutMs. The
// answer's content is not looked at; its arrival is enough.
HandOverResult SendHandOver(const QString& socketPath, const HandOverRecord& record, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return HandOverResult::NoInstance;
    QByteArray bytes = EncodeHandOverRecord(record);
    if (bytes.isEmpty()) // a path no file system holds: the window is only brought forward
        bytes = EncodeHandOverRecord({COPYDATA_RAISE, QString(), record.activationToken});
    socket.write(bytes);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return HandOverResult::NoAnswer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return HandOverResult::NoAnswer;
    return HandOverResult::Answered;
}

void RaiseWindowForHandOver(QWidget* window, const QByteArray& activationToken) {
    if (!window)
        return;
    // The compositor lets a window take the focus only with the token of the start that asked.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    // showNormal would also undo a maximised or full-screen state, so it is kept for minimised
    // windows; show leaves the state alone.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

HandOverServer::HandOverServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this)) {
    // Has to be set before listen, which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::OnNewConnection);
}

// Left to the QObject base class, the server would be deleted only after m_buffers is gone.
HandOverServer::~HandOverServer() {
    // The peers' sockets go with the server, while their buffers still exist.
    delete m_server;
}

bool HandOverServer::Listen(const QString& socketPath) {
    // A socket file left behind would make listen fail because the address is in use.
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void HandOverServer::SetPeerUidHook(std::function<uid_t(uid_t)> hook) {
    PeerUidHook() = std::move(hook);
}

// One signal may stand for several waiting connections, so the queue is emptied each time.
void HandOverServer::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is already being destroyed here, so the pointer serves only as a key.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        uid_t uid = 0;
        if (!PeerUid(socket, uid) || uid != ::getuid()) {
            socket->abort(); // another user's process: nothing of it is read
            socket->deleteLater();
            continue;
        }
        // A peer that stops half-way is not waited on for ever.
        QTimer::singleShot(kHandOverTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Bytes that came before the connect above may bring no further readyRead, so they are
        // handled now.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

// May run several times for one record, going on from the bytes kept in m_buffers. For an 18-byte
// record it reads 4 bytes, learns the length 14, raises wanted to 18 and reads the rest. A length
// out of bounds is refused as soon as those 4 bytes are in.
void HandOverServer::OnReadyRead(QLocalSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    // The length field first, then only as many bytes as a record within the bound may hold.
    qsizetype wanted = kFieldSize;
    quint32 length = 0;
    if (ReadField(buffer, 0, length))
        wanted = kFieldSize + qMin<qsizetype>(length, kMaxHandOverRecord);
    while (buffer.size() < wanted && socket->bytesAvailable() > 0) {
        buffer.append(socket->read(wanted - buffer.size()));
        if (buffer.size() == kFieldSize && ReadField(buffer, 0, length))
            wanted = kFieldSize + qMin<qsizetype>(length, kMaxHandOverRecord);
        HandOverRecord record;
        switch (DecodeHandOverRecord(buffer, record)) {
        case HandOverDecode::Incomplete:
            // Goes on with the while loop, which ends when the socket has no more bytes; the next
            // readyRead resumes it.
            continue;
        case HandOverDecode::Malformed:
            // This ends the life of the buffer reference, so the function must return without
            // using it again.
            m_buffers.remove(socket);
            socket->abort();
            return;
        case HandOverDecode::Complete:
            m_buffers.remove(socket);
            // Further bytes from this peer must not start a second record, even if the handler
            // runs an event loop.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            m_handler(record);
            // Sent after the handler returns, so a handler that outlasts the sender's deadline
            // makes it report NoAnswer.
            socket->write("\1", 1);
            socket->flush();
            socket->disconnectFromServer();
            return;
        }
    }
}
