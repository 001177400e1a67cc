// The operations that a stack passes to its top member unchanged, and their neutral answers
// while it has none.
#include "Quorbel/catalogue/CItemFileStack.h"

// Both forms used below start here. The top member is asked for on each call, so a new choice
// through SetStackIndex shows at the next call and nothing has to be refreshed. Its pointer is
// held in a local, so the null test and the call use the same member. A getter without a top
// returns its neutral value; a setter without one does nothing and keeps nothing for a member
// added later.
bool CItemFileStack::IsFolder() {
    CItemFile* top = GetTopMember();
    return top ? top->IsFolder() : false;
}

bool CItemFileStack::IsLinkToFolder() {
    CItemFile* top = GetTopMember();
    return top ? top->IsLinkToFolder() : false;
}

// Without a top both this and IsFolder are false, so a caller must not take "no folder" to mean "a
// file".
bool CItemFileStack::IsFile() {
    CItemFile* top = GetTopMember();
    return top ? top->IsFile() : false;
}

bool CItemFileStack::IsTextFile() {
    CItemFile* top = GetTopMember();
    return top ? top->IsTextFile() : false;
}

// One member speaks for the stack here, while SetReadOnly goes to every member. With a writable
// member 0 on top and a read-only member 1 the answer is false; after SetStackIndex(1) it is true.
bool CItemFileStack::IsReadOnly() {
    CItemFile* top = GetTopMember();
    return top ? top->IsReadOnly() : false;
}

// SetHidden goes to every member, but only the top is read back, so a hidden member below a
// visible top does not show in this answer.
bool CItemFileStack::IsHidden() {
    CItemFile* top = GetTopMember();
    return top ? top->IsHidden() : false;
}

bool CItemFileStack::IsFixedDrive() {
    CItemFile* top = GetTopMember();
    return top ? top->IsFixedDrive() : false;
}

bool CItemFileStack::IsRemovableDrive() {
    CItemFile* top = GetTopMember();
    return top ? top->IsRemovableDrive() : false;
}

bool CItemFileStack::IsDrive() {
    CItemFile* top = GetTopMember();
    return top ? top->IsDrive() : false;
}

bool CItemFileStack::IsCdromDrive() {
    CItemFile* top = GetTopMember();
    return top ? top->IsCdromDrive() : false;
}

bool CItemFileStack::IsLink() {
    CItemFile* top = GetTopMember();
    return top ? top->IsLink() : false;
}

bool CItemFileStack::IsDisplayable() {
    CItemFile* top = GetTopMember();
    return top ? top->IsDisplayable() : false;
}

// Reaches the top member only, unlike SetHidden and SetReadOnly, which go to every member. To
// change the whole stack, use those two or walk the members with GetMemberCount and GetMember.
void CItemFileStack::SetAttributes(quint8 attributes) {
    if (CItemFile* top = GetTopMember())
        top->SetAttributes(attributes);
}

quint8 CItemFileStack::GetAttributes() {
    CItemFile* top = GetTopMember();
    return top ? top->GetAttributes() : 0;
}

quint32 CItemFileStack::GetShellAttributes() {
    CItemFile* top = GetTopMember();
    return top ? top->GetShellAttributes() : 0;
}

void CItemFileStack::SetShellAttributes(quint32 attributes) {
    if (CItemFile* top = GetTopMember())
        top->SetShellAttributes(attributes);
}

int CItemFileStack::GetDriveType() {
    CItemFile* top = GetTopMember();
    return top ? top->GetDriveType() : 0;
}

// Only the top is refreshed; the members below it keep the state they had, even if one of them
// becomes the top later.
void CItemFileStack::RefreshStatus() {
    if (CItemFile* top = GetTopMember())
        top->RefreshStatus();
}

QString CItemFileStack::GetFileName() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFileName() : QString();
}

QString CItemFileStack::GetFolder() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFolder() : QString();
}

// Workers may ask a listed stack for this, which is why the top is looked up once: a second
// look-up after the null test could give another member, or none, if the user-interface thread
// changed the stack in between.
QString CItemFileStack::GetPath() {
    CItemFile* top = GetTopMember();
    return top ? top->GetPath() : QString();
}

QString CItemFileStack::GetTargetPath() {
    CItemFile* top = GetTopMember();
    return top ? top->GetTargetPath() : QString();
}

QString CItemFileStack::GetDisplayName() {
    CItemFile* top = GetTopMember();
    return top ? top->GetDisplayName() : QString();
}

