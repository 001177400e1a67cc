/*
 * Finds a picture for a file by two separate routes: a lookup in the shared cache, where the MD5
 * of the file's URI is the entry's name, and a run of outside programs registered for the file's
 * type. Both routes first refuse paths with raw bytes and what is not a regular file, and both
 * answer a null image when they find nothing. Neither calls the other, so the caller decides their
 * order, and a picture made by a program is handed back without being written to the cache.
 */
#include "Quorbel/image/DesktopThumbnails.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

#include "QBCommon/TempFiles.h"
#include "platform/ProfileFile.h"
#include "platform/image/PictureFile.h"
#include "platform/shell/PathEncoding.h"

namespace {

// One wait for a thumbnailer in milliseconds: how often stop is asked, and the step in which the
// time limit is counted.
constexpr int kPollMs = 20;

struct CacheSize {
    const char* folder;
    int side;
};
// Must stay in ascending order: SizesFor keeps it for the covering sizes and reverses it for the
// others.
constexpr CacheSize kCacheSizes[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};

// Ends in a slash, as the caller appends the size folder directly.
QString CacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails/");
}

QByteArray FileUri(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QImage ReadPng(const QString& path) {
    return QImage::fromData(ReadWholePictureFile(path), "PNG");
}

// An entry without a readable number under Thumb::MTime fails through ok, so a missing time never
// passes as 0. Times are compared in whole seconds.
bool IsCurrentEntry(const QImage& image, const QByteArray& uri, qint64 modified) {
    bool ok = false;
    const qint64 mtime = image.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
    return ok && mtime == modified && image.text(QStringLiteral("Thumb::URI")).toUtf8() == uri;
}

// The sizes to try: those that cover the side from the smallest up, then the smaller ones.
QList<CacheSize> SizesFor(int longestSide) {
    QList<CacheSize> covering, smaller;
    for (const CacheSize& size : kCacheSizes)
        (size.side >= longestSide ? covering : smaller).append(size);
    // For a side of 300 the loop leaves 512 and 1024 in covering, 128 and 256 in smaller.
    // Reversed, the order tried is 512, 1024, 256, 128, so the largest of the too small ones comes
    // first.
    std::reverse(smaller.begin(), smaller.end());
    return covering + smaller;
}

// The command line of a desktop entry's Exec key as arguments: quoted parts kept whole.
QStringList SplitExec(const QString& exec) {
    QStringList arguments;
    QString current;
    // any remembers that the argument had quotes, so that "" yields an empty argument instead of
    // vanishing.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // A backslash escapes only inside quotes; outside them, or as the last character, it is
        // kept as text.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            current.append(exec.at(++i));
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !current.isEmpty())
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current.append(c);
        }
    }
    // The last argument has no space after it to end it. An unclosed quote takes the rest of the
    // line into this one.
    if (any || !current.isEmpty())
        arguments.append(current);
    return arguments;
}

// Each field code a ".thumbnailer" file names replaced inside its argument.
QStringList ExpandFieldCodes(const QStringList& arguments, const QString& input, const QString& output,
                             int size) {
    // Works on arguments that are already split, so a path with spaces stays one argument: "-s%s"
    // with size 128 becomes "-s128". Inserted text is not scanned again, so a percent sign in a
    // path survives.
    QStringList expanded;
    for (const QString& argument : arguments) {
        QString text;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A percent sign at the very end has no code letter after it and is copied.
            if (argument.at(i) != u'%' || i + 1 == argument.size()) {
                text.append(argument.at(i));
                continue;
            }
            switch (argument.at(++i).unicode()) {
            case 'i':
                text.append(input);
                break;
            case 'u':
                text.append(QString::fromUtf8(FileUri(input)));
                break;
            case 'o':
                text.append(output);
                break;
            case 's':
                text.append(QString::number(size));
                break;
            case '%':
                text.append(u'%');
                break;
            // An unknown code is dropped together with its letter.
            default:
                break;
            }
        }
        expanded.append(text);
    }
    return expanded;
}

struct Thumbnailer {
    QString tryExec;
    QStringList exec;
};

