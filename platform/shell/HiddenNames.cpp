#include "platform/shell/HiddenNames.h"

#include <QFile>
#include <QFileInfo>

#include "platform/shell/SafeFile.h"

namespace {

QString ListFile(const QString& folder) {
    return folder + (folder.endsWith(QLatin1Char('/')) ? "" : "/") + QStringLiteral(".hidden");
}

// The list rewritten whole through a temporary name, so a reader never meets half a list.
bool WriteList(const QString& list, const QByteArray& content) {
    const QString temporary = SafeFile::TemporaryNameBeside(list);
    QFile out(temporary);
    if (!SafeFile::CreateExclusive(temporary, 0644) || !out.open(QIODevice::WriteOnly) ||
        out.write(content) != content.size() || !out.flush()) {
        QFile::remove(temporary);
        return false;
    }
    out.close();
    if (!SafeFile::Rename(temporary, list, SafeFile::Place::Replace)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

QSet<QString> ReadHiddenNames(const QString& folder) {
    QSet<QString> names;
    QFile file(ListFile(folder));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    // A list larger than this is not a list of names; read no more of it.
    const QByteArray content = file.read(1 << 20);
    for (const QByteArray& line : content.split('\n')) {
        if (!line.isEmpty())
            names.insert(QString::fromUtf8(line));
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
    QFile old(list);
    if (old.open(QIODevice::ReadOnly))
        content = old.readAll();
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += '\n';
    content += name.toUtf8() + '\n';
    return WriteList(list, content);
}

bool UnmarkHidden(const QString& path) {
    const QFileInfo info(path);
    const QString list = ListFile(info.path());
    QFile old(list);
    if (!old.open(QIODevice::ReadOnly))
        return true;
    const QByteArray name = info.fileName().toUtf8();
    QByteArray content;
    bool listed = false;
    for (const QByteArray& line : old.readAll().split('\n')) {
        if (line == name)
            listed = true;
        else if (!line.isEmpty())
            content += line + '\n';
    }
    old.close();
    if (!listed)
        return true;
    return content.isEmpty() ? QFile::remove(list) : WriteList(list, content);
}
