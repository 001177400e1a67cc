// Operations on a file item's pictures, EXIF data, thumbnail, edit history, cell parts and
// selection merges that need the picture layer and the windows. Until those are built here they
// give the answers of an item that holds no picture, no EXIF data and no history.
#include "Quorbel/catalogue/CItemFile.h"

// The argument plays no part: the stored pointer is returned as it is, and it may be null.
QPixmap* CItemFile::GetThumbBitmap(int) {
    return m_thumbBitmap;
}

// The list shows the current image, so HasListImage follows from GetCurrentImage and needs no
// state of its own.
CxImage* CItemFile::GetListImage() {
    return GetCurrentImage();
}

// These setters neither keep nor delete the picture they are given, whatever the flag says, so it
// stays with the caller.
void CItemFile::PutThumbnail(CxImage*, bool) {}
void CItemFile::SetThumbnail(CxImage*, bool) {}
void CItemFile::PutCurrentImage(CxImage*, bool) {}
// Passes both arguments on unchanged, so the two names cannot drift apart in what they do.
void CItemFile::SetCurrentImageAlias(CxImage* picture, bool deleteOld) {
    SetCurrentImage(picture, deleteOld);
}
void CItemFile::PutThumbBitmap(bool, bool) {}
void CItemFile::SetThumbBitmap(bool) {}
void CItemFile::MakeThumbnail(const QSize&, bool) {}

bool CItemFile::HasListImage() {
    return GetListImage() != nullptr;
}

// With no thumbnail the scale is 0, so a caller must test it before dividing by it.
float CItemFile::GetThumbnailScale() {
    return 0.0f;
}

int CItemFile::ImageTypeFromExtension() {
    return 0;
}

int CItemFile::CanWriteImageType() {
    return 0;
}

// The query is not touched: it stays on the row it was on, and no column is read.
void CItemFile::ReadThumbRow(CppSQLite3Query&) {}
void CItemFile::SetImageInfoFromExif(const ExifInfo*) {}
void CItemFile::SetImageInfoFromRecord(const void*) {}
void CItemFile::SetImageInfoFromImage(CxImage*) {}
void CItemFile::RefreshImageInfo() {}

// Copies the facts about the picture, not the picture, its EXIF data or its history. Each value is
// fetched and set by itself, with no lock over the whole copy, so a change to the other item
// meanwhile can leave a mixture of old and new values.
void CItemFile::CopyImageInfo(CItemFile* other) {
    if (!other)
        return;
    SetWidth(other->GetWidth());
    SetHeight(other->GetHeight());
    SetBpp(other->GetBpp());
    // The text is read from the other item before the write to this one begins, so the two steps
    // follow each other rather than nest.
    WriteLocked(m_dimensionText, other->ReadLocked(other->m_dimensionText));
    SetXDpi(other->GetXDpi());
    SetYDpi(other->GetYDpi());
    SetFrameCount(other->GetFrameCount());
    SetOrientation(other->GetOrientation());
    // The atomic keeps the type itself whole; relaxed order promises nothing about when the
    // neighbouring values become visible to another thread.
    m_imageType.store(other->m_imageType.load(std::memory_order_relaxed), std::memory_order_relaxed);
    SetRotation(other->GetRotation());
    SetMetadataFlags(other->GetMetadataFlags());
}

ExifReader* CItemFile::ReadExif() {
    return nullptr;
}

ExifReader* CItemFile::GetExifInfo() {
    return nullptr;
}

QString CItemFile::GetCameraText() {
    return QString();
}

bool CItemFile::HasExifRecord() {
    return false;
}

// The zero is stored as well as returned, so flags set earlier are lost and CopyImageInfo would
// pass on 0.
int CItemFile::ComputeMetadataFlags() {
    SetMetadataFlags(0);
    return 0;
}

int CItemFile::ReplaceExifThumbnail(CxImage*) {
    return 0;
}

void CItemFile::ClearExifOrientation() {}

void CItemFile::FreePictures(bool, bool) {}
void CItemFile::ResetImageFacts() {}
void CItemFile::EnsureImageSize() {}

// False tells the caller that nothing was written, so edits must not be counted as saved.
bool CItemFile::SaveImage(bool) {
    return false;
}

// Callers have to be ready for null from this and the other picture getters before they use the
// result.
CxImage* CItemFile::LoadImage() {
    return nullptr;
}

CxImage* CItemFile::GetFullImage() {
    return nullptr;
}

CxImage* CItemFile::GetImageIfLoaded() {
    return nullptr;
}

void CItemFile::PutImage(CxImage*, bool) {}
void CItemFile::SetImage(CxImage*) {}
void CItemFile::AttachImage(CxImage*) {}

