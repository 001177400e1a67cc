#pragma once
// The shell helper: item-ID lists, the well-known folders, path buffers and (in their own source
// files) the image lists, icons, folders and file operations of the browser, the folder tree,
// the breadcrumb bar and the file commands.
//
// `g_oShellHelper` is made when the library loads. Item-ID list arithmetic only uses the shell
// allocator and may run on any thread; everything else belongs to the user-interface thread.
// Every list handed out comes from the shell allocator; the caller frees it with FreeITEMID.
#include <QHash>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

class QDataStream;
class QObject;
class QWidget;
class ShellFolder;
class ShellImageList;

// A list of paths handed between owners (the operated-file block, the clipboard's file list):
// each path followed by a zero character, the whole list by one more. Whoever holds the pointer
// owns the block.
struct OperatedFileBlock {
    std::vector<char16_t> chars; // its capacity; zero where nothing is written
    std::size_t pathSlots = 0;   // the number of paths it was made for
};

// The icons of the well-known folders that have their own (Documents, Pictures, the trash, the
// root), by the folders' paths as they were when the record was made: a folder listing reads them
// once for all its children.
class SpecialFolderIcons {
public:
    SpecialFolderIcons();
    // The icon index of the folder at path, -1 for a path that is none of them.
    int IconIndexOf(const QString& path) const;

private:
    struct Named {
        QString path;
        QString icon;
    };
    QList<Named> m_named;
};

class CShellHelper {
public:
    // Positions of the well-known folders in m_specialFolders.
    enum SpecialFolder {
        SF_DESKTOP,
        SF_MY_DOCUMENTS,
        SF_RECYCLE_BIN,
        SF_CONTROL_PANEL,
        SF_PRINTERS,
        SF_FONTS,
        SF_INTERNET,
        SF_NETWORK,
        SF_MY_COMPUTER,
        SF_MY_PICTURES,
        SF_COUNT
    };
    // The shell number of each position, in that order.
    static const int kSpecialFolderNumbers[SF_COUNT];

    CShellHelper();
    virtual ~CShellHelper();
    CShellHelper(const CShellHelper&) = delete;
    CShellHelper& operator=(const CShellHelper&) = delete;

    // --- Item-ID list allocator and arithmetic (ShellHelper.cpp) ---
    // A zeroed block of that size; null for 0 bytes or no memory.
    LPITEMIDLIST CreateITEMID(UINT bytes);
    // Null is ignored.
    void FreeITEMID(LPITEMIDLIST list);
    // Size in bytes, terminator included; the list must not be null.
    UINT GetITEMIDSize(LPCITEMIDLIST list);
    // A copy; null for null.
    LPITEMIDLIST CopyITEMID(LPCITEMIDLIST list);
    // The item after the first (the terminator for a one-item list).
    LPITEMIDLIST GetNextITEMID(LPCITEMIDLIST list);
    // The items of a (which may be null) followed by b with its terminator; b must not be null.
    LPITEMIDLIST ConcatPidls(LPCITEMIDLIST a, LPCITEMIDLIST b);
    // Number of items; 0 for null.
    UINT GetITEMCount(LPCITEMIDLIST list);
    // -1 and a null parent for null or the empty list; 0 and the desktop's (empty) list for one
    // item; n - 1 and a new list of the first n - 1 items for n items.
    int GetParentITEM(LPCITEMIDLIST list, LPITEMIDLIST& parent);
    // A new one-item list holding the last item; null for null or the empty list.
    LPITEMIDLIST GetRelativeITEM(LPCITEMIDLIST list);
    // -1, 0 or 1 in the namespace's order; 0 when either is null.
    int ComparePidls(LPCITEMIDLIST a, LPCITEMIDLIST b);

    // --- Paths, names and the well-known folders (ShellHelper.cpp) ---
    // The display name of the list; false (out empty) for a list that is not one of ours.
    bool GetName(LPCITEMIDLIST list, QString& out);
    // The file-system path (the desktop folder for the empty list); false (out empty) otherwise.
    bool GetPath(LPCITEMIDLIST list, QString& out);
    bool GetPathOrName(LPCITEMIDLIST list, QString& out);
    // Parses an absolute path of something that exists into a new list.
    HRESULT GetIDListFromPath(const QString& path, LPITEMIDLIST& out);
    // A new list of a well-known folder by its shell number; null for one we have no folder for.
    LPITEMIDLIST GetSpecialFolderLocation(int number);

