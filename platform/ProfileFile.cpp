#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Encoding { Utf8, Utf16LE, Utf16BE };

QStringConverter::Encoding ConverterFor(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case Encoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

// One line of the file. `raw` keeps its bytes exactly, line ending included, so lines we do not
// change are written back as they were read even when they do not decode cleanly.
struct Line {
    enum Kind { Blank, Other, Section, Key };
    QByteArray raw;
    qsizetype endingSize = 0; // bytes of the line ending at the end of raw
    Kind kind = Blank;
    QString name;   // section or key name as written, trimmed
    QString folded; // name, case-folded for matching
    QString value;  // key value, trimmed and unquoted
};

// Where one section lies: its header line and its last key line (the header when it has none).
struct SectionSpan {
    int header = 0;
    int lastKey = 0;
    QHash<QString, int> keys; // folded key name to its first line
};

QString Unquoted(const QString& value) {
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.mid(1, value.size() - 2);
    return value;
}

class ProfileDocument {
public:
    void Parse(const QByteArray& data) {
        QByteArray body = data;
        if (data.startsWith("\xEF\xBB\xBF")) {
            m_bom = data.left(3);
        } else if (data.startsWith("\xFF\xFE")) {
            m_encoding = Encoding::Utf16LE;
            m_bom = data.left(2);
        } else if (data.startsWith("\xFE\xFF")) {
            m_encoding = Encoding::Utf16BE;
            m_bom = data.left(2);
        } else {
            m_encoding = GuessEncoding(data);
        }
        body.remove(0, m_bom.size());
        SplitLines(body);
        for (const Line& line : m_lines) {
            if (line.endingSize > 0) {
                m_lineEnding =
                    line.endingSize == 2 * UnitSize() ? QStringLiteral("\r\n") : QStringLiteral("\n");
                break;
            }
        }
        Reindex();
    }

    QByteArray Serialize() const {
        QByteArray out = m_bom;
        for (const Line& line : m_lines)
            out += line.raw;
        return out + m_tail;
    }

    const Line* FindKey(const QString& section, const QString& key) const {
        const SectionSpan* span = FindSection(section);
        if (!span)
            return nullptr;
        const auto found = span->keys.constFind(key.trimmed().toCaseFolded());
        return found == span->keys.cend() ? nullptr : &m_lines[found.value()];
    }

    bool HasSection(const QString& section) const { return FindSection(section) != nullptr; }

    QStringList Keys(const QString& section) const {
        QStringList keys;
        const SectionSpan* span = FindSection(section);
        if (!span)
            return keys;
        for (int i = span->header + 1; i <= span->lastKey; ++i)
            if (m_lines[i].kind == Line::Key && span->keys.value(m_lines[i].folded) == i)
                keys.append(m_lines[i].name);
        return keys;
    }

    // The edits below return whether the document changed.
    bool SetValue(const QString& section, const QString& key, const QString& value) {
        const SectionSpan* span = FindSection(section);
        if (!span) {
            AppendSection(section.trimmed(), key.trimmed(), value);
        } else if (const auto found = span->keys.constFind(key.trimmed().toCaseFolded());
                   found != span->keys.cend()) {
            Line& line = m_lines[found.value()];
            if (line.value == Unquoted(value.trimmed()))
                return false;
            const qsizetype valueStart = FindUnit(line.raw, '=') + UnitSize();
            line.raw = line.raw.left(valueStart) + Encode(value) + line.raw.right(line.endingSize);
            line.value = Unquoted(value.trimmed());
        } else {
            InsertLine(span->lastKey + 1, key.trimmed() + '=' + value);
        }
        Reindex();
        return true;
    }

    bool DeleteKey(const QString& section, const QString& key) {
        const SectionSpan* span = FindSection(section);
        if (!span)
            return false;
        const QString folded = key.trimmed().toCaseFolded();
        bool changed = false;
        for (int i = span->lastKey; i > span->header; --i) {
            if (m_lines[i].kind == Line::Key && m_lines[i].folded == folded) {
                m_lines.erase(m_lines.begin() + i);
                changed = true;
            }
        }
        Reindex();
        return changed;
    }

    // Deletes every occurrence of the section, from its header to its last key; comments and blank
    // lines after the last key stay, as they usually introduce what follows.
    bool DeleteSection(const QString& section) {
        const QString folded = section.trimmed().toCaseFolded();
        bool changed = false;
        for (auto span = m_sections.crbegin(); span != m_sections.crend(); ++span) {
            if (m_lines[span->header].folded == folded) {
                m_lines.erase(m_lines.begin() + span->header, m_lines.begin() + span->lastKey + 1);
                changed = true;
            }
        }
        Reindex();
        return changed;
    }

private:
    // A file without a byte-order mark is UTF-16 when most of its first characters leave a zero
    // byte on the same side, as the ASCII of section headers and key names does; UTF-8 text has
    // no zero bytes.
    static Encoding GuessEncoding(const QByteArray& data) {
        const qsizetype sample = qMin<qsizetype>(data.size(), 64) & ~qsizetype(1);
        if (sample < 2)
            return Encoding::Utf8;
        int evenZeros = 0;
        int oddZeros = 0;
        for (qsizetype at = 0; at < sample; at += 2) {
            evenZeros += data[at] == 0;
            oddZeros += data[at + 1] == 0;
        }
        const int pairs = int(sample / 2);
        if (oddZeros * 2 > pairs && evenZeros * 2 <= pairs)
            return Encoding::Utf16LE;
        if (evenZeros * 2 > pairs && oddZeros * 2 <= pairs)
            return Encoding::Utf16BE;
        return Encoding::Utf8;
    }

    qsizetype UnitSize() const { return m_encoding == Encoding::Utf8 ? 1 : 2; }

    bool UnitIs(const QByteArray& bytes, qsizetype at, char c) const {
        switch (m_encoding) {
        case Encoding::Utf16LE:
            return bytes[at] == c && bytes[at + 1] == 0;
        case Encoding::Utf16BE:
            return bytes[at] == 0 && bytes[at + 1] == c;
        default:
            return bytes[at] == c;
        }
    }

    qsizetype FindUnit(const QByteArray& bytes, char c) const {
        for (qsizetype at = 0; at + UnitSize() <= bytes.size(); at += UnitSize())
            if (UnitIs(bytes, at, c))
                return at;
        return -1;
    }

    QByteArray Encode(const QString& text) const {
        QStringEncoder encoder(ConverterFor(m_encoding), QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }

    QString Decode(const QByteArray& bytes) const {
        QStringDecoder decoder(ConverterFor(m_encoding),
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }

    // Lines end at a line-feed code unit; the line-feed and a carriage return before it form the
    // line ending. Splitting by code units keeps UTF-16 lines on their byte pairs.
    void SplitLines(const QByteArray& body) {
        const qsizetype unit = UnitSize();
        // A UTF-16 file cut after an odd byte keeps that byte at its very end, out of every line.
        const qsizetype whole = body.size() - body.size() % unit;
        m_tail = body.mid(whole);
        qsizetype start = 0;
        for (qsizetype at = 0; at < whole; at += unit) {
            if (UnitIs(body, at, '\n')) {
                AddLine(body.mid(start, at + unit - start));
                start = at + unit;
            }
        }
        if (start < whole)
            AddLine(body.mid(start, whole - start));
    }

    void AddLine(const QByteArray& raw) {
        Line line;
        line.raw = raw;
        const qsizetype unit = UnitSize();
        if (raw.size() >= unit && UnitIs(raw, raw.size() - unit, '\n')) {
            line.endingSize = unit;
            if (raw.size() >= 2 * unit && UnitIs(raw, raw.size() - 2 * unit, '\r'))
                line.endingSize += unit;
        }
        Classify(line, Decode(raw.left(raw.size() - line.endingSize)));
        m_lines.push_back(std::move(line));
    }

    static void Classify(Line& line, const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            line.kind = Line::Blank;
            return;
        }
        line.kind = Line::Other;
        if (trimmed.startsWith(';'))
            return;
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            if (close < 0)
                return;
            line.kind = Line::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        } else {
            const qsizetype equals = trimmed.indexOf('=');
            const QString name = trimmed.left(equals).trimmed();
            if (equals < 0 || name.isEmpty())
                return;
            line.kind = Line::Key;
            line.name = name;
            line.value = Unquoted(trimmed.mid(equals + 1).trimmed());
        }
        line.folded = line.name.toCaseFolded();
    }

    // The first section and the first key of a name win, as they did on the platform.
    void Reindex() {
        m_sections.clear();
        m_firstSection.clear();
        for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
            const Line& line = m_lines[i];
            if (line.kind == Line::Section) {
                m_sections.push_back({i, i, {}});
                if (!m_firstSection.contains(line.folded))
                    m_firstSection.insert(line.folded, static_cast<int>(m_sections.size()) - 1);
            } else if (line.kind == Line::Key && !m_sections.empty()) {
                SectionSpan& span = m_sections.back();
                span.lastKey = i;
                if (!span.keys.contains(line.folded))
                    span.keys.insert(line.folded, i);
            }
        }
    }

    const SectionSpan* FindSection(const QString& section) const {
        const auto found = m_firstSection.constFind(section.trimmed().toCaseFolded());
        return found == m_firstSection.cend() ? nullptr : &m_sections[found.value()];
    }

    // Gives the line before `at` a line ending when it is the last line and has none.
    void EndLineBefore(int at) {
        if (at == 0 || at != static_cast<int>(m_lines.size()))
            return;
        Line& previous = m_lines[at - 1];
        if (previous.endingSize == 0) {
            const QByteArray ending = Encode(m_lineEnding);
            previous.raw += ending;
            previous.endingSize = ending.size();
        }
    }

    void InsertLine(int at, const QString& text) {
        EndLineBefore(at);
        Line line;
        line.raw = Encode(text + m_lineEnding);
        line.endingSize = Encode(m_lineEnding).size();
        Classify(line, text);
        m_lines.insert(m_lines.begin() + at, std::move(line));
    }

    void AppendSection(const QString& section, const QString& key, const QString& value) {
        if (!m_lines.empty() && m_lines.back().kind != Line::Blank)
            InsertLine(static_cast<int>(m_lines.size()), QString());
        InsertLine(static_cast<int>(m_lines.size()), '[' + section + ']');
        InsertLine(static_cast<int>(m_lines.size()), key + '=' + value);
    }

    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_bom;
    QByteArray m_tail;
    QString m_lineEnding = QStringLiteral("\n");
    std::vector<Line> m_lines;
    std::vector<SectionSpan> m_sections;
    QHash<QString, int> m_firstSection;
};

