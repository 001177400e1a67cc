#include "platform/shell/ShellIconsGlobs.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace {

bool IsWildcard(QChar c) {
    return c == u'*' || c == u'?' || c == u'[';
}

// The dots a match needs: those outside bracket expressions.
qsizetype RequiredDots(const QString& pattern) {
    qsizetype dots = 0;
    bool inBrackets = false;
    for (QChar c : pattern) {
        if (c == u'[')
            inBrackets = true;
        else if (c == u']')
            inBrackets = false;
        else if (c == u'.' && !inBrackets)
            ++dots;
    }
    return dots;
}

// The literal text after a pattern's last wildcard ("*", "?" or a bracket expression).
QString LiteralTail(const QString& pattern) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            i = close < 0 ? pattern.size() : close;
            start = i + 1;
        } else if (pattern[i] == u'*' || pattern[i] == u'?') {
            start = i + 1;
        }
    }
    return pattern.mid(start);
}

// Whether the ASCII name in lower case is text.
bool EqualsInLowerCase(const QString& name, const QString& text) {
    if (name.size() != text.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != text[i].unicode())
            return false;
    }
    return true;
}

// What a one-dot name must be checked against, from every pattern of the database. Patterns are
// compared without case (the database keeps most in lower case), so a check may send a name to
// the full match that only differs in case from a pattern: never the reverse.
class PatternRule {
public:
    PatternRule() {
        const QStringList folders = QStandardPaths::locateAll(
            QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
        // Without the pattern files the database's patterns are unknown here.
        m_valid = !folders.isEmpty();
        for (const QString& folder : folders)
            m_valid = m_valid && ReadGlobs(folder + QStringLiteral("/globs2"));
    }

    bool Qualifies(const QString& name) const {
        if (!m_valid)
            return false;
        // Lower-casing is exact for ASCII alone; any other name takes the full match.
        for (QChar c : name)
            if (c.unicode() >= 0x80)
                return false;
        // Each check looks only at the patterns that can match: a literal of the name's length, a
        // prefix starting and a tail ending with the name's first and last letter without case.
        const auto literals = m_literals.constFind(name.size());
        if (literals != m_literals.constEnd())
            for (const QString& literal : *literals)
                if (EqualsInLowerCase(name, literal))
                    return false;
        const auto prefixes = m_prefixes.constFind(name.front().toCaseFolded().unicode());
        if (prefixes != m_prefixes.constEnd())
            for (const QString& prefix : *prefixes)
                if (name.startsWith(prefix, Qt::CaseInsensitive))
                    return false;
        const auto tails = m_tails.constFind(name.back().toCaseFolded().unicode());
        if (tails != m_tails.constEnd())
            for (const QString& tail : *tails)
                if (name.endsWith(tail, Qt::CaseInsensitive))
                    return false;
        for (const QRegularExpression& pattern : m_others)
            if (pattern.match(name).hasMatch())
                return false;
        return true;
    }

private:
    // Lines of "weight:type:pattern[:flags]"; false when the file cannot be read.
    bool ReadGlobs(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u':');
            if (fields.size() >= 3)
                Classify(fields[2].toLower());
        }
        return true;
    }

    // Sorts one pattern by what a name with one dot must be checked against for it.
    void Classify(const QString& pattern) {
        const qsizetype dots = RequiredDots(pattern);
        const qsizetype first = std::find_if(pattern.begin(), pattern.end(), IsWildcard) - pattern.begin();
        if (dots >= 2 || pattern.isEmpty())
            return; // its dots cannot all match the name's one dot
        if (first == pattern.size()) {
            // A literal name: one without a dot is never a name with one.
            if (dots == 1 && !m_literals[pattern.size()].contains(pattern))
                m_literals[pattern.size()].append(pattern);
            return;
        }
        const QStringView rest = QStringView(pattern).mid(1);
        const bool restLiteral = std::none_of(rest.begin(), rest.end(), IsWildcard);
        if (dots == 0 && pattern.startsWith(u'*') && restLiteral)
            return; // "*~": a suffix without a dot lies inside the extension
        if (dots == 1 && pattern.startsWith(QStringLiteral("*.")) && !rest.contains(u'*'))
            return; // "*.jpg", "*.[1-9]": the extension alone decides
        if (first > 0) {
            m_prefixes[pattern.front().toCaseFolded().unicode()].append(pattern.left(first)); // "readme*"
            return;
        }
        const QString tail = LiteralTail(pattern);
        if (tail.contains(u'.')) {
            m_tails[tail.back().toCaseFolded().unicode()].append(tail); // "*-foo.bar", "*9.vdr"
            return;
        }
        // Names hold no "/", so the path rules of the conversion change nothing.
        m_others.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                           QRegularExpression::CaseInsensitiveOption));
    }

    bool m_valid = false;
    QHash<qsizetype, QStringList> m_literals; // lower case, by length
    QHash<char16_t, QStringList> m_prefixes;  // by their first letter without case
    QHash<char16_t, QStringList> m_tails;     // by their last letter without case
    QList<QRegularExpression> m_others;
};

} // namespace

QStringView DecidingExtension(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1 || name.indexOf(u'.', dot + 1) >= 0)
        return QStringView();
    static const PatternRule rule;
    return rule.Qualifies(name) ? QStringView(name).mid(dot + 1) : QStringView();
}
