/*
 * Finds a free folder name by trying numbered candidates against the disk, creates the folder, and
 * shows an error message when either step fails.
 */
#include "Quorbel/browser/NewFolderName.h"

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"

namespace {

constexpr int kLastFolderNumber = 98;

} // namespace

bool MakeNewFolderName(const QString& folder, QString& path) {
    const QString base = GetLangText(QStringLiteral("ID_NEW_FOLDERNAME"));
    QString parent = folder;
    // Stripping every trailing slash first makes "/" give "/name" rather than "//name".
    while (parent.endsWith(QLatin1Char('/')))
        parent.chop(1);
    parent += QLatin1Char('/');
    path = QString::asprintf("%s%s", qUtf8Printable(parent), qUtf8Printable(base));
    // number belongs to the next candidate: when "name (98)" is taken too, number is already 99
    // and the search gives up.
    for (int number = 2; CShellHelper::IsPathExist(path, false); ++number) {
        if (number > kLastFolderNumber) {
            path.clear();
            return false;
        }
        path = QString::asprintf("%s%s (%d)", qUtf8Printable(parent), qUtf8Printable(base), number);
    }
    return true;
}

QString MakeNewFolder(const QString& folder, bool onDisk) {
    QString path;
    if (onDisk)
        MakeNewFolderName(folder, path);
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    if (path.isEmpty() || !g_oShellHelper.CreatePath(path)) {
        // An empty path means no name was chosen, so the message names the parent folder.
        ShowNewFolderError(path.isEmpty() ? folder : path);
        return QString();
    }
    return path;
}

void ShowNewFolderError(const QString& path) {
    QString text = GetLangText(QStringLiteral("ID_INVALID_NEWFOLDER"), QStringLiteral("ERR"));
    QBAfxMessageBox(text.replace(QLatin1String("%s"), path));
}
