/*
 * Turns byte counts into size texts, splits strings, reads leading numbers and strips menu marks,
 * in free functions that keep no state between calls. The three size formatters share the base of
 * 1024 but are not interchangeable: one counts kilobytes in the user's locale, one prints whole
 * units and one prints two decimals. The latter two have the same name, and the argument list
 * picks between them.
 */
#include "QBCommon/Formatting.h"

#include <QLocale>
#include <algorithm>
#include <climits>

namespace {

constexpr quint64 kKilo = 1024;
constexpr quint64 kMega = kKilo * kKilo;
constexpr quint64 kGiga = kMega * kKilo;

} // namespace

QString _2String(qint64 value) {
    return QString::number(value);
}

void FormatFileSize(qint64 bytes, QString& out) {
    if (bytes == 0) {
        out = QStringLiteral("0 KB");
        return;
    }
    // The division drops the remainder before 1 is added, so 1536 bytes give "2 KB". The cast
    // keeps the division signed, as kKilo is unsigned.
    out = QLocale::system().toString(bytes / qint64(kKilo) + 1) + QStringLiteral(" KB");
}

QString FormatFileSizeEx(quint64 bytes) {
    if (bytes == 0)
        return QStringLiteral("0");
    if (bytes <= kKilo)
        return QString::number(bytes) + QStringLiteral(" Bytes");
    // Each limit is tested on the truncated quotient and includes 1024 itself: 1048576 bytes still
    // give "1024 KB", while 1049600 bytes (1025 KB) give "1 MB".
    if (bytes / kKilo <= kKilo)
        return QString::number(bytes / kKilo) + QStringLiteral(" KB");
    if (bytes / kMega <= kKilo)
        return QString::number(bytes / kMega) + QStringLiteral(" MB");
    // Whole megabytes first, so the two decimals never show a fraction of a megabyte.
    const double gigabytes = double(bytes / kMega) / double(kKilo);
    return QString::number(gigabytes, 'f', 2) + QStringLiteral(" GB");
}

void FormatFileSizeEx(qint64 bytes, QString& out) {
    if (bytes == 0) {
        out = QStringLiteral("0 B");
        return;
    }
    const auto size = quint64(bytes);
    // A negative count turns huge in `size`, so its sign is tested before any unit.
    if (bytes < 0 || size < kKilo)
        out = QString::number(bytes);
    else if (size >= kGiga)
        out = QString::number(double(bytes) / double(kGiga), 'f', 2) + QStringLiteral(" GB");
    else if (size >= kMega)
        out = QString::number(double(bytes) / double(kMega), 'f', 2) + QStringLiteral(" MB");
    else
        out = QString::number(double(bytes) / double(kKilo), 'f', 2) + QStringLiteral(" KB");
}

int SplitString(const QString& text, QStringList& out, const QString& separators, bool unique) {
    qsizetype start = 0;
    // Adds the text from `start` up to `end`, then moves `start` past the separator. Two
    // separators in a row leave nothing between them, so "a,,b" split at "," gives "a" and "b".
    const auto take = [&](qsizetype end) {
        if (end > start) {
            const QString token = text.mid(start, end - start);
            if (!unique || !out.contains(token))
                out.append(token);
        }
        start = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (separators.contains(text[i]))
            take(i);
    }
    // The last token has no separator behind it; the end of the text closes it.
    take(text.size());
    return int(out.size());
}

int GetDocumentType(const QString& file) {
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : file.mid(dot + 1).toLower();
    static const struct {
        const char16_t* ext;
        int type;
    } kTypes[] = {
        {u"txt", 1},  {u"rtf", 2}, {u"html", 3}, {u"htm", 3}, {u"mht", 3},  {u"xml", 3}, {u"doc", 4},
        {u"docx", 4}, {u"ppt", 5}, {u"pptx", 5}, {u"xls", 6}, {u"xlsx", 6}, {u"pdf", 7}, {u"xps", 8},
    };
    for (const auto& t : kTypes) {
        if (ext == QStringView(t.ext))
            return t.type;
    }
    return 0;
}

QString RemoveAnd(QString& text) {
    // "&&" is parked as U+0001 while the single marks go, so it survives as one "&".
    text.replace(QStringLiteral("&&"), QString(QChar(1)));
    text.remove(u'&');
    text.replace(QChar(1), u'&');
    return text;
}

QString _RemoveShortcutChar(const QString& text) {
    const qsizetype bracket = text.indexOf(u'(');
    return bracket < 0 ? text : text.left(bracket);
}

qint64 LeadingInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // One past the int range on the side of the sign: 2147483648, or 2147483649 for a negative
    // text. Capping after each digit also keeps the multiplication by 10 far inside 64 bits,
    // however many digits follow.
    const qint64 limit = negative ? -qint64(INT_MIN) + 1 : qint64(INT_MAX) + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text[i].unicode() - u'0'));
    return negative ? -magnitude : magnitude;
}

int LeadingNumber(QStringView text) {
    // "3000000000" arrives here as 2147483648 and leaves as 2147483647.
    return int(std::clamp<qint64>(LeadingInteger(text), INT_MIN, INT_MAX));
}
