#include "Quorbel/browser/CFolderWatcher.h"

#include <QDir>
#include <QHash>
#include <QQueue>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "platform/Messages.h"
#include "platform/shell/PathEncoding.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a batch of events says.
enum ChangeKind : int {
    kFiles = 1,   // A: an entry that is not a folder, in the folder itself
    kFolders = 2, // B: a folder anywhere below
    kGone = 4,    // the folder itself went
};

constexpr quint32 kFileEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE;
constexpr quint32 kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr quint32 kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// The inotify side of one watch: the descriptor, the watched folders by watch and what is left
// of the sub-folder budget. Lives on the watch thread only.
class Watches {
public:
    explicit Watches(const QByteArray& root) : m_root(root) {}
    ~Watches() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Watches(const Watches&) = delete;
    Watches& operator=(const Watches&) = delete;

    int Fd() const { return m_fd; }

    bool Open() {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        struct stat status {};
        if (stat(m_root.constData(), &status) != 0)
            return false;
        m_device = status.st_dev;
        m_rootWatch = inotify_add_watch(m_fd, m_root.constData(), kFileEvents | kSelfEvents | IN_ONLYDIR);
        if (m_rootWatch < 0)
            return false;
        m_folders.insert(m_rootWatch, m_root);
        return true;
    }

    // Watches the sub-folders below folder, breadth-first, while the budget lasts and running
    // holds.
    void AddTree(const QByteArray& folder, const std::atomic<bool>& running) {
        QQueue<QByteArray> pending;
        pending.enqueue(folder);
        while (!pending.isEmpty() && m_budget > 0 && running.load()) {
            const QByteArray parent = pending.dequeue();
            DIR* dir = opendir(parent.constData());
            if (!dir)
                continue;
            while (dirent* entry = readdir(dir)) {
                // A folder of files costs only its reading: the type the walk gives rules out
                // files and links before anything else is looked at.
                if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
                    continue;
                if (m_budget <= 0 || !running.load())
                    break;
                if (!IsSubFolder(dirfd(dir), *entry))
                    continue;
                const QByteArray path = parent + '/' + entry->d_name;
                if (AddFolder(path))
                    pending.enqueue(path);
            }
            closedir(dir);
        }
    }

