/*
 * Renames a batch of items in two passes and keeps a plan on disk from which a stopped batch can
 * be repaired. Apply fills m_entries, takes the lock, writes the plan, moves the files and stores
 * the rows; a refused step goes through UndoBatch. After a restart Inspect must come first: it
 * takes the lock and loads m_entries, and Recover then works from those entries alone, without
 * item objects. The lock descriptor and m_entries are the state these calls share.
 */
#include "Quorbel/catalogue/RenameJournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "platform/image/SafeFileWrite.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

// Phase 0 means no test stop, since Apply asks only about phases 1 and 2. Both values are shared
// by all journals of the process.
int g_crashPhase = 0;
int g_crashAfter = 0;

// "/a" and "/a/" both give "/a/b" for the name "b", so paths in the planned set compare equal
// however the folder was written.
QString JoinName(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Uses lstat, so a symbolic link is identified as itself and not as its target, just as a rename
// moves the link. On failure errno is left for the caller to report.
bool StatEntry(const QString& path, quint64& device, quint64& inode) {
    struct stat info {};
    if (::lstat(EncodePath(path).constData(), &info) != 0)
        return false;
    device = quint64(info.st_dev);
    inode = quint64(info.st_ino);
    return true;
}

// Compares identity, not just presence: a different file that has meanwhile taken the name has
// another inode and does not match.
bool IsEntryAt(const RenameJournalEntry& entry, const QString& name) {
    quint64 device = 0, inode = 0;
    return StatEntry(JoinName(entry.folder, name), device, inode) && device == entry.device &&
           inode == entry.inode;
}

bool Taken(const QString& path) {
    return !SafeFile::IsFree(path);
}

// "stem_temp_N.ext" beside name, the first N from 1 free on disk and in the plan so far.
QString TemporaryName(const QString& folder, const QString& name, const QSet<QString>& planned) {
    // A dot at position 0 starts a hidden name, not an extension: ".profile" gives
    // ".profile_temp_1", while "a.tar.gz" splits at its last dot into "a.tar_temp_1.gz".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int counter = 1;; ++counter) {
        const QString candidate = QStringLiteral("%1_temp_%2%3").arg(stem).arg(counter).arg(extension);
        // The disk alone is not enough, as planned names do not exist yet: if another item is to
        // become "a_temp_1.jpg", then "a.jpg" gets "a_temp_2.jpg".
        if (!planned.contains(JoinName(folder, candidate)) && !Taken(JoinName(folder, candidate)))
            return candidate;
    }
}

// The item whose file and row a rename moves: a stack's is its top member.
CItemFile* RowItem(CItemFile* item) {
    return item->IsStack() ? item->GetTopMember() : item;
}

// Names are kept as the bytes the system uses, so raw names come back exactly.
QString Encoded(const QString& name) {
    // Percent encoding leaves plain ASCII, so even bytes that are not valid UTF-8 pass through the
    // JSON text; a space is stored as "%20".
    return QString::fromLatin1(EncodePath(name).toPercentEncoding());
}

// A missing or non-string value decodes to an empty name, which Read refuses.
QString Decoded(const QJsonValue& value) {
    return DecodePath(QByteArray::fromPercentEncoding(value.toString().toLatin1()));
}

// Asked before each rename with the number already done in that phase: phase 1 with count 2 stops
// the batch just before its third rename.
bool Crashes(int phase, int renames) {
    return g_crashPhase == phase && renames == g_crashAfter;
}

} // namespace

// An empty m_path stands for running without a journal; Lock and Write then succeed and Remove
// does nothing.
RenameJournal::RenameJournal(const QString& settingsFolder)
    : m_path(settingsFolder.isEmpty() ? QString()
                                      : JoinName(settingsFolder, QStringLiteral("rename-journal"))) {}

RenameJournal::~RenameJournal() {
    Unlock();
}

void RenameJournal::SetCrashForTests(int phase, int afterRenames) {
    g_crashPhase = phase;
    g_crashAfter = afterRenames;
}

