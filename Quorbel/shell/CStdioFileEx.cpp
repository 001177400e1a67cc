/*
 * Reads text files line by line and writes text to them, either as UTF-16 or through a Converter
 * for an 8-bit code page or UTF-8. Open settles the form: a read-only file is judged by its first
 * two bytes, one opened for writing by the caller's flag. ReadString then steps over a byte order
 * mark and passes the work to the reader for that form, while WriteString encodes its text and may
 * put a mark in front. The code page matters only when the form is not UTF-16.
 */
#include "Quorbel/shell/CStdioFileEx.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace {

const char kUtf16Mark[] = "\xFF\xFE";
const char kUtf8Mark[] = "\xEF\xBB\xBF";

// Runs iconv over all of in; a sequence it cannot convert calls onError with the remaining input
// and how many bytes of it to skip.
template <typename OnError> void Iconv(iconv_t cd, const QByteArray& in, QByteArray& out, OnError onError) {
    // onError must skip at least one byte while input is left, or the loop would never end.
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, qsizetype(sizeof buffer - dstLeft));
        // E2BIG only means the buffer is full: iconv has advanced src past what it converted, so
        // the next round goes on with an empty buffer. Other failures, a sequence cut off at the
        // end included, go to onError.
        if (result != size_t(-1) || errno == E2BIG)
            continue;
        const size_t skip = onError(src, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

// The converter's name of a code page number: the ISO 8859 pages by their own names, the rest as
// the system spells the program's first platform's pages.
QByteArray CodePageName(int codePage) {
    // 28605 gives ISO-8859-15, while 1252 falls through to CP1252.
    if (codePage >= 28591 && codePage <= 28605)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    if (codePage == 20127)
        return "ASCII";
    return "CP" + QByteArray::number(codePage);
}

} // namespace

// UTF-8 through Qt, everything else through the system's iconv.
class CStdioFileEx::Converter {
public:
    static std::unique_ptr<Converter> Make(int codePage) {
        QByteArray name;
        if (codePage == kLocaleCodePage)
            name = nl_langinfo(CODESET);
        else if (codePage != kUtf8CodePage)
            name = CodePageName(codePage);
        // An empty name means UTF-8 was asked for; a converter without iconv handles stands for
        // it.
        if (name.isEmpty() || name == "UTF-8")
            return std::unique_ptr<Converter>(new Converter);
        const iconv_t toUtf8 = iconv_open("UTF-8", name.constData());
        const iconv_t fromUtf8 = iconv_open(name.constData(), "UTF-8");
        if (toUtf8 == iconv_t(-1) || fromUtf8 == iconv_t(-1)) {
            if (toUtf8 != iconv_t(-1))
                iconv_close(toUtf8);
            if (fromUtf8 != iconv_t(-1))
                iconv_close(fromUtf8);
            return nullptr;
        }
        return std::unique_ptr<Converter>(new Converter(toUtf8, fromUtf8));
    }
    ~Converter() {
        if (m_toUtf8 != iconv_t(-1))
            iconv_close(m_toUtf8);
        if (m_fromUtf8 != iconv_t(-1))
            iconv_close(m_fromUtf8);
    }

    QString Decode(const QByteArray& bytes) const {
        if (m_toUtf8 == iconv_t(-1))
            return QStringDecoder(QStringDecoder::Utf8).decode(bytes);
        QByteArray utf8;
        Iconv(m_toUtf8, bytes, utf8, [&utf8](char*, size_t left) {
            utf8.append("\xEF\xBF\xBD"); // U+FFFD for a byte the code page does not define
            return left > 0 ? size_t(1) : size_t(0);
        });
        return QString::fromUtf8(utf8);
    }

    QByteArray Encode(const QString& text, char replacement) const {
        if (m_fromUtf8 == iconv_t(-1))
            return QStringEncoder(QStringEncoder::Utf8).encode(text);
        QByteArray out;
        const QByteArray utf8 = text.toUtf8();
        Iconv(m_fromUtf8, utf8, out, [&out, replacement](char* at, size_t left) {
            out.append(replacement);
            // Skip the whole UTF-8 sequence of the character that has no 8-bit form.
            size_t length = 1;
            // For the three bytes E2 82 AC, the two after the first are continuation bytes, so
            // length becomes 3 and one replacement is written, not three.
            while (length < left && (quint8(at[length]) & 0xC0) == 0x80)
                ++length;
            return length;
        });
        return out;
    }

private:
    Converter() = default;
    Converter(iconv_t toUtf8, iconv_t fromUtf8) : m_toUtf8(toUtf8), m_fromUtf8(fromUtf8) {}

