/*
 * Builds, reads back and removes an autostart entry. Writing applies two layers of escaping: each
 * argument is quoted for the command line first, then the joined line is escaped as a
 * desktop-entry string. Reading undoes only the outer layer, so the command it returns still
 * carries its quotes and doubled percent signs.
 */
#include "platform/shell/StartupEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

// The string escapes of a desktop-entry value.
QString UnescapeValue(const QString& value) {
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            text += u' ';
            break;
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'r':
            text += u'\r';
            break;
        default:
            // An unknown escape loses its backslash and keeps its character, which also turns a
            // doubled backslash into one.
            text += next;
            break;
        }
    }
    return text;
}

// Line breaks must not reach the file raw, because the reader takes one key per line.
QString EscapeValue(const QString& text) {
    QString value;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
            break;
        }
    }
    return value;
}

// The characters that make an argument need its quotes.
bool NeedsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return argument.isEmpty() ||
           std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
}

// The text a$b 5% becomes "a\$b 5%%", with the quotes included.
QString QuoteArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return quoted + u'"';
}

} // namespace

QString StartupEntryFile(const QString& name) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QString ReadStartupCommand(const QString& file) {
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&entry);
    bool inGroup = false;
    QString exec;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header switches reading off, so an "Exec" of a later group is not
            // taken for the entry's own.
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // "Hidden" may come after "Exec", so the loop reads on to the end of the file instead of
        // returning at the first command.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return QString();
        if (key == QLatin1String("Exec") && exec.isNull())
            exec = UnescapeValue(value);
    }
    return exec;
}

bool WriteStartupEntry(const QString& file, const QString& name, const QString& program,
                       const QStringList& arguments) {
    // The folder must exist before the open, since QSaveFile puts its temporary file beside the
    // target.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile entry(file);
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text = kGroup + QStringLiteral("\nType=Application\nName=") + EscapeValue(name) +
                         QStringLiteral("\nExec=") + ExecLine(program, arguments) +
                         QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    // Until commit() renames the temporary file, an older entry stays as it was, even when the
    // write fails.
    return entry.write(text.toUtf8()) >= 0 && entry.commit();
}

bool RemoveStartupEntry(const QString& file) {
    // remove() also fails for a file that was never there, which counts as success here.
    return QFile::remove(file) || !QFileInfo::exists(file);
}

QString ExecLine(const QString& program, const QStringList& arguments) {
    QStringList line{QuoteArgument(program)};
    // The loop takes copies because replace() changes the string in place. A percent sign alone
    // needs no quotes, so 50% is written as 50%%.
    for (QString argument : arguments)
        line << (NeedsQuotes(argument) ? QuoteArgument(argument)
                                       : argument.replace(u'%', QStringLiteral("%%")));
    return EscapeValue(line.join(u' '));
}
