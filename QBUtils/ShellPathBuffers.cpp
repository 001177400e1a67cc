// The path buffers that CShellHelper changes in place.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "QBCommon/Folders.h"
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
    return _IsFileExist(path, writable);
}

bool CShellHelper::IsPathExist(const QString& path, bool checkWritable) {
    return _IsPathExist(path, checkWritable);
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
