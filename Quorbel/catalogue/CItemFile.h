#pragma once
// One entry that a tab, the film strip, a picture window or the task pane shows: a file, a folder,
// a drive, a shell object without a path, or a picture that exists only in memory. It keeps what
// the file system and the shell say about the entry, what its pictures say and what the catalogue
// says, and caches each value on first use. Every reader and writer goes through the virtual
// operations, so that a stack of items and the catalogue kinds can stand in for a plain item.
//
// Threads: the user-interface thread owns the item and changes it; the thumbnail, processing and
// saving workers read names, paths, type names, texts and picture facts at the same time. So:
// - every lazily filled cache (names, type name, size and date texts, shell attributes, icons,
//   unique key, category and tag texts and ids) is guarded by the item's own small lock, which is
//   only held to read or store a field: a value is computed outside the lock and stored only when
//   the cache is still empty, and getters return copies;
// - the integer fields that workers write while the user interface reads them (edited mark,
//   thumbnail-dirty flag and row id, picture facts) are relaxed atomics;
// - everything else (positions, owner, ids, marks, stack fields) is changed on the user-interface
//   thread only, and so are copies made (CItemFileCopy, CreateDerivedItem), as they read it all.
//   Any thread may make and delete items of its own.
//
// Ownership: the item owns its shell location, bitmaps, pictures, edit history, current command
// and backup item; the folder source and the owner window are not its own.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

#include "platform/Rect.h"
#include "platform/shell/ItemIdList.h"

class CItemFile;
class CItemFolderSQL;
class CppSQLite3Query;
class CxImage;
class ImageCmd;
class QObject;
struct EditState;
struct ExifInfo;
class ExifData;
struct FileFindData;
struct FileStatus;
struct SelectionCatalogInfo;
struct SelectionFileInfo;
struct ShellLocation;

// Unique keys already handed out in one list, and a stack's members by key.
using ItemKeyMap = QHash<QString, CItemFile*>;
// A position in a stack's member walk; 0 is the end of the walk.
using MemberPosition = qsizetype;

// The text after the last "\", or the whole text when it has none (virtual paths keep "\").
QString GetLastPathComponent(const QString& text);

class CItemFile {
public:
    // Values of the attribute byte.
    enum : quint8 {
        kAttrReadOnly = 0x01,
        kAttrHidden = 0x02,
        kAttrDirectory = 0x10,
    };
    // Drive types that GetDriveType answers.
    enum : int {
        kDriveUnknown = 0,
        kDriveNoRoot = 1,
        kDriveRemovable = 2,
        kDriveFixed = 3,
        kDriveCdrom = 5,
    };
    static constexpr quint64 kUnknownSize = ~quint64(0);
    static constexpr int kHistorySize = 12;
    static constexpr int kPartCount = 15;

    CItemFile();
    // Copies, as CItemFileCopy describes.
    CItemFile(const CItemFile& other);
    CItemFile& operator=(const CItemFile&) = delete;

