/*
 * Translates between lists of local paths and the clipboard formats that carry files, in both
 * directions. Reading splits the bytes into trimmed lines and keeps those that LocalPathOf
 * accepts; the cut or copy state is read separately from the marks. Writing builds the URL block
 * first, which WriteClipboardCutMarks then reuses for the copied-files format.
 */
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "platform/shell/PathEncoding.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint32 kDropEffectCopy = 1;
constexpr quint32 kDropEffectMove = 2;

// A path of ours from one URL line, or empty. A host other than this machine's names a file
// elsewhere, which a local path would only pretend to be.
QString LocalPathOf(const QByteArray& line) {
    const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QString();
    // Qt gives a host's path as a network path, "//localhost/...": the path alone is ours.
    const QString path = PathOfFileUrl(url);
    // Tested after percent-decoding, so a %00 in the URL is caught here as a real null character,
    // which would cut the path short in C file calls.
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) || path.contains(QChar(0)))
        return QString();
    return QDir::cleanPath(path);
}

// Trimming drops the CR of a CR LF pair, so both line endings parse alike: "a\r\n\r\nb" gives "a"
// and "b".
QList<QByteArray> Lines(const QByteArray& text) {
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

} // namespace

QStringList ParseFileUrlList(const QByteArray& text) {
    QStringList paths;
    const QList<QByteArray> lines = Lines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // Index 0 is the first line that is not blank. A later "cut" is not skipped here but still
        // yields no path, since it is no file URL.
        if (line.startsWith('#') || (i == 0 && (line == "cut" || line == "copy")))
            continue;
        const QString path = LocalPathOf(line);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

QByteArray MakeFileUrlList(const QStringList& paths) {
    QByteArray text;
    for (const QString& path : paths)
        text += FileUrl(path).toEncoded() + "\r\n";
    return text;
}

QStringList ReadClipboardFiles(const QMimeData* data) {
    if (!data)
        return {};
    // The URL list decides alone once it is offered, even if no line in it gives a path.
    if (data->hasFormat(QLatin1String(kUriListFormat)))
        return ParseFileUrlList(data->data(QLatin1String(kUriListFormat)));
    return ParseFileUrlList(data->data(QLatin1String(kGnomeCopiedFilesFormat)));
}

bool HasClipboardFiles(const QMimeData* data) {
    return data && (data->hasFormat(QLatin1String(kUriListFormat)) ||
                    data->hasFormat(QLatin1String(kGnomeCopiedFilesFormat)));
}

bool HasClipboardText(const QMimeData* data) {
    if (!data)
        return false;
    const QStringList formats = data->formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith(QLatin1String("text/plain")); });
}

bool ReadClipboardCut(const QMimeData* data) {
    if (!data)
        return false;
    // An absent format reads as an empty array, so the size test covers both a missing mark and
    // one of the wrong length. The bytes 02 00 00 00 read as 2, a cut.
    const QByteArray own = data->data(QLatin1String(kPreferredDropEffectFormat));
    if (own.size() == 4)
        return qFromLittleEndian<quint32>(own.constData()) == kDropEffectMove;
    const QList<QByteArray> copied = Lines(data->data(QLatin1String(kGnomeCopiedFilesFormat)));
    // An explicit "copy" settles the answer too, so the cut selection mark below is asked only
    // when neither word is there.
    if (!copied.isEmpty() && (copied.first() == "cut" || copied.first() == "copy"))
        return copied.first() == "cut";
    return data->data(QLatin1String(kKdeCutSelectionFormat)).trimmed() == "1";
}

void WriteClipboardCutMarks(QMimeData* data, const QByteArray& urlList, bool cut) {
    QByteArray effect(4, '\0');
    qToLittleEndian<quint32>(cut ? kDropEffectMove : kDropEffectCopy, effect.data());
    data->setData(QLatin1String(kPreferredDropEffectFormat), effect);
    // The file managers read one URL a line after the mark, separated by bare line feeds.
    QByteArray copied = cut ? "cut" : "copy";
    // Two files after a cut give "cut\nURL1\nURL2", with no line feed at the end.
    for (const QByteArray& line : Lines(urlList))
        copied += '\n' + line;
    data->setData(QLatin1String(kGnomeCopiedFilesFormat), copied);
    if (cut)
        data->setData(QLatin1String(kKdeCutSelectionFormat), "1");
}

QClipboard* ApplicationClipboard() {
    // The cast is null for a missing application object and for a non-GUI one, so clipboard() is
    // called only where Qt can provide it.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

const QMimeData* ApplicationClipboardData() {
    QClipboard* clipboard = ApplicationClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}