QString CItemFileStack::GetTitle() {
    CItemFile* top = GetTopMember();
    return top ? top->GetTitle() : QString();
}

QString CItemFileStack::GetExt() {
    CItemFile* top = GetTopMember();
    return top ? top->GetExt() : QString();
}

QString CItemFileStack::GetDotExt() {
    CItemFile* top = GetTopMember();
    return top ? top->GetDotExt() : QString();
}

QString CItemFileStack::GetLinkTarget() {
    CItemFile* top = GetTopMember();
    return top ? top->GetLinkTarget() : QString();
}

// The map is handed on as given, and the key is the one the top member makes for itself. It has
// nothing to do with the keys "0", "1", ... under which the stack holds its members.
QString CItemFileStack::GetUniqueKey(const ItemKeyMap* map) {
    CItemFile* top = GetTopMember();
    return top ? top->GetUniqueKey(map) : QString();
}

QString CItemFileStack::GetLabel() {
    CItemFile* top = GetTopMember();
    return top ? top->GetLabel() : QString();
}

void CItemFileStack::SetDisplayName(const QString& text) {
    if (CItemFile* top = GetTopMember())
        top->SetDisplayName(text);
}

void CItemFileStack::SetFileName(const QString& text) {
    if (CItemFile* top = GetTopMember())
        top->SetFileName(text);
}

// Renames one file, the top member's; the other members keep their names. Without a top the result
// is 0 and nothing is renamed.
int CItemFileStack::Rename(const QString& newName) {
    CItemFile* top = GetTopMember();
    return top ? top->Rename(newName) : 0;
}

int CItemFileStack::CanRename() {
    CItemFile* top = GetTopMember();
    return top ? top->CanRename() : 0;
}

// The neutral answer is -1 and not 0, because 0 is a usable index in an icon list.
int CItemFileStack::GetIconIndex() {
    CItemFile* top = GetTopMember();
    return top ? top->GetIconIndex() : -1;
}

void CItemFileStack::SetIconIndex(int index) {
    if (CItemFile* top = GetTopMember())
        top->SetIconIndex(index);
}

QIcon CItemFileStack::GetPictureIcon() {
    CItemFile* top = GetTopMember();
    return top ? top->GetPictureIcon() : QIcon();
}

void CItemFileStack::SetPictureIcon(const QIcon& icon) {
    if (CItemFile* top = GetTopMember())
        top->SetPictureIcon(icon);
}

QIcon CItemFileStack::GetShellIcon(bool large) {
    CItemFile* top = GetTopMember();
    return top ? top->GetShellIcon(large) : QIcon();
}

int CItemFileStack::GetAuxValue() {
    CItemFile* top = GetTopMember();
    return top ? top->GetAuxValue() : -1;
}

void CItemFileStack::SetAuxValue(int value) {
    if (CItemFile* top = GetTopMember())
        top->SetAuxValue(value);
}

CxImage* CItemFileStack::GetListImage() {
    CItemFile* top = GetTopMember();
    return top ? top->GetListImage() : nullptr;
}

// The picture goes to the top member alone. It stays with that member when another one is put on
// top, and GetListImage then answers from the new top.
void CItemFileStack::PutCurrentImage(CxImage* picture, bool notify) {
    if (CItemFile* top = GetTopMember())
        top->PutCurrentImage(picture, notify);
}

void CItemFileStack::MakeThumbnail(const QSize& size, bool notify) {
    if (CItemFile* top = GetTopMember())
        top->MakeThumbnail(size, notify);
}

bool CItemFileStack::CanUseThumbnailCache() {
    CItemFile* top = GetTopMember();
    return top ? top->CanUseThumbnailCache() : false;
}

bool CItemFileStack::HasListImage() {
    CItemFile* top = GetTopMember();
    return top ? top->HasListImage() : false;
}

// The flag of the top member only, so 0 says nothing about the thumbnails of the members below it.
int CItemFileStack::IsThumbnailDirty() {
    CItemFile* top = GetTopMember();
    return top ? top->IsThumbnailDirty() : 0;
}

// The -1 is widened to qint64, which sets all 64 bits (0xFFFFFFFFFFFFFFFF). A test for "no
// thumbnail id" on an empty stack therefore has to compare with -1; comparing with 0 misses it.
qint64 CItemFileStack::GetThumbId() {
    CItemFile* top = GetTopMember();
    return top ? top->GetThumbId() : -1;
}

void CItemFileStack::SetThumbId(qint64 id) {
    if (CItemFile* top = GetTopMember())
        top->SetThumbId(id);
}