    // --- Identity, names and attributes ---
    virtual ~CItemFile();
    virtual bool IsFolder();
    virtual bool IsLinkToFolder();
    virtual bool IsFile();
    virtual bool IsTextFile();
    virtual bool IsReadOnly();
    virtual bool IsHidden();
    virtual bool IsFixedDrive();
    virtual bool IsRemovableDrive();
    virtual bool IsDrive();
    virtual bool IsCdromDrive();
    virtual bool IsLink();
    virtual bool IsDisplayable();
    virtual void SetAttributes(quint8 attributes);
    virtual quint8 GetAttributes();
    virtual quint32 GetShellAttributes();
    virtual void SetShellAttributes(quint32 attributes);
    virtual int GetDriveType();
    virtual int SetHidden(bool on);
    virtual int SetReadOnly(bool on);
    virtual void RefreshStatus();
    virtual QString GetFileName();
    virtual QString GetFolder();
    virtual QString GetPath();
    virtual QString GetTargetPath();
    virtual QString GetDisplayName();
    virtual QString GetShellName();
    virtual QString GetTitle();
    virtual QString GetExt();
    virtual QString GetDotExt();
    virtual QString GetLinkTarget();
    virtual QString GetUniqueKey(const ItemKeyMap* map);
    virtual QString GetKeyName();
    virtual QString GetLabel();
    virtual void SetDisplayName(const QString& text);
    virtual void SetFileName(const QString& text);
    // Stores the path and the file name that GetPath and GetFileName would read of the item's
    // location: a folder listing already has both for every child.
    void SetListedNames(const QString& path, const QString& fileName);
    virtual int Rename(const QString& newName);
    virtual int CanRename();
    virtual int GetIconIndex();
    virtual void SetIconIndex(int index);
    virtual QIcon GetPictureIcon();
    virtual void SetPictureIcon(const QIcon& icon);
    virtual QIcon GetSystemIcon(int listKind);
    virtual QIcon GetShellIcon(bool large);
    virtual int GetOverlayIndex(bool large);
    // The item keeps the bitmap; null without an icon. User-interface thread only.
    virtual QPixmap* GetShellIconBitmap(bool large);
    virtual int GetAuxValue();
    virtual void SetAuxValue(int value);

    // --- Picture facts, EXIF data and thumbnail ---
    virtual QPixmap* GetThumbBitmap(int listKind);
    virtual CxImage* GetListImage();
    virtual void PutThumbnail(CxImage* picture, bool notify);
    virtual void SetThumbnail(CxImage* picture, bool deleteOld);
    virtual void PutCurrentImage(CxImage* picture, bool notify);
    virtual void SetCurrentImageAlias(CxImage* picture, bool deleteOld);
    virtual void PutThumbBitmap(bool flag, bool notify);
    virtual void SetThumbBitmap(bool flag);
    virtual void MakeThumbnail(const QSize& size, bool notify);
    virtual bool CanUseThumbnailCache();
    virtual bool HasListImage();
    virtual int IsThumbnailDirty();
    virtual void SetThumbnailDirty(int flag);
    virtual qint64 GetThumbId();
    virtual void SetThumbId(qint64 id);
    virtual float GetThumbnailScale();
    virtual QString GetDimensionText();
    virtual void ClearDimensionText();
    virtual QString GetDimensionTextShort();
    virtual void ClearDimensionTextShort();
    virtual int GetImageType();
    virtual int ImageTypeFromExtension();
    virtual bool IsImage();
    virtual int CanWriteImageType();
    virtual bool IsJpeg();
    virtual void ReadThumbRow(CppSQLite3Query& row);
    virtual void SetImageInfoFromExif(const ExifInfo* record);
    virtual void SetImageInfoFromRecord(const void* record);
    virtual void SetImageInfoFromImage(CxImage* picture);
    virtual void RefreshImageInfo();
    virtual void SetWidth(quint32 width);
    virtual void SetHeight(quint32 height);
    virtual void SetSizeOriented(quint32 width, quint32 height);
    virtual void SetBpp(quint16 bpp);
    virtual void SetXDpi(int dpi);
    virtual void SetYDpi(int dpi);
    virtual void SetFrameCount(int count);
    virtual int GetImageHint();
    virtual void SetImageHint(int hint);
    virtual void SetOrientation(int orientation);
    virtual quint32 GetWidth();
    virtual quint32 GetHeight();
    virtual quint16 GetBpp();
    virtual int GetXDpi();
    virtual int GetYDpi();
    virtual int GetFrameCount();
    virtual int GetOrientation();
    virtual void CopyImageInfo(CItemFile* other);
    // The EXIF record of a JPEG file, read on first use; null for other files and without EXIF.
    virtual ExifInfo* ReadExif();
    // The metadata read with the record (its EXIF reader); read on first use like ReadExif.
    virtual ExifData* GetExifInfo();
    virtual QString GetCameraText();
    virtual bool HasExifRecord();
    virtual int GetMetadataFlags();
    virtual void SetMetadataFlags(int flags);
    virtual int ComputeMetadataFlags();
    virtual int ReplaceExifThumbnail(CxImage* picture);
    virtual void ClearExifOrientation();

