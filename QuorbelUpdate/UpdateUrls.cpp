#include "QuorbelUpdate/UpdateUrls.h"

#include <QUrl>

#include "QBCommon/TempFiles.h"

QString MakeUpdateUrl(const QString& url, const QString& website) {
    const QString absolute = url.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? url : website + url;
    // QUrl lower-cases the scheme and the host, which compare without case; the path and the query
    // are the server's own, and a case-sensitive server answers 404 to them in another case.
    const QUrl parsed(absolute);
    return parsed.isValid() ? parsed.toString() : absolute;
}

QString DownloadFileName(const QString& url) {
    const QString path = QUrl(url).path(QUrl::FullyEncoded);
    const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return QString();
    return name;
}

QString CreateDownloadFile(const QString& url) {
    const QString name = DownloadFileName(url);
    return name.isEmpty() ? QString() : QBTempFile(name);
}
