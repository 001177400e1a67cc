#pragma once
// The viewer's list of the pictures of one folder, by position 0 .. count - 1 without gaps: the
// supported picture files the folder lists (in its name order, hidden files and folders left
// out), then any file opened by name that the listing did not hold. The list owns its items and
// makes each the first time its position is asked for: a folder of tens of thousands of pictures
// opens on its names alone.
//
// Threads: built and changed on the user-interface thread. The thumbnail worker reads positions,
// items and the visible range while it runs, and may be the first to ask for an item; the owner
// stops it before changing or freeing the list. A reader holds a ReadScope, and in debug builds
// every change asserts that none does.
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace QuorbelEye {

class PhotoItem;

class PhotoFolder {
public:
    // An empty list of the folder; the items send their thumbnail messages to owner (may be null).
    PhotoFolder(const QString& folderPath, QObject* owner);
    ~PhotoFolder();
    PhotoFolder(const PhotoFolder&) = delete;
    PhotoFolder& operator=(const PhotoFolder&) = delete;

    // Appends every supported picture file of the folder; an unreadable folder adds nothing.
    void Scan();
    int GetCount() const { return int(m_entries.size()); }
    // The item at that position, made now when it was never asked for; null outside
    // 0 .. count - 1. Any thread.
    PhotoItem* GetItemAt(int position);
    // The item at that position when one was made, else null: for visiting the items that exist.
    PhotoItem* GetMadeItemAt(int position) const;
    // The item of that file name: the one named exactly, else the first whose name differs only in
    // case; else, for a supported extension, a new item appended. Null for "" or an unsupported
    // extension.
    PhotoItem* FindOrAdd(const QString& name);
    // Frees the item and moves every later one down a position; false for null or a stranger.
    bool Remove(PhotoItem* item);

    const QString& GetFolderPath() const { return m_folderPath; }
    QObject* GetOwner() const { return m_owner; }

    // The first and last positions the film strip last painted; (0, 0) at first. One value, read
    // and written from any thread.
    void SetVisibleRange(int first, int last) {
        m_visibleRange.store(quint64(quint32(first)) << 32 | quint32(last));
    }
    std::pair<int, int> GetVisibleRange() const {
        const quint64 range = m_visibleRange.load();
        return {int(quint32(range >> 32)), int(quint32(range))};
    }

    // Held by a thread that reads the list while the user-interface thread may run.
    class ReadScope {
    public:
        explicit ReadScope(const PhotoFolder& folder) : m_folder(folder) { m_folder.m_readers.fetch_add(1); }
        ~ReadScope() { m_folder.m_readers.fetch_sub(1); }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        const PhotoFolder& m_folder;
    };
    int GetReaderCount() const { return m_readers.load(); }

private:
    // A listed file name and its item, once made.
    struct Entry {
        QString name;
        std::unique_ptr<PhotoItem> item;
    };

    PhotoItem* Append(const QString& name);
    void AssertNoReader() const;

    QString m_folderPath;
    QPointer<QObject> m_owner;
    std::vector<Entry> m_entries;
    // Held while an item is looked up or made.
    mutable std::mutex m_making;
    std::atomic<quint64> m_visibleRange{0};
    mutable std::atomic<int> m_readers{0};
};

} // namespace QuorbelEye
