#pragma once
// The name a new folder gets: the language text "ID_NEW_FOLDERNAME", else that name with " (2)"
// up to " (98)", the first that nothing in the folder has. User-interface thread (language texts).
#include <QString>

// The free path below folder (a trailing "/" or none); false, path empty, when all are taken.
bool MakeNewFolderName(const QString& folder, QString& path);

// Makes the new folder below folder (onDisk false: a folder that takes none) and answers its
// path; when it cannot be made, says so ("ID_INVALID_NEWFOLDER" of "ERR") and answers "".
QString MakeNewFolder(const QString& folder, bool onDisk = true);
// The message that the folder at path could not be made.
void ShowNewFolderError(const QString& path);
