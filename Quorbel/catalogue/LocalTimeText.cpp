/*
 * Turns file times into local dates and locale text; FormatLocalTime relies on LocalFileTime's
 * range check to choose between a date and the fixed error text.
 */
#include "Quorbel/catalogue/LocalTimeText.h"

#include <QLocale>

QDateTime LocalFileTime(qint64 time) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(time);
    const int year = local.date().year();
    // Years 100 and 9999 still pass; 99 and 10000 do not.
    if (!local.isValid() || year < 100 || year > 9999)
        return QDateTime();
    return local;
}

QString FormatLocalTime(qint64 time, bool dateOnly) {
    const QDateTime local = LocalFileTime(time);
    if (!local.isValid())
        return QStringLiteral("Invalid DateTime");
    if (dateOnly)
        return QLocale::system().toString(local.date(), QLocale::ShortFormat);
    return QLocale::system().toString(local, QLocale::ShortFormat);
}
