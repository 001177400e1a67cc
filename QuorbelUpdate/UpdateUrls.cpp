#include "QuorbelUpdate/UpdateUrls.h"

#include <QUrl>

#include "QBCommon/TempFiles.h"

QString MakeUpdateUrl(const QString& url, const QString& website) {
    const QString lower = url.toLower();
    return lower.startsWith(QLatin1String("http")) ? lower : website + lower;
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
