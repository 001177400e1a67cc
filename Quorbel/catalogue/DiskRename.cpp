#include "Quorbel/catalogue/DiskRename.h"

#include <cerrno>

#include "QBCommon/Paths.h"
#include "platform/shell/SafeFile.h"

int RenameOnDisk(const QString& oldPath, const QString& newPath) {
    if (oldPath == newPath)
        return 0;
    if (SafeFile::Rename(oldPath, newPath, SafeFile::Place::NoReplace))
        return 1;
    // A volume that folds case sees "a.jpg" and "A.jpg" as one entry and refuses the rename as
    // onto an existing one; through a free name in between the new spelling is stored. An entry
    // that is really there under the other name stays where it is and is never replaced.
    if (errno != EEXIST || !IsSameEntry(oldPath, newPath))
        return 0;
    const QString between = SafeFile::TemporaryNameBeside(newPath);
    if (!SafeFile::Rename(oldPath, between, SafeFile::Place::NoReplace))
        return 0;
    if (SafeFile::Rename(between, newPath, SafeFile::Place::NoReplace))
        return 1;
    SafeFile::Rename(between, oldPath, SafeFile::Place::NoReplace);
    return 0;
}