CxImage* CItemFile::GetBackupImage() {
    return nullptr;
}

CxImage* CItemFile::GetBackupImageIfLoaded() {
    return nullptr;
}

void CItemFile::SetBackupImage(CxImage*) {}
void CItemFile::FreeBackupImage() {}
void CItemFile::PushEditState(CxImage*, int) {}
void CItemFile::PopEditState() {}
void CItemFile::ClearEditHistory() {}
void CItemFile::TakeEditHistory(CItemFile*) {}

bool CItemFile::Undo() {
    return false;
}

bool CItemFile::Redo() {
    return false;
}

// Reads the stored position, while CanUndo and CanRedo answer without looking at it; the history
// calls here do not move it.
int CItemFile::GetHistoryPosition() {
    return m_historyPosition;
}

CxImage* CItemFile::GetHistoryImage(int, bool) {
    return nullptr;
}

void CItemFile::SetHistoryEntry(int, CxImage*, ImageCmd*) {}

// As long as this is false, GetLabel puts no star before the name.
bool CItemFile::CanUndo() {
    return false;
}

bool CItemFile::CanRedo() {
    return false;
}

bool CItemFile::HasEditHistory() {
    return false;
}

QObject* CItemFile::GetOwnerList(int) {
    return nullptr;
}

void CItemFile::NotifyImageChanged() {}
void CItemFile::RebuildThumbnail(bool) {}
void CItemFile::OnEditApplied(int) {}
void CItemFile::OnEditFinished(int) {}

bool CItemFile::IsModified() {
    return false;
}

// Hands out the stored pointer without a copy, so it may be null; SetCommand below leaves it
// unchanged and does not take over its argument.
ImageCmd* CItemFile::GetCommand() {
    return m_command;
}

void CItemFile::SetCommand(ImageCmd*) {}

CxImage* CItemFile::GetSecondImage() {
    return nullptr;
}

void CItemFile::SetSecondImage(CxImage*) {}
void CItemFile::FreeSecondImage() {}

CxImage* CItemFile::GetCurrentImage() {
    return nullptr;
}

CxImage* CItemFile::LoadWorkImage() {
    return nullptr;
}

void CItemFile::PutCurrentImageAlias(CxImage*, bool) {}
void CItemFile::SetCurrentImage(CxImage*, bool) {}

bool CItemFile::IsCurrentImageFullSize() {
    return false;
}

bool CItemFile::IsWorkImageFullSize() {
    return false;
}

CxImage* CItemFile::GetThumbnailImage() {
    return nullptr;
}

bool CItemFile::IsThumbnailSized(const QSize&) {
    return false;
}

CxImage* CItemFile::GetWorkImage() {
    return nullptr;
}

void CItemFile::PutWorkImage(CxImage*, bool) {}
void CItemFile::SetWorkImage(CxImage*, bool) {}

int CItemFile::GetImageMode() {
    return m_imageMode;
}

// Returns the previous mode so that a caller can switch for a while and switch back: from mode 0,
// setting 1 returns 0, and passing that 0 in later restores the start. The value is stored without
// a range check.
int CItemFile::SetImageMode(int mode) {
    const int old = m_imageMode;
    m_imageMode = mode;
    return old;
}

int CItemFile::IsFullSizeEdit() {
    return m_fullSizeEdit;
}

// The number is kept as given, not reduced to 0 or 1, so readers should test for nonzero.
void CItemFile::SetFullSizeEdit(int flag) {
    m_fullSizeEdit = flag;
}

void CItemFile::RebaseEditHistory(CxImage*, int) {}
void CItemFile::ReapplyEdits(CxImage*) {}

// Only notes the state: the picture is neither put into a cache nor taken out of one by this call.
void CItemFile::SetCached(int flag) {
    m_cached = flag;
}

int CItemFile::IsCached() {
    return m_cached;
}

void CItemFile::SetWindowFlag(int flag) {
    m_windowFlag = flag;
}

int CItemFile::GetWindowFlag() {
    return m_windowFlag;
}

// The merges leave the record as it came in, so the caller must have given it its starting values.
void CItemFile::MergeCatalogInfo(SelectionCatalogInfo*) {}
void CItemFile::MergeExtraExifInfo(SelectionFileInfo*) {}
void CItemFile::MergeExifInfo(SelectionFileInfo*) {}
void CItemFile::MergeImageInfo(SelectionFileInfo*) {}
void CItemFile::MergeFileInfo(SelectionFileInfo*) {}

// The point is not looked at, so every position in the cell gives the same answer.
int CItemFile::HitTestPart(const QPoint&) const {
    return 0;
}
