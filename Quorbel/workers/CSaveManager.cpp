/*
 * Saves lists of edited pictures on a worker thread and reports what was written and what was not.
 * A list posted by the manager arrives in CSaveWnd, whose RunJob pauses the folder watchers and
 * runs one of two jobs: writing over the items' files in parallel with dialogs for the rest, or
 * asking for names from the start. Both jobs write through SaveEditedItem, which takes a full-size
 * copy from LoadEditedFullImage and updates the item only when its own file was written. The
 * parallel saves share two collectors, WrittenPaths and FailedSaves, each behind its own lock. The
 * written paths go to the owner window before the watchers resume, the failures are shown after.
 */
#include "Quorbel/workers/CSaveManager.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <mutex>
#include <vector>

#include "QBCommon/Backups.h"
#include "QBCommon/Folders.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "Quorbel/catalogue/CollectItemFolders.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/UiThread.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/workers/ProcessProcedures.h"
#include "platform/image/CxImage.h"

namespace {

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole string; a path ending in a
// slash gives an empty name. Only "/" counts as a separator.
QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The remembered save folder, a "/" and the name without its extension.
QString ProposedPath(const QString& name) {
    QString folder = GetAppServices()->GetLastFolder(true);
    // Trailing slashes go so that the join adds just one: "/home/a//" and "b.jpg" give
    // "/home/a/b". The size test keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return StripExtension(folder + u'/' + name);
}

// Fills in the save format only while none is set: a format already remembered stays, and an item
// of unknown format (0) changes nothing.
void RememberFormat(int formatId) {
    if (formatId != 0 && GetAppServices()->DocType() == 0)
        GetAppServices()->SetDocType(formatId);
}

// Shows the Save As dialog through the owner window: the chosen path, or empty when cancelled.
QString AskFileName(const QPointer<QObject>& owner, const QString& proposal) {
    // The window writes its answer through this pointer into the local string, so the call must
    // not return before the dialog is done. Callers take an empty result as a cancel.
    QString text = proposal;
    if (!SendToOwner(owner, UM_SAVE_ASK_FILENAME, WPARAM(&text)))
        return QString();
    return text;
}

// The title is fetched on the user-interface thread into a local captured by reference, which
// works only because RunOnUiThread waits for the call to finish.
QString NewDocTitle() {
    QString title;
    RunOnUiThread([&] { title = GetAppServices()->GetNewDocTitle(); });
    return title;
}

// The paths a job wrote. The parallel saves add to it at once; the remembered save folder is
// written under the same lock.
class WrittenPaths {
public:
    void Add(const QString& path) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paths->append(path);
        // Each written file replaces the remembered folder, so after parallel saves into several
        // folders the one that finished last is kept.
        GetAppServices()->WriteLastFolder(true, QFileInfo(path).absolutePath());
    }
    bool IsEmpty() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_paths->isEmpty();
    }
    // The list goes to the owner window, which then owns it; it is freed when the window has gone.
    void HandTo(const QPointer<QObject>& owner) {
        if (!owner || IsEmpty())
            return;
        // Releasing leaves m_paths null, so this must be the last use of the object, after every
        // save has ended. The shared_ptr keeps the lambda copyable, and frees the list if the
        // lambda is dropped without running.
        QueueOnUiThread([owner, paths = std::shared_ptr<QStringList>(m_paths.release())]() mutable {
            if (owner)
                SendMessage(owner.data(), UM_SAVE_DONE, WPARAM(new QStringList(std::move(*paths))));
        });
    }

private:
    std::mutex m_lock;
    std::unique_ptr<QStringList> m_paths = std::make_unique<QStringList>();
};

// The pictures a job could not save; the parallel saves add to it at once.
class FailedSaves {
public:
    void Add(const QString& path, const QString& reason) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_failures.append(SaveFailure{path, reason});
    }
    // Holds the lock until the user closes the box, so it may be called only when no save can
    // still add a failure.
    void ShowTo(const QPointer<QObject>& owner) {
        std::lock_guard<std::mutex> lock(m_lock);
        ShowSaveFailures(m_failures, owner);
    }

private:
    std::mutex m_lock;
    QList<SaveFailure> m_failures;
};

// At most this many pictures are named in the box; the rest are counted.
constexpr qsizetype kMaxFailuresNamed = 10;

