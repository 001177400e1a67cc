#pragma once
// Item-ID lists and our stand-in for the shell namespace behind them.
//
// A list keeps the byte layout the program has always stored in settings and archives: a
// sequence of items, each starting with its 16-bit little-endian byte count (the count includes
// its own two bytes), ended by a 16-bit zero. Items may start at any byte offset, so counts are
// only ever read and written byte-wise.
//
// Our namespace makes one item per path component, absolute from the file-system root: the root
// item (kind ShellItemRoot, no name), then one folder or file item per component (its kind, then
// the component's name as the bytes the file system holds, UTF-8 for a name of valid text, no
// terminator; platform/shell/PathEncoding.h maps them to text and back). The desktop, the top of the
// namespace, is the empty list (the terminator alone). So "/home/ann/a.jpg" is root, folder "home", folder
// "ann", file "a.jpg".
//
// Every list handed out comes from the shell allocator and is freed with ShellFree. All functions
// may be called from any thread.
#include <QString>
#include <QtGlobal>
#include <cstddef>

#include "platform/WinTypes.h"

// Opaque: a list is only ever reached through the functions below.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

enum ShellItemKind : quint8 {
    ShellItemRoot = 1,
    ShellItemFolder = 2,
    ShellItemFile = 3,
};

// The process-wide shell allocator: a zeroed block, or null when bytes is 0 or memory runs out.
void* ShellAlloc(std::size_t bytes);
// Frees a block of ShellAlloc; null is ignored.
void ShellFree(void* block);

// The byte count of the item at `item` (0 for the terminator).
quint16 ReadItemSize(const void* item);
void WriteItemSize(void* item, quint16 size);

// True when the block holds a whole list: every item's count is at least 2 and the item, and
// after the last one the terminator, lie inside the `size` bytes of the block. Bytes after the
// terminator are allowed. This is the check for every list that comes from outside (settings
// text, archives) before any other function may walk it.
bool IsWellFormedIDList(const void* block, std::size_t size);

// The file-system path that a list stands for: the desktop folder for the empty list, "/" for the
// root item alone, else "/" and the names joined by "/". False (path empty) when the list does not
// start with the root item or an item is not one of ours: a name that is empty, ".", "..", holds
// "/" or a zero, so that no stored list can point outside what it names.
bool PathFromIDList(LPCITEMIDLIST list, QString& path);

// The display name of a list: the desktop folder's name for the empty list, "/" for the root,
// else the last item's name. False (name empty) for a list that is not one of ours.
bool DisplayNameFromIDList(LPCITEMIDLIST list, QString& name);

// Parses an absolute path (cleaned of repeated "/", "." and "..") of something that exists into
// a new list; its last item is a folder or a file by what is on disk. E_INVALIDARG for a relative
// path, a component too long for an item or one that names no file exactly (PathEncoding.h),
// E_FAIL when nothing exists there, E_OUTOFMEMORY.
HRESULT IDListFromPath(const QString& path, LPITEMIDLIST& list);

// As IDListFromPath without looking at the disk: every item after the root is a folder. For
// well-known folders that may not have been created yet. Null for a relative path.
LPITEMIDLIST FolderIDListFromPath(const QString& path);

// The namespace's order of two lists, item by item from the top: names compared without case
// first and, when they match so, with case (two names that differ only in case are different
// items on Linux); a list that is the start of the other comes first. -1, 0 or 1.
int CompareIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b);
