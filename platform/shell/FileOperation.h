#pragma once
// The shell's file operation: copies, moves, deletes or renames a list of files and folders with
// confirmation boxes, a progress window for long work, rename on collision and undo through the
// trash.
//
// Data safety, on every path:
// - a file is copied to a temporary name in the target folder, flushed, checked for its size and
//   only then renamed into place, so a failed copy never leaves a partial file under the real name;
//   a folder is built under a temporary name and renamed into place whole;
// - a move across file systems is such a copy followed by the deletion of the source;
// - an existing target is replaced only where the operation asks for it: the user answers yes to
//   the box, or the operation runs without confirmation (every question answered yes); with undo
//   the replaced file goes to the trash first;
// - a folder is never copied or moved into itself or its own subtree;
// - links are copied as links and never followed, neither when copying nor when deleting.
// Every source and the destination are checked before anything is changed, so a request with a
// missing source changes nothing.
//
// Thread: the user-interface thread (the boxes and the progress window are modal and process
// events while the operation works); one operation at a time.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/WinTypes.h"
#include "platform/shell/Trash.h"

class QWidget;

// The operation codes.
enum FileOperationCode : UINT {
    FO_MOVE = 1,
    FO_COPY = 2,
    FO_DELETE = 3,
    FO_RENAME = 4,
};

// The flags of an operation.
enum FileOperationFlag : UINT {
    FOF_RENAMEONCOLLISION = 0x0008, // a colliding target is given a free name "stem (2).ext"
    FOF_NOCONFIRMATION = 0x0010,    // no box: every question is answered yes
    FOF_ALLOWUNDO = 0x0040,         // deleted and replaced files go to the trash
    FOF_SIMPLEPROGRESS = 0x0100,    // the progress window shows no file names
};

// What went wrong. Never 0 (done) or 1 (which the callers use for "aborted by the user").
enum FileOperationError : int {
    FOE_BAD_REQUEST = 0x100, // no source, an unknown operation, a relative path, the root
    FOE_SOURCE_MISSING,      // a source does not exist
    FOE_DESTINATION_MISSING, // the destination folder does not exist
    FOE_INTO_OWN_SUBTREE,    // a folder would go into itself or its own subtree
    FOE_SAME_FILE,           // source and target are the same file
    FOE_TARGET_EXISTS,       // the target exists and cannot or may not be replaced
    FOE_BAD_NEW_NAME,        // a rename's new name is empty, ".", ".." or holds "/"
    FOE_UNSUPPORTED_TYPE,    // a device, pipe or socket in the way of a copy
    FOE_COPY_FAILED,         // reading or writing failed (full disk, no permission ...)
    FOE_MOVE_FAILED,         // a rename failed
    FOE_DELETE_FAILED,       // a deletion failed
    FOE_TRASH_FAILED,        // a file could not go to the trash (it is then left where it was)
};

struct FileOperationResult;

struct FileOperationRequest {
    UINT operation = 0;
    QStringList sources; // absolute paths
    // Copy and move: the folder to put the sources in, or the new path of a single source.
    // Rename: the new name of the single source, in its own folder.
    QString destination;
    UINT flags = 0;
    QWidget* owner = nullptr; // owner of the boxes and the progress window
    // Asked when the work on one source of a copy, move or delete fails, with the failure in the
    // result's error fields (which it is expected to show): true goes on with the next source,
    // false stops there. Either way the failure is then no longer the result's error: the result
    // tells that work was left undone (anyAborted). Without it the operation stops at the first
    // failure and returns it.
    std::function<bool(const FileOperationResult& failure)> askToGoOn;
};

struct FileOperationResult {
    int error = 0;             // 0 or a FileOperationError
    bool anyAborted = false;   // the user declined or cancelled some or all of the work
    int systemError = 0;       // errno of the failed step
    QString failedPath;        // the path the failed step worked on
    QList<TrashEntry> trashed; // what went to the trash, to take the operation back
    // Copy and move: where each source of the request ended up, in the order of the sources (a
    // free name when it was renamed on collision); empty for one not transferred.
    QStringList targets;
};

// Runs one operation. Work done before an error or a cancel stays done; each file is either
// wholly in place or not there at all.
FileOperationResult RunFileOperation(const FileOperationRequest& request);