    // --- Positions, owner and shell location ---
    virtual int GetPosition();
    virtual void SetPosition(int position);
    virtual int GetStripPosition();
    virtual void SetStripPosition(int position);
    virtual QObject* SetOwner(QObject* window);
    virtual QObject* GetOwner();
    // The catalogue folder source the item was made for; null for none.
    CItemFolderSQL* GetFolderSource() const { return m_folderSource; }
    virtual ShellLocation* CreatePidl();
    virtual ShellLocation* CreatePidlFromPath();
    virtual LPCITEMIDLIST GetAbsolutePidl();
    virtual LPCITEMIDLIST GetRelativePidl();
    virtual LPITEMIDLIST GetParentPidl();

    // --- Type, size and dates ---
    virtual void SetTypeName(const QString& text);
    virtual QString GetTypeName();
    virtual int ReadTypeName();
    virtual void SetFileTypeId(int id);
    virtual int GetFileTypeId();
    virtual void SetFileSize(quint64 size);
    virtual QString GetSizeText();
    virtual QString GetSizeTextEx();
    virtual quint64 GetFileSize();
    virtual int RefreshFileStatus();
    // Stores a status of the file, as RefreshFileStatus does with the one it reads (a folder
    // listing hands in what its walk read); a folder's size is left alone.
    void SetFileStatus(const FileStatus& status);
    // Records what GetDriveType would read of an entry that is no folder: no drive.
    void SetNoDrive();
    virtual int SetFromFindData(const FileFindData* record);
    virtual int RefreshModifiedTime();
    virtual void SetModifiedTime(qint64 time);
    virtual QString GetModifiedText();
    virtual qint64 GetModifiedTime();
    virtual qint64 ReadModifiedTime();
    virtual void SetCreatedTime(qint64 time);
    virtual QString GetCreatedText();
    virtual qint64 GetCreatedTime();
    virtual void SetAccessedTime(qint64 time);
    virtual QString GetAccessedText();
    virtual qint64 GetAccessedTime();
    virtual QString GetCatalogueDateText();
    virtual qint64 GetCatalogueTime();
    virtual QString GetExifDateText();
    virtual qint64 GetExifTime();