    iconv_t m_toUtf8 = iconv_t(-1);
    iconv_t m_fromUtf8 = iconv_t(-1);
};

CStdioFileEx::CStdioFileEx() : m_converter(Converter::Make(kLocaleCodePage)) {
    // The UTF-8 converter needs no iconv and always comes back, so m_converter is not null here
    // and its users need no check.
    if (!m_converter)
        m_converter = Converter::Make(kUtf8CodePage);
}

CStdioFileEx::~CStdioFileEx() = default;

bool CStdioFileEx::SetCodePage(int codePage) {
    // Made in a local first, so a page that iconv does not know leaves the current converter and
    // number in place.
    std::unique_ptr<Converter> converter = Converter::Make(codePage);
    if (!converter)
        return false;
    m_converter = std::move(converter);
    m_nCodePage = codePage;
    return true;
}

bool CStdioFileEx::Open(const QString& path, unsigned flags, QString* error) {
    m_bIsUnicodeText = (flags & modeWriteUnicode) != 0;
    m_nFlags = (flags & ~unsigned(typeText)) | typeBinary;
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (flags & modeReadWrite)
        mode = QIODevice::ReadWrite;
    else if (flags & modeWrite)
        mode = QIODevice::WriteOnly;
    if ((flags & modeCreate) && !(flags & modeNoTruncate))
        mode |= QIODevice::Truncate;
    // QFile would create a missing file when opened for writing, so without modeCreate its absence
    // is checked first.
    if ((flags & (modeWrite | modeReadWrite)) && !(flags & modeCreate) && !QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(mode)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_bAtStart = true;
    if (mode == QIODevice::ReadOnly) {
        // peek leaves the mark unread for ReadString to skip. The file's own bytes replace the
        // flag set above.
        m_bIsUnicodeText = m_file.peek(2) == QByteArray(kUtf16Mark, 2);
    }
    return true;
}

void CStdioFileEx::Close() {
    m_file.close();
}

bool CStdioFileEx::Seek(qint64 offset, SeekPosition from) {
    qint64 position = offset;
    if (from == current)
        position += m_file.pos();
    else if (from == end)
        position += m_file.size();
    // Lets the mark be skipped again, but ReadString does so only at position 0; after a seek to
    // 10 it reads from there.
    m_bAtStart = true;
    return position >= 0 && m_file.seek(position);
}

bool CStdioFileEx::ReadString(QString& line) {
    if (!m_file.isOpen() || !m_file.isReadable())
        return false;
    if (m_bAtStart && m_file.pos() == 0) {
        if (m_bIsUnicodeText)
            m_file.skip(2);
        else if (m_nCodePage == kUtf8CodePage && m_file.peek(3) == QByteArray(kUtf8Mark, 3))
            m_file.skip(3);
    }
    m_bAtStart = false;
    if (!(m_bIsUnicodeText ? ReadUtf16Line(line) : Read8BitLine(line)))
        return false;
    // The line readers drop the LF, so "abc\r\n" arrives with its CR, which goes here; just one is
    // removed.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return true;
}

bool CStdioFileEx::ReadUtf16Line(QString& line) {
    QByteArray bytes;
    char unit[2];
    while (m_file.read(unit, 2) == 2) {
        // Both bytes are compared, so U+010A, stored as 0A 01, does not end the line. A blank line
        // returns true with an empty text, while false means that the end came with nothing read.
        if (unit[0] == '\n' && unit[1] == 0) {
            line = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
            return true;
        }
        bytes.append(unit, 2);
    }
    if (bytes.isEmpty())
        return false;
    line = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    return true;
}

bool CStdioFileEx::Read8BitLine(QString& line) {
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    line = m_converter->Decode(bytes);
    return true;
}

bool CStdioFileEx::WriteString(const QString& text) {
    if (!m_file.isOpen() || !m_file.isWritable())
        return false;
    QByteArray bytes;
    // Only a write at position 0 brings a mark, so text added further on carries none.
    if (m_bWriteBOM && m_file.pos() == 0) {
        if (m_bIsUnicodeText)
            bytes.append(kUtf16Mark, 2);
        else if (m_nCodePage == kUtf8CodePage)
            bytes.append(kUtf8Mark, 3);
    }
    m_bAtStart = false;
    if (m_bIsUnicodeText) {
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            // Low byte first, as in the mark FF FE: U+20AC becomes AC 20. A surrogate pair goes
            // out as its two units.
            bytes.append(char(unit & 0xFF));
            bytes.append(char(unit >> 8));
        }
    } else {
        bytes.append(m_converter->Encode(text, m_chReplacement));
    }
    return m_file.write(bytes) == bytes.size();
}