// Does not wait: a lock held elsewhere gives false at once. A lock this object already holds
// counts as success, so the call may be repeated. An flock belongs to the opened file, so two
// journal objects exclude each other even within one process.
bool RenameJournal::Lock() {
    if (m_lockFd >= 0 || m_path.isEmpty())
        return true;
    const QByteArray lockPath = EncodePath(m_path + QStringLiteral(".lock"));
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which would hold the lock
    // after this process closed its own.
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0)
        return false;
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    Unlock();
    return false;
}

// Closing the descriptor releases the flock. The lock file itself stays on disk: if it were
// deleted, one process could hold the old file while another locked a new one of the same name.
void RenameJournal::Unlock() {
    if (m_lockFd < 0)
        return;
    ::close(m_lockFd);
    m_lockFd = -1;
}

void RenameJournal::Remove() {
    if (m_path.isEmpty())
        return;
    ::unlink(EncodePath(m_path).constData());
}

// Device, inode and id are written as text because JSON numbers are commonly read as doubles,
// exact only up to 2^53. The phase is a mark in the file; Read takes just the entries, and Recover
// goes by where each file is found.
bool RenameJournal::Write(int phase, RenameFailure& failure) {
    if (m_path.isEmpty())
        return true;
    QJsonArray entries;
    for (const RenameJournalEntry& entry : m_entries)
        entries.append(QJsonObject{{QStringLiteral("folder"), Encoded(entry.folder)},
                                   {QStringLiteral("original"), Encoded(entry.original)},
                                   {QStringLiteral("temporary"), Encoded(entry.temporary)},
                                   {QStringLiteral("final"), Encoded(entry.final)},
                                   {QStringLiteral("device"), QString::number(entry.device)},
                                   {QStringLiteral("inode"), QString::number(entry.inode)},
                                   {QStringLiteral("id"), QString::number(entry.recordId)},
                                   {QStringLiteral("isFolder"), entry.isFolder}});
    const QJsonObject journal{{QStringLiteral("phase"), phase}, {QStringLiteral("entries"), entries}};
    QString error;
    if (WriteFileReplacing(m_path, QJsonDocument(journal).toJson(), &error))
        return true;
    failure = {m_path, error};
    return false;
}

// One bad entry refuses the whole journal. The entries read before it are then still in m_entries,
// and Inspect clears them.
bool RenameJournal::Read() {
    m_entries.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonValue entries = document.object().value(QStringLiteral("entries"));
    if (!entries.isArray())
        return false;
    for (const QJsonValue& value : entries.toArray()) {
        const QJsonObject object = value.toObject();
        RenameJournalEntry entry;
        entry.folder = Decoded(object.value(QStringLiteral("folder")));
        entry.original = Decoded(object.value(QStringLiteral("original")));
        entry.temporary = Decoded(object.value(QStringLiteral("temporary")));
        entry.final = Decoded(object.value(QStringLiteral("final")));
        // A failed conversion also yields 0, which is a valid record id, so success has to be
        // tracked separately.
        bool deviceRead = false, inodeRead = false, idRead = false;
        entry.device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceRead);
        entry.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeRead);
        entry.recordId = object.value(QStringLiteral("id")).toString().toLongLong(&idRead);
        entry.isFolder = object.value(QStringLiteral("isFolder")).toBool();
        // Every name must be one entry of its folder, or a recovery could move a file elsewhere.
        for (const QString& name : {entry.original, entry.temporary, entry.final})
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == u"." || name == u"..")
                return false;
        if (entry.folder.isEmpty() || !deviceRead || !inodeRead || !idRead)
            return false;
        m_entries.append(entry);
    }
    return true;
}

// --- The batch ---