    // --- Pictures, edit history and owner notifications ---
    virtual void FreePictures(bool dropThumbnail, bool resetFacts);
    virtual void ResetImageFacts();
    virtual bool EnsureImageSize();
    virtual bool SaveImage(bool clear);
    virtual CxImage* LoadImage();
    virtual CxImage* GetFullImage();
    virtual CxImage* GetImageIfLoaded();
    virtual void PutImage(CxImage* picture, bool notify);
    virtual void SetImage(CxImage* picture);
    virtual void AttachImage(CxImage* picture);
    virtual CxImage* GetBackupImage();
    virtual CxImage* GetBackupImageIfLoaded();
    virtual void SetBackupImage(CxImage* picture);
    virtual void FreeBackupImage();
    virtual void PushEditState(CxImage* picture, int mode);
    virtual void PopEditState();
    virtual void ClearEditHistory();
    virtual void TakeEditHistory(CItemFile* other);
    virtual bool Undo();
    virtual bool Redo();
    virtual int GetHistoryPosition();
    virtual CxImage* GetHistoryImage(int index, bool detach);
    virtual void SetHistoryEntry(int index, CxImage* picture, ImageCmd* command);
    virtual bool CanUndo();
    virtual bool CanRedo();
    virtual bool HasEditHistory();
    virtual QObject* GetOwnerList(int commandCode);
    virtual void NotifyImageChanged();
    virtual void RebuildThumbnail(bool notify);
    virtual void OnEditApplied(int flag);
    virtual void OnEditFinished(int flag);
    virtual bool IsModified();
    virtual ImageCmd* GetCommand();
    // Takes the command as the last one and deletes the one before, under the item's lock.
    virtual void SetCommand(ImageCmd* command);
    // A copy of the last command taken under the item's lock, so that a reader on another thread
    // than the worker replacing it never meets a deleted one; null when there is none.
    std::unique_ptr<ImageCmd> CopyCommand() const;
    virtual CxImage* GetSecondImage();
    virtual void SetSecondImage(CxImage* picture);
    virtual void FreeSecondImage();
    virtual CxImage* GetCurrentImage();
    virtual CxImage* LoadWorkImage();
    virtual void PutCurrentImageAlias(CxImage* picture, bool notify);
    virtual void SetCurrentImage(CxImage* picture, bool deleteOld);
    virtual bool IsCurrentImageFullSize();
    // Why the last display decode of the item gave no picture, in the decoder's words; empty when
    // it gave one or told no reason. Written by the worker before it hands the result over; any
    // thread, under the item's lock.
    void SetDecodeFailure(const QString& reason);
    QString GetDecodeFailure() const;
    virtual bool IsWorkImageFullSize();
    virtual CxImage* GetThumbnailImage();
    virtual bool IsThumbnailSized(const QSize& size);
    virtual CxImage* GetWorkImage();
    virtual void PutWorkImage(CxImage* picture, bool notify);
    virtual void SetWorkImage(CxImage* picture, bool deleteOld);
    virtual int GetImageMode();
    virtual int SetImageMode(int mode);
    virtual int IsFullSizeEdit();
    virtual void SetFullSizeEdit(int flag);
    virtual CxImage* RebaseEditHistory(CxImage* picture, int mode);
    virtual int ReapplyEdits(CxImage* picture);
    virtual void SetCached(int flag);
    virtual int IsCached();
    virtual void SetWindowFlag(int flag);
    virtual int GetWindowFlag();

    // --- Copies ---
    virtual CItemFile* CreateScaledCopy(double scale);
    virtual CItemFile* CreateDerivedItem(bool withFullPicture, bool withThumbnail);

    // --- Catalogue fields ---
    virtual qint64 GetFileId();
    virtual qint64 SetFileId(qint64 id);
    virtual qint64 GetFileFolderId();
    virtual qint64 SetFileFolderId(qint64 id);
    virtual qint64 GetParentId();
    virtual qint64 SetParentId(qint64 id);
    virtual qint64 GetFolderRecordId();
    virtual qint64 SetFolderRecordId(qint64 id);
    virtual int SetItemType(int type);
    virtual int GetItemType();
    virtual int IsStackIndexChanged();
    virtual void ClearStackIndexChanged();
    virtual int SetStackIndex(int index);
    virtual int GetStackIndex();
    virtual int AddMember(CItemFile* item);
    virtual QString GetCaption();
    virtual void SetCaption(const QString& text);
    virtual QString GetNotes();
    virtual void SetNotes(const QString& text);
    virtual QString GetAuthor();
    virtual void SetAuthor(const QString& text);
    virtual int GetRating();
    virtual int SetRating(int value);
    virtual int GetColor();
    virtual int SetColor(int value);
    virtual int GetTagged();
    virtual int SetTagged(int value);
    virtual int GetImageEdited();
    virtual int SetImageEdited(int value);
    virtual CItemFile* GetBackupItem();
    virtual int GetIsCategorised();
    virtual int SetIsCategorised(int flag);
    virtual QString GetCategoryText();
    // A copy of the item's list, filled on first use.
    virtual QList<qint64> GetCategoryIds();
    virtual void ClearCategories();
    virtual int GetHasTags();
    virtual int SetHasTags(int flag);
    virtual QString GetTagText();
    virtual void ClearTags();
    virtual QList<qint64> GetTagIds();
    virtual void CopyCatalogueFields(CItemFile* other);
    virtual void CopyCatalogueAndImageInfo(CItemFile* other);

