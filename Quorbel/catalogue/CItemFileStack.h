#pragma once
// One list entry standing for a stack of files, its members, which it owns.
//
// The stack answers through its top member, the member whose index is the stack's own stack
// index; without one (no members, or an index that names none) it gives neutral answers: false,
// 0, "", null or a zero time, but -1 for the icon index, auxiliary value, image type, position,
// file type id, rating and colour, all bits set for the thumbnail and file ids, and its own empty
// category and tag lists. Changes of marks, attributes, positions and caches go to every member
// (the text marks, rating, colour and tagged mark to every member that is no folder). Members
// are keyed "0", "1", ... by member index and are visited in index order. A stack has no
// catalogue row: it is formed again from its members' rows.
//
// Threads: the members and the map are changed on the user-interface thread only; workers reach
// the members through GetMemberCount and GetMember and treat each as any item.
#include <atomic>

#include "Quorbel/catalogue/CItemFile.h"

class CItemFileStack : public CItemFile {
public:
    // Starts empty, with the folder, folder source and owner window of source, which it does not
    // make a member: the caller adds it with AddMember.
    explicit CItemFileStack(CItemFile* source);
    // Deletes every member.
    ~CItemFileStack() override;

    // --- Members ---
    int GetMemberCount() override;
    bool IsStack() override { return true; }
    CItemFile* GetMember(int index) override;
    CItemFile* GetTopMember() override;
    MemberPosition GetFirstMemberPosition() override;
    CItemFile* GetNextMember(MemberPosition& position) override;
    // Adds the item under the next index with the stack's position; a stack's members are moved
    // over in their order and the emptied stack is deleted. 0 for no item.
    int AddMember(CItemFile* item) override;
    // A member of exactly that name, else one whose name differs only in case.
    CItemFile* FindMemberByName(const QString& name) override;
    // Puts the item under the index (0 to count - 1), or removes that key when the item is null;
    // the member it replaces is not deleted. That member; null when there was none or for an
    // index outside the range.
    CItemFile* SetMember(int index, CItemFile* item) override;
    // Takes the member at the index out and hands it to the caller; the members above it move
    // down one and the top stays the same member when it can. Null when no member has the index.
    CItemFile* RemoveMember(int index);
    // The same by member; null when the item is not a member.
    CItemFile* RemoveMember(CItemFile* item) override;
    ItemKeyMap* GetMemberMap() override { return &m_members; }
    // Empties the map without deleting the members, which someone else now holds.
    void ClearMembers() override { ClearMembers(false); }
    void ClearMembers(bool bDelete);

    // --- Answered by the stack itself ---
    // Chooses the top member; the members are labelled again.
    int SetStackIndex(int index) override;
    qint64 GetParentId() override;
    // The top member gets 0, every other member the id.
    qint64 SetParentId(qint64 id) override;
    int GetItemType() override { return 1; }
    void SetFileSize(quint64) override {}
    // The sum of the members' known sizes.
    quint64 GetFileSize() override;
    QString GetSizeText() override;
    QString GetSizeTextEx() override;
    bool Undo() override;
    bool Redo() override;
    bool CanUndo() override;
    bool CanRedo() override;
    void SetThumbnailDirty(int flag) override;
    void MergeCatalogInfo(SelectionCatalogInfo* record) override;
    void MergeFileInfo(SelectionFileInfo* record) override;
    int CountInto(int& files, int& folders, int& stacks) override;

    // --- To every member ---
    int SetHidden(bool on) override;
    int SetReadOnly(bool on) override;
    void ClearDimensionText() override;
    void ClearDimensionTextShort() override;
    void ClearExifOrientation() override;
    void SetPosition(int position) override;
    void RebuildThumbnail(bool notify) override;
    int SetImageEdited(int value) override;
    int SetIsCategorised(int flag) override;
    void ClearCategories() override;
    int SetHasTags(int flag) override;
    void ClearTags() override;
    void MergeExtraExifInfo(SelectionFileInfo* record) override;
    void MergeExifInfo(SelectionFileInfo* record) override;
    void MergeImageInfo(SelectionFileInfo* record) override;
    void SetCaption(const QString& text) override;
    void SetNotes(const QString& text) override;
    void SetAuthor(const QString& text) override;
    int SetRating(int value) override;
    int SetColor(int value) override;
    int SetTagged(int value) override;

