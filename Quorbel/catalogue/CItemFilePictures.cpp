// The pictures of a file item: the full picture decoded from the file, the backup picture of its
// backup copy, the work picture a picture window shows and edits, the processing code's second
// picture; which of them is current; and freeing them.
#include "Quorbel/catalogue/CItemFile.h"

#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/EditState.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/image/CxImage.h"

namespace {

// Null stays null, so an item without a given picture gives a copy without it. The new object
// belongs to the caller.
CxImage* CopyOf(const CxImage* picture) {
    return picture ? new CxImage(*picture) : nullptr;
}

} // namespace

// Each picture, edit state and command is duplicated, so that both items can free their own. The
// old pointers are overwritten and the history list is emptied without deleting anything, so this
// item must not own any of them when the call is made.
void CItemFile::CopyPicturesFrom(const CItemFile& other) {
    m_thumbnail = CopyOf(other.m_thumbnail);
    m_editHistory.clear();
    for (const EditState* entry : other.m_editHistory)
        m_editHistory.append(CloneImageState(entry));
    // Clone hands over a smart pointer; release passes its object to the raw member, which
    // FreePictures deletes.
    m_command = other.m_command ? other.m_command->Clone().release() : nullptr;
    m_fullImage = CopyOf(other.m_fullImage);
    m_backupImage = CopyOf(other.m_backupImage);
    m_workImage = CopyOf(other.m_workImage);
    m_secondImage = CopyOf(other.m_secondImage);
}

// Decodes at the first call and keeps the result, which stays the item's property. A null result
// is not remembered as a failure, so the next call tries to load again.
CxImage* CItemFile::GetFullImage() {
    if (!m_fullImage)
        m_fullImage = GetItemPictureServices()->LoadItemImage(this);
    return m_fullImage;
}

// Does not start a load, so null here only says that no full picture is held at the moment.
CxImage* CItemFile::GetImageIfLoaded() {
    return m_fullImage;
}

// Decodes anew at each call and leaves m_fullImage as it is; the item keeps no pointer to the
// result.
CxImage* CItemFile::LoadImage() {
    return GetItemPictureServices()->LoadItemImage(this);
}

// The item takes ownership of the picture. Passing the one it already holds is harmless, because
// the comparison keeps it from being deleted; passing null frees it.
void CItemFile::SetImage(CxImage* picture) {
    if (picture != m_fullImage)
        delete m_fullImage;
    m_fullImage = picture;
}

// Unlike SetImage, this does not delete the previous picture, so the caller must already have
// taken charge of it.
void CItemFile::AttachImage(CxImage* picture) {
    m_fullImage = picture;
}

// The owner gets the first chance to take the picture through a message. Without an owner, or when
// the message is not delivered, the item stores the picture itself, so it ends up in one place or
// the other. The update is posted only if a thumbnail exists.
void CItemFile::PutImage(CxImage* picture, bool notify) {
    bool delivered = false;
    if (AsItemOwner(m_owner))
        SendToOwner(m_owner, UM_SET_ITEM_IMAGE_PTR, WPARAM(this), LPARAM(picture), &delivered);
    if (!delivered)
        SetImage(picture);
    if (m_thumbnail && notify)
        PostToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
}

// Writes only a picture that is already loaded and returns false without one. The edit history is
// cleared only after a successful save, so a failed one leaves the undo steps in place.
bool CItemFile::SaveImage(bool clear) {
    if (!m_fullImage)
        return false;
    const bool saved = SaveImageWithOptions(GetTargetPath(), m_fullImage);
    if (saved && clear)
        ClearEditHistory();
    return saved;
}

// Does work only while a side is 0 and the extension is that of a picture. ReadImageSize is tried
// first; if it fails, the full picture is decoded, and it then stays loaded in m_fullImage.
bool CItemFile::EnsureImageSize() {
    if ((GetWidth() == 0 || GetHeight() == 0) && IsImage()) {
        int width = 0, height = 0;
        if (ReadImageSize(GetTargetPath(), &width, &height)) {
            SetWidth(quint32(width));
            SetHeight(quint32(height));
        } else if (const CxImage* picture = GetFullImage()) {
            SetWidth(quint32(picture->GetWidth()));
            SetHeight(quint32(picture->GetHeight()));
        }
    }
    return GetWidth() != 0 && GetHeight() != 0;
}