// An empty stack gives 0 and not 1, so a caller that divides by the scale must test it first.
float CItemFileStack::GetThumbnailScale() {
    CItemFile* top = GetTopMember();
    return top ? top->GetThumbnailScale() : 0.0f;
}

// Text of the top member's dimensions, whereas ClearDimensionText drops the text of every member.
// A change of top therefore cannot bring back a text from before the clearing.
QString CItemFileStack::GetDimensionText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetDimensionText() : QString();
}

QString CItemFileStack::GetDimensionTextShort() {
    CItemFile* top = GetTopMember();
    return top ? top->GetDimensionTextShort() : QString();
}

int CItemFileStack::GetImageType() {
    CItemFile* top = GetTopMember();
    return top ? top->GetImageType() : -1;
}

// Gives 0 without a top, where GetImageType gives -1; the two neutral answers must not be tested
// with the same comparison.
int CItemFileStack::ImageTypeFromExtension() {
    CItemFile* top = GetTopMember();
    return top ? top->ImageTypeFromExtension() : 0;
}

bool CItemFileStack::IsImage() {
    CItemFile* top = GetTopMember();
    return top ? top->IsImage() : false;
}

int CItemFileStack::CanWriteImageType() {
    CItemFile* top = GetTopMember();
    return top ? top->CanWriteImageType() : 0;
}

bool CItemFileStack::IsJpeg() {
    CItemFile* top = GetTopMember();
    return top ? top->IsJpeg() : false;
}

void CItemFileStack::ReadThumbRow(CppSQLite3Query& row) {
    if (CItemFile* top = GetTopMember())
        top->ReadThumbRow(row);
}

// The record describes one picture, so it goes to one member. The same holds for the other setters
// of picture facts below, from width to orientation: the stack has no dimensions of its own.
void CItemFileStack::SetImageInfoFromExif(const ExifInfo* record) {
    if (CItemFile* top = GetTopMember())
        top->SetImageInfoFromExif(record);
}

void CItemFileStack::SetImageInfoFromRecord(const void* record) {
    if (CItemFile* top = GetTopMember())
        top->SetImageInfoFromRecord(record);
}

void CItemFileStack::SetImageInfoFromImage(CxImage* picture) {
    if (CItemFile* top = GetTopMember())
        top->SetImageInfoFromImage(picture);
}

void CItemFileStack::RefreshImageInfo() {
    if (CItemFile* top = GetTopMember())
        top->RefreshImageInfo();
}

void CItemFileStack::SetWidth(quint32 width) {
    if (CItemFile* top = GetTopMember())
        top->SetWidth(width);
}

void CItemFileStack::SetHeight(quint32 height) {
    if (CItemFile* top = GetTopMember())
        top->SetHeight(height);
}

void CItemFileStack::SetSizeOriented(quint32 width, quint32 height) {
    if (CItemFile* top = GetTopMember())
        top->SetSizeOriented(width, height);
}

void CItemFileStack::SetBpp(quint16 bpp) {
    if (CItemFile* top = GetTopMember())
        top->SetBpp(bpp);
}

void CItemFileStack::SetXDpi(int dpi) {
    if (CItemFile* top = GetTopMember())
        top->SetXDpi(dpi);
}

void CItemFileStack::SetYDpi(int dpi) {
    if (CItemFile* top = GetTopMember())
        top->SetYDpi(dpi);
}

void CItemFileStack::SetFrameCount(int count) {
    if (CItemFile* top = GetTopMember())
        top->SetFrameCount(count);
}

// Sets the top member's value only, while ClearExifOrientation goes to every member.
void CItemFileStack::SetOrientation(int orientation) {
    if (CItemFile* top = GetTopMember())
        top->SetOrientation(orientation);
}

// Dimensions are not combined over the members, in contrast to GetFileSize, which is a sum. For
// members 400 and 300 wide with the first on top the width is 400, but the file size covers both.
quint32 CItemFileStack::GetWidth() {
    CItemFile* top = GetTopMember();
    return top ? top->GetWidth() : 0;
}

quint32 CItemFileStack::GetHeight() {
    CItemFile* top = GetTopMember();
    return top ? top->GetHeight() : 0;
}

quint16 CItemFileStack::GetBpp() {
    CItemFile* top = GetTopMember();
    return top ? top->GetBpp() : 0;
}

int CItemFileStack::GetXDpi() {
    CItemFile* top = GetTopMember();
    return top ? top->GetXDpi() : 0;
}