    // Reads every queued event and says what they were; folders that appeared get watches.
    int ReadEvents(const std::atomic<bool>& running) {
        int kinds = 0;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                kinds |= KindOf(*event, running);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return kinds;
    }

private:
    bool IsSubFolder(int dirFd, const dirent& entry) const {
        const char* name = entry.d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            return false;
        // The walk said folder or did not say: fstatat decides, without following a link.
        struct stat status {};
        if (fstatat(dirFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        return S_ISDIR(status.st_mode) && status.st_dev == m_device;
    }

    bool AddFolder(const QByteArray& path) {
        const int watch =
            inotify_add_watch(m_fd, path.constData(), kFolderEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (watch < 0) {
            // The kernel's limit of watches: no more sub-folders, the watch itself goes on.
            if (errno == ENOSPC)
                m_budget = 0;
            return false;
        }
        if (!m_folders.contains(watch)) {
            m_folders.insert(watch, path);
            --m_budget;
        }
        return true;
    }

    int KindOf(const inotify_event& event, const std::atomic<bool>& running) {
        if (event.mask & IN_Q_OVERFLOW)
            return kFiles;
        if (event.mask & IN_IGNORED) {
            m_folders.remove(event.wd);
            return 0;
        }
        if (event.wd == m_rootWatch && (event.mask & kSelfEvents))
            return kGone;
        if (!(event.mask & IN_ISDIR))
            return event.wd == m_rootWatch && (event.mask & kFileEvents) ? kFiles : 0;
        if (!(event.mask & kFolderEvents))
            return 0;
        if ((event.mask & (IN_CREATE | IN_MOVED_TO)) && event.len > 0 && m_budget > 0) {
            const QByteArray parent = m_folders.value(event.wd);
            if (!parent.isEmpty()) {
                const QByteArray path = parent + '/' + event.name;
                if (AddFolder(path))
                    AddTree(path, running);
            }
        }
        return kFolders;
    }

    QByteArray m_root;
    int m_fd = -1;
    int m_rootWatch = -1;
    dev_t m_device = 0;
    int m_budget = CFolderWatcher::kSubFolderBudget;
    QHash<int, QByteArray> m_folders;
};

// Waits for the watches or the stop event; false when the stop event or a cleared running flag
// woke it. timeoutMs -1 waits without limit; ready says whether events are queued.
bool Wait(const FolderWatchState& state, int watchFd, int timeoutMs, bool& ready) {
    pollfd fds[2] = {{watchFd, POLLIN, 0}, {state.stopEvent, POLLIN, 0}};
    int result;
    do
        result = poll(fds, 2, timeoutMs);
    while (result < 0 && errno == EINTR);
    ready = result > 0 && (fds[0].revents & POLLIN);
    return state.running.load() && !(result > 0 && (fds[1].revents & POLLIN));
}

// Settles a change of the kind: waits until kSettleMs pass without another change of that kind.
// Changes of other kinds are added to pending. False when stopped meanwhile.
bool Settle(FolderWatchState& state, Watches& watches, int kind, int& pending) {
    auto deadline = Clock::now() + std::chrono::milliseconds(CFolderWatcher::kSettleMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return true;
        bool ready = false;
        if (!Wait(state, watches.Fd(), int(left), ready))
            return false;
        if (!ready)
            continue;
        const int kinds = watches.ReadEvents(state.running);
        pending |= kinds;
        if (kinds & kGone)
            return true;
        if (kinds & kind)
            deadline = Clock::now() + std::chrono::milliseconds(CFolderWatcher::kSettleMs);
    }
}

int EndEarly(FolderWatchState* state) {
    state->inLoop.store(false);
    state->threadAlive.store(false);
    return 0;
}

} // namespace

bool IsSameFolderPath(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    struct stat first {
    }, second{};
    return stat(EncodePath(a).constData(), &first) == 0 && stat(EncodePath(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int FolderWatchThreadProc(FolderWatchState* state) {
    if (!_IsPathExist(state->path) || !state->owner)
        return EndEarly(state);
    Watches watches(EncodePath(QDir::cleanPath(state->path)));
    if (!watches.Open())
        return EndEarly(state);
    watches.AddTree(EncodePath(QDir::cleanPath(state->path)), state->running);
    state->inLoop.store(true);
    int pending = 0;
    while (state->running.load()) {
        if (pending == 0) {
            bool ready = false;
            if (!Wait(*state, watches.Fd(), -1, ready))
                break;
            if (ready)
                pending |= watches.ReadEvents(state->running);
        }
        if (pending & kGone) {
            PostMessage(state->owner, UM_FOLDER_CHANGED);
            state->inLoop.store(false);
            state->threadAlive.store(false);
            return 1;
        }
        // A first: a change of the other kind during the settling is served by the next pass.
        const int kind = (pending & kFiles) ? kFiles : (pending & kFolders) ? kFolders : 0;
        if (kind == 0)
            continue;
        if (!Settle(*state, watches, kind, pending))
            break;
        if (pending & kGone)
            continue;
        pending &= ~kind;
        PostMessage(state->owner, UM_FOLDER_CHANGED);
    }
    state->inLoop.store(false);
    return 1;
}

CFolderWatcher::CFolderWatcher(QObject* owner) : m_pOwner(owner) {
    m_state.stopEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CFolderWatcher::~CFolderWatcher() {
    Stop();
    if (m_state.stopEvent >= 0)
        close(m_state.stopEvent);
}

bool CFolderWatcher::HasThread() const {
    return m_state.thread.joinable() && m_state.threadAlive.load();
}

QString CFolderWatcher::GetWatchedFolder() const {
    return HasThread() ? m_state.path : QString();
}

void CFolderWatcher::Start(const QString& path) {
    // A watch that ended by itself keeps its path but no longer counts: the same folder starts
    // afresh.
    if (IsSameFolderPath(path, GetWatchedFolder()))
        return;
    Stop();
    if (path.isEmpty() || !_IsPathExist(path) || m_state.stopEvent < 0)
        return;
    m_state.owner = m_pOwner;
    m_state.path = path;
    m_state.inLoop.store(false);
    m_state.threadAlive.store(true);
    m_state.running.store(true);
    m_state.thread = std::thread([state = &m_state] { FolderWatchThreadProc(state); });
}

void CFolderWatcher::Stop() {
    if (m_state.thread.joinable()) {
        const WaitCursor wait;
        m_state.running.store(false);
        const eventfd_t one = 1;
        eventfd_write(m_state.stopEvent, one);
        m_state.thread.join();
    }
    m_state.running.store(false);
    m_state.threadAlive.store(false);
    eventfd_t drained = 0;
    if (m_state.stopEvent >= 0)
        eventfd_read(m_state.stopEvent, &drained);
    m_state.owner = nullptr;
    m_state.path.clear();
}
