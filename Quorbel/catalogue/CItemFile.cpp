// Construction, destruction, copies, creators, positions and the single-item answers of the stack
// interface.
#include "Quorbel/catalogue/CItemFile.h"

#include <utility>

#include "QBCommon/Paths.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/EditState.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/image/CxImage.h"

// Without a "\" lastIndexOf gives -1, so the text is taken from 0, which is all of it. In
// "Tag:\Beach" the "\" is at 4 and the text from 5 on is returned.
QString GetLastPathComponent(const QString& text) {
    return text.mid(text.lastIndexOf(u'\\') + 1);
}

CItemFile::CItemFile() = default;

// Starts from the default constructor, so fields the body does not copy, such as the file id, keep
// their defaults. Those are not carried over by adding a member to the class; it must be added
// here too.
CItemFile::CItemFile(const CItemFile& other) : CItemFile() {
    {
        // Only the source is locked, as no other thread can know the new item yet.
        QMutexLocker locker(&other.m_lock);
        m_attributes = other.m_attributes;
        m_fileSize = other.m_fileSize;
        m_modifiedTime = other.m_modifiedTime;
        m_shellAttributes = other.m_shellAttributes;
        m_shellAttributesValid = other.m_shellAttributesValid;
        m_pictureIcon = other.m_pictureIcon;
        m_smallShellIcon = other.m_smallShellIcon;
        m_largeShellIcon = other.m_largeShellIcon;
        // QPixmap::copy makes pixels of its own, so the two items share no bitmap and each deletes
        // its own.
        if (other.m_smallShellBitmap)
            m_smallShellBitmap = std::make_unique<QPixmap>(other.m_smallShellBitmap->copy());
        if (other.m_largeShellBitmap)
            m_largeShellBitmap = std::make_unique<QPixmap>(other.m_largeShellBitmap->copy());
        m_folder = other.m_folder;
        m_fileName = other.m_fileName;
        m_path = other.m_path;
        m_typeName = other.m_typeName;
        m_sizeText = other.m_sizeText;
        m_modifiedText = other.m_modifiedText;
        m_dimensionText = other.m_dimensionText;
        m_dimensionTextShort = other.m_dimensionTextShort;
    }
    // This runs after the block above has released the lock, because Location() takes the same
    // non-recursive mutex and would deadlock. The temporary shared pointer keeps the source record
    // alive until the copy is made.
    SetLocation(CopyShellLocation(other.Location().get()));
    m_iconIndex = other.m_iconIndex;
    if (other.m_thumbBitmap)
        m_thumbBitmap = new QPixmap(other.m_thumbBitmap->copy());
    m_auxValue = other.m_auxValue;
    m_position = other.m_position;
    m_stripPosition = other.m_stripPosition;
    // Each fact is copied by itself. If a worker writes meanwhile, width and height may come from
    // different moments.
    constexpr auto relaxed = std::memory_order_relaxed;
    m_width.store(other.m_width.load(relaxed), relaxed);
    m_height.store(other.m_height.load(relaxed), relaxed);
    m_bpp.store(other.m_bpp.load(relaxed), relaxed);
    m_xDpi.store(other.m_xDpi.load(relaxed), relaxed);
    m_yDpi.store(other.m_yDpi.load(relaxed), relaxed);
    m_frameCount.store(other.m_frameCount.load(relaxed), relaxed);
    m_imageHint.store(other.m_imageHint.load(relaxed), relaxed);
    m_orientation.store(other.m_orientation.load(relaxed), relaxed);
    m_imageType.store(other.m_imageType.load(relaxed), relaxed);
    m_metadataFlags.store(other.m_metadataFlags.load(relaxed), relaxed);
    m_folderSource = other.m_folderSource;
    m_owner = other.m_owner;
    m_historyPosition = other.m_historyPosition;
    m_imageMode = other.m_imageMode;
    m_fullSizeEdit = other.m_fullSizeEdit;
    CopyPicturesFrom(other);
}

// Virtual functions called from here run in CItemFile's own version, since the derived part of a
// stack or other kind is already gone. What a derived class holds must be freed in its own
// destructor.
CItemFile::~CItemFile() {
    // The decoded-image cache must not keep a pointer to a deleted item.
    if (m_cached.load())
        GetItemPictureServices()->RemoveFromImageCache(this);
    delete std::exchange(m_thumbBitmap, nullptr);
    // The pictures, the EXIF objects, the current command and the history belong to the picture
    // operations; these two free whatever they hold.
    FreePictures(true, false);
    ClearEditHistory();
    // The spare record points into the history or at the item's own pictures: only the record goes.
    delete m_spareState;
    delete m_backupItem;
}