int CItemFileStack::GetYDpi() {
    CItemFile* top = GetTopMember();
    return top ? top->GetYDpi() : 0;
}

int CItemFileStack::GetFrameCount() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFrameCount() : 0;
}

int CItemFileStack::GetOrientation() {
    CItemFile* top = GetTopMember();
    return top ? top->GetOrientation() : 0;
}

ExifInfo* CItemFileStack::ReadExif() {
    CItemFile* top = GetTopMember();
    return top ? top->ReadExif() : nullptr;
}

ExifData* CItemFileStack::GetExifInfo() {
    CItemFile* top = GetTopMember();
    return top ? top->GetExifInfo() : nullptr;
}

QString CItemFileStack::GetCameraText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetCameraText() : QString();
}

bool CItemFileStack::HasExifRecord() {
    CItemFile* top = GetTopMember();
    return top ? top->HasExifRecord() : false;
}

int CItemFileStack::GetMetadataFlags() {
    CItemFile* top = GetTopMember();
    return top ? top->GetMetadataFlags() : 0;
}

void CItemFileStack::SetMetadataFlags(int flags) {
    if (CItemFile* top = GetTopMember())
        top->SetMetadataFlags(flags);
}

int CItemFileStack::ComputeMetadataFlags() {
    CItemFile* top = GetTopMember();
    return top ? top->ComputeMetadataFlags() : 0;
}

// SetPosition gives every member the same position, and AddMember gives the stack's position to a
// new one, so the top member's value stands for the whole stack. Without a top it is -1, as 0
// would be a real place.
int CItemFileStack::GetPosition() {
    CItemFile* top = GetTopMember();
    return top ? top->GetPosition() : -1;
}

// Hands the window to the top member only. A null result can mean that there is no top, in which
// case the window is not stored at all.
QObject* CItemFileStack::SetOwner(QObject* window) {
    CItemFile* top = GetTopMember();
    return top ? top->SetOwner(window) : nullptr;
}

// The constructor copies the owner window of its source into the stack, but this asks the top
// member, so a stack just made answers null until its first member is in place.
QObject* CItemFileStack::GetOwner() {
    CItemFile* top = GetTopMember();
    return top ? top->GetOwner() : nullptr;
}

ShellLocation* CItemFileStack::CreatePidl() {
    CItemFile* top = GetTopMember();
    return top ? top->CreatePidl() : nullptr;
}

ShellLocation* CItemFileStack::CreatePidlFromPath() {
    CItemFile* top = GetTopMember();
    return top ? top->CreatePidlFromPath() : nullptr;
}

LPCITEMIDLIST CItemFileStack::GetAbsolutePidl() {
    CItemFile* top = GetTopMember();
    return top ? top->GetAbsolutePidl() : nullptr;
}

LPCITEMIDLIST CItemFileStack::GetRelativePidl() {
    CItemFile* top = GetTopMember();
    return top ? top->GetRelativePidl() : nullptr;
}

LPITEMIDLIST CItemFileStack::GetParentPidl() {
    CItemFile* top = GetTopMember();
    return top ? top->GetParentPidl() : nullptr;
}

void CItemFileStack::SetTypeName(const QString& text) {
    if (CItemFile* top = GetTopMember())
        top->SetTypeName(text);
}

QString CItemFileStack::GetTypeName() {
    CItemFile* top = GetTopMember();
    return top ? top->GetTypeName() : QString();
}

int CItemFileStack::ReadTypeName() {
    CItemFile* top = GetTopMember();
    return top ? top->ReadTypeName() : 0;
}

void CItemFileStack::SetFileTypeId(int id) {
    if (CItemFile* top = GetTopMember())
        top->SetFileTypeId(id);
}

int CItemFileStack::GetFileTypeId() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFileTypeId() : -1;
}

int CItemFileStack::RefreshFileStatus() {
    CItemFile* top = GetTopMember();
    return top ? top->RefreshFileStatus() : 0;
}

// A find record describes a single file, so only the top member is updated from it. The result 0
// also covers the case without a top, where the record is not read.
int CItemFileStack::SetFromFindData(const FileFindData* record) {
    CItemFile* top = GetTopMember();
    return top ? top->SetFromFindData(record) : 0;
}

void CItemFileStack::SetModifiedTime(qint64 time) {
    if (CItemFile* top = GetTopMember())
        top->SetModifiedTime(time);
}

// The text comes from the member and is not formed from GetModifiedTime here, so an empty stack
// gives an empty string and not the text of a zero time.
QString CItemFileStack::GetModifiedText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetModifiedText() : QString();
}

