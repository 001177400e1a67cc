#pragma once
// The shell helper: item-ID lists, the well-known folders, path buffers and (in their own source
// files) the image lists, icons, folders and file operations of the browser, the folder tree,
// the breadcrumb bar and the file commands.
//
// `g_oShellHelper` is made when the library loads. Item-ID list arithmetic only uses the shell
// allocator and may run on any thread; everything else belongs to the user-interface thread.
// Every list handed out comes from the shell allocator; the caller frees it with FreeITEMID.
#include <QString>
#include <QtGlobal>

#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

class QDataStream;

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

    // The well-known folders' lists in SpecialFolder order, read at construction; null for those
    // we have no folder for. The main program reads them directly.
    LPITEMIDLIST m_specialFolders[SF_COUNT] = {};
};

extern CShellHelper g_oShellHelper;
