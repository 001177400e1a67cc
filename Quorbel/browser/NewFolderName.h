#pragma once
// The name a new folder gets: the language text "ID_NEW_FOLDERNAME", else that name with " (2)"
// up to " (98)", the first that nothing in the folder has. User-interface thread (language texts).
#include <QString>

// The free path below folder (a trailing "/" or none); false, path empty, when all are taken.
bool MakeNewFolderName(const QString& folder, QString& path);