// Stores only the two parts of the path and the owner. No shell location is set and no file status
// is read here.
CItemFile* CItemFileFromPath(const QString& path, QObject* owner) {
    auto* item = new CItemFile;
    item->m_folder = _GetPathName(path);
    item->m_fileName = _GetNoPathName(path);
    item->m_owner = owner;
    return item;
}

CItemFile* CItemFileFromFolderAndName(const QString& folder, const QString& name) {
    auto* item = new CItemFile;
    item->m_folder = folder;
    item->m_fileName = name;
    return item;
}

CItemFile* CItemFileFromFolderSource(CItemFolderSQL* source, const QString& folder, const QString& name,
                                     QObject* owner) {
    auto* item = CItemFileFromFolderAndName(folder, name);
    item->m_folderSource = source;
    item->m_owner = owner;
    return item;
}

CItemFile* CItemFileFromShellLocation(CItemFolderSQL* source, ShellLocation* location, QObject* owner) {
    auto* item = new CItemFile;
    item->m_folderSource = source;
    item->SetLocation(location);
    item->m_owner = owner;
    return item;
}

CItemFile* CItemFileCopy(const CItemFile& other) {
    return new CItemFile(other);
}

// File status and type name are read at once, while CreateItemFromPath reads only the status.
CItemFile* CreateItemFromPidl(LPCITEMIDLIST list) {
    ShellLocation* location = MakeShellLocation(list);
    if (!location)
        return nullptr;
    CItemFile* item = CItemFileFromShellLocation(nullptr, location, nullptr);
    item->RefreshFileStatus();
    item->ReadTypeName();
    return item;
}

CItemFile* CreateItemFromPath(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    LPITEMIDLIST list = nullptr;
    // A call that succeeds but yields no list counts as a failure as well.
    if (FAILED(g_oShellHelper.GetIDListFromPath(path, list)) || !list)
        return nullptr;
    ShellLocation* location = MakeShellLocation(list);
    // Freed before the check below, so the list does not leak when no location could be made.
    g_oShellHelper.FreeITEMID(list);
    if (!location)
        return nullptr;
    CItemFile* item = CItemFileFromShellLocation(nullptr, location, nullptr);
    item->RefreshFileStatus();
    return item;
}

CItemFile* CreateItemFromImage(CxImage* picture) {
    if (!picture)
        return nullptr;
    auto* item = new CItemFile;
    item->SetImageInfoFromImage(picture);
    item->SetWorkImage(picture, true);
    return item;
}

// The new item gets names, attributes, location and picture size, but no owner, catalogue ids or
// edit history. Any picture it receives is a copy, so either item can be deleted first.
CItemFile* CItemFile::CreateDerivedItem(bool withFullPicture, bool withThumbnail) {
    auto* item = new CItemFile;
    item->m_attributes = GetAttributes();
    // Called before the lock is taken below, as Location() locks the same mutex.
    item->SetLocation(CopyShellLocation(Location().get()));
    {
        QMutexLocker locker(&m_lock);
        item->m_folder = m_folder;
        item->m_fileName = m_fileName;
        item->m_path = m_path;
        item->m_displayName = m_displayName;
    }
    item->SetWidth(GetWidth());
    item->SetHeight(GetHeight());
    item->SetBpp(GetBpp());
    // The copy of the full picture goes into the thumbnail slot, not the full picture's. With both
    // flags set, the thumbnail is used only when no full picture is loaded; without either, the
    // slot stays null.
    if (withFullPicture && m_fullImage)
        item->m_thumbnail = new CxImage(*m_fullImage);
    else if (withThumbnail && m_thumbnail)
        item->m_thumbnail = new CxImage(*m_thumbnail);
    return item;
}

int CItemFile::GetPosition() {
    return m_position;
}

void CItemFile::SetPosition(int position) {
    m_position = position;
}

int CItemFile::GetStripPosition() {
    return m_stripPosition;
}

void CItemFile::SetStripPosition(int position) {
    m_stripPosition = position;
}

// Returns the former owner so that a caller can put it back; it is null if that object has been
// destroyed since.
QObject* CItemFile::SetOwner(QObject* window) {
    QObject* previous = m_owner;
    m_owner = window;
    return previous;
}