// What tells us that a file changed under our cached copy. A rename over the file (how we and most
// editors save) gives a new inode even when size and time happen to match.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& file) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = info.st_ino;
    stamp.device = info.st_dev;
    return stamp;
}

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> document;
};

// One lock for the cache and for every write, so that two threads writing the same file in this
// process never lose each other's keys.
QMutex& CacheMutex() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, CacheEntry>& Cache() {
    static QHash<QString, CacheEntry> cache;
    return cache;
}

ProfileWriteHook& WriteHook() {
    static ProfileWriteHook hook;
    return hook;
}

// The parsed file, read again when it changed on disk. Call with the cache mutex held.
std::shared_ptr<const ProfileDocument> Document(const QString& file) {
    const FileStamp stamp = StampOf(file);
    CacheEntry& entry = Cache()[file];
    if (entry.document && entry.stamp == stamp)
        return entry.document;
    auto document = std::make_shared<ProfileDocument>();
    QFile input(file);
    if (stamp.exists && input.open(QIODevice::ReadOnly))
        document->Parse(input.readAll());
    entry = {stamp, document};
    return document;
}

// The lock of every program's writes to the files of one folder: an advisory lock on the folder
// itself, so that no lock file is left beside the settings. Other programs (the viewer, a second
// main program) take it too; the process mutex orders this program's own threads.
class FolderLock {
public:
    explicit FolderLock(const QString& file)
        : m_fd(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0)
            return;
        // A file system without such locks still gets the write, as before.
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Opened() const { return m_fd >= 0; }
    // The folder, for its fsync after a rename.
    int Folder() const { return m_fd; }

private:
    int m_fd;
};