qint64 CItemFileStack::GetModifiedTime() {
    CItemFile* top = GetTopMember();
    return top ? top->GetModifiedTime() : 0;
}

qint64 CItemFileStack::ReadModifiedTime() {
    CItemFile* top = GetTopMember();
    return top ? top->ReadModifiedTime() : 0;
}

void CItemFileStack::SetCreatedTime(qint64 time) {
    if (CItemFile* top = GetTopMember())
        top->SetCreatedTime(time);
}

QString CItemFileStack::GetCreatedText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetCreatedText() : QString();
}

qint64 CItemFileStack::GetCreatedTime() {
    CItemFile* top = GetTopMember();
    return top ? top->GetCreatedTime() : 0;
}

void CItemFileStack::SetAccessedTime(qint64 time) {
    if (CItemFile* top = GetTopMember())
        top->SetAccessedTime(time);
}

QString CItemFileStack::GetAccessedText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetAccessedText() : QString();
}

qint64 CItemFileStack::GetAccessedTime() {
    CItemFile* top = GetTopMember();
    return top ? top->GetAccessedTime() : 0;
}

qint64 CItemFileStack::GetCatalogueTime() {
    CItemFile* top = GetTopMember();
    return top ? top->GetCatalogueTime() : 0;
}

qint64 CItemFileStack::GetExifTime() {
    CItemFile* top = GetTopMember();
    return top ? top->GetExifTime() : 0;
}

// Saves the top member's picture only; changes held by other members stay unsaved. The clear flag
// is passed on and affects no other member. False without a top means that nothing was written.
bool CItemFileStack::SaveImage(bool clear) {
    CItemFile* top = GetTopMember();
    return top ? top->SaveImage(clear) : false;
}

CxImage* CItemFileStack::GetFullImage() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFullImage() : nullptr;
}

CxImage* CItemFileStack::GetImageIfLoaded() {
    CItemFile* top = GetTopMember();
    return top ? top->GetImageIfLoaded() : nullptr;
}

void CItemFileStack::PutImage(CxImage* picture, bool notify) {
    if (CItemFile* top = GetTopMember())
        top->PutImage(picture, notify);
}

void CItemFileStack::SetImage(CxImage* picture) {
    if (CItemFile* top = GetTopMember())
        top->SetImage(picture);
}

void CItemFileStack::AttachImage(CxImage* picture) {
    if (CItemFile* top = GetTopMember())
        top->AttachImage(picture);
}

CxImage* CItemFileStack::GetBackupImage() {
    CItemFile* top = GetTopMember();
    return top ? top->GetBackupImage() : nullptr;
}

CxImage* CItemFileStack::GetBackupImageIfLoaded() {
    CItemFile* top = GetTopMember();
    return top ? top->GetBackupImageIfLoaded() : nullptr;
}

void CItemFileStack::SetBackupImage(CxImage* picture) {
    if (CItemFile* top = GetTopMember())
        top->SetBackupImage(picture);
}

void CItemFileStack::PushEditState(CxImage* picture, int mode) {
    if (CItemFile* top = GetTopMember())
        top->PushEditState(picture, mode);
}

void CItemFileStack::ClearEditHistory() {
    if (CItemFile* top = GetTopMember())
        top->ClearEditHistory();
}

// The other item is passed on as given: if it is a stack, it is not replaced by its own top member
// here.
void CItemFileStack::TakeEditHistory(CItemFile* other) {
    if (CItemFile* top = GetTopMember())
        top->TakeEditHistory(other);
}

int CItemFileStack::GetHistoryPosition() {
    CItemFile* top = GetTopMember();
    return top ? top->GetHistoryPosition() : 0;
}

// The index counts within the top member's edit history and is not a member index; the same holds
// for SetHistoryEntry.
CxImage* CItemFileStack::GetHistoryImage(int index, bool detach) {
    CItemFile* top = GetTopMember();
    return top ? top->GetHistoryImage(index, detach) : nullptr;
}

void CItemFileStack::SetHistoryEntry(int index, CxImage* picture, ImageCmd* command) {
    if (CItemFile* top = GetTopMember())
        top->SetHistoryEntry(index, picture, command);
}

QObject* CItemFileStack::GetOwnerList(int commandCode) {
    CItemFile* top = GetTopMember();
    return top ? top->GetOwnerList(commandCode) : nullptr;
}

void CItemFileStack::NotifyImageChanged() {
    if (CItemFile* top = GetTopMember())
        top->NotifyImageChanged();
}

