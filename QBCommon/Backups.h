#pragma once
// Backup copies of edited pictures. Before a picture is overwritten by an edit its previous content
// is copied to the folder "[QuorbelBackups]" beside it, one backup per file name, from where the
// edit can be taken back. Free functions; any thread, no locks (callers keep one worker per tab).
#include <QString>

// "[QuorbelBackups]".
QString GetBackupDir();

// The backup path of file: its folder, "/[QuorbelBackups]/" and its name.
QString GetBackupFile(const QString& file);

// Copies file to its backup path, replacing an earlier backup; creates the backup folder when
// missing. The backup is written under a temporary name beside it and renamed into place, so an
// interrupted backup never replaces a good one. The file itself is never touched. On failure the
// system's reason goes to error (when given), and a backup folder left empty goes again.
bool BackupFile(const QString& file, QString* error = nullptr);

// Copies the backup of file over file (temporary name beside file, then rename); false when there
// is no backup or the copy fails, leaving file as it was. The backup stays.
bool RestoreFile(const QString& file);

// Deletes the backup of file; a backup folder left empty goes too, and with it its name in the
// folder's list of hidden names. True when no backup of file is left (also when there was none).
bool RemoveBackup(const QString& file);
