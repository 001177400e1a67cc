#pragma once
// One running instance per user, and the hand-over from a second start to the running one.
//
// The instance lock is an exclusive flock on "Quorbel3.lock" in the user's runtime folder, held
// for the life of the process; the kernel drops it when the process ends, however it ends. The
// lock holder listens on the local socket "QuorbelMainWnd3" in the same folder once its main
// frame exists, removing a socket left by a killed instance first; nobody else ever removes it.
//
// A second start connects, sends one record and waits up to 10 s for the one-byte answer. The
// receiver accepts only peers of its own user, reads at most kMaxHandOverRecord bytes and drops a
// record that is oversized or malformed before allocating what it claims. The path in a record is
// only ever handed to the frame's opening operations.
//
// Record: four little-endian 32-bit fields and two byte strings:
//   length of what follows | code | path length | UTF-8 path | token length | activation token
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;
class QWidget;

inline constexpr quint32 COPYDATA_RAISE = 0;  // only bring the window forward
inline constexpr quint32 COPYDATA_BROWSE = 1; // the "/b" path
inline constexpr quint32 COPYDATA_EDIT = 2;   // the "/e" path
inline constexpr qsizetype kMaxHandOverRecord = 64 * 1024;
inline constexpr int kHandOverTimeoutMs = 10000;

struct HandOverRecord {
    quint32 code = COPYDATA_RAISE;
    QString path;
    QByteArray activationToken;
};

// The whole record; empty when it would exceed kMaxHandOverRecord.
QByteArray EncodeHandOverRecord(const HandOverRecord& record);
enum class HandOverDecode { Complete, Incomplete, Malformed };
// Complete fills record (the path up to its first NUL); Incomplete asks for more bytes;
// Malformed for a length above the bound, fields that do not add up or a path that is not UTF-8.
HandOverDecode DecodeHandOverRecord(const QByteArray& bytes, HandOverRecord& record);

// The user's runtime folder when it is a real folder of this user closed to others; else empty.
QString InstanceRuntimeFolder();

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum Result { Failed, Acquired, HeldElsewhere };
    // Opens (creating it 0600, never through a link) and tries to lock folder/name.
    Result Acquire(const QString& folder, const QString& name);
    bool IsHeld() const { return m_fd >= 0; }
    void Release();

private:
    int m_fd = -1;
};

enum class HandOverResult { NoInstance, Answered, NoAnswer };
// Sends the record to the instance listening at socketPath and waits for its answer.
HandOverResult SendHandOver(const QString& socketPath, const HandOverRecord& record,
                            int timeoutMs = kHandOverTimeoutMs);

// Raises, restores and activates a window for the hand-over, passing the second start's
// activation token to the platform where it takes one.
void RaiseWindowForHandOver(QWidget* window, const QByteArray& activationToken);

// The receiving side, on the user-interface thread: each complete record from a peer of this
// user goes to the handler, then the peer gets its answer.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const HandOverRecord&)>;
    explicit HandOverServer(Handler handler, QObject* parent = nullptr);
    ~HandOverServer() override;

    // Listens at socketPath after removing whatever socket is there: only the lock holder may.
    bool Listen(const QString& socketPath);

    // For tests: maps the peer's real user id to the one the check sees; an empty hook removes it.
    static void SetPeerUidHook(std::function<uid_t(uid_t)> hook);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    Handler m_handler;
    QLocalServer* m_server;
    // What each connected peer has sent so far.
    QHash<QLocalSocket*, QByteArray> m_buffers;
};
