#pragma once
// The record of one crumb of the address bar and the data of one entry of a crumb's drop-down.
//
// A shell crumb is a shell location: the folder that holds the level (the desktop folder for the
// file-system root, none for the desktop itself), the list from the desktop to the level and the
// level's one item. A catalogue crumb is a node of the category tree with its text; a quick-search
// crumb has only its text. The absolute list tells the kinds apart. The lists are the record's own
// (shell allocator). User-interface thread only.
#include <QString>
#include <memory>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "platform/shell/ItemIdList.h"

class ShellFolder;

struct CrumbInfo {
    CrumbInfo() = default;
    ~CrumbInfo() { Destroy(); }
    CrumbInfo(const CrumbInfo&) = delete;
    CrumbInfo& operator=(const CrumbInfo&) = delete;

    // A shell crumb taking over both lists.
    static std::unique_ptr<CrumbInfo> Shell(std::shared_ptr<const ShellFolder> parent, LPITEMIDLIST absolute,
                                            LPITEMIDLIST relative);
    // A catalogue crumb (a node) or a quick-search crumb (no node).
    static std::unique_ptr<CrumbInfo> Catalogue(HTREEITEM node, const QString& label);
    // A record of its own with copies of the lists.
    std::unique_ptr<CrumbInfo> Clone() const;

    bool IsShell() const { return absolute != nullptr; }
    // Lets go of the folder, frees both lists and the text.
    void Destroy();

    std::shared_ptr<const ShellFolder> parentFolder;
    LPITEMIDLIST absolute = nullptr;
    LPITEMIDLIST relative = nullptr;
    HTREEITEM treeNode = nullptr;
    QString label;
};

// One entry of a crumb's drop-down: the absolute list of a shell entry (owned), or the virtual
// path of a catalogue entry.
struct CrumbMenuItem {
    CrumbMenuItem(LPITEMIDLIST pidl, const QString& path) : pidl(pidl), path(path) {}
    ~CrumbMenuItem();
    CrumbMenuItem(const CrumbMenuItem&) = delete;
    CrumbMenuItem& operator=(const CrumbMenuItem&) = delete;

    LPITEMIDLIST pidl = nullptr;
    QString path;
};

// The shell's display name of an absolute list; "???" when it cannot be read.
QString GetPidlDisplayName(LPCITEMIDLIST pidl);