    // --- Archive form (ShellHelper.cpp) ---
    // A 32-bit byte count (the size with the terminator; 0 for null), then the list's bytes.
    // Loading gives null for a count of 0 and for a damaged list (the stream is then marked
    // corrupt), else a new list.
    void Serialize(QDataStream& archive, bool storing, LPITEMIDLIST& list);

    // --- Path buffers changed in place (ShellPathBuffers.cpp) ---
    // The buffer is the caller's text; positions are indexes into it, -1 for none.
    // Cuts at the last "/", keeping it when it is the root's; no "/" leaves "". Returns the length.
    qsizetype GetPathName(QString& buffer);
    // Keeps the text after the last "/"; returns the old index of that "/" (0 when none).
    static qsizetype GetNoPathName(QString& buffer);
    // Cuts at the last "."; returns the cut position (0 when none).
    static qsizetype GetNoExtName(QString& buffer);
    // Keeps the text after the last "."; returns the old index of that "." (0 when none).
    static qsizetype GetExtName(QString& buffer);
    // The index of the last ch; -1 when absent.
    static qsizetype TCharReverseFind(const QString& buffer, QChar ch);
    static bool IsFileExist(const QString& path, bool writable);
    static bool IsPathExist(const QString& path, bool checkWritable);
    // True when the folder exists and is writable; else creates that one folder (no parents).
    bool CreatePath(const QString& path);
    // The folder of the running program, with a trailing "/".
    void GetModulePath(QString& out);
    // True when the folder holds a sub-folder, hidden ones included.
    bool HasSubFolder(const QString& folder);

    // The shell allocator's blocks: every list above is one.
    static void* Alloc(std::size_t bytes) { return ShellAlloc(bytes); }
    static void Free(void* block) { ShellFree(block); }

    // --- Image lists and icons (ShellHelperNamespace.cpp) ---
    // An icon has the same index in every list. Icons need the application object, so the lists
    // and indexes are made on first use rather than when the library loads.
    ShellImageList* GetSysImageList(bool large);
    QSize GetSysImageSize(bool large);
    // The list of that size again, its icon size stored in the size fields.
    ShellImageList* GetShellImageList(bool large);
    // The extra-large list (48 x 48), obtained on the first call.
    ShellImageList* GetTileImageList();
    // The icon index of what the list stands for (the same for every list, so flags choose
    // nothing); -1 for a list that is not ours or a path that does not exist.
    int GetFolderIcon(LPCITEMIDLIST list, UINT flags);
    // The small icon index of a well-known folder by its SpecialFolder position: GetFolderIcon of
    // its list, so -1 for one we have no folder for.
    int GetSpecialFolderIcon(int position);
    // The cached icon index of key, -1 when not cached. Keys compare exactly, case included.
    int GetFileIcon(const QString& key) const;
    // Stores index under key unless the key is cached already (the first value stays).
    void AddFileIcon(const QString& key, int index);

    // --- Names and lists from names (ShellHelperNamespace.cpp) ---
    // The name of relative in folder (the desktop for null) with nameFlags, else with the normal
    // flags; false (out empty) when neither gives one.
    bool GetFolderName(const ShellFolder* folder, LPCITEMIDLIST relative, quint32 nameFlags, QString& out);
    // The parsing name of the list through its parent folder; the path for null or the empty list.
    bool GetParsingPath(LPCITEMIDLIST list, QString& out);
    // The parsing name of the whole list in the desktop; false for null.
    bool GetParsingPathEx(LPCITEMIDLIST list, QString& out);
    void GetDesktopFolderName(QString& out, quint32 nameFlags);
    // The same pointer, or the same parsing name (compared exactly).
    bool IsSameFolder(LPCITEMIDLIST a, LPCITEMIDLIST b);
    // folder (the desktop for null) parses name into out.
    HRESULT GetIDListFromName(const QString& name, LPITEMIDLIST& out, const ShellFolder* folder = nullptr);
    // The same, narrowing attributes to those that hold; false for an empty name.
    bool GetIDListFromName(const QString& name, LPITEMIDLIST& out, quint32& attributes,
                           const ShellFolder* folder = nullptr);
    // The absolute list of relative in folder, parsed again from its parsing name; null on failure.
    LPITEMIDLIST GetFullyQualPidl(const ShellFolder* folder, LPCITEMIDLIST relative);