// Only SaveCancelled ends a series of dialogs. A failed write counts as SaveSkipped, so the items
// after it still get their turn.
enum SaveResult { SaveCancelled = 0, SaveSkipped = 1, SaveWritten = 2 };

// One item, asking for a name when no target is given or the item cannot be written there.
SaveResult SaveItemTo(CItemFile* item, const QString& target, WrittenPaths& written, FailedSaves& failed) {
    const QString source = item->GetTargetPath();
    const int formatId = GetItemImageType(item);
    // A file of unknown format is passed over without a failure entry; an item without a path goes
    // on, since it can still be given a name.
    if (!source.isEmpty() && formatId == 0)
        return SaveSkipped;
    QString name = target;
    // NeedsSaveAs is asked again even for a given target, because the file may have vanished or
    // become read-only since SaveItemsJob sorted the items. The target then serves as the dialog's
    // proposal.
    if (target.isEmpty() || NeedsSaveAs(item)) {
        if (name.isEmpty()) {
            QString base = FileNameOf(source);
            if (base.isEmpty())
                base = item->GetDisplayName();
            if (base.isEmpty())
                base = NewDocTitle();
            name = ProposedPath(base);
        }
        RememberFormat(formatId);
        // The dialog belongs to a window, so an item whose owner has gone cannot be asked about
        // and is skipped.
        const QPointer<QObject> owner = item->GetOwner();
        if (!owner)
            return SaveSkipped;
        name = AskFileName(owner, name);
        if (name.isEmpty())
            return SaveCancelled;
    }
    // A failed write leaves whatever was at name as it was, so nothing is deleted here.
    QString error;
    if (!SaveEditedItem(item, name, &error)) {
        failed.Add(name, error);
        return SaveSkipped;
    }
    written.Add(name);
    return SaveWritten;
}

// One item over its own file, backed up the first time.
void SaveInPlace(CItemFile* item, WrittenPaths& written, FailedSaves& failed) {
    const QString path = item->GetTargetPath();
    // The edited mark is tested first, so a file already saved over once is not backed up again
    // and the backup of its first state survives. If BackupFile answers false, the save still goes
    // ahead but the item is not marked.
    const bool backedUp = !item->GetImageEdited() && BackupFile(path);
    if (SaveItemTo(item, path, written, failed) == SaveWritten) {
        if (backedUp)
            MarkImageEdited(item, 1);
        item->RefreshFileStatus();
        item->FreePictures(false, false);
        item->OnEditApplied(0);
    } else if (backedUp) {
        // Nothing was written, so the backup made by this very call goes again; one from an
        // earlier save is never removed, as backedUp is then false.
        RemoveBackup(path);
    }
}

// One window speaks for the whole list: it receives the written paths and owns the failure box.
// The result is null when no item has an owner.
QPointer<QObject> FirstOwner(const ItemPtrArray& items) {
    for (CItemFile* item : items)
        if (QObject* owner = item->GetOwner())
            return owner;
    return nullptr;
}

// All in-place saves finish before the first dialog opens. Of five items with two read-only, three
// are written in parallel and two are asked about in turn; cancelling the first dialog leaves the
// second unasked but keeps the three files written.
QPointer<QObject> SaveItemsJob(const ItemPtrArray& items, WrittenPaths& written, FailedSaves& failed) {
    const QPointer<QObject> owner = FirstOwner(items);
    ItemPtrArray saveAs, inPlace;
    for (CItemFile* item : items)
        (NeedsSaveAs(item) ? saveAs : inPlace).append(item);
    const int count = int(inPlace.size());
#pragma omp parallel for schedule(static) if (count > 1)
    for (int i = 0; i < count; ++i)
        SaveInPlace(inPlace[i], written, failed);
    for (CItemFile* item : std::as_const(saveAs))
        if (SaveItemTo(item, QString(), written, failed) == SaveCancelled)
            break;
    return owner;
}

