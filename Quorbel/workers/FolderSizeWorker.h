#pragma once
// Adds up, on a thread of its own, the sizes of the files below a selection's folders, while the
// task pane shows the running total every half second (polled: the worker posts nothing).
//
// A walk opens each folder by its descriptor and asks each entry with fstatat without following
// links: symbolic links are neither counted nor entered, and neither is a folder on another file
// system than the selected folder's (a mount point inside it), so a walk cannot loop. Only
// regular files count. A folder that cannot be opened (gone, no permission) adds nothing and is
// left unmeasured, so that a later run tries it again; an entry that cannot be asked is skipped.
//
// Threads: Start and Stop on one thread (the user-interface thread), which writes the records only
// while no walk runs; the walk writes the records and the total; the total and the flags are
// atomic, so the display never reads half an update.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class FolderSizeWorker {
public:
    FolderSizeWorker() = default;
    ~FolderSizeWorker() { Stop(); }
    FolderSizeWorker(const FolderSizeWorker&) = delete;
    FolderSizeWorker& operator=(const FolderSizeWorker&) = delete;

    // Stops a running walk and starts one over the folders: folders measured before and still
    // among them keep their size and are not walked again. The total starts at filesSize.
    void Start(const QStringList& folders, quint64 filesSize);
    // Sets the stop flag and waits for the thread without a time limit.
    void Stop();
    // Waits for the walk to end on its own (the benchmarks and tests).
    void Wait() {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Sets the stop flag alone: the walk ends before its next entry.
    void RequestStop() { m_stop.store(true); }

    // The running total in bytes, and whether the last run finished every folder.
    quint64 GetTotal() const { return m_total.load(std::memory_order_acquire); }
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // A thread was started and not yet waited for.
    bool HasThread() const { return m_thread.joinable(); }

    struct Record {
        QString path;
        quint64 size = 0;
        bool isFolder = true;
        bool measured = false;
    };
    // The records of the folders of the last Start; read only while no walk runs.
    const std::vector<Record>& Records() const { return m_records; }

    // Called by the walk before each entry (tests: hold the walk at a known place).
    void SetEntryHookForTest(std::function<void()> hook) { m_entryHook = std::move(hook); }

private:
    void Run();
    // Adds the regular files below the folder open at fd (which the walk closes) to the total and
    // to added; false when the stop flag ended it.
    bool Walk(int fd, dev_t device, quint64& added);

    std::vector<Record> m_records;
    std::atomic<quint64> m_total{0};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::function<void()> m_entryHook;
};

// "0 KB"; below 2^20 bytes "%0.2f KB" of kilobytes, below 2^30 megabytes, else gigabytes.
QString FormatFolderSize(quint64 size);
