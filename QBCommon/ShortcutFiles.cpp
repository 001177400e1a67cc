/*
 * Makes symbolic links that serve as shortcut files and reads back where they lead.
 * _CreateFileShortCut links at the wanted name if it is free; a taken name is accepted when it
 * already leads to the target, else numbered names are tried the same way. Targets are compared in
 * canonical form, and MakeLink leaves the cause of a failure in errno.
 */
#include "QBCommon/ShortcutFiles.h"

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/Shortcuts.h"

namespace {

constexpr int kMaxNumberedLinks = 1000;

bool FitsFileSystem(const QString& path) {
    // Both limits count encoded bytes, not QChars. PATH_MAX includes the terminating zero, hence
    // <, while NAME_MAX leaves it out, hence <=.
    return EncodePath(path).size() < PATH_MAX && EncodePath(QFileInfo(path).fileName()).size() <= NAME_MAX;
}

QString Canonical(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist; the path then stands as given.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

bool PointsAt(const QString& link, const QString& target) {
    QString existing;
    return _GetFileNameFromShortCut(nullptr, link, existing) && existing == Canonical(target);
}

// Makes the link: S_OK, or E_FAIL with errno EEXIST when the name was taken meanwhile.
HRESULT MakeLink(const QString& target, const QString& linkPath) {
    return ::symlink(EncodePath(target).constData(), EncodePath(linkPath).constData()) == 0 ? S_OK : E_FAIL;
}

} // namespace

bool _GetFileNameFromShortCut(QWidget*, const QString& link, QString& outTarget) {
    outTarget.clear();
    QString target;
    if (!ResolveSymbolicLink(link, &target, nullptr) || !QFileInfo::exists(target))
        return false;
    outTarget = Canonical(target);
    return true;
}

HRESULT _CreateFileShortCut(const QString& target, QString& linkPath, const QString&) {
    if (!FitsFileSystem(linkPath))
        return E_INVALIDARG;
    if (SafeFile::IsFree(linkPath))
        return MakeLink(target, linkPath);
    if (PointsAt(linkPath, target))
        return S_OK;
    const QString name = QFileInfo(linkPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString folder = linkPath.left(linkPath.size() - name.size());
    // A dot at index 0 starts no extension: "/d/.rc" leads to "/d/.rc(2)", while "/d/a.tar.gz"
    // leads to "/d/a.tar(2).gz".
    const QString stem = folder + (dot > 0 ? name.left(dot) : name);
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int number = 2; number <= kMaxNumberedLinks; ++number) {
        const QString candidate = stem + QStringLiteral("(%1)").arg(number) + extension;
        // The number lengthens the name, so a candidate may fail here although linkPath itself
        // fitted.
        if (!FitsFileSystem(candidate))
            return E_INVALIDARG;
        if (SafeFile::IsFree(candidate)) {
            const HRESULT made = MakeLink(target, candidate);
            if (SUCCEEDED(made))
                linkPath = candidate;
            // EEXIST means the name was taken between IsFree and symlink, so the next number is
            // tried; another error ends the search.
            if (SUCCEEDED(made) || errno != EEXIST)
                return made;
        } else if (PointsAt(candidate, target)) {
            linkPath = candidate;
            return S_OK;
        }
    }
    return E_FAIL;
}
