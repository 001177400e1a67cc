// The path buffers that CShellHelper changes in place.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "QBUtils/ShellHelper.h"

namespace {

// Keeps the text after `index` (an index of the buffer, or -1); returns the old index (0 when
// there was none), the position the callers expect.
qsizetype KeepAfter(QString& buffer, qsizetype index) {
    if (index < 0)
        return 0;
    buffer.remove(0, index + 1);
    return index;
}

} // namespace

qsizetype CShellHelper::GetPathName(QString& buffer) {
    const qsizetype slash = buffer.lastIndexOf(u'/');
    // The root keeps its "/": the folder of "/a.jpg" is "/", not "".
    buffer.truncate(slash == 0 ? 1 : qMax<qsizetype>(slash, 0));
    return buffer.size();
}

qsizetype CShellHelper::GetNoPathName(QString& buffer) {
    return KeepAfter(buffer, buffer.lastIndexOf(u'/'));
}

qsizetype CShellHelper::GetNoExtName(QString& buffer) {
    const qsizetype dot = buffer.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    buffer.truncate(dot);
    return dot;
}

qsizetype CShellHelper::GetExtName(QString& buffer) {
    return KeepAfter(buffer, buffer.lastIndexOf(u'.'));
}

qsizetype CShellHelper::TCharReverseFind(const QString& buffer, QChar ch) {
    return buffer.lastIndexOf(ch);
}

bool CShellHelper::IsFileExist(const QString& path, bool writable) {
    const QFileInfo info(path);
    return info.exists() && (!writable || info.isWritable());
}

bool CShellHelper::IsPathExist(const QString& path, bool checkWritable) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    if (!checkWritable)
        return true;
    // The probe gets a name of its own, made exclusively, so that it can never clobber a file the
    // user keeps there, and it is gone again when the probe ends.
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    QTemporaryFile probe((folder == u'/' ? QString() : folder) + QStringLiteral("/~~~~~~~~.XXXXXX"));
    return probe.open();
}

bool CShellHelper::CreatePath(const QString& path) {
    if (QFileInfo(path).isDir() && IsPathExist(path, true))
        return true;
    return QDir().mkdir(path);
}

void CShellHelper::GetModulePath(QString& out) {
    out = QCoreApplication::applicationDirPath() + u'/';
}

bool CShellHelper::HasSubFolder(const QString& folder) {
    return !QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}
