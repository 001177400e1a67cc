#pragma once
// The save worker of one tab: edited pictures written back to their files in parallel, or one by
// one under names the user chooses, with a backup of each file the first time it is overwritten.
//
// Jobs: SaveItems (UM_SAVE_ITEMS) writes every item that can be written over its own file, all at
// once, and offers the others in the Save As dialog; SaveImage (UM_SAVE_IMAGE) asks for names
// (several pictures may become one multi-page TIFF). The job owns its item list (not the items)
// and frees it, run or not. For a name the worker sends UM_SAVE_ASK_FILENAME to the item's owner
// window and waits for the dialog; the paths written reach that window in UM_SAVE_DONE, whose
// list the window then owns. While a job runs, the folder watchers of the tabs showing its
// folders are paused (CMultiMonitor).
//
// Files: every write goes through a temporary file and a rename, so a failed write leaves the file
// that was there byte for byte, also one the user chose to replace; nothing is deleted after it.
// The item keeps its edits, and at the job's end one box names every picture not saved and why.
// The pictures the item shows are never changed in place: a write reduces the colours of a copy,
// and only a copy written over the item's own file becomes the item's picture.
//
// Stop: WaitIdle as the processing worker's (CProcessManager.h), with UM_SAVE_SYNC; a job taken
// while it waits, or handed to SaveItems or SaveImage during it, is dropped.
//
// Threads: the manager is used on the user-interface thread only.
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include "Quorbel/workers/JobThread.h"

// Save job messages: wParam the ItemPtrArray*, lParam 0.
inline constexpr UINT UM_SAVE_SYNC = 0x1860;  // 0, 0: the worker sets its ready event
inline constexpr UINT UM_SAVE_ITEMS = 0x1861; // save over the files, Save As for the others
inline constexpr UINT UM_SAVE_IMAGE = 0x1862; // Save As
// To the item's owner window, sent: wParam a QString* holding the proposed path, lParam 0; the
// window shows the Save As dialog and answers non-zero with the chosen path in the string, or 0
// when the user cancels.
inline constexpr UINT UM_SAVE_ASK_FILENAME = 0x1863;
// To the owner window: wParam a heap QStringList* of the paths written, which the window owns.
inline constexpr UINT UM_SAVE_DONE = 0x1865;

class CItemFile;
class CxImage;

class CSaveThread : public JobThread {
protected:
    std::unique_ptr<JobWindow> CreateWindow() override;
};

class CSaveManager {
public:
    // Starts the worker and waits until its window exists (or could not be made).
    CSaveManager();
    // WaitIdle, then the thread ends.
    virtual ~CSaveManager();
    CSaveManager(const CSaveManager&) = delete;
    CSaveManager& operator=(const CSaveManager&) = delete;

    // Post the job, taking the list; without a worker or while WaitIdle waits the list is freed
    // and false answered.
    bool SaveItems(ItemPtrArray* items);
    bool SaveImage(ItemPtrArray* items);
    void WaitIdle();

    QObject* GetMainWnd() const;
    CSaveThread* GetThread() const { return m_thread.get(); }

private:
    bool PostJob(UINT code, ItemPtrArray* items);

    std::unique_ptr<CSaveThread> m_thread;
};

// --- What the worker does, on its own thread ---
// True when the item cannot be written over its own file: no path, no file, a read-only file, or
// a format without a writer.
bool NeedsSaveAs(CItemFile* item);
// Writes the item's picture with all its edits to path; false when there is no picture to write
// or the write failed, with the reason in error when given.
bool SaveEditedItem(CItemFile* item, const QString& path, QString* error = nullptr);
// The item's picture at full size with all its edits, as a new picture the caller owns: a copy of
// the item's own full-size picture when it holds one, else decoded from its file with the edits
// replayed; the item's pictures stay as they were. Null when there is none to read. shown, when
// given, receives the item's picture the copy was taken from (null when decoded).
std::unique_ptr<CxImage> LoadEditedFullImage(CItemFile* item, CxImage** shown = nullptr);

// A picture that was not saved: its path and the reason (empty when none is known).
struct SaveFailure {
    QString path;
    QString reason;
};
// Shows the failures in one stop box ("Cannot save "<path>": <reason>." a line) owned by owner's
// window; any thread: the box is shown on the user-interface thread, and the caller waits for it.
void ShowSaveFailures(const QList<SaveFailure>& failures, QObject* owner);
