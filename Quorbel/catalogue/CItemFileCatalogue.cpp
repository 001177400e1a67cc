// The catalogue's view of a file item: ids, stack place, marks, texts, categories and tags. The
// item never writes to the catalogue; it only reads its categories and tags on first use.
#include "QBCommon/Backups.h"
#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"

// Keeps an item's catalogue data in memory, with plain numbers read and written directly and the
// category and tag caches guarded by m_lock. The category and tag getters answer from their cache
// and, while its text is empty, run a fill that asks CDBManager2 by file id, so the id has to be
// set before anything can load. A clear empties a cache and advances its generation counter, which
// makes a fill already under way drop its answer. Copying between items passes on the cached
// values, so the source is filled first when a complete copy is wanted.
qint64 CItemFile::GetFileId() {
    return m_fileId;
}

qint64 CItemFile::SetFileId(qint64 id) {
    return m_fileId = id;
}

// No such id is stored: the getter answers 0 and the setter below drops its argument.
qint64 CItemFile::GetFileFolderId() {
    return 0;
}

qint64 CItemFile::SetFileFolderId(qint64) {
    return 0;
}

qint64 CItemFile::GetParentId() {
    return m_parentId;
}

qint64 CItemFile::SetParentId(qint64 id) {
    return m_parentId = id;
}

qint64 CItemFile::GetFolderRecordId() {
    return m_folderRecordId;
}

qint64 CItemFile::SetFolderRecordId(qint64 id) {
    return m_folderRecordId = id;
}

int CItemFile::SetItemType(int type) {
    return m_itemType = type;
}

int CItemFile::GetItemType() {
    return m_itemType;
}

int CItemFile::IsStackIndexChanged() {
    return m_stackIndexChanged;
}

void CItemFile::ClearStackIndexChanged() {
    m_stackIndexChanged = 0;
}

int CItemFile::SetStackIndex(int index) {
    // Compared before the assignment below, or the two would always match. The flag describes the
    // latest call alone: going from 2 to 5 gives 1, and setting 5 again gives 0.
    m_stackIndexChanged = (index != m_stackIndex) ? 1 : 0;
    return m_stackIndex = index;
}

int CItemFile::GetStackIndex() {
    return m_stackIndex;
}

int CItemFile::AddMember(CItemFile*) {
    return 0;
}

QString CItemFile::GetCaption() {
    return ReadLocked(m_caption);
}

void CItemFile::SetCaption(const QString& text) {
    WriteLocked(m_caption, text);
}

QString CItemFile::GetNotes() {
    return ReadLocked(m_notes);
}

void CItemFile::SetNotes(const QString& text) {
    WriteLocked(m_notes, text);
}

QString CItemFile::GetAuthor() {
    return ReadLocked(m_author);
}

void CItemFile::SetAuthor(const QString& text) {
    WriteLocked(m_author, text);
}

int CItemFile::GetRating() {
    return m_rating;
}

int CItemFile::SetRating(int value) {
    return m_rating = value;
}

int CItemFile::GetColor() {
    return m_color;
}

int CItemFile::SetColor(int value) {
    return m_color = value;
}

int CItemFile::GetTagged() {
    return m_tagged;
}

int CItemFile::SetTagged(int value) {
    return m_tagged = value;
}

// The processing and saving workers mark pictures edited while the list reads the mark.
int CItemFile::GetImageEdited() {
    // Relaxed order makes the mark itself safe to share between threads, but seeing it set says
    // nothing about whether the worker's other writes are visible yet.
    return m_imageEdited.load(std::memory_order_relaxed);
}

int CItemFile::SetImageEdited(int value) {
    m_imageEdited.store(value, std::memory_order_relaxed);
    return value;
}

// The backup's item is made on the first call that finds the edited mark set and the file present.
// Until then null is returned and the next call looks again; once made, the item is returned even
// if the mark is cleared later.
CItemFile* CItemFile::GetBackupItem() {
    if (!m_backupItem && GetImageEdited()) {
        const QString backup = GetBackupFile(GetPath());
        if (_IsFileExist(backup))
            m_backupItem = CItemFileFromPath(backup, m_owner);
    }
    return m_backupItem;
}

// A stored flag of its own: filling or clearing the category cache does not change it.
int CItemFile::GetIsCategorised() {
    return m_isCategorised;
}

int CItemFile::SetIsCategorised(int flag) {
    return m_isCategorised = flag;
}

