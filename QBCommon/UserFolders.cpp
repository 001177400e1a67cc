#include "QBCommon/UserFolders.h"

#include <QStringList>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"

namespace {

// Joins path parts with single "/" separators, keeping a leading "/" of the first.
QString JoinPath(const QStringList& parts) {
    QString path;
    for (QString part : parts) {
        while (part.size() > 1 && part.endsWith(QLatin1Char('/')))
            part.chop(1);
        if (path.isEmpty())
            path = part;
        else
            path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    }
    return path;
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QBUserFolders QBGetUserFolders(const QString& programFolder, const QString& localDataRoot,
                               const QString& owner, const QString& name, const QString& version) {
    if (localDataRoot.isEmpty()) {
        const QString folder = WithSlash(programFolder);
        return {folder, folder};
    }
    const QString data = WithSlash(JoinPath({localDataRoot, owner, name, version}));
    return {data, data + QStringLiteral("Setting/")};
}

bool QBCreateUserFolders(const QBUserFolders& folders) {
    const bool data = MakeFullDirPath(DelLastBackslash(folders.dataFolder));
    const bool settings = MakeFullDirPath(DelLastBackslash(folders.settingsFolder));
    return data && settings;
}
