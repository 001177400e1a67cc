#pragma once
// Renaming an entry on disk the way every rename of the program does: never onto an entry that is
// there already. Any thread.
#include <QString>

// Moves oldPath to newPath unless something is at newPath; a change of case alone on a volume
// that folds case goes through a free name in between. 1 when renamed, 0 otherwise (also for the
// same path), errno telling why.
int RenameOnDisk(const QString& oldPath, const QString& newPath);
