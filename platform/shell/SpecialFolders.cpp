#include "platform/shell/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// $XDG_DATA_HOME, or its default when unset or not absolute, as the base directory rules say.
QString DataHome() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return dataHome.startsWith(u'/') ? dataHome : QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

QString SpecialFolderPath(int number) {
    switch (number) {
    case CSIDL_DESKTOP:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case CSIDL_MYPICTURES: {
        // A user without a pictures folder keeps the pictures in the home folder.
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    }
    case CSIDL_BITBUCKET:
        return DataHome() + QStringLiteral("/Trash/files");
    case CSIDL_DRIVES:
        return QStringLiteral("/");
    default:
        return QString();
    }
}

LPITEMIDLIST SpecialFolderIDList(int number) {
    if (number == CSIDL_DESKTOP)
        return static_cast<LPITEMIDLIST>(ShellAlloc(2));
    const QString path = SpecialFolderPath(number);
    return path.isEmpty() ? nullptr : FolderIDListFromPath(path);
}