    // --- Metadata flags ---
    virtual bool HasExifOrientation();
    virtual bool HasGpsData();
    virtual bool HasIptcData();
    virtual bool HasXmpData();

    // --- Stack interface: a plain item is a stack of one ---
    virtual int GetMemberCount();
    virtual CItemFile* FindMemberByName(const QString& name);
    virtual CItemFile* GetMember(int index);
    virtual CItemFile* GetTopMember();
    virtual CItemFile* SetMember(int index, CItemFile* item);
    virtual CItemFile* RemoveMember(CItemFile* item);
    virtual MemberPosition GetFirstMemberPosition();
    virtual CItemFile* GetNextMember(MemberPosition& position);
    virtual bool IsStack();
    virtual int IsStackItemType();
    virtual ItemKeyMap* GetMemberMap();
    virtual void ClearMembers();

    // --- Selection merges ---
    virtual void MergeCatalogInfo(SelectionCatalogInfo* record);
    virtual void MergeExtraExifInfo(SelectionFileInfo* record);
    virtual void MergeExifInfo(SelectionFileInfo* record);
    virtual void MergeImageInfo(SelectionFileInfo* record);
    virtual void MergeFileInfo(SelectionFileInfo* record);
    // The GPS position: the state -2 for an item without EXIF data or without a position.
    void MergeGpsInfo(SelectionFileInfo* record);

    // --- Counting and previous path ---
    virtual int CountInto(int& files, int& folders, int& stacks);
    virtual QString GetPreviousPath();
    virtual void SetPreviousPath(const QString& text);
    virtual void ClearPreviousPath();
    virtual int IsPathChanged();

    // --- Cell parts ---
    void SetPartRect(int index, const QBRect& rect);
    int GetPartRect(int index, QBRect& rect) const;
    int HitTestPart(const QPoint& point) const;

protected:
    friend CItemFile* CItemFileFromPath(const QString&, QObject*);
    friend CItemFile* CItemFileFromFolderAndName(const QString&, const QString&);
    friend CItemFile* CItemFileFromFolderSource(CItemFolderSQL*, const QString&, const QString&, QObject*);
    friend CItemFile* CItemFileFromShellLocation(CItemFolderSQL*, ShellLocation*, QObject*);

    // Reads a cached name under the lock; computes it outside the lock when it is empty and stores
    // it only when no other thread stored one and no name changed meanwhile. Returns a copy.
    template <typename Compute> QString CachedText(QString& cache, Compute compute);
    QString ReadLocked(const QString& field) const;
    std::shared_ptr<ShellLocation> Location() const;
    void SetLocation(ShellLocation* location);
    void WriteLocked(QString& field, const QString& value);
    // As CachedText for a text made from a field: the text is stored only when the field still
    // holds the value it was made from, so a setter racing with the reader is never undone.
    template <typename T, typename Format>
    QString CachedTextOf(QString& cache, const T& field, Format format);
    QString TimeText(QString& cache, const qint64& field);
    void SetTime(QString& cache, qint64& field, qint64 time);
    int RenameOnDisk(const QString& oldPath, const QString& newPath);
    // After a rename, with m_lock held: empties what was made from the old name.
    void ForgetRenamedNamesLocked();
    int RenameShellLocation(const QString& newName);
    quint32 ReadShellAttributes();
    int ReadDriveType();
    void FillCategories();
    void FillTags();