QObject* CItemFile::GetOwner() {
    return m_owner;
}

int CItemFile::GetMemberCount() {
    return 1;
}

CItemFile* CItemFile::FindMemberByName(const QString&) {
    return nullptr;
}

// Gives null even for index 0, although GetMemberCount answers 1. Code that wants the item itself
// has to use GetTopMember.
CItemFile* CItemFile::GetMember(int) {
    return nullptr;
}

CItemFile* CItemFile::GetTopMember() {
    return this;
}

CItemFile* CItemFile::SetMember(int, CItemFile*) {
    return nullptr;
}

// Returns the item itself whatever is passed, while SetMember returns null.
CItemFile* CItemFile::RemoveMember(CItemFile*) {
    return this;
}

// 0 is already the end of the walk, so a loop over the members of a plain item runs no round.
MemberPosition CItemFile::GetFirstMemberPosition() {
    return 0;
}

CItemFile* CItemFile::GetNextMember(MemberPosition&) {
    return nullptr;
}

bool CItemFile::IsStack() {
    return false;
}

// Goes by the stored item type alone and is independent of IsStack: a plain item of type 2 answers
// 1 here and false there.
int CItemFile::IsStackItemType() {
    return (m_itemType == 2 || m_itemType == 3) ? 1 : 0;
}

ItemKeyMap* CItemFile::GetMemberMap() {
    return nullptr;
}

void CItemFile::ClearMembers() {}

// Raises one counter and returns its new value: a file with files at 4 makes it 5 and returns 5.
// The stack counter is left alone.
int CItemFile::CountInto(int& files, int& folders, int&) {
    return IsFolder() ? ++folders : ++files;
}

QString CItemFile::GetPreviousPath() {
    return ReadLocked(m_previousPath);
}

void CItemFile::SetPreviousPath(const QString& text) {
    WriteLocked(m_previousPath, text);
}

void CItemFile::ClearPreviousPath() {
    WriteLocked(m_previousPath, QString());
}

int CItemFile::IsPathChanged() {
    // Linux names differ by case alone, so a change of case is a change of path.
    const QString previous = GetPreviousPath();
    // An empty previous path counts as changed, so an item for which none was recorded answers 1.
    return (previous.isEmpty() || previous != GetPath()) ? 1 : 0;
}

// Indexes outside 0 to 14, and 4 and 5 within it, are ignored without notice.
void CItemFile::SetPartRect(int index, const QBRect& rect) {
    if (index < 0 || index >= kPartCount || index == 4 || index == 5)
        return;
    // make_unique value-initialises the array, so parts not set yet hold the same rectangle as
    // QBRect().
    if (!m_partRects)
        m_partRects = std::make_unique<QBRect[]>(kPartCount);
    m_partRects[index] = rect;
}

// Answers 1 with a default rectangle for a valid part that was not set. For a refused index it
// answers 0 and leaves the caller's rectangle untouched.
int CItemFile::GetPartRect(int index, QBRect& rect) const {
    if (index < 0 || index >= kPartCount || index == 4 || index == 5)
        return 0;
    rect = m_partRects ? m_partRects[index] : QBRect();
    return 1;
}

// The field is passed by reference and copied while the lock is held. The caller must not hold
// m_lock already, and the field must be one that this item's lock guards.
QString CItemFile::ReadLocked(const QString& field) const {
    QMutexLocker locker(&m_lock);
    return field;
}

void CItemFile::WriteLocked(QString& field, const QString& value) {
    QMutexLocker locker(&m_lock);
    field = value;
}

// Returns a share, not a bare pointer: a reader that keeps it can go on using the record after
// SetLocation has replaced it.
std::shared_ptr<ShellLocation> CItemFile::Location() const {
    QMutexLocker locker(&m_lock);
    return m_location;
}

void CItemFile::SetLocation(ShellLocation* location) {
    // shared_ptr calls a given deleter for a null pointer too, so ReleaseShellLocation also gets
    // the null of an empty location.
    std::shared_ptr<ShellLocation> held(location, ReleaseShellLocation);
    QMutexLocker locker(&m_lock);
    m_location.swap(held);
    // Makes a CachedText call that is computing right now drop its result, which may come from the
    // old location. Names already cached are not emptied here.
    ++m_nameGeneration;
    // The old record goes when the last reader lets go of it, outside the lock.
    locker.unlock();
}