    // --- To the top member ---
    bool IsFolder() override;
    bool IsLinkToFolder() override;
    bool IsFile() override;
    bool IsTextFile() override;
    bool IsReadOnly() override;
    bool IsHidden() override;
    bool IsFixedDrive() override;
    bool IsRemovableDrive() override;
    bool IsDrive() override;
    bool IsCdromDrive() override;
    bool IsLink() override;
    bool IsDisplayable() override;
    void SetAttributes(quint8 attributes) override;
    quint8 GetAttributes() override;
    quint32 GetShellAttributes() override;
    void SetShellAttributes(quint32 attributes) override;
    int GetDriveType() override;
    void RefreshStatus() override;
    QString GetFileName() override;
    QString GetFolder() override;
    QString GetPath() override;
    QString GetTargetPath() override;
    QString GetDisplayName() override;
    QString GetTitle() override;
    QString GetExt() override;
    QString GetDotExt() override;
    QString GetLinkTarget() override;
    QString GetUniqueKey(const ItemKeyMap* map) override;
    QString GetLabel() override;
    void SetDisplayName(const QString& text) override;
    void SetFileName(const QString& text) override;
    int Rename(const QString& newName) override;
    int CanRename() override;
    int GetIconIndex() override;
    void SetIconIndex(int index) override;
    QIcon GetPictureIcon() override;
    void SetPictureIcon(const QIcon& icon) override;
    QIcon GetShellIcon(bool large) override;
    int GetAuxValue() override;
    void SetAuxValue(int value) override;
    CxImage* GetListImage() override;
    void PutCurrentImage(CxImage* picture, bool notify) override;
    void MakeThumbnail(const QSize& size, bool notify) override;
    bool CanUseThumbnailCache() override;
    bool HasListImage() override;
    int IsThumbnailDirty() override;
    qint64 GetThumbId() override;
    void SetThumbId(qint64 id) override;
    float GetThumbnailScale() override;
    QString GetDimensionText() override;
    QString GetDimensionTextShort() override;
    int GetImageType() override;
    int ImageTypeFromExtension() override;
    bool IsImage() override;
    int CanWriteImageType() override;
    bool IsJpeg() override;
    void ReadThumbRow(CppSQLite3Query& row) override;
    void SetImageInfoFromExif(const ExifInfo* record) override;
    void SetImageInfoFromRecord(const void* record) override;
    void SetImageInfoFromImage(CxImage* picture) override;
    void RefreshImageInfo() override;
    void SetWidth(quint32 width) override;
    void SetHeight(quint32 height) override;
    void SetSizeOriented(quint32 width, quint32 height) override;
    void SetBpp(quint16 bpp) override;
    void SetXDpi(int dpi) override;
    void SetYDpi(int dpi) override;
    void SetFrameCount(int count) override;
    void SetOrientation(int orientation) override;
    quint32 GetWidth() override;
    quint32 GetHeight() override;
    quint16 GetBpp() override;
    int GetXDpi() override;
    int GetYDpi() override;
    int GetFrameCount() override;
    int GetOrientation() override;
    ExifInfo* ReadExif() override;
    ExifData* GetExifInfo() override;
    QString GetCameraText() override;
    bool HasExifRecord() override;
    int GetMetadataFlags() override;
    void SetMetadataFlags(int flags) override;
    int ComputeMetadataFlags() override;
    int GetPosition() override;
    QObject* SetOwner(QObject* window) override;
    QObject* GetOwner() override;
    ShellLocation* CreatePidl() override;
    ShellLocation* CreatePidlFromPath() override;
    LPCITEMIDLIST GetAbsolutePidl() override;
    LPCITEMIDLIST GetRelativePidl() override;
    LPITEMIDLIST GetParentPidl() override;
    void SetTypeName(const QString& text) override;
    QString GetTypeName() override;
    int ReadTypeName() override;
    void SetFileTypeId(int id) override;
    int GetFileTypeId() override;
    int RefreshFileStatus() override;
    int SetFromFindData(const FileFindData* record) override;
    void SetModifiedTime(qint64 time) override;
    QString GetModifiedText() override;
    qint64 GetModifiedTime() override;
    qint64 ReadModifiedTime() override;
    void SetCreatedTime(qint64 time) override;
    QString GetCreatedText() override;
    qint64 GetCreatedTime() override;
    void SetAccessedTime(qint64 time) override;
    QString GetAccessedText() override;
    qint64 GetAccessedTime() override;
    qint64 GetCatalogueTime() override;
    qint64 GetExifTime() override;
    bool SaveImage(bool clear) override;
    CxImage* GetFullImage() override;
    CxImage* GetImageIfLoaded() override;
    void PutImage(CxImage* picture, bool notify) override;
    void SetImage(CxImage* picture) override;
    void AttachImage(CxImage* picture) override;
    CxImage* GetBackupImage() override;
    CxImage* GetBackupImageIfLoaded() override;
    void SetBackupImage(CxImage* picture) override;
    void PushEditState(CxImage* picture, int mode) override;
    void ClearEditHistory() override;
    void TakeEditHistory(CItemFile* other) override;
    int GetHistoryPosition() override;
    CxImage* GetHistoryImage(int index, bool detach) override;
    void SetHistoryEntry(int index, CxImage* picture, ImageCmd* command) override;
    QObject* GetOwnerList(int commandCode) override;
    void NotifyImageChanged() override;
    bool IsModified() override;
    CItemFile* CreateScaledCopy(double scale) override;
    CItemFile* CreateDerivedItem(bool withFullPicture, bool withThumbnail) override;
    qint64 GetFileId() override;
    qint64 SetFileId(qint64 id) override;
    qint64 GetFolderRecordId() override;
    qint64 SetFolderRecordId(qint64 id) override;
    int SetItemType(int type) override;
    QString GetCaption() override;
    QString GetNotes() override;
    QString GetAuthor() override;
    int GetRating() override;
    int GetColor() override;
    int GetTagged() override;
    int GetImageEdited() override;
    CItemFile* GetBackupItem() override;
    int GetIsCategorised() override;
    QString GetCategoryText() override;
    QList<qint64> GetCategoryIds() override;
    int GetHasTags() override;
    QString GetTagText() override;
    QList<qint64> GetTagIds() override;

private:
    static QString Key(int index) { return QString::number(index); }
    // The highest member index in the map; -1 when empty.
    int HighestIndex() const;
    // Visits the members in index order.
    template <typename Visit> void ForEachMember(Visit visit);
    // The parent id and item type of every member for the current top index.
    void LabelMembers(qint64 parentId);

    ItemKeyMap m_members;
    // The member found by the last look-up of the top; workers that ask a listed stack for its
    // name or path look it up too.
    std::atomic<CItemFile*> m_pTop{nullptr};
};
