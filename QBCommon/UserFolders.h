#pragma once
// The per-user folders of the product, one rule for the main program, the viewer and the updater,
// so that all three read and write the same settings.
#include <QString>
#include <QStringList>

struct QBUserFolders {
    // "<root>/<owner>/<name>/<version>/", or the program folder without a data root.
    QString dataFolder;
    // dataFolder + "Setting/", or the program folder without a data root.
    QString settingsFolder;
};

// The folders for a program folder (with or without a trailing "/"), the per-user data root (""
// when the system gives none) and the configuration's Owner, Name and Version. Every folder ends
// with "/". Creates nothing.
QBUserFolders QBGetUserFolders(const QString& programFolder, const QString& localDataRoot,
                               const QString& owner, const QString& name, const QString& version);

// Creates the data and settings folders with their missing parents; false when one cannot be made.
bool QBCreateUserFolders(const QBUserFolders& folders);

// Copies the installed default settings to the user's settings file unless that exists already
// (so an edited copy stays), writable by the user even when the installed file is read-only.
void QBCopyDefaultSettings(const QString& defaultFile, const QString& userFile);

// Joins path parts with single "/" separators, keeping a leading "/" of the first.
QString QBJoinPath(const QStringList& parts);
// The folder with one trailing "/".
QString QBWithSlash(const QString& folder);