bool RenameJournal::Apply(const QList<CItemFile*>& items, const QStringList& names, CDBManager2* catalogue,
                          QList<CItemFile*>& changed, RenameFailure& failure) {
    changed.clear();
    failure = {};
    m_entries.clear();
    if (items.size() != names.size())
        return false;
    // batch[i] and m_entries[i] describe the same item; both are appended together, and the rename
    // loops and UndoBatch rely on the equal indexes.
    QList<CItemFile*> batch;
    // No temporary name may be one that an item of the batch is to get.
    QSet<QString> planned;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (CItemFile* item = items[i] ? RowItem(items[i]) : nullptr)
            planned.insert(JoinName(item->GetFolder(), names[i]));
    for (qsizetype i = 0; i < items.size(); ++i) {
        CItemFile* item = items[i] ? RowItem(items[i]) : nullptr;
        if (!item || item->GetFileName() == names[i])
            continue;
        RenameJournalEntry entry;
        entry.folder = item->GetFolder();
        entry.original = item->GetFileName();
        entry.final = names[i];
        entry.temporary = TemporaryName(entry.folder, entry.original, planned);
        planned.insert(JoinName(entry.folder, entry.temporary));
        // Identity is taken before anything moves; a rename within the folder keeps the inode, so
        // it still finds the file under its later names.
        if (!StatEntry(item->GetPath(), entry.device, entry.inode)) {
            failure = {item->GetPath(), Reason(errno)};
            return false;
        }
        entry.isFolder = item->IsFolder();
        // Must come before the record id is read: the entry keeps a copy of it, and a recovery has
        // only that copy to find the folder's row.
        if (entry.isFolder && catalogue)
            catalogue->AssignFolderIds(item);
        entry.recordId = entry.isFolder ? item->GetFolderRecordId() : item->GetFileId();
        m_entries.append(entry);
        batch.append(item);
    }
    if (batch.isEmpty())
        return true;
    if (!Lock()) {
        failure = {m_path, Reason(errno == EWOULDBLOCK ? EBUSY : errno)};
        return false;
    }
    // The journal of a batch that could not be taken back yet is all that knows where its files are.
    if (!m_path.isEmpty() && !SafeFile::IsFree(m_path)) {
        failure = {m_path,
                   QStringLiteral("A stopped batch rename is finished or undone at the next start first.")};
        Unlock();
        return false;
    }
    // Nothing has moved yet, so a failed write needs no undo, only the journal and the lock
    // cleared away.
    if (!Write(1, failure)) {
        Remove();
        Unlock();
        return false;
    }
    // Swapping "a" and "b" runs as a to a_temp_1 and b to b_temp_1, then a_temp_1 to b and
    // b_temp_1 to a. moved counts the finished renames, so on a failure the refused item is not
    // among those taken back.
    int moved = 0;
    for (; moved < batch.size(); ++moved) {
        if (Crashes(1, moved))
            return false;
        if (!batch[moved]->Rename(m_entries[moved].temporary)) {
            failure = {JoinName(m_entries[moved].folder, m_entries[moved].original), Reason(errno)};
            UndoBatch(batch, 1, moved, failure);
            return false;
        }
    }
    // By now every original name is free. If the mark cannot be written, all items sit at their
    // temporaries and go back from there.
    if (!Write(2, failure)) {
        UndoBatch(batch, 1, moved, failure);
        return false;
    }
    for (moved = 0; moved < batch.size(); ++moved) {
        if (Crashes(2, moved))
            return false;
        if (!batch[moved]->Rename(m_entries[moved].final)) {
            failure = {JoinName(m_entries[moved].folder, m_entries[moved].final), Reason(errno)};
            UndoBatch(batch, 2, moved, failure);
            return false;
        }
    }
    // The rows come after the files, so refused rows can still be answered by taking the files
    // back. Without an open catalogue the batch succeeds on the file names alone.
    if (catalogue && catalogue->GetDB().IsOpen() && !catalogue->WriteAllOrNothing([&] {
            return catalogue->RenameFileItems(batch) && catalogue->RenameFolderItems(batch);
        })) {
        failure = {QString(), QStringLiteral("The catalogue could not store the new names.")};
        UndoBatch(batch, 2, int(batch.size()), failure);
        return false;
    }
    // The journal goes only once the rows are stored, so a stop before this point can still be
    // repaired. It goes before the lock does, so the next holder of the lock does not find a
    // finished batch.
    Remove();
    Unlock();
    changed = batch;
    return true;
}