// The catalogue is asked outside the lock. Its answer is kept only when the cache is still empty
// and was not cleared meanwhile: a clear comes before a catalogue write, and an answer read before
// that write must not survive it.
void CItemFile::FillCategories() {
    // An id of 0 means there is nothing to ask for; the cache stays empty, so a getter called
    // after SetFileId tries again.
    const qint64 fileId = GetFileId();
    if (fileId == 0)
        return;
    // Must be read before the query. If it is 4 here and a clear makes it 5 while the catalogue
    // answers, the test below fails and the old answer is dropped.
    const quint32 generation = [this] {
        QMutexLocker locker(&m_lock);
        return m_categoryGeneration;
    }();
    QList<qint64> ids;
    QString text;
    if (!CDBManager2::GetInstance()->GetFileCategories(ids, fileId, text))
        return;
    QMutexLocker locker(&m_lock);
    // When two threads fill at once, the first non-empty answer stays and the later one is
    // discarded.
    if (m_categoryText.isEmpty() && m_categoryGeneration == generation) {
        m_categoryText = text;
        m_categoryIds = ids;
    }
}

// Empty text stands for "not loaded", so a file whose category text is empty asks the catalogue on
// every call. The cache is read again after the fill because the answer may have been dropped.
QString CItemFile::GetCategoryText() {
    if (ReadLocked(m_categoryText).isEmpty())
        FillCategories();
    return ReadLocked(m_categoryText);
}

QList<qint64> CItemFile::GetCategoryIds() {
    {
        QMutexLocker locker(&m_lock);
        if (!m_categoryIds.isEmpty())
            return m_categoryIds;
    }
    // Called for its side effect of filling text and ids together. The block above has released
    // the lock by now, as the fill takes it itself.
    GetCategoryText();
    QMutexLocker locker(&m_lock);
    return m_categoryIds;
}

void CItemFile::ClearCategories() {
    QMutexLocker locker(&m_lock);
    m_categoryText.clear();
    m_categoryIds.clear();
    // Advanced even if the cache was already empty, since that is just when a fill may be waiting
    // for its answer.
    ++m_categoryGeneration;
}

int CItemFile::GetHasTags() {
    return m_hasTags;
}

int CItemFile::SetHasTags(int flag) {
    return m_hasTags = flag;
}

// Works as FillCategories does, but with a separate counter, so clearing the tags does not discard
// a category answer under way, nor the reverse.
void CItemFile::FillTags() {
    const qint64 fileId = GetFileId();
    if (fileId == 0)
        return;
    const quint32 generation = [this] {
        QMutexLocker locker(&m_lock);
        return m_tagGeneration;
    }();
    QList<qint64> ids;
    QString text;
    if (!CDBManager2::GetInstance()->GetFileTags(ids, fileId, text))
        return;
    QMutexLocker locker(&m_lock);
    if (m_tagText.isEmpty() && m_tagGeneration == generation) {
        m_tagText = text;
        m_tagIds = ids;
    }
}

QString CItemFile::GetTagText() {
    if (ReadLocked(m_tagText).isEmpty())
        FillTags();
    return ReadLocked(m_tagText);
}

QList<qint64> CItemFile::GetTagIds() {
    {
        QMutexLocker locker(&m_lock);
        if (!m_tagIds.isEmpty())
            return m_tagIds;
    }
    GetTagText();
    QMutexLocker locker(&m_lock);
    return m_tagIds;
}

void CItemFile::ClearTags() {
    QMutexLocker locker(&m_lock);
    m_tagText.clear();
    m_tagIds.clear();
    ++m_tagGeneration;
}

// Takes over marks, texts and the cached categories and tags as they stand, without loading any.
// The ids, stack place and edited mark remain this item's own.
void CItemFile::CopyCatalogueFields(CItemFile* other) {
    if (!other || other == this)
        return;
    m_rating = other->m_rating;
    m_color = other->m_color;
    m_tagged = other->m_tagged;
    m_isCategorised = other->m_isCategorised;
    m_hasTags = other->m_hasTags;
    // Copied out of the other's lock before taking our own, so two items never hold both.
    QString caption, notes, author, categoryText, tagText;
    QList<qint64> categoryIds, tagIds;
    {
        QMutexLocker locker(&other->m_lock);
        caption = other->m_caption;
        notes = other->m_notes;
        author = other->m_author;
        categoryText = other->m_categoryText;
        categoryIds = other->m_categoryIds;
        tagText = other->m_tagText;
        tagIds = other->m_tagIds;
    }
    QMutexLocker locker(&m_lock);
    m_caption = caption;
    m_notes = notes;
    m_author = author;
    m_categoryText = categoryText;
    m_categoryIds = categoryIds;
    m_tagText = tagText;
    m_tagIds = tagIds;
}

void CItemFile::CopyCatalogueAndImageInfo(CItemFile* other) {
    if (!other)
        return;
    // The results are ignored; the calls load the other item's caches, which CopyCatalogueFields
    // would otherwise copy while still empty.
    other->GetCategoryText();
    other->GetTagText();
    CopyCatalogueFields(other);
    CopyImageInfo(other);
}