void CItemFile::ResetImageFacts() {
    SetWidth(0);
    SetHeight(0);
    SetBpp(0);
    SetXDpi(0);
    SetYDpi(0);
    SetFrameCount(0);
    SetImageHint(0);
    SetOrientation(0);
    // Back to 0, unknown, so that the next GetImageType works the type out from the extension
    // again.
    m_imageType.store(0, std::memory_order_relaxed);
    SetMetadataFlags(0);
    // The kept texts are guarded by m_lock, unlike the atomics above. They go after the values
    // they were made from have been reset.
    QMutexLocker locker(&m_lock);
    m_dimensionText.clear();
    m_dimensionTextShort.clear();
    m_sizeText.clear();
    m_sizeTextEx.clear();
}

// Without dropThumbnail the picture that is current survives: mode 1 frees the thumbnail and keeps
// the work picture, mode 0 does the reverse. With dropThumbnail both go. The full, backup and
// second pictures, the EXIF data, the edit history and the command are freed either way.
void CItemFile::FreePictures(bool dropThumbnail, bool resetFacts) {
    if (dropThumbnail || m_imageMode == 1)
        SetThumbnail(nullptr, true);
    // Goes through SetWorkImage instead of a plain delete, so that a cache that counts this
    // picture hears that it is gone.
    if ((dropThumbnail || m_imageMode == 0) && m_workImage)
        SetWorkImage(nullptr, true);
    delete std::exchange(m_fullImage, nullptr);
    delete std::exchange(m_backupImage, nullptr);
    delete std::exchange(m_secondImage, nullptr);
    // The pointer is taken out under the lock and deleted after it is released: code that looks
    // under the lock finds either the data or null, and does not wait for the deletion.
    ExifData* exif = nullptr;
    {
        QMutexLocker locker(&m_lock);
        exif = std::exchange(m_exifData, nullptr);
    }
    delete exif;
    SetPictureIcon(QIcon());
    ClearEditHistory();
    delete std::exchange(m_command, nullptr);
    if (resetFacts)
        ResetImageFacts();
}

// Loaded at first use from the backup copy of the target path. As with the full picture, a failed
// load leaves null and is tried again at the next call.
CxImage* CItemFile::GetBackupImage() {
    if (!m_backupImage)
        m_backupImage = LoadImageFile(GetBackupFile(GetTargetPath())).release();
    return m_backupImage;
}

CxImage* CItemFile::GetBackupImageIfLoaded() {
    return m_backupImage;
}

// Takes ownership and frees the old picture, unless it is the same one.
void CItemFile::SetBackupImage(CxImage* picture) {
    if (picture != m_backupImage)
        delete m_backupImage;
    m_backupImage = picture;
}

void CItemFile::FreeBackupImage() {
    delete std::exchange(m_backupImage, nullptr);
}

CxImage* CItemFile::GetWorkImage() {
    return m_workImage;
}

// With deleteOld false the previous picture is left to the caller, who needs its pointer
// beforehand. Setting the same pointer again neither frees it nor reports to the cache.
void CItemFile::SetWorkImage(CxImage* picture, bool deleteOld) {
    const bool replaced = picture != m_workImage;
    if (deleteOld && replaced)
        delete m_workImage;
    m_workImage = picture;
    // The cache counts the working picture it took in; it is told of every replacement so that
    // its total stays the sum of what its items hold.
    if (replaced && m_cached.load())
        GetItemPictureServices()->ReportWorkImageToCache(this, picture);
}

// The owner is asked only in a non-zero mode, where the work picture is the current one. If it
// does not take the message, the item stores the picture and frees the old one. A null picture
// posts no update.
void CItemFile::PutWorkImage(CxImage* picture, bool notify) {
    bool delivered = false;
    if (m_imageMode != 0 && AsItemOwner(m_owner))
        SendToOwner(m_owner, UM_SET_ITEM_WORK_IMAGE, WPARAM(this), LPARAM(picture), &delivered);
    if (!delivered)
        SetWorkImage(picture, true);
    if (notify && picture)
        PostToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
}