// Back from the final names the batch reached (moved of them in phase 2, or none in phase 1) to
// the temporaries, then every temporary back to its original. Should one step be refused the
// journal stays, so the next start can take the files back.
void RenameJournal::UndoBatch(QList<CItemFile*>& items, int phase, int moved, RenameFailure& failure) {
    // With 5 items and 2 moved in phase 2, those 2 go back to their temporaries and then all 5 to
    // their originals; with 3 moved in phase 1, only those 3 go back.
    const int atTemporary = phase == 1 ? moved : int(items.size());
    const int atFinal = phase == 2 ? moved : 0;
    bool undone = true;
    // Rename stands left of "&&", so the remaining items are still taken back after one has been
    // refused.
    for (int i = atFinal - 1; i >= 0; --i)
        undone = items[i]->Rename(m_entries[i].temporary) && undone;
    for (int i = atTemporary - 1; i >= 0; --i)
        undone = items[i]->Rename(m_entries[i].original) && undone;
    if (!undone)
        failure.reason += QStringLiteral(" Some files keep a temporary name until the next start.");
    else
        Remove();
    Unlock();
}

// --- Recovery ---

RenameJournal::Found RenameJournal::Inspect() {
    // This look before locking spares an ordinary start from creating a lock file.
    if (m_path.isEmpty() || SafeFile::IsFree(m_path))
        return Found::None;
    if (!Lock())
        return Found::Busy;
    // A batch that ended between the look and the lock removed its journal.
    if (SafeFile::IsFree(m_path)) {
        Unlock();
        return Found::None;
    }
    // Returns with the lock still held and the entries loaded, as Recover needs them.
    if (Read())
        return Found::Pending;
    // Moving the file aside frees the journal's name; Apply refuses every batch that changes
    // something while a file stands there.
    SafeFile::Rename(m_path, m_path + QStringLiteral(".bad"), SafeFile::Place::Replace);
    m_entries.clear();
    Unlock();
    return Found::Unreadable;
}

RenameJournal::Report RenameJournal::Recover(Direction direction, CDBManager2* catalogue) {
    Report report;
    const bool finish = direction == Direction::Finish;
    // These point into m_entries, which must not change until the last use of found.
    QList<const RenameJournalEntry*> found;
    for (const RenameJournalEntry& entry : m_entries) {
        if (IsEntryAt(entry, entry.original) || IsEntryAt(entry, entry.temporary) ||
            IsEntryAt(entry, entry.final))
            found.append(&entry);
        else
            report.missing.append(JoinName(entry.folder, entry.original));
    }
    // Skips a file that is not at the from name, so the same two passes serve wherever the batch
    // stopped: when finishing, a file already at its final name is moved by neither. NoReplace
    // keeps a stranger's file that has taken the target name.
    auto move = [&report](const RenameJournalEntry& entry, const QString& from, const QString& to) {
        if (!IsEntryAt(entry, from))
            return;
        if (!SafeFile::Rename(JoinName(entry.folder, from), JoinName(entry.folder, to),
                              SafeFile::Place::NoReplace))
            report.failed.append({JoinName(entry.folder, from), Reason(errno)});
    };
    // Everything to the temporaries first, so no file waits for a name another still holds.
    for (const RenameJournalEntry* entry : found)
        move(*entry, finish ? entry->original : entry->final, entry->temporary);
    for (const RenameJournalEntry* entry : found)
        move(*entry, entry->temporary, finish ? entry->final : entry->original);
    // Stays true without an open catalogue, so the journal can still be removed, while the
    // report's rowsWritten stays false.
    bool rowsStored = true;
    if (catalogue && catalogue->GetDB().IsOpen()) {
        rowsStored = report.rowsWritten = catalogue->WriteAllOrNothing([&] {
            bool written = true;
            for (const RenameJournalEntry* entry : found) {
                const QString& name = finish ? entry->final : entry->original;
                // A file whose rename was refused keeps its old row, so that row and disk still
                // agree.
                if (entry->recordId == 0 || !IsEntryAt(*entry, name))
                    continue;
                written = (entry->isFolder ? catalogue->RenameFolderById(name, entry->recordId)
                                           : catalogue->RenameFileById(name, entry->recordId)) &&
                          written;
            }
            return written;
        });
    }
    // Missing files do not hold the journal back; a refused rename or row write does, and the next
    // start can try again.
    if (report.failed.isEmpty() && rowsStored)
        Remove();
    Unlock();
    m_entries.clear();
    return report;
}
