#pragma once
// Our stand-in for a shell folder of the namespace behind item-ID lists (platform/shell/ItemIdList.h).
//
// The desktop is the top of the namespace; its one child is the file-system root, so a list
// relative to the desktop is an absolute list. Every other folder is a real folder of the file
// system, bound by its path or its absolute list. Children are named by one-item lists relative
// to their folder.
//
// Thread: any; a folder object changes no state of its own, so one bound folder may be shared by the
// items of a listing and read from several threads. Lists passed in stay the caller's;
// lists handed out come from the shell allocator and are freed by the caller with ShellFree.
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

// Attributes of an item, as the shell reports them.
enum ShellAttribute : quint32 {
    SFGAO_CANCOPY = 0x00000001,
    SFGAO_CANMOVE = 0x00000002,
    SFGAO_CANRENAME = 0x00000010,
    SFGAO_CANDELETE = 0x00000020,
    SFGAO_LINK = 0x00010000,
    SFGAO_READONLY = 0x00040000,
    SFGAO_HIDDEN = 0x00080000,
    SFGAO_STREAM = 0x00400000,
    SFGAO_FILESYSANCESTOR = 0x10000000,
    SFGAO_FOLDER = 0x20000000,
    SFGAO_FILESYSTEM = 0x40000000,
    SFGAO_HASSUBFOLDER = 0x80000000,
};

// Which names GetDisplayNameOf gives.
enum ShellNameFlag : quint32 {
    SHGDN_NORMAL = 0x0000,        // the name alone (the root is "/")
    SHGDN_INFOLDER = 0x0001,      // relative to the folder, also with SHGDN_FORPARSING
    SHGDN_FOREDITING = 0x1000,    // the name to edit in a rename
    SHGDN_FORADDRESSBAR = 0x4000, // as SHGDN_NORMAL
    SHGDN_FORPARSING = 0x8000,    // the full path, which ParseDisplayName of the desktop takes back
};

// Which children EnumObjects lists.
enum ShellEnumFlag : quint32 {
    SHCONTF_FOLDERS = 0x0020,
    SHCONTF_NONFOLDERS = 0x0040,
    SHCONTF_INCLUDEHIDDEN = 0x0080,
    // Ours: the children's attributes without SFGAO_READONLY, which costs an access check of every
    // child; for listings that ask an item's write access only when it is needed.
    SHCONTF_WITHOUTREADONLY = 0x40000000,
    // Ours: the children's names and attributes alone, for listings that ask nothing else of the
    // walk. An entry whose directory record tells its type (all but links, and entries of file
    // systems that record no type) is not stat'ed: its size and times are 0 and its mode holds
    // the file type bits alone.
    SHCONTF_WITHOUTSTATUS = 0x20000000,
};

// One child as the folder's walk read it. The times and the mode are those of what the child's
// path names, links followed, so that a listing needs no second look at the entry.
struct ShellChild {
    QString name;           // every byte of the entry's name kept (platform/shell/PathEncoding.h)
    quint32 attributes = 0; // all but SFGAO_HASSUBFOLDER, which costs a look inside
    qint64 size = 0;        // bytes of a file, 0 for a folder
    qint64 modified = 0;    // seconds since the epoch
    qint64 accessed = 0;
    qint64 created = 0; // the birth time where the file system keeps one, else 0
    // The file type and permission bits; 0 when the path names nothing (a dangling link).
    quint32 mode = 0;
};

class ShellFolder {
public:
    static std::unique_ptr<ShellFolder> Desktop();
    // A folder of the file system (links to folders are followed); null when path is none.
    static std::unique_ptr<ShellFolder> BindToPath(const QString& path);
    // The desktop for the empty list; null for a list that is not a folder of ours.
    static std::unique_ptr<ShellFolder> BindToList(LPCITEMIDLIST absolute);
    // A sub-folder by its list relative to this folder.
    std::unique_ptr<ShellFolder> BindToObject(LPCITEMIDLIST relative) const;

    ~ShellFolder();
    ShellFolder(const ShellFolder&) = delete;
    ShellFolder& operator=(const ShellFolder&) = delete;

    bool IsDesktop() const { return m_path.isEmpty(); }
    // The folder's path; empty for the desktop.
    QString Path() const { return m_path; }
    // A new copy of the folder's absolute list.
    LPITEMIDLIST AbsoluteList() const;

    // The children, sorted by name (exactly, so the order is the same on every call and on every
    // machine).
    QList<ShellChild> EnumObjects(quint32 flags) const;
    // A new one-item list for a child of this folder.
    LPITEMIDLIST ChildList(const ShellChild& child) const;
    // The path of a child of this folder: PathOf(ChildList(child)), without building the list.
    QString ChildPath(const ShellChild& child) const;

    // The file-system path of a list relative to this folder; empty for one that is not ours.
    QString PathOf(LPCITEMIDLIST relative) const;
    // The attributes of wanted that the item has; 0 for an item that does not exist.
    quint32 GetAttributesOf(LPCITEMIDLIST relative, quint32 wanted) const;
    bool GetDisplayNameOf(LPCITEMIDLIST relative, quint32 flags, QString& out) const;
    // Parses a name into a new list relative to this folder: an absolute path in the desktop, a
    // name or a relative path ("a/b") inside this folder in any other. E_INVALIDARG for a name
    // that leaves the folder, E_FAIL when nothing exists there. attributes, when given, is
    // narrowed to those that hold.
    HRESULT ParseDisplayName(const QString& name, LPITEMIDLIST& relative,
                             quint32* attributes = nullptr) const;

    // The attributes of the item at path (in a folder whose hidden list is given).
    static quint32 AttributesOfPath(const QString& path, const QSet<QString>& hiddenNames, quint32 wanted);
    // SFGAO_HASSUBFOLDER alone: whether the folder at path holds a folder (hidden ones and links to
    // folders included), read up to the first one found.
    static bool HasSubFolder(const QString& path);

private:
    ShellFolder(const QString& path, LPITEMIDLIST list);

    QString m_path;
    LPITEMIDLIST m_list; // owned
};
