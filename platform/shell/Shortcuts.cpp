/*
 * Reads symbolic links and makes new ones under a name that is still free. Candidate names are
 * built from a format, checked as single path components, and then tried directly with symlink().
 * The file system itself decides whether a name is taken, so no separate check can go stale.
 */
#include "platform/shell/Shortcuts.h"
#include "platform/shell/PathEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxNumberedNames = 1000;

// The limit counts encoded bytes, not characters, so a title in a multi-byte script reaches it
// sooner.
bool IsPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && EncodePath(name).size() <= 255;
}

// The title goes in last, so a "%d" or "%s" inside it stays literal: "%s (%d)" with title "100%d"
// and number 2 becomes "%s (2)", then "100%d (2)".
QString Fill(QString format, const QString& title, int number) {
    const qsizetype numberAt = format.indexOf(QLatin1String("%d"));
    if (number > 0 && numberAt >= 0)
        format.replace(numberAt, 2, QString::number(number));
    const qsizetype at = format.indexOf(QLatin1String("%s"));
    return at < 0 ? format : format.replace(at, 2, title);
}

} // namespace

bool ResolveSymbolicLink(const QString& file, QString* target, QString* description) {
    if (target)
        *target = file;
    if (description)
        description->clear();
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(EncodePath(file).constData(), buffer.data(), buffer.size());
    // readlink() cuts a long text silently, so a completely filled buffer counts as failure.
    if (n < 0 || static_cast<size_t>(n) >= buffer.size())
        return false;
    const QString text = DecodePath(QByteArray(buffer.data(), n));
    if (target)
        *target = QDir::cleanPath(
            text.startsWith(QLatin1Char('/')) ? text : QFileInfo(file).path() + QLatin1Char('/') + text);
    return true;
}

bool CreateSymbolicShortcut(const QString& target, const QString& folder, const QString& title,
                            const QString& nameFormat, const QString& numberedFormat, QString* link,
                            QString* name) {
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QByteArray targetText = EncodePath(target);
    for (int number = 0; number <= kMaxNumberedNames; ++number) {
        const QString candidate =
            number == 0 ? Fill(nameFormat, title, 0) : Fill(numberedFormat, title, number);
        if (!IsPlainName(candidate))
            continue;
        const QString path = base + candidate;
        if (::symlink(targetText.constData(), EncodePath(path).constData()) == 0) {
            if (link)
                *link = path;
            if (name)
                *name = candidate;
            return true;
        }
        // Only a taken name is worth another number; other errors end the search.
        if (errno != EEXIST)
            return false;
    }
    return false;
}
