#pragma once
// Every picture file is written whole or not at all: the bytes go to a temporary file in the
// target's folder, which replaces the target only once all of them are on disk. A failed write
// (full disk, vanished folder) leaves the target as it was.
#include <QByteArray>
#include <QString>

bool WriteFileReplacing(const QString& path, const QByteArray& data, QString* error = nullptr);

// Tests: while set, every write stops halfway and fails, as on a full disk.
void SetWriteFailureForTests(bool fail);
