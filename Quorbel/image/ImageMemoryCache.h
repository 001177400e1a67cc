#pragma once
// The decoded working pictures of recently viewed items, kept so that going back to a picture
// does not decode it again, within a count and a number of megabytes. When the picture window
// leaves an item the main frame adds it (OnImageModeChanged with 1); when the item is shown again
// it is taken out, being in use. Past either limit the oldest items lose their working pictures.
//
// The cache points at items and owns neither them nor their pictures; each cached item carries
// its cached flag (CItemFile::IsCached). Every listed item's size is the one last reported for it,
// so the total always equals the sum over the listed items: an item whose working picture is
// replaced while cached reports the new size (ReportWorkImageSize) instead of leaving a stale one
// to be subtracted later.
//
// Threads: Add runs on the user-interface thread; Remove and ReportWorkImageSize also run on the
// processing and save workers, for the item they edit. All of them take one lock.
#include <QList>

#include "Quorbel/image/MutexWrapper.h"
#include "platform/WinTypes.h"

class CItemFile;

class ImageMemoryCache {
public:
    // Created on first use with the limits 10 and 200.
    static ImageMemoryCache* GetInstance();
    // At exit: deletes the cache without touching the items.
    static void DeleteInstance();

    // maxCount below 1 switches the cache off; maxSize in megabytes.
    void SetLimits(int maxCount, int maxSize);
    // The limits the settings hold (ImageCache/MaxCache and ImageCache/MaxMemSize).
    void SetLimitsFromSettings();

    // Takes a viewed item with its working picture in at the tail (an item already cached moves
    // there), then frees the working pictures of the oldest items while a limit is exceeded. The
    // new item is never evicted by its own arrival. Nothing without a working picture.
    void Add(CItemFile* item);
    // Takes the item out if it is cached; clears its cached flag in every case. Null: nothing.
    void Remove(CItemFile* item);
    // A cached item's working picture was replaced; megabytes is what the new one holds.
    void ReportWorkImageSize(CItemFile* item, qint64 megabytes);

    // The main frame's UM_IMAGE_MODE_CHANGED: lParam 1 adds the item, any other value removes it.
    // Returns 1.
    LRESULT OnImageModeChanged(WPARAM wParam, LPARAM lParam);

    int GetCount();
    // Megabytes of the cached pictures.
    qint64 GetSize();
    // The cached items, oldest first.
    QList<CItemFile*> GetItems();

private:
    struct Entry {
        CItemFile* item;
        qint64 size;
    };

    ImageMemoryCache() = default;
    qsizetype IndexOf(const CItemFile* item) const;
    // Under the lock.
    void TakeAt(qsizetype index);

    CMutexWrapper m_lock;
    QList<Entry> m_items;
    int m_maxCount = 10;
    int m_maxSize = 200;
    qint64 m_size = 0;
};