// The file a write replaces: the target of a link, so that the link stays.
QByteArray WrittenPath(const QString& file) {
    const QFileInfo info(file);
    return QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : file);
}

// The one temporary file of a profile file; only the holder of the folder lock uses it, so one
// left by a killed writer is simply replaced or removed by the next write.
QByteArray TemporaryOf(const QByteArray& path) {
    return path + ".tmp";
}

bool WriteAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Writes the document beside the file and renames it over the file (the target of a link), the
// old file's permissions kept. False leaves the old file as it was and no temporary file.
bool Save(const QString& file, const ProfileDocument& document, const FolderLock& lock) {
    const QByteArray path = WrittenPath(file);
    const QByteArray temporary = TemporaryOf(path);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat old {};
    if (::stat(path.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    bool written = WriteAll(fd, document.Serialize()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || (WriteHook() && !WriteHook()(file)) ||
        ::rename(temporary.constData(), path.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    ::fsync(lock.Folder());
    return true;
}

template <typename Edit> bool EditFile(const QString& file, Edit edit) {
    QMutexLocker lock(&CacheMutex());
    const FolderLock folderLock(file);
    if (!folderLock.Opened())
        return false;
    // What another program wrote before it let the lock go is read again, whatever the stamp.
    Cache().remove(file);
    ::unlink(TemporaryOf(WrittenPath(file)).constData());
    auto document = std::make_shared<ProfileDocument>(*Document(file));
    if (!edit(*document))
        return true;
    if (!Save(file, *document, folderLock))
        return false;
    Cache()[file] = {StampOf(file), document};
    return true;
}

bool BreaksLine(const QString& text) {
    return text.contains('\n') || text.contains('\r');
}

bool IsSectionName(const QString& name) {
    return !name.isEmpty() && !BreaksLine(name) && !name.contains(']');
}

bool IsKeyName(const QString& name) {
    return !name.isEmpty() && !BreaksLine(name) && !name.contains('=') && !name.startsWith('[') &&
           !name.startsWith(';');
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file) {
    QMutexLocker lock(&CacheMutex());
    const Line* line = Document(file)->FindKey(section, key);
    return line ? line->value : defaultValue;
}

int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& file) {
    const QString text = GetPrivateProfileString(section, key, QString(), file);
    if (text.isNull())
        return defaultValue;
    qsizetype at = 0;
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        ++at;
    // Unsigned arithmetic wraps as the platform's reader did, so an unsigned value written in
    // decimal (4294967295) reads back as the same 32 bits (-1).
    quint32 result = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        result = result * 10 + quint32(text[at].unicode() - '0');
    return static_cast<int>(negative ? 0u - result : result);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file) {
    if (key.isNull()) {
        const QString sectionName = section.trimmed();
        if (!IsSectionName(sectionName))
            return false;
        return EditFile(file, [&](ProfileDocument& document) { return document.DeleteSection(sectionName); });
    }
    return WritePrivateProfileStrings(section, {{key, value}}, file);
}

bool WritePrivateProfileStrings(const QString& section, const QList<QPair<QString, QString>>& values,
                                const QString& file) {
    const QString sectionName = section.trimmed();
    if (!IsSectionName(sectionName))
        return false;
    for (const auto& [key, value] : values)
        if (!IsKeyName(key.trimmed()) || (!value.isNull() && BreaksLine(value)))
            return false;
    return EditFile(file, [&](ProfileDocument& document) {
        bool changed = false;
        for (const auto& [key, value] : values)
            changed |= value.isNull() ? document.DeleteKey(sectionName, key.trimmed())
                                      : document.SetValue(sectionName, key.trimmed(), value);
        return changed;
    });
}

QStringList GetPrivateProfileKeys(const QString& section, const QString& file) {
    QMutexLocker lock(&CacheMutex());
    return Document(file)->Keys(section);
}

void SetProfileWriteHook(ProfileWriteHook hook) {
    QMutexLocker lock(&CacheMutex());
    WriteHook() = std::move(hook);
}

// The parsed text behind ProfileText; the parser itself stays private to this file.
struct ProfileTextDocument {
    ProfileDocument document;
};

ProfileText::ProfileText(const QByteArray& data) {
    auto parsed = std::make_unique<ProfileTextDocument>();
    parsed->document.Parse(data);
    m_document = std::move(parsed);
}

ProfileText::~ProfileText() = default;

QString ProfileText::GetString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    const Line* line = m_document->document.FindKey(section, key);
    return line ? line->value : defaultValue;
}

bool ProfileText::HasSection(const QString& section) const {
    return m_document->document.HasSection(section);
}