QList<Thumbnailer> ThumbnailersFor(const QString& path) {
    const QMimeType type = DesktopMimeTypeFor(path);
    // With the ancestors in the list, a thumbnailer registered for a parent type serves this file
    // too.
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    QList<Thumbnailer> found;
    const QStringList folders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("thumbnailers"), QStandardPaths::LocateDirectory);
    for (const QString& folder : folders) {
        for (const QFileInfo& entry :
             QDir(folder).entryInfoList({QStringLiteral("*.thumbnailer")}, QDir::Files, QDir::Name)) {
            const auto value = [&](const char* key) {
                return GetPrivateProfileString(QStringLiteral("Thumbnailer Entry"), QLatin1String(key),
                                               QString(), entry.filePath());
            };
            const QStringList types = value("MimeType").split(u';', Qt::SkipEmptyParts);
            const bool matches = std::any_of(types.begin(), types.end(),
                                             [&](const QString& t) { return names.contains(t.trimmed()); });
            const QStringList exec = SplitExec(value("Exec"));
            // Entries without a command are left out here, because RunOne takes exec.front()
            // unchecked.
            if (matches && !exec.isEmpty())
                found.append({value("TryExec"), exec});
        }
    }
    return found;
}

QImage RunOne(const Thumbnailer& thumbnailer, const QString& path, int side,
              const std::function<bool()>& stop, int timeLimitMs) {
    const QString program = QStandardPaths::findExecutable(thumbnailer.exec.front());
    if (program.isEmpty() ||
        (!thumbnailer.tryExec.isEmpty() && QStandardPaths::findExecutable(thumbnailer.tryExec).isEmpty()))
        return QImage();
    // Reserves a unique name that the program then writes to. The file is removed when output goes
    // out of scope, so the picture has to be read before returning.
    QTemporaryFile output(QBTempPath() + QStringLiteral("/thumbnailer-XXXXXX.png"));
    if (!output.open())
        return QImage();
    output.close();
    const QStringList arguments = ExpandFieldCodes(
        thumbnailer.exec.mid(1), QFileInfo(path).absoluteFilePath(), output.fileName(), side);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With the null device as input, a program that asks for something sees the end of input
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(timeLimitMs))
        return QImage();
    // Only failed waits reach the body. With a limit of 100 it sees waited at 0, 20, 40, 60, 80
    // and 100, so the kill follows the sixth wait, after about 120 ms. The start above has its own
    // wait of up to timeLimitMs.
    for (int waited = 0; process.state() != QProcess::NotRunning && !process.waitForFinished(kPollMs);
         waited += kPollMs) {
        if (waited >= timeLimitMs || (stop && stop())) {
            process.kill();
            // Waits without a limit until the killed program is gone, before its output file is
            // removed.
            process.waitForFinished(-1);
            return QImage();
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QImage();
    return ReadPng(output.fileName());
}

} // namespace

QMimeType DesktopMimeTypeFor(const QString& path) {
    // The database sniffs a file's content under its process-wide lock, which the user-interface
    // thread takes to name types by extension: a read that blocks there would hold both. So the
    // bytes are read here, by the guard that refuses what may block, and named in memory.
    constexpr qint64 kSniffBytes = 4096;
    return QMimeDatabase().mimeTypeForFileNameAndData(path, ReadFileHead(path, kSniffBytes));
}

QImage ReadDesktopThumbnail(const QString& path, int longestSide) {
    // Qt's file classes and the thumbnailers take the path as text, which names another file for
    // raw bytes: such a file has no desktop thumbnail.
    const QFileInfo info(path);
    if (HasRawBytes(path) || !info.isFile())
        return QImage();
    const QByteArray uri = FileUri(path);
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
                         QStringLiteral(".png");
    const qint64 modified = info.lastModified().toSecsSinceEpoch();
    // A missing or outdated entry in one size does not end the search. The picture comes back in
    // its stored size, not scaled to longestSide.
    for (const CacheSize& size : SizesFor(longestSide)) {
        const QImage image = ReadPng(CacheFolder() + QLatin1String(size.folder) + u'/' + name);
        if (!image.isNull() && IsCurrentEntry(image, uri, modified))
            return image;
    }
    return QImage();
}

QImage RunDesktopThumbnailer(const QString& path, int longestSide, const std::function<bool()>& stop,
                             int timeLimitMs) {
    if (HasRawBytes(path) || !QFileInfo(path).isFile())
        return QImage();
    for (const Thumbnailer& thumbnailer : ThumbnailersFor(path)) {
        // RunOne answers null for a stop as it does for a failure, so stop is asked again before
        // the next program starts. Each program gets the full timeLimitMs.
        if (stop && stop())
            return QImage();
        const QImage image = RunOne(thumbnailer, path, longestSide, stop, timeLimitMs);
        if (!image.isNull())
            return image;
    }
    return QImage();
}
