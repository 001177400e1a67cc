/*
 * Keeps a list of items in order of arrival with a running total of their megabytes, and frees
 * working pictures from the front when Add exceeds a limit. Entries leave through TakeAt, which
 * keeps list, total and cached flag in step.
 */
#include "Quorbel/image/ImageMemoryCache.h"

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"

namespace {

ImageMemoryCache* g_cache = nullptr;
// Guards only the instance pointer; the contents have their own m_lock.
QMutex g_instanceLock;

} // namespace

ImageMemoryCache* ImageMemoryCache::GetInstance() {
    QMutexLocker locker(&g_instanceLock);
    if (!g_cache)
        g_cache = new ImageMemoryCache;
    return g_cache;
}

void ImageMemoryCache::DeleteInstance() {
    QMutexLocker locker(&g_instanceLock);
    // The pointer is cleared too, so a later GetInstance builds a new, empty cache with the
    // default limits.
    delete std::exchange(g_cache, nullptr);
}

// Lower limits evict nothing by themselves; they take effect at the next Add.
void ImageMemoryCache::SetLimits(int maxCount, int maxSize) {
    CMutexScope scope(&m_lock);
    m_maxCount = maxCount;
    m_maxSize = maxSize;
}

void ImageMemoryCache::SetLimitsFromSettings() {
    SetLimits(theSettings.m_nMaxCache, theSettings.m_nMaxMemSize);
}

qsizetype ImageMemoryCache::IndexOf(const CItemFile* item) const {
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].item == item)
            return i;
    }
    return -1;
}

void ImageMemoryCache::TakeAt(qsizetype index) {
    // The size and the item are read before removeAt, which shifts the later entries.
    m_size -= m_items[index].size;
    m_items[index].item->SetCached(0);
    m_items.removeAt(index);
}

void ImageMemoryCache::Add(CItemFile* item) {
    if (!item)
        return;
    CMutexScope scope(&m_lock);
    if (m_maxCount < 1)
        return;
    const CxImage* picture = item->GetWorkImage();
    if (!picture)
        return;
    // Listed twice, the item would later be freed through its stale entry.
    if (const qsizetype index = IndexOf(item); index >= 0)
        TakeAt(index);
    const qint64 size = GetImageMemorySize(picture);
    // With a limit of 200, a total of 150 and a new picture of 80, the total is 230; evicting an
    // oldest item of 60 leaves 170 and ends the loop.
    m_size += size;
    // The new item counts before the eviction and is listed after it, so it stays even alone
    // above the size limit.
    while ((m_size > m_maxSize || m_items.size() + 1 > m_maxCount) && !m_items.isEmpty()) {
        CItemFile* oldest = m_items.front().item;
        TakeAt(0);
        // Its flag is clear by now, so the item reports nothing back while it frees the picture.
        oldest->SetWorkImage(nullptr, true);
    }
    m_items.append({item, size});
    item->SetCached(1);
}

void ImageMemoryCache::Remove(CItemFile* item) {
    if (!item)
        return;
    CMutexScope scope(&m_lock);
    if (const qsizetype index = IndexOf(item); index >= 0)
        TakeAt(index);
    item->SetCached(0);
}

void ImageMemoryCache::ReportWorkImageSize(CItemFile* item, qint64 megabytes) {
    CMutexScope scope(&m_lock);
    const qsizetype index = IndexOf(item);
    // Unlisted items have no share in the total.
    if (index < 0)
        return;
    // Adds only the difference: a total of 120 becomes 140 when an item goes from 30 to 50.
    m_size += megabytes - m_items[index].size;
    m_items[index].size = megabytes;
}

LRESULT ImageMemoryCache::OnImageModeChanged(WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<CItemFile*>(wParam);
    if (lParam == 1)
        Add(item);
    else
        Remove(item);
    return 1;
}

int ImageMemoryCache::GetCount() {
    CMutexScope scope(&m_lock);
    return int(m_items.size());
}

qint64 ImageMemoryCache::GetSize() {
    CMutexScope scope(&m_lock);
    return m_size;
}

QList<CItemFile*> ImageMemoryCache::GetItems() {
    CMutexScope scope(&m_lock);
    // Filled under the lock, the list is a snapshot that later changes to the cache do not alter.
    QList<CItemFile*> items;
    for (const Entry& entry : m_items)
        items.append(entry.item);
    return items;
}
