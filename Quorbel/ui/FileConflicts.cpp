#include "Quorbel/ui/FileConflicts.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

#include "QBUtils/FileErrorBatch.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "platform/MessageBox.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

constexpr int kMaxCounter = 100000;
constexpr int kLastNumberedName = 98;

struct NameParts {
    QString folder;
    QString stem;
    QString extension; // without its dot
    bool hasDot = false;
};

bool FitsFileSystem(const QString& path) {
    return EncodePath(path).size() < PATH_MAX &&
           EncodePath(path.section(QLatin1Char('/'), -1)).size() <= NAME_MAX;
}

NameParts Split(const QString& target) {
    NameParts parts;
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    parts.folder = target.left(slash);
    const QString name = target.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    parts.hasDot = dot >= 0;
    parts.stem = parts.hasDot ? name.left(dot) : name;
    parts.extension = parts.hasDot ? name.mid(dot + 1) : QString();
    return parts;
}

QString Compose(const NameParts& parts, const QString& stem) {
    return parts.folder + QLatin1Char('/') + stem + QLatin1Char('.') + parts.extension;
}

QString FirstFree(const NameParts& parts, const QString& base) {
    for (int counter = 1; counter < kMaxCounter; ++counter) {
        const QString candidate = Compose(parts, QStringLiteral("%1 (%2)").arg(base).arg(counter));
        // A name the file system cannot hold is handed on for the length warning.
        if (SafeFile::IsFree(candidate) || !FitsFileSystem(candidate))
            return candidate;
    }
    return QString();
}

QString OriginalText() {
    return GetLangText(QStringLiteral("ID_ORIGINAL"), QStringLiteral("LIST"), QStringLiteral("Original"));
}

bool RenameOnDisk(const QString& existing, const QString& newPath) {
    return SafeFile::Rename(existing, newPath, SafeFile::Place::NoReplace);
}

bool IsFolderPath(const QString& path) {
    struct stat info {};
    return ::lstat(EncodePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

QString RenameNewName(const QString& target) {
    const NameParts parts = Split(target);
    return FirstFree(parts, parts.stem);
}

QString RenameOldName(const QString& target, bool insideCopiedFolder) {
    const NameParts parts = Split(target);
    const QString base = QStringLiteral("%1 (%2)").arg(parts.stem, OriginalText());
    if (insideCopiedFolder) {
        const QString plain = Compose(parts, base);
        if (SafeFile::IsFree(plain))
            return plain;
    }
    return FirstFree(parts, base);
}

QString FreeNumberedName(const QString& folder, const QString& base, const QString& extension) {
    QString parent = folder;
    while (parent.endsWith(QLatin1Char('/')))
        parent.chop(1);
    parent += QLatin1Char('/');
    QString name = parent + base + extension;
    for (int number = 2; CShellHelper::IsPathExist(name, false); ++number) {
        if (number > kLastNumberedName)
            return QString();
        name = QString::asprintf("%s%s (%d)%s", qUtf8Printable(parent), qUtf8Printable(base), number,
                                 qUtf8Printable(extension));
    }
    return name;
}

QString FreeFolderName(const QString& folder, const QString& name) {
    const QString plain = folder + QLatin1Char('/') + name;
    if (SafeFile::IsFree(plain))
        return plain;
    for (int counter = 1; counter < kMaxCounter; ++counter) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(plain).arg(counter);
        if (!FitsFileSystem(candidate))
            return QString();
        if (SafeFile::IsFree(candidate))
            return candidate;
    }
    return QString();
}

bool CheckTargetLength(const QString& path) {
    if (FitsFileSystem(path))
        return true;
    FileErrorBatch::Report(
        nullptr,
        GetLangText(QStringLiteral("ID_FILENAME_LONG"), QStringLiteral("WAR"),
                    QStringLiteral("The name \"%1\" is too long for the destination; the file is left out.")
                        .arg(path.section(QLatin1Char('/'), -1))),
        QString(), MB_ICONEXCLAMATION);
    return false;
}

ConflictOutcome SettleFileConflict(CFileReplaceDlg& dialog, const QString& source, QString& target,
                                   bool& replace, const ConflictOptions& options) {
    replace = false;
    int& choice = dialog.m_nChoice;
    const bool remembered = choice == kChoiceReplaceAll || choice == kChoiceRenameNewAll ||
                            choice == kChoiceRenameOldAll || choice == kChoiceSkipAll ||
                            (choice == kChoiceSkipIdentical && CFileReplaceDlg::IsSameFile(source, target));
    if (!remembered) {
        if (!dialog.SetFiles(source, target))
            return ConflictOutcome::Skip;
        dialog.DoModal();
    }
    switch (choice) {
    case kChoiceReplace:
    case kChoiceReplaceAll:
        // A folder is never replaced by a file nor a file by a folder.
        if (IsFolderPath(target) != IsFolderPath(source)) {
            ShowMessageBox(dialog.parentWidget(),
                           QStringLiteral("\"%1\" cannot replace \"%2\": one is a folder.")
                               .arg(source.section(QLatin1Char('/'), -1), target),
                           QStringLiteral("Error Copying File or Folder"), MB_OK | MB_ICONSTOP);
            return ConflictOutcome::Skip;
        }
        replace = true;
        return ConflictOutcome::Proceed;
    case kChoiceRename:
        target = target.left(target.lastIndexOf(QLatin1Char('/')) + 1) + dialog.m_strNewName;
        return CheckTargetLength(target) ? ConflictOutcome::Proceed : ConflictOutcome::Skip;
    case kChoiceRenameNew:
    case kChoiceRenameNewAll:
        target = RenameNewName(target);
        return !target.isEmpty() && CheckTargetLength(target) ? ConflictOutcome::Proceed
                                                              : ConflictOutcome::Skip;
    case kChoiceRenameOld:
    case kChoiceRenameOldAll: {
        const QString old = RenameOldName(target, options.insideCopiedFolder);
        const auto rename = options.renameExisting ? options.renameExisting : RenameOnDisk;
        if (!old.isEmpty() && !CheckTargetLength(old))
            return ConflictOutcome::Skip;
        errno = 0;
        if (old.isEmpty() || !rename(target, old)) {
            const int cause = errno ? errno : EEXIST;
            ShowMessageBox(dialog.parentWidget(),
                           QStringLiteral("Cannot rename \"%1\": %2.\n\nThe rest of the files are left.")
                               .arg(target, QString::fromLocal8Bit(std::strerror(cause))),
                           GetLangText(QStringLiteral("ID_RENAME_DLG_TITLE"), QStringLiteral("ERR"),
                                       QStringLiteral("Could not Rename Item.")),
                           MB_OK | MB_ICONSTOP);
            return ConflictOutcome::Failed;
        }
        return ConflictOutcome::Proceed;
    }
    case kChoiceSkip:
    case kChoiceSkipAll:
    case kChoiceSkipIdentical:
        return ConflictOutcome::Skip;
    default:
        choice = kChoiceCancel;
        return ConflictOutcome::Cancel;
    }
}