// With several pictures, the first dialog names either one multi-page file for all or just the
// first picture. In the second case each later picture gets a dialog of its own: with three
// pictures, cancelling the second dialog leaves the first file written and the third unasked.
QPointer<QObject> SaveImageJob(const ItemPtrArray& items, WrittenPaths& written, FailedSaves& failed) {
    CItemFile* first = items.first();
    const QPointer<QObject> owner = first->GetOwner();
    if (items.size() == 1) {
        SaveItemTo(first, QString(), written, failed);
        return owner;
    }
    RememberFormat(GetItemImageType(first));
    if (!owner)
        return owner;
    const QString path = AskFileName(owner, ProposedPath(FileNameOf(first->GetTargetPath())));
    if (path.isEmpty())
        return owner;
    // The format is read after the dialog has answered, so a change made while it was open counts.
    if (GetAppServices()->DocType() == CXIMAGE_FORMAT_TIF && GetAppServices()->GetSaveMultiple()) {
        const std::vector<CItemFile*> pages(items.begin(), items.end());
        if (SaveArrayAsMultiPageTiff(path, pages))
            written.Add(path);
        else
            failed.Add(path, QString());
        return owner;
    }
    QString error;
    if (!SaveEditedItem(first, path, &error)) {
        failed.Add(path, error);
        return owner;
    }
    written.Add(path);
    for (qsizetype i = 1; i < items.size(); ++i)
        if (SaveItemTo(items[i], QString(), written, failed) == SaveCancelled)
            break;
    return owner;
}

// Takes the worker's messages one at a time. The list is put in a unique_ptr before RunJob looks
// at it, so a dropped job frees its list too.
class CSaveWnd : public JobWindow {
public:
    explicit CSaveWnd(JobThread* thread) : JobWindow(thread) {}

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM) override {
        if (code == UM_SAVE_SYNC)
            m_thread->Ready().Set();
        else if (code == UM_SAVE_ITEMS || code == UM_SAVE_IMAGE)
            RunJob(code, std::unique_ptr<ItemPtrArray>(reinterpret_cast<ItemPtrArray*>(wParam)));
        return 0;
    }

private:
    void RunJob(UINT code, std::unique_ptr<ItemPtrArray> items) {
        // The job looks at the cancel flag only here; once past this point it runs to its end, and
        // WaitIdle waits that long.
        if (!items || items->isEmpty() || m_thread->IsCancelled())
            return;
        items->removeAll(nullptr);
        PostFrameProgress(1);
        FailedSaves failed;
        QPointer<QObject> owner;
        {
            // The inner block bounds the pause: leaving it destroys the CMultiMonitor, while
            // failed and owner live on for the box. The folders must be collected first, as the
            // pause is built from them.
            QStringList folders;
            CollectItemFolders(*items, folders);
            CMultiMonitor pause(folders);
            WrittenPaths written;
            owner = code == UM_SAVE_ITEMS ? SaveItemsJob(*items, written, failed)
                                          : SaveImageJob(*items, written, failed);
            written.HandTo(owner);
            PostFrameProgress(101);
            PostItemsChangedToTaskPane();
        }
        // Once the watchers run again: the box waits for the user.
        failed.ShowTo(owner);
    }
};

// Stores the reason if the caller wants one and returns false, so a failing save can leave in one
// statement.
bool FailSave(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

QString UnreadablePicture() {
    return QStringLiteral("The picture cannot be read");
}

} // namespace

bool NeedsSaveAs(CItemFile* item) {
    const QString path = item->GetTargetPath();
    return path.isEmpty() || !_IsFileExist(path) || item->IsReadOnly() ||
           !IsWritableImageFormat(GetItemImageType(item));
}

// An edited item is copied from its full-size work or current picture if it has one; otherwise the
// file is decoded and the edits replayed. An unedited item is decoded first, and its own picture
// is only the fallback.
std::unique_ptr<CxImage> LoadEditedFullImage(CItemFile* item, CxImage** shown) {
    // The picture the item shows, when the copy comes from it: a window may be painting it.
    CxImage* own = nullptr;
    std::unique_ptr<CxImage> picture;
    if (item->CanUndo()) {
        if (item->IsFullSizeEdit())
            own = item->GetWorkImage();
        else if (item->IsCurrentImageFullSize())
            own = item->GetCurrentImage();
        if (!own) {
            picture.reset(item->LoadImage());
            if (picture)
                item->ReapplyEdits(picture.get());
        }
    } else {
        picture.reset(item->LoadImage());
        // Without a file to decode, only a picture of the item's full size (a new picture made in
        // memory) is the item itself; a thumbnail is not.
        if (!picture && item->IsCurrentImageFullSize())
            own = item->GetCurrentImage();
    }
    // The caller may change the result, for instance by reducing colours, so it gets its own
    // CxImage and never the item's.
    if (own)
        picture = std::make_unique<CxImage>(*own);
    // Set before the validity test, so shown can be non-null even when the function returns null.
    if (shown)
        *shown = own;
    if (!picture || !picture->IsValid())
        return nullptr;
    return picture;
}

