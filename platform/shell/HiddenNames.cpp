#include "platform/shell/HiddenNames.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

QString ListFile(const QString& folder) {
    return folder + (folder.endsWith(QLatin1Char('/')) ? "" : "/") + QStringLiteral(".hidden");
}

// The names are opened by their bytes (PathEncoding.h), as Qt would name another folder's list.
bool Remove(const QString& path) {
    return ::unlink(EncodePath(path).constData()) == 0;
}

// At most limit bytes of the list; false when there is none to read.
bool ReadList(const QString& list, QByteArray& content, qint64 limit) {
    QFile file;
    if (!OpenForReading(file, list))
        return false;
    content = file.read(limit);
    return true;
}

// The list rewritten whole through a temporary name, so a reader never meets half a list.
bool WriteList(const QString& list, const QByteArray& content) {
    QString temporary;
    const int fd = SafeFile::CreateTemporaryBeside(list, 0644, temporary);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), content.size()) == content.size();
    if (::close(fd) != 0 || !written || !SafeFile::Rename(temporary, list, SafeFile::Place::Replace)) {
        Remove(temporary);
        return false;
    }
    return true;
}

} // namespace

QSet<QString> ReadHiddenNames(const QString& folder) {
    QSet<QString> names;
    QByteArray content;
    // A list larger than this is not a list of names; read no more of it.
    if (!ReadList(ListFile(folder), content, 1 << 20))
        return names;
    for (const QByteArray& line : content.split('\n')) {
        if (!line.isEmpty())
            names.insert(DecodePath(line));
    }
    return names;
}

bool IsHiddenName(const QString& name, const QSet<QString>& listed) {
    return name.startsWith(QLatin1Char('.')) || listed.contains(name);
}

bool MarkHidden(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (IsHiddenName(name, ReadHiddenNames(info.path())))
        return true;
    const QString list = ListFile(info.path());
    QByteArray content;
    ReadList(list, content, 1 << 20);
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += '\n';
    content += EncodePath(name) + '\n';
    return WriteList(list, content);
}

bool UnmarkHidden(const QString& path) {
    const QFileInfo info(path);
    const QString list = ListFile(info.path());
    QByteArray old;
    if (!ReadList(list, old, 1 << 20))
        return true;
    const QByteArray name = EncodePath(info.fileName());
    QByteArray content;
    bool listed = false;
    for (const QByteArray& line : old.split('\n')) {
        if (line == name)
            listed = true;
        else if (!line.isEmpty())
            content += line + '\n';
    }
    if (!listed)
        return true;
    return content.isEmpty() ? Remove(list) : WriteList(list, content);
}