    // --- Pictures and their hand-over to the owner window ---
    // The copy constructor's part: thumbnail, pictures, edit history and current command.
    void CopyPicturesFrom(const CItemFile& other);
    // The thumbnail replaced under the hand-over rule: sent to the owner while it may draw the
    // old one, stored directly otherwise.
    void HandOverThumbnail(CxImage* picture);
    // A member of a stack that is not its top page.
    bool IsHiddenStackMember();
    // The UM_UPDATE_VIEWS mask for a list owner after an edit.
    quint32 ListUpdateMask(int flag);
    // Undo's and Redo's common end: size rule, command and restore of the entry now current.
    void RestoreEditState(EditState* entry, bool toWorkImage);
    // The spare record filled from the current state, the work picture for a picture-window entry.
    void FillSpareState(bool fromWorkImage);
    // The pane refreshes of NotifyImageChanged for a focused item that is no hidden stack member.
    void RefreshPanes();

    mutable QMutex m_lock;

    // 1. Attributes.
    quint8 m_attributes = 0;
    // The drive type of the path, asked once: IsFolder asks it of every file, and sorting a large
    // folder asks IsFolder many times. -1 until asked; a refresh or a rename asks again.
    int m_driveType = -1;
    // 2. Shell attribute word and whether it has been asked for.
    quint32 m_shellAttributes = 0;
    int m_shellAttributesValid = 0;
    // 3. Where the item is in the shell namespace. Shared so that a worker reading a path from
    // it keeps it alive while the user-interface thread replaces it in a rename.
    std::shared_ptr<ShellLocation> m_location;
    // 4, 5, 6. Icons.
    int m_iconIndex = -1;
    // 7. (Beside the icon index, where it takes no room of its own.)
    int m_auxValue = -1;
    QIcon m_pictureIcon;
    QIcon m_smallShellIcon;
    QIcon m_largeShellIcon;
    // Pixmaps only exist on the user-interface thread once the application does, hence pointers.
    std::unique_ptr<QPixmap> m_smallShellBitmap;
    std::unique_ptr<QPixmap> m_largeShellBitmap;
    // 8, 9. Thumbnail.
    QPixmap* m_thumbBitmap = nullptr;
    CxImage* m_thumbnail = nullptr;
    std::atomic<int> m_thumbnailDirty{0};
    // Under m_lock.
    QString m_decodeFailure;
    // Of section 11 (the count of name changes), kept here where it fills the room beside the flag.
    quint32 m_nameGeneration = 0;
    std::atomic<qint64> m_thumbId{0};
    // 10. Positions.
    int m_position = -1;
    int m_stripPosition = -1;
    // 11. Names (their count of changes, for CachedText, is above).
    QString m_folder;
    QString m_fileName;
    QString m_path;
    QString m_displayName;
    // 12, 13. Pictures and edit history.
    CxImage* m_fullImage = nullptr;
    CxImage* m_backupImage = nullptr;
    CxImage* m_workImage = nullptr;
    CxImage* m_secondImage = nullptr;
    QList<EditState*> m_editHistory;
    int m_historyPosition = 0;
    int m_imageMode = 0;
    ImageCmd* m_command = nullptr;
    EditState* m_spareState = nullptr;
    int m_fullSizeEdit = 0;
    // Set and cleared by the decoded-image cache under its lock, read by the item on any thread.
    std::atomic<int> m_cached{0};
    int m_windowFlag = 0;
    // Of section 14, kept here where it fills the room beside the flag.
    int m_fileTypeId = -1;
    CItemFile* m_backupItem = nullptr;
    // 14. Type and size.
    QString m_previousPath;
    QString m_typeName;
    QString m_sizeText;
    QString m_sizeTextEx;
    quint64 m_fileSize = kUnknownSize;
    // 15. Dates: modified, created, accessed, entered into the catalogue, taken.
    QString m_modifiedText;
    qint64 m_modifiedTime = 0;
    QString m_createdText;
    qint64 m_createdTime = 0;
    QString m_accessedText;
    qint64 m_accessedTime = 0;
    QString m_catalogueText;
    qint64 m_catalogueTime = 0;
    QString m_exifText;
    qint64 m_exifTime = 0;
    // 16. Picture facts.
    std::atomic<quint32> m_width{0};
    std::atomic<quint32> m_height{0};
    std::atomic<quint16> m_bpp{0};
    // Of section 18, kept here where it fills the room beside the depth.
    int m_stackIndexChanged = 0;
    QString m_dimensionText;
    QString m_dimensionTextShort;
    std::atomic<int> m_xDpi{0};
    std::atomic<int> m_yDpi{0};
    std::atomic<int> m_frameCount{0};
    std::atomic<int> m_imageHint{0};
    std::atomic<int> m_orientation{0};
    std::atomic<int> m_imageType{0};
    std::atomic<int> m_metadataFlags{0};
    // The EXIF record (m_exifData->info) and the metadata read with it, owned; filled on first
    // use under m_lock.
    ExifData* m_exifData = nullptr;
    // 17.
    CItemFolderSQL* m_folderSource = nullptr;
    // Null once the window is destroyed: a closed window gets no more messages.
    QPointer<QObject> m_owner;
    // 18. Catalogue fields.
    qint64 m_fileId = 0;
    qint64 m_parentId = 0;
    qint64 m_folderRecordId = 0;
    int m_itemType = 0;
    int m_stackIndex = -1;
    int m_rating = 0;
    int m_color = 0;
    int m_tagged = 0;
    std::atomic<int> m_imageEdited{0};
    QString m_caption;
    QString m_notes;
    QString m_author;
    QString m_categoryText;
    QList<qint64> m_categoryIds;
    QString m_tagText;
    QList<qint64> m_tagIds;
    // Counts the clears, so that an answer read before a clear is not stored after it.
    quint32 m_categoryGeneration = 0;
    quint32 m_tagGeneration = 0;
    int m_isCategorised = 0;
    int m_hasTags = 0;
    QString m_uniqueKey;
    // 19. Cell parts, made when the first is set: most items of a large folder are never drawn.
    std::unique_ptr<QBRect[]> m_partRects;
};