bool SaveEditedItem(CItemFile* item, const QString& path, QString* error) {
    const bool unedited = !item->CanUndo();
    CxImage* shown = nullptr;
    std::unique_ptr<CxImage> picture = LoadEditedFullImage(item, &shown);
    if (!picture)
        return FailSave(error, UnreadablePicture());
    // An unedited item written from its own picture had no file: the picture is the item.
    const bool same = path == item->GetTargetPath() || (unedited && shown);
    // Asked before the write, because saving may itself reduce the colours of this copy and the
    // answer would then be lost.
    const bool reduced = NeedsColorReduction(ImageTypeFromPath(path), picture.get());
    // Clears any message left from loading, so the reason reported below comes from this save.
    picture->SetLastError(QString());
    if (!SaveItemImage(picture.get(), item, path))
        return FailSave(error, picture->GetLastError());
    // A save under another name leaves the item as it was, still tied to its old file.
    if (!same)
        return true;
    // Must come before the hand-over below, which releases picture and leaves it null.
    item->SetImageInfoFromImage(picture.get());
    // Written over its own file, the item's picture takes the colours the file now has.
    if (shown && reduced) {
        // The pointer tells which of the item's two pictures was copied, so the reduced copy
        // replaces that one. A decoded picture has no such source and is freed here instead.
        if (shown == item->GetWorkImage())
            item->PutWorkImage(picture.release(), true);
        else
            item->PutCurrentImage(picture.release(), true);
    }
    return true;
}

void ShowSaveFailures(const QList<SaveFailure>& failures, QObject* owner) {
    if (failures.isEmpty())
        return;
    // The window may close before the box is shown; the guarded pointer then yields null instead
    // of a dangling address.
    const QPointer<QObject> window = owner;
    RunOnUiThread([&failures, &window] {
        QStringList lines;
        // first() must not be asked for more than the list holds, hence the qMin. Twelve failures
        // give ten lines and "2 more".
        for (const SaveFailure& failure : failures.first(qMin(failures.size(), kMaxFailuresNamed))) {
            QString reason = failure.reason;
            // The message adds its own full stop, so "Disk full." would otherwise end in two.
            if (reason.endsWith(u'.'))
                reason.chop(1);
            if (reason.isEmpty())
                reason = QStringLiteral("The picture could not be written");
            // The two-argument arg() fills both places in one pass, so a path that contains "%2"
            // is not mistaken for a placeholder.
            lines << GetLangText(QStringLiteral("ID_SAVE_FAILED"), QStringLiteral("ERR"),
                                 QStringLiteral("Cannot save \"%1\": %2."))
                         .arg(failure.path, reason);
        }
        if (failures.size() > kMaxFailuresNamed)
            lines << QStringLiteral("%1 more pictures were not saved either.")
                         .arg(failures.size() - kMaxFailuresNamed);
        lines << QString() << QStringLiteral("The edits are kept.");
        GetAppServices()->TellSaveProblem(lines.join(u'\n'), window.data());
    });
}

std::unique_ptr<JobWindow> CSaveThread::CreateWindow() {
    return std::make_unique<CSaveWnd>(this);
}

CSaveManager::CSaveManager() : m_thread(std::make_unique<CSaveThread>()) {
    m_thread->StartAndWait();
}

// Waiting first lets the worker take every queued message and free its list; the queue holds bare
// pointers that nothing else would delete.
CSaveManager::~CSaveManager() {
    WaitIdle();
    m_thread->Close();
}

QObject* CSaveManager::GetMainWnd() const {
    return m_thread->RunningWindow();
}

bool CSaveManager::SaveItems(ItemPtrArray* items) {
    return PostJob(UM_SAVE_ITEMS, items);
}

bool CSaveManager::SaveImage(ItemPtrArray* items) {
    return PostJob(UM_SAVE_IMAGE, items);
}

// After a successful Post the list belongs to the worker and must not be touched again. An empty
// list is also accepted and answers true; the worker then drops it.
bool CSaveManager::PostJob(UINT code, ItemPtrArray* items) {
    if (!items || m_thread->IsCancelled() || !m_thread->Post(code, WPARAM(items))) {
        delete items;
        return false;
    }
    return true;
}

void CSaveManager::WaitIdle() {
    m_thread->WaitIdle(UM_SAVE_SYNC);
}
