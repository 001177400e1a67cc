#pragma once
// Batch renames that lose no file: a batch is given its new names whole or not at all, and a batch
// stopped by a crash is finished or undone at the next start.
//
// A batch runs in two phases through a journal, "rename-journal" in the settings folder, written
// whole (WriteFileReplacing) before anything moves: (1) every changing item gets a free
// "stem_temp_N.ext" beside it and the plan (folder, original, temporary and final name, device and
// inode, record id) is written; (2) every item goes to its temporary name, the journal is marked
// "phase 2", every item goes to its final name; then the catalogue rows are written in one
// transaction and the journal is removed. Names that swap or go round a cycle within the batch
// never meet, since no final name is taken while an original still holds it. A step that fails
// undoes the batch the same way back, and the names and rows stay the old ones.
//
// The journal's lock file ("rename-journal.lock", flock) is held for the whole batch and for a
// recovery, so a second process never recovers a batch that is still running, nor starts one
// while another runs. At start-up (Recover) each file is found by its device and inode at its
// original, temporary or final name and taken forward or back; a file found nowhere is reported
// and left, and a journal that cannot be read is kept as "rename-journal.bad", nothing renamed.
//
// Window-free: the caller shows the failure. Any one thread at a time per object; the items are
// the caller's.
#include <QList>
#include <QString>
#include <QStringList>

class CDBManager2;
class CItemFile;

struct RenameJournalEntry {
    QString folder;
    QString original;
    QString temporary;
    QString final;
    quint64 device = 0;
    quint64 inode = 0;
    // The file row's id, or the folder row's for a folder; 0 for none.
    qint64 recordId = 0;
    bool isFolder = false;
};

// A step that failed: the file concerned and the system's reason.
struct RenameFailure {
    QString path;
    QString reason;
};

class RenameJournal {
public:
    // The journal of a settings folder (with or without its trailing "/"). Without a settings
    // folder a batch still runs in its two phases and undoes itself on a failure, but nothing is
    // written that a next start could recover from.
    explicit RenameJournal(const QString& settingsFolder);
    ~RenameJournal();
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    QString Path() const { return m_path; }

    // Gives each item its name of the same index (names already checked with IsValidRenameTarget);
    // items whose name does not change are left out. True when every file and row has its new name;
    // false, with the file and the reason in failure, when the batch was undone (or, should even the
    // undo fail, left in the journal for the next start). changed receives the items renamed.
    bool Apply(const QList<CItemFile*>& items, const QStringList& names, CDBManager2* catalogue,
               QList<CItemFile*>& changed, RenameFailure& failure);

    // What a start finds.
    enum class Found {
        None,       // no journal
        Busy,       // another process holds it: a batch is running
        Pending,    // a stopped batch, read and locked (Entries)
        Unreadable, // kept as "rename-journal.bad"; nothing is renamed
    };
    // Takes the lock and reads the journal; a Pending journal stays locked until Recover or the
    // object's end.
    Found Inspect();
    const QList<RenameJournalEntry>& Entries() const { return m_entries; }

    enum class Direction { Finish, Undo };
    struct Report {
        QStringList missing;         // files found at none of their names, left as they are
        QList<RenameFailure> failed; // renames refused; the journal is kept for another try
        bool rowsWritten = false;    // false without an open catalogue, or when it refused them
    };
    // Takes every file found forward to its final name or back to its original one, and its row
    // with it; removes the journal when no rename and no row write failed. Inspect must have
    // answered Pending.
    Report Recover(Direction direction, CDBManager2* catalogue);

    // For tests: after each rename of the given phase and count, the batch stops as a crash would,
    // the journal and the files left as they are (Apply returns false, failure empty).
    static void SetCrashForTests(int phase, int afterRenames);

private:
    bool Lock();
    void Unlock();
    bool Write(int phase, RenameFailure& failure);
    bool Read();
    void UndoBatch(QList<CItemFile*>& items, int phase, int moved, RenameFailure& failure);
    void Remove();

    QString m_path;
    int m_lockFd = -1;
    QList<RenameJournalEntry> m_entries;
};
