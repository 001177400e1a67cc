#include "QBCommon/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/SafeFile.h"

namespace {

// The folder may be used when it is a real folder (no link), ours and closed to everyone else.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

QString CandidateName(const QString& name, qint64 counter) {
    if (counter == 0)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    return stem + QLatin1Char('_') + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0')) + extension;
}

QString PlainName(const QString& name) {
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..") ? QStringLiteral("tmp")
                                                                                       : last;
}

} // namespace

QString QBTempPath() {
    static QMutex mutex;
    static QString fallback;
    QMutexLocker lock(&mutex);
    if (!fallback.isEmpty() && IsPrivateFolder(QFile::encodeName(fallback)))
        return fallback + QLatin1Char('/');

    const QString folder = QDir::tempPath() + QStringLiteral("/Quorbel-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateFolder(native))
            return folder + QLatin1Char('/');
    }
    // Someone else holds the usual name (or it is not a safe folder): take a fresh one of our own.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/Quorbel-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return QString();
    fallback = QFile::decodeName(pattern);
    return fallback + QLatin1Char('/');
}

QString QBTempFile(const QString& name) {
    const QString folder = QBTempPath();
    if (folder.isEmpty())
        return QString();
    const QString plain = PlainName(name);
    for (qint64 counter = 0;; ++counter) {
        const QString path = folder + CandidateName(plain, counter);
        if (SafeFile::CreateExclusive(path, 0600))
            return path;
        if (errno != EEXIST)
            return QString();
    }
}

QString _GetNewName(const QString& folder, QString name) {
    for (qint64 counter = 0;; ++counter) {
        const QString path = folder + CandidateName(name, counter);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
            continue;
        // Only a name that is known to be free is handed out; an unreadable folder would
        // otherwise make every candidate look taken and the search never end.
        return errno == ENOENT ? path : QString();
    }
}
