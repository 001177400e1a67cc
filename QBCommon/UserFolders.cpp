/*
 * Builds the per-user folder paths, creates the folders and puts the default settings in place.
 * QBGetUserFolders only makes strings. QBCreateUserFolders has to run before QBCopyDefaultSettings
 * when the settings folder is new, since QFile::copy creates no folders.
 */
#include "QBCommon/UserFolders.h"

#include <QFile>
#include <QStringList>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"

QString QBJoinPath(const QStringList& parts) {
    QString path;
    for (QString part : parts) {
        // The size test keeps a lone "/", so "/" and "a" join to "/a".
        while (part.size() > 1 && part.endsWith(QLatin1Char('/')))
            part.chop(1);
        // An empty part in the middle adds just a slash, which the next part reuses: "r", "" and
        // "v" give "r/v".
        if (path.isEmpty())
            path = part;
        else
            path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    }
    return path;
}

QString QBWithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QBUserFolders QBGetUserFolders(const QString& programFolder, const QString& localDataRoot,
                               const QString& owner, const QString& name, const QString& version) {
    if (localDataRoot.isEmpty()) {
        const QString folder = QBWithSlash(programFolder);
        return {folder, folder};
    }
    const QString data = QBWithSlash(QBJoinPath({localDataRoot, owner, name, version}));
    return {data, data + QStringLiteral("Setting/")};
}

void QBCopyDefaultSettings(const QString& defaultFile, const QString& userFile) {
    // QFile::copy never replaces an existing file.
    if (QFile::exists(userFile) || !QFile::copy(defaultFile, userFile))
        return;
    // QFile::copy takes over the source's permissions, so a read-only default would leave the user
    // a read-only copy.
    QFile::setPermissions(userFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

bool QBCreateUserFolders(const QBUserFolders& folders) {
    // Both calls run before their results are combined, so the second folder is tried even when
    // the first fails.
    const bool data = MakeFullDirPath(DelLastBackslash(folders.dataFolder));
    const bool settings = MakeFullDirPath(DelLastBackslash(folders.settingsFolder));
    return data && settings;
}
