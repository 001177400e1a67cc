#pragma once
// The folder watch of a file list: one thread per list that watches the folder it shows and posts
// UM_FOLDER_CHANGED to the list once a burst of changes has settled (500 ms without a further
// change of the same kind).
//
// Two kinds of change count, each settled on its own: A, an entry that is not a folder created,
// deleted, renamed or written in the folder itself (an overflow of the kernel's queue counts as A);
// B, a folder created, deleted or renamed anywhere below the folder. B comes from a watch per
// sub-folder on the same file system, links not followed, added breadth-first before the thread
// reports itself in its loop, and for sub-folders that appear later; at most kSubFolderBudget per
// list (the kernel's own limit ends the adding, not the watch). The folder itself going away
// (deleted, moved, unmounted) posts one notice and ends the watch.
//
// inotify directly: one watch covers a folder of any size at no cost per file, the thread only
// needs "something changed", and it settles a burst itself so the list hears one message.
//
// Threads: Start, Stop and the queries run on the owner's (user-interface) thread; the thread only
// reads the state, sets and clears its own flags and posts to the owner. Stop clears running before
// it signals the stop event and waits for the thread to end, so nothing is posted after Stop; the
// owner stops the watch before it goes.
#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

#include "Quorbel/catalogue/ItemOwner.h"
#include "platform/WinTypes.h"

// Whether two paths name the same folder: equal once cleaned, or the same device and inode
// (another spelling of it on a volume that ignores case, or a link to it).
bool IsSameFolderPath(const QString& a, const QString& b);

struct FolderWatchState {
    // The running watch thread; not joinable when none runs.
    std::thread thread;
    // An eventfd, signalled to wake the thread for stopping; made with the record.
    int stopEvent = -1;
    // The window the thread posts to while a watch runs.
    QObject* owner = nullptr;
    std::atomic<bool> running{false};
    // Set by the thread once its watches exist, cleared when it ends.
    std::atomic<bool> inLoop{false};
    // Cleared by the thread when it ends by itself (folder gone, no watch possible), so that the
    // record no longer counts as watching although its thread has not been joined yet.
    std::atomic<bool> threadAlive{false};
    // The watched folder; empty when no watch runs. Written only while no thread runs.
    QString path;
};

// The thread procedure: 1 after a watch that ran, 0 when it did not start.
int FolderWatchThreadProc(FolderWatchState* state);

class CFolderWatcher {
public:
    static constexpr int kSubFolderBudget = 512;
    static constexpr int kSettleMs = 500;

    explicit CFolderWatcher(QObject* owner);
    // Stops a running watch first.
    ~CFolderWatcher();
    CFolderWatcher(const CFolderWatcher&) = delete;
    CFolderWatcher& operator=(const CFolderWatcher&) = delete;

    // Watches the folder. Nothing when that folder is watched already; otherwise the running
    // watch stops, and a folder that does not exist leaves the record empty.
    void Start(const QString& path);
    // Stops the running watch, if any, and waits for its thread to end.
    void Stop();
    // The watched folder while its thread runs, else empty.
    QString GetWatchedFolder() const;
    bool HasThread() const;
    bool IsInLoop() const { return m_state.inLoop.load(); }

private:
    QObject* m_pOwner;
    FolderWatchState m_state;
};