// Looks at the top member only. With an edited member 1 under an unedited member 0 the answer is
// false, so code that must not lose changes has to ask each member through GetMember.
bool CItemFileStack::IsModified() {
    CItemFile* top = GetTopMember();
    return top ? top->IsModified() : false;
}

// The copy is made from the top member alone, so the result does not stand for the other members.
// The caller must be ready for null from an empty stack.
CItemFile* CItemFileStack::CreateScaledCopy(double scale) {
    CItemFile* top = GetTopMember();
    return top ? top->CreateScaledCopy(scale) : nullptr;
}

CItemFile* CItemFileStack::CreateDerivedItem(bool withFullPicture, bool withThumbnail) {
    CItemFile* top = GetTopMember();
    return top ? top->CreateDerivedItem(withFullPicture, withThumbnail) : nullptr;
}

// A stack has no catalogue row, so this is the id of the top member's row. Work done by this id
// touches that one file, and the id changes with the choice of top.
qint64 CItemFileStack::GetFileId() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFileId() : -1;
}

// Without a top the result is 0, not the -1 that GetFileId gives, and the id is not kept.
qint64 CItemFileStack::SetFileId(qint64 id) {
    CItemFile* top = GetTopMember();
    return top ? top->SetFileId(id) : 0;
}

qint64 CItemFileStack::GetFolderRecordId() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFolderRecordId() : 0;
}

qint64 CItemFileStack::SetFolderRecordId(qint64 id) {
    CItemFile* top = GetTopMember();
    return top ? top->SetFolderRecordId(id) : 0;
}

// Changes the type of the top member, not of the stack: GetItemType of the stack goes on answering
// 1 whatever is set here.
int CItemFileStack::SetItemType(int type) {
    CItemFile* top = GetTopMember();
    return top ? top->SetItemType(type) : 0;
}

QString CItemFileStack::GetCaption() {
    CItemFile* top = GetTopMember();
    return top ? top->GetCaption() : QString();
}

QString CItemFileStack::GetNotes() {
    CItemFile* top = GetTopMember();
    return top ? top->GetNotes() : QString();
}

QString CItemFileStack::GetAuthor() {
    CItemFile* top = GetTopMember();
    return top ? top->GetAuthor() : QString();
}

// With ratings 5, 2 and 0 and index 0 on top this gives 5; after SetStackIndex(1) it gives 2.
// SetRating(3) goes to every member that is no folder, so a folder on top keeps its value and this
// goes on returning it.
int CItemFileStack::GetRating() {
    CItemFile* top = GetTopMember();
    return top ? top->GetRating() : -1;
}

int CItemFileStack::GetColor() {
    CItemFile* top = GetTopMember();
    return top ? top->GetColor() : -1;
}

int CItemFileStack::GetTagged() {
    CItemFile* top = GetTopMember();
    return top ? top->GetTagged() : 0;
}

// SetImageEdited goes to every member, yet a member can also differ on its own, so this value
// holds for the top only.
int CItemFileStack::GetImageEdited() {
    CItemFile* top = GetTopMember();
    return top ? top->GetImageEdited() : 0;
}

CItemFile* CItemFileStack::GetBackupItem() {
    CItemFile* top = GetTopMember();
    return top ? top->GetBackupItem() : nullptr;
}

int CItemFileStack::GetIsCategorised() {
    CItemFile* top = GetTopMember();
    return top ? top->GetIsCategorised() : 0;
}

QString CItemFileStack::GetCategoryText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetCategoryText() : QString();
}

QList<qint64> CItemFileStack::GetCategoryIds() {
    CItemFile* top = GetTopMember();
    // Returned by value, so the caller gets its own list, and changing it alters neither the
    // member nor the stack. The stack's own list is used only without a top and is not merged with
    // the member's.
    return top ? top->GetCategoryIds() : m_categoryIds;
}

int CItemFileStack::GetHasTags() {
    CItemFile* top = GetTopMember();
    return top ? top->GetHasTags() : 0;
}

// Tags are not gathered over the members: a tag held only by a member below the top is missing
// from this text and from GetTagIds.
QString CItemFileStack::GetTagText() {
    CItemFile* top = GetTopMember();
    return top ? top->GetTagText() : QString();
}

QList<qint64> CItemFileStack::GetTagIds() {
    CItemFile* top = GetTopMember();
    // As with the category ids, the stack's own list is the answer only while there is no top, and
    // the caller receives a copy.
    return top ? top->GetTagIds() : m_tagIds;
}