// Constructors by what the caller knows of the entry; each returns a new item the caller owns.
CItemFile* CItemFileFromPath(const QString& path, QObject* owner);
CItemFile* CItemFileFromFolderAndName(const QString& folder, const QString& name);
CItemFile* CItemFileFromFolderSource(CItemFolderSQL* source, const QString& folder, const QString& name,
                                     QObject* owner);
// The item takes ownership of location.
CItemFile* CItemFileFromShellLocation(CItemFolderSQL* source, ShellLocation* location, QObject* owner);
CItemFile* CItemFileCopy(const CItemFile& other);

// Creators: a new item or null.
CItemFile* CreateItemFromPidl(LPCITEMIDLIST list);
CItemFile* CreateItemFromPath(const QString& path);
// The item takes the picture over.
CItemFile* CreateItemFromImage(CxImage* picture);

template <typename Compute> QString CItemFile::CachedText(QString& cache, Compute compute) {
    quint32 generation;
    {
        QMutexLocker locker(&m_lock);
        if (!cache.isEmpty())
            return cache;
        generation = m_nameGeneration;
    }
    const QString value = compute();
    QMutexLocker locker(&m_lock);
    // A name changed meanwhile: the value may come from the old one and is not kept.
    if (m_nameGeneration != generation)
        return value;
    if (cache.isEmpty())
        cache = value;
    return cache;
}

template <typename T, typename Format>
QString CItemFile::CachedTextOf(QString& cache, const T& field, Format format) {
    T value;
    {
        QMutexLocker locker(&m_lock);
        if (!cache.isEmpty())
            return cache;
        value = field;
    }
    const QString text = format(value);
    QMutexLocker locker(&m_lock);
    if (field != value)
        return text;
    if (cache.isEmpty())
        cache = text;
    return cache;
}
