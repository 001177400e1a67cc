#pragma once
// Every picture file is written whole or not at all: the bytes go to a temporary file in the
// target's folder, which replaces the target only once all of them are on disk. A failed write
// (full disk, vanished folder) leaves the target as it was. A target that is a symbolic link is
// written through: the file it names is replaced and the link stays; permissions are kept.
#include <QByteArray>
#include <QString>

// Every write, the flush to the disk, the close and the rename are checked; false, with the
// reason in error, when any of them fails.
bool WriteFileReplacing(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same for a new file: it is put in place only where nothing exists at path when the finished
// file is renamed there, so a file that appeared meanwhile is never replaced; false with errno
// EEXIST then.
bool WriteFileNoReplace(const QString& path, const QByteArray& data, QString* error = nullptr);

// Tests: the step at which every write fails, as on a full disk or a failing device.
enum class WriteFailure {
    None,
    Write,  // the data stop halfway (no space left)
    Sync,   // the flush to the disk fails
    Rename, // the finished file cannot be put in place
};
void SetWriteFailureForTests(WriteFailure step);
// true: WriteFailure::Write.
void SetWriteFailureForTests(bool fail);