// The owner fills in the request on this stack frame, so the message has to be answered before
// SendToOwner returns. Mode 0 fits the picture into a width and height, mode 1 scales it by a
// zoom, and any other mode gives null. The result is returned without being stored.
CxImage* CItemFile::LoadWorkImage() {
    if (!AsItemOwner(m_owner))
        return nullptr;
    ThumbSizeRequest request;
    SendToOwner(m_owner, UM_GET_THUMB_SIZE_EX, WPARAM(&request));
    ItemPictureServices* services = GetItemPictureServices();
    if (request.mode == 0)
        return services->LoadItemImageFitted(this, QSize(request.width, request.height), true, true);
    if (request.mode == 1)
        return services->LoadItemImageScaled(this, request.zoom);
    return nullptr;
}

CxImage* CItemFile::GetSecondImage() {
    return m_secondImage;
}

void CItemFile::SetSecondImage(CxImage* picture) {
    // Copied before the old one is deleted, so that passing m_secondImage itself works. The caller
    // keeps the picture it passed; null just clears the member.
    CxImage* copy = CopyOf(picture);
    delete m_secondImage;
    m_secondImage = copy;
}

void CItemFile::FreeSecondImage() {
    delete std::exchange(m_secondImage, nullptr);
}

CxImage* CItemFile::GetCurrentImage() {
    return m_imageMode != 0 ? m_workImage : m_thumbnail;
}

// Chooses by the same mode test as GetCurrentImage, so a get and a set in the same mode reach the
// same picture.
void CItemFile::SetCurrentImage(CxImage* picture, bool deleteOld) {
    if (m_imageMode != 0)
        SetWorkImage(picture, deleteOld);
    else
        SetThumbnail(picture, deleteOld);
}

void CItemFile::PutCurrentImageAlias(CxImage* picture, bool notify) {
    PutCurrentImage(picture, notify);
}

// Compares the picture with the stored width and height of the file. For a file of 4000 by 3000, a
// current picture of 256 by 192 gives false.
bool CItemFile::IsCurrentImageFullSize() {
    const CxImage* picture = GetCurrentImage();
    return picture && quint32(picture->GetWidth()) == GetWidth() &&
           quint32(picture->GetHeight()) == GetHeight();
}

void CItemFile::SetDecodeFailure(const QString& reason) {
    QMutexLocker locker(&m_lock);
    m_decodeFailure = reason;
}

QString CItemFile::GetDecodeFailure() const {
    QMutexLocker locker(&m_lock);
    return m_decodeFailure;
}

bool CItemFile::IsWorkImageFullSize() {
    const CxImage* picture = m_workImage;
    return picture && quint32(picture->GetWidth()) == GetWidth() &&
           quint32(picture->GetHeight()) == GetHeight();
}

CxImage* CItemFile::GetThumbnailImage() {
    return m_thumbnail;
}

// One matching side is enough, because a fitted picture need only touch its box one way: 4000 by
// 3000 fitted into 256 by 256 is 256 by 192. A side equal to the file's own also counts, which
// covers a picture smaller than the box that was not enlarged.
bool CItemFile::IsThumbnailSized(const QSize& size) {
    if (!m_thumbnail)
        return false;
    const int width = m_thumbnail->GetWidth(), height = m_thumbnail->GetHeight();
    return width == size.width() || height == size.height() || quint32(width) == GetWidth() ||
           quint32(height) == GetHeight();
}

int CItemFile::GetImageMode() {
    return m_imageMode;
}

// Returns the mode that was set before, so that a caller can switch for a while and then put it
// back.
int CItemFile::SetImageMode(int mode) {
    return std::exchange(m_imageMode, mode);
}

int CItemFile::IsFullSizeEdit() {
    return m_fullSizeEdit;
}

void CItemFile::SetFullSizeEdit(int flag) {
    m_fullSizeEdit = flag;
}

// SetWorkImage reads this flag to decide whether a replacement is reported to the cache.
void CItemFile::SetCached(int flag) {
    m_cached.store(flag);
}

int CItemFile::IsCached() {
    return m_cached.load();
}

void CItemFile::SetWindowFlag(int flag) {
    m_windowFlag = flag;
}

int CItemFile::GetWindowFlag() {
    return m_windowFlag;
}