    // --- Shortcuts: symbolic links (ShellHelperNamespace.cpp) ---
    // True when file is a link: outTarget (when given) receives its target, outDescription (when
    // given) is emptied; otherwise false and outTarget = file.
    static bool ResolveShortcut(const QString& file, QString* outTarget, QString* outDescription);
    // Makes a link to target (itself resolved) in folder (resolved) named by the language texts
    // "ID_SHORTCUT_NAME" and "ID_SHORTCUT_NAME2" of section "LIST"; see CreateSymbolicShortcut.
    static bool CreateShortcut(const QString& target, const QString& folder, QString* outLink,
                               QString* outName);

    // --- Folder picker (ShellHelperNamespace.cpp) ---
    // The chosen folder's list (the caller frees it), null when cancelled. initial is selected
    // when the picker opens; flags and ignored are kept for the callers and change nothing.
    LPITEMIDLIST BrowseForFolder(QWidget* owner, LPCITEMIDLIST initial, const QString& title, UINT flags,
                                 int* ignored);

    // --- File operations (ShellHelperFileOps.cpp) ---
    // Drops the current block and makes one for count paths (count x 260 + 1 characters); false
    // for 0.
    bool InitFileOperation(UINT count);
    // Appends path and its terminator; false when the block already holds the paths it was made
    // for. A path longer than 259 characters (Linux allows 4095 bytes) makes the block grow.
    bool PrepareFileOperation(const QString& path);
    // Runs operation (FO_MOVE, FO_COPY, FO_DELETE, FO_RENAME of platform/shell/FileOperation.h)
    // on the block's paths: sends UM_BEFORE_FILE_OPERATION to notify, runs it with progress, undo
    // through the trash, rename on collision and confirmation as asked, and sends
    // UM_AFTER_FILE_OPERATION when it succeeded. The result is the error code, else 1 when the user
    // aborted some or all of the work, else 0. The block stays filled. A failure is shown in one
    // box naming the file and the system's reason; an abort by the user shows nothing. Among
    // several paths, or inside a batch of the caller's (FileErrorBatch.h), the box asks Skip, Skip
    // All or Cancel, and skipped files count as work aborted.
    int DoFileOperation(const QString& to, UINT operation, QObject* notify, bool allowUndo,
                        bool renameOnCollision, bool confirm);
    // The index-th path (from 0); false (out empty) when there is none or it is empty.
    bool GetOperatedFile(UINT index, QString& out) const;
    // Where the index-th path of the last copy or move ended up (its free name when it was renamed
    // on collision); false (out empty) when it was not transferred.
    bool GetOperatedTarget(UINT index, QString& out) const;
    void EndFileOperation();
    // Hands the block to the caller, who owns it from then on; null when there is none.
    OperatedFileBlock* DetachOperatedFile();
    // Drops the current block and takes over block, counting its used characters.
    void AttachOperatedFile(OperatedFileBlock* block);
    // The block's capacity in bytes.
    quint32 GetOperatedBufferSize() const;

    // The well-known folders' lists in SpecialFolder order, read at construction; null for those
    // we have no folder for. The main program reads them directly.
    LPITEMIDLIST m_specialFolders[SF_COUNT] = {};

private:
    // The operated-file block and the characters used in it.
    OperatedFileBlock* m_operatedBlock = nullptr;
    std::size_t m_operatedUsed = 0;
    std::size_t m_operatedCount = 0;
    // The targets of the last copy or move, one per path of the block.
    QStringList m_operatedTargets;
    // The icon cache and the lists' icon sizes.
    QHash<QString, int> m_iconCache;
    QSize m_largeIconSize;
    QSize m_smallIconSize;
    ShellImageList* m_tileImageList = nullptr;
    int m_specialFolderIcons[SF_COUNT] = {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2}; // -2: not read yet
};

extern CShellHelper g_oShellHelper;
