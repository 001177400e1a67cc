/*
 * Takes a MIME message apart and gathers its HTML page and the resources that go with it.
 * ReadMhtDocument splits the top block into headers and body, then a Reader walks the tree: a
 * multipart body is cut at its boundary lines and each block is read in turn, while a leaf is
 * decoded by its transfer encoding and stored. The Reader carries what the whole walk shares: the
 * output, the wanted root id and whether a root has been found.
 */
#include "Quorbel/image/MhtDocument.h"

#include <QList>
#include <QStringDecoder>

namespace {

// Multiparts at depths 0 to 3 are opened and one at depth 4 is dropped, which bounds the recursion
// of Read.
constexpr int kMaxDepth = 4;
constexpr int kMaxParts = 4096;

struct MimePart {
    QHash<QByteArray, QByteArray> headers; // names in lower case, folded lines joined
    QByteArray body;
};

// The headers of a block and where its body starts (after the first empty line).
MimePart SplitPart(const QByteArray& block) {
    MimePart part;
    qsizetype pos = 0;
    QByteArray name;
    while (pos < block.size()) {
        qsizetype end = block.indexOf('\n', pos);
        if (end < 0)
            end = block.size();
        QByteArray line = block.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            part.body = block.mid(qMin(pos, block.size()));
            return part;
        }
        // A folded line continues the header read last; before the first header there is nothing
        // to continue.
        if ((line[0] == ' ' || line[0] == '\t') && !name.isEmpty()) {
            part.headers[name] += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        name = line.left(colon).trimmed().toLower();
        part.headers[name] = line.mid(colon + 1).trimmed();
    }
    return part; // headers only: no body
}

// The value of a header before its parameters, in lower case.
QByteArray MainValue(const QByteArray& header) {
    const qsizetype semicolon = header.indexOf(';');
    return (semicolon < 0 ? header : header.left(semicolon)).trimmed().toLower();
}

// A parameter of a header ("boundary", "charset", "start"), without its quotes.
QByteArray Parameter(const QByteArray& header, const QByteArray& name) {
    const QList<QByteArray> fields = header.split(';');
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QByteArray field = fields[i].trimmed();
        const qsizetype equals = field.indexOf('=');
        // The caller passes the name in lower case. The value keeps its case, because boundaries
        // and ids are compared exactly.
        if (equals <= 0 || field.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray value = field.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Turns "=3D" into 3 << 4 | 13 = 61, the character '='. An "=" without two hex digits after it is
// kept, and the text behind it is read as usual.
QByteArray FromQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            // A soft line break: "=" CR LF or "=" LF.
            i += (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n') ? 2 : 1;
            continue;
        }
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) {
            out += '=';
            continue;
        }
        out += char(high << 4 | low);
        i += 2;
    }
    return out;
}

QByteArray DecodedBody(const MimePart& part) {
    const QByteArray encoding = MainValue(part.headers.value("content-transfer-encoding"));
    if (encoding == "base64")
        return QByteArray::fromBase64(part.body);
    if (encoding == "quoted-printable")
        return FromQuotedPrintable(part.body);
    return part.body;
}

QString DecodeText(const QByteArray& bytes, const QByteArray& charset) {
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// Content-ID headers wrap the id in angle brackets and "cid:" links do not, so the stored key goes
// without them.
QByteArray WithoutAngles(QByteArray id) {
    id = id.trimmed();
    if (id.startsWith('<') && id.endsWith('>'))
        id = id.mid(1, id.size() - 2);
    return id;
}

// The parts between the boundary lines of a multipart body.
QList<QByteArray> SplitMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<QByteArray> blocks;
    const QByteArray mark = "--" + boundary;
    // pos stands on the line feed before a mark, or on the mark itself when it opens the body; the
    // checks of body[pos] below tell the two apart.
    qsizetype pos = body.startsWith(mark) ? 0 : body.indexOf("\n" + mark);
    while (pos >= 0 && blocks.size() < kMaxParts) {
        qsizetype start = body.indexOf('\n', pos + (body[pos] == '\n' ? 1 : 0));
        if (start < 0)
            break;
        const qsizetype markEnd = pos + (body[pos] == '\n' ? 1 : 0) + mark.size();
        if (body.mid(markEnd, 2) == "--")
            break; // the closing boundary
        ++start;
        const qsizetype next = body.indexOf("\n" + mark, start);
        QByteArray block = body.mid(start, (next < 0 ? body.size() : next) - start);
        // The line break before a boundary belongs to the boundary: the block already ends before
        // its LF, and this drops its CR.
        if (block.endsWith('\r'))
            block.chop(1);
        blocks << block;
        // Without a further boundary the block took the rest of the body and -1 ends the loop, so
        // a truncated file keeps its last part.
        pos = next;
    }
    return blocks;
}

struct Reader {
    MhtDocument& document;
    QByteArray start; // the root's Content-ID, when the header names one
    bool haveRoot = false;

    void Read(const MimePart& part, int depth) {
        const QByteArray type = part.headers.value("content-type");
        const QByteArray mainType = MainValue(type);
        if (mainType.startsWith("multipart/")) {
            const QByteArray boundary = Parameter(type, "boundary");
            if (boundary.isEmpty() || depth >= kMaxDepth)
                return;
            for (const QByteArray& block : SplitMultipart(part.body, boundary))
                Read(SplitPart(block), depth + 1);
            return;
        }
        const QByteArray body = DecodedBody(part);
        const QByteArray location = part.headers.value("content-location").trimmed();
        const QByteArray id = WithoutAngles(part.headers.value("content-id"));
        // Without a start id the first HTML part is the root. With one, the first HTML part serves
        // until the matching part replaces it: for start "<b>" and HTML parts a and b, a is taken
        // first and then b.
        const bool isRoot = mainType == "text/html" &&
                            (start.isEmpty() ? !haveRoot : id == WithoutAngles(start) || !haveRoot);
        if (isRoot) {
            document.html = DecodeText(body, Parameter(type, "charset"));
            document.location = QString::fromUtf8(location);
            haveRoot = true;
        }
        // The root is stored here too, as bytes before charset decoding. A later part with the
        // same key replaces the earlier one.
        if (!location.isEmpty())
            document.parts.insert(QString::fromUtf8(location), body);
        if (!id.isEmpty())
            document.parts.insert(QStringLiteral("cid:") + QString::fromUtf8(id), body);
    }
};

} // namespace

// A message that is itself text/html yields its root at depth 0. The document is emptied again
// when no root turns up, so a false result leaves no parts behind.
bool ReadMhtDocument(const QByteArray& bytes, MhtDocument& document) {
    document = MhtDocument();
    const MimePart top = SplitPart(bytes);
    Reader reader{document, Parameter(top.headers.value("content-type"), "start")};
    reader.Read(top, 0);
    if (!reader.haveRoot)
        document = MhtDocument();
    return reader.haveRoot;
}
