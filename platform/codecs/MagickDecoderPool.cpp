/*
 * Hands a decode or header job to a separate decoder process over a socket and turns the reply
 * into a picture, a size or an error text. `Run` puts the file's bytes into a memory file, takes a
 * worker with `Acquire`, does one `Exchange` before a deadline, then returns the worker with
 * `Release`, stopping it first if the reply was missing, late or senseless. Texts and colours
 * travel through the socket, while pixel rows come as a memory file that is mapped. Threads share
 * `m_workers` under `m_mutex`; the job itself runs unlocked, since a busy worker belongs to one
 * caller.
 */
#include "platform/codecs/MagickDecoderPool.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/MagickDecoderProtocol.h"
#include "platform/image/DecodeMemory.h"

extern char** environ;

using codec::Fail;

struct MagickDecoderPool::Worker {
    pid_t pid = 0; // 0 while it is being started
    int fd = -1;
    bool busy = true;
};

namespace {

QString SystemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Starts the program with one end of a new socket pair as its descriptor 3, its input empty and
// its output on our error output; the other end, non-blocking, stays here.
bool Spawn(const QString& program, pid_t& pid, int& fd, QString& error) {
    // On success the caller owns both the process and the descriptor and ends them together with
    // `Stop`; on failure nothing stays open and `error` holds the system's text.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = SystemError(errno);
        return false;
    }
    int child = ends[1];
    if (child == kDecoderSocket) {
        // dup2 onto itself would leave close-on-exec set, and the program without its socket.
        child = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kDecoderSocket + 1);
        ::close(ends[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child, kDecoderSocket);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    // Whatever signals the calling thread blocks, the program gets none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    QByteArray path = QFile::encodeName(program);
    char* argv[] = {path.data(), nullptr};
    // posix_spawn returns its error number rather than setting errno, so `result` can go to
    // `SystemError` as it is.
    const int result =
        child < 0 ? errno : posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The program has its own copy as descriptor 3. If ours stayed open, the socket would not
    // report its end when the worker dies, and a read would wait for the deadline instead.
    if (child >= 0)
        ::close(child);
    if (result != 0) {
        ::close(ends[0]);
        error = SystemError(result);
        return false;
    }
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fd = ends[0];
    return true;
}

// Kills the worker (which may have ended by itself) and says how it ended.
QString Stop(pid_t pid, int fd) {
    ::kill(pid, SIGKILL);
    ::close(fd);
    // The pid cannot be reused before waitpid has collected it, so the kill above hits no other
    // process. A worker that had already ended keeps its own status: after a segmentation fault
    // this says signal 11, not the 9 of our kill.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

// The formats a reply may name. The number is compared as a plain int before it is cast to
// `QImage::Format`; `Format_Invalid`, which marks a reply without a picture, is refused here.
bool PixelFormatOfReply(int format) {
    return format == QImage::Format_Mono || format == QImage::Format_Indexed8 ||
           format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

// How an exchange went, not whether the file decoded: a well-formed reply that reports a failure
// is still `Answered`. After the other three `Run` gives up the worker, because the socket may
// stand in the middle of a message.
enum class Outcome { Answered, Ended, Late, Nonsense };

Outcome Of(TransferResult result) {
    switch (result) {
    case TransferResult::Done:
        return Outcome::Answered;
    case TransferResult::Closed:
        return Outcome::Ended;
    case TransferResult::Late:
        return Outcome::Late;
    case TransferResult::Failed:
        break;
    }
    return Outcome::Nonsense;
}

// Reads the picture of a decode's reply into `out`, checking every figure first.
// A descriptor closed when it goes out of scope.
struct OwnedFd {
    // -1 means nothing is owned. `Exchange` lets `ReceiveRecord` fill this field directly, so a
    // descriptor that arrived is closed on every return path. Copying is deleted because two
    // owners would close the same number twice.
    int fd = -1;
    OwnedFd() = default;
    explicit OwnedFd(int d) : fd(d) {}
    ~OwnedFd() {
        if (fd >= 0)
            ::close(fd);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
};

// QImage calls this when the last picture sharing the rows is gone. munmap needs the length as
// well as the address, hence the pair on the heap, which is freed here too.
void UnmapRows(void* mapping) {
    const auto* rows = static_cast<const std::pair<void*, std::size_t>*>(mapping);
    ::munmap(rows->first, rows->second);
    delete rows;
}

// The rows in the memory file as a picture of their own, copied only where it is written to: the
// pages the worker filled are mapped, not read again. The file must be sealed against shrinking,
// so that no page of the picture can vanish under it.
QImage MappedRows(int rows, int width, int height, QImage::Format format, qsizetype bytesPerLine) {
    const std::size_t size = std::size_t(bytesPerLine) * std::size_t(height);
    struct stat status {};
    if (!(::fcntl(rows, F_GET_SEALS) & F_SEAL_SHRINK) || ::fstat(rows, &status) != 0 ||
        std::size_t(status.st_size) < size)
        return QImage();
    // The mapping outlives the descriptor, which `Exchange` closes on return. It is private, so
    // writing to the picture changes this process's pages and not the file.
    void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, rows, 0);
    if (mapping == MAP_FAILED)
        return QImage();
    return QImage(static_cast<uchar*>(mapping), width, height, bytesPerLine, format, &UnmapRows,
                  new std::pair<void*, std::size_t>(mapping, size));
}

Outcome ReceivePicture(int fd, const DecoderReply& reply, int rows, const DecoderDeadline& deadline,
                       CodecPicture& out) {
    // The figures are checked before anything is allocated or mapped from them, and `out` is
    // written only after the colours and rows are in hand.
    QString unused;
    if (!PixelFormatOfReply(reply.format) || !codec::CheckSize(reply.width, reply.height, &unused) ||
        reply.colourCount < 0 || reply.colourCount > 256 || rows < 0)
        return Outcome::Nonsense;
    // The layout QImage gives such a picture of its own: 32-bit aligned rows.
    const qint64 depth = QImage::toPixelFormat(QImage::Format(reply.format)).bitsPerPixel();
    // For example, 10 pixels of 1 bit give (10 + 31) / 32 * 4 = 4 bytes, and 5 pixels of 8 bits
    // give (40 + 31) / 32 * 4 = 8. An exact match is required because `MappedRows` multiplies this
    // figure by the height to get the length it maps.
    if (reply.bytesPerLine != (qint64(reply.width) * depth + 31) / 32 * 4)
        return Outcome::Nonsense;
    // The colours follow the error text on the socket. With a count of 0, as for a 32-bit picture,
    // `ReceiveAll` is done at once without reading.
    QList<QRgb> colours(reply.colourCount);
    Outcome outcome =
        Of(ReceiveAll(fd, colours.data(), std::size_t(colours.size()) * sizeof(QRgb), deadline));
    if (outcome != Outcome::Answered)
        return outcome;
    QImage image =
        MappedRows(rows, reply.width, reply.height, QImage::Format(reply.format), reply.bytesPerLine);
    if (image.isNull())
        return Outcome::Nonsense;
    if (!colours.isEmpty())
        image.setColorTable(colours);
    ReadReplyFields(reply, out);
    out.image = std::move(image);
    return Outcome::Answered;
}

// One job on one worker: the request out, the reply back, all before the deadline. `reason` is
// the worker's own when it could not decode the file.
Outcome Exchange(int fd, const DecoderRequest& request, int bytes, const DecoderDeadline& deadline,
                 DecoderReply& reply, CodecPicture* out, QString& reason) {
    // `bytes` is the memory file with the input, or -1 when the input is empty and the record goes
    // alone.
    Outcome outcome = Of(SendRecord(fd, &request, sizeof request, bytes, deadline));
    OwnedFd rows;
    if (outcome == Outcome::Answered)
        outcome = Of(ReceiveRecord(fd, &reply, sizeof reply, rows.fd, deadline));
    if (outcome != Outcome::Answered)
        return outcome;
    // The length is checked before a buffer of that size is allocated and filled from the socket.
    if (reply.magic != kDecoderMagic || reply.errorLength < 0 || reply.errorLength > kMaxDecoderErrorLength)
        return Outcome::Nonsense;
    QByteArray text(reply.errorLength, Qt::Uninitialized);
    outcome = Of(ReceiveAll(fd, text.data(), std::size_t(text.size()), deadline));
    if (outcome != Outcome::Answered)
        return outcome;
    reason = QString::fromUtf8(text);
    // A header reply or a failed decode must announce no picture. The worker is used again, so
    // colours announced here but left unread would be taken for the start of the next reply.
    if (!reply.ok || !out)
        return reply.format == QImage::Format_Invalid && reply.colourCount == 0 && rows.fd < 0
                   ? Outcome::Answered
                   : Outcome::Nonsense;
    return ReceivePicture(fd, reply, rows.fd, deadline, *out);
}

} // namespace

// No process is started here; `Acquire` does that on demand. The limit is at least 1, since with 0
// it would find neither a worker nor room for one and wait forever.
MagickDecoderPool::MagickDecoderPool(const QString& program, int maxWorkers,
                                     std::chrono::milliseconds timeLimit)
    : m_program(program), m_maxWorkers(std::max(maxWorkers, 1)), m_timeLimit(timeLimit) {}

MagickDecoderPool::~MagickDecoderPool() {
    for (const auto& worker : m_workers) {
        // An entry with pid 0 has no process yet, and kill with pid 0 would signal our whole
        // process group.
        if (worker->pid > 0)
            Stop(worker->pid, worker->fd);
    }
}

bool MagickDecoderPool::Decode(int formatId, const QByteArray& data, int frame, CodecPicture& out,
                               QString* error) {
    // Emptied first, so a failed job does not leave the picture of an earlier one behind.
    out = CodecPicture();
    DecoderRequest request;
    request.job = DecoderJob::Decode;
    request.formatId = formatId;
    request.frame = frame;
    DecoderReply reply;
    return Run(request, data, reply, &out, error);
}

bool MagickDecoderPool::ReadHeader(int formatId, const QByteArray& data, QSize& size, QString* error) {
    // Passing no picture to `Run` makes `Exchange` insist on a reply without one. `size` is
    // written only on success.
    DecoderRequest request;
    request.job = DecoderJob::ReadHeader;
    request.formatId = formatId;
    DecoderReply reply;
    if (!Run(request, data, reply, nullptr, error))
        return false;
    size = QSize(reply.width, reply.height);
    return true;
}

bool MagickDecoderPool::Run(const DecoderRequest& job, const QByteArray& data, DecoderReply& reply,
                            CodecPicture* out, QString* error) {
    DecoderRequest request = job;
    // The limit is read for each job, so a worker started long ago still gets the present value.
    request.memoryLimit = DecodeMemoryLimit();
    request.dataSize = data.size();
    // Made before a worker is taken, so running out of memory here holds up no worker. The
    // descriptor stays open until `Run` returns.
    const OwnedFd bytes(data.isEmpty() ? -1 : MemoryFileOf(data.constData(), std::size_t(data.size())));
    if (!data.isEmpty() && bytes.fd < 0)
        return Fail(error, QStringLiteral("Not enough memory to hand the file to the picture decoder."));
    Worker* worker = Acquire(error);
    if (!worker)
        return false;
    QString reason;
    // The clock starts once the worker is in hand: time spent waiting for a free one or starting
    // it does not count against the job.
    const Outcome outcome = Exchange(worker->fd, request, bytes.fd,
                                     std::chrono::steady_clock::now() + m_timeLimit, reply, out, reason);
    if (outcome == Outcome::Answered) {
        // The worker is kept even when `reply.ok` is false: its reply was read to the end, so the
        // next job starts on a clean message boundary.
        Release(worker, true);
        return reply.ok ||
               Fail(error, reason.isEmpty() ? QStringLiteral("The file could not be decoded.") : reason);
    }
    // Stopped before `Release`, which deletes the `Worker` holding the pid and descriptor. The
    // entry also keeps its place until the process is gone, so a replacement cannot push the
    // number of processes over the limit.
    const QString ending = Stop(worker->pid, worker->fd);
    Release(worker, false);
    if (out)
        *out = CodecPicture();
    // Only `Ended` reports how the process ended; in the other cases that would normally just be
    // our own kill.
    switch (outcome) {
    case Outcome::Ended:
        return Fail(error, QStringLiteral("The picture decoder ended on this file (%1).").arg(ending));
    case Outcome::Late:
        return Fail(error, QStringLiteral("The picture decoder took longer than %1 s over this file and was "
                                          "stopped.")
                               .arg(double(m_timeLimit.count()) / 1000.0));
    default:
        return Fail(error, QStringLiteral("The picture decoder gave an answer that makes no sense."));
    }
}

MagickDecoderPool::Worker* MagickDecoderPool::Acquire(QString* error) {
    // An idle worker is preferred to starting another. After each wake the whole search is
    // repeated, since another thread may have taken the freed place first.
    std::unique_lock lock(m_mutex);
    for (;;) {
        for (const auto& worker : m_workers) {
            if (!worker->busy) {
                worker->busy = true;
                return worker.get();
            }
        }
        if (int(m_workers.size()) < m_maxWorkers)
            break;
        m_freed.wait(lock);
    }
    // Started outside the lock: the other threads' jobs go on meanwhile.
    Worker* worker = m_workers.emplace_back(std::make_unique<Worker>()).get();
    // The new entry is already busy with pid 0, so it counts towards the limit while no other
    // thread picks it. The pointer stays good when the vector grows or shrinks, because the vector
    // holds `unique_ptr`s.
    lock.unlock();
    pid_t pid = 0;
    int fd = -1;
    QString reason;
    const bool started = Spawn(m_program, pid, fd, reason);
    lock.lock();
    // `Spawn` filled locals; the entry is written only with the lock held again, because `Workers`
    // reads it from other threads.
    if (started) {
        worker->pid = pid;
        worker->fd = fd;
        return worker;
    }
    // Found by address, as its position may have changed while the lock was open. Removing it
    // makes room, so one waiting thread is woken to try a start of its own.
    std::erase_if(m_workers, [worker](const auto& w) { return w.get() == worker; });
    m_freed.notify_one();
    Fail(error, QStringLiteral("The picture decoder %1 could not be started: %2").arg(m_program, reason));
    return nullptr;
}

// A healthy worker becomes idle; any other is erased, and its process must have been stopped
// already. Either way one place is free, so waking one waiter is enough.
void MagickDecoderPool::Release(Worker* worker, bool healthy) {
    const std::lock_guard lock(m_mutex);
    if (healthy)
        worker->busy = false;
    else
        std::erase_if(m_workers, [worker](const auto& w) { return w.get() == worker; });
    m_freed.notify_one();
}

std::vector<MagickDecoderPool::WorkerState> MagickDecoderPool::Workers() const {
    const std::lock_guard lock(m_mutex);
    std::vector<WorkerState> states;
    for (const auto& worker : m_workers) {
        // Entries still being started are left out. The rest is a snapshot: a listed process may
        // have ended since.
        if (worker->pid > 0)
            states.push_back({worker->pid, worker->busy});
    }
    return states;
}

QString MagickDecoderPool::DefaultProgram() {
    const QString name = QStringLiteral("/QuorbelDecoder");
    // `canonicalPath` follows the link and gives the folder of the running program, so
    // /opt/app/bin/viewer leads to /opt/app/bin/QuorbelDecoder.
    const QString beside = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + name;
    if (QFileInfo(beside).isExecutable())
        return beside;
    Dl_info library{};
    // Asks the loader which file holds this function. The path found this way is not tested; if
    // nothing is there, the first `Acquire` reports that the start failed.
    if (dladdr(reinterpret_cast<void*>(&SharedMagickDecoderPool), &library) && library.dli_fname)
        return QFileInfo(QFile::decodeName(library.dli_fname)).canonicalPath() + name;
    return beside;
}

MagickDecoderPool& SharedMagickDecoderPool() {
    // Built on the first call, safely even when several threads make it at once, and destroyed at
    // normal exit, which stops the workers. With 32 processors the clamp gives 16.
    static MagickDecoderPool pool(MagickDecoderPool::DefaultProgram(),
                                  std::clamp(QThread::idealThreadCount(), 1, 16));
    return pool;
}

bool DecodeMagick(int formatId, const QByteArray& data, int frame, CodecPicture& out, QString* error) {
    return SharedMagickDecoderPool().Decode(formatId, data, frame, out, error);
}

bool ReadMagickHeader(int formatId, const QByteArray& data, QSize& size, QString* error) {
    return SharedMagickDecoderPool().ReadHeader(formatId, data, size, error);
}
