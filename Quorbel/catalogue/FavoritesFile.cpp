#include "Quorbel/catalogue/FavoritesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/image/SafeFileWrite.h"
#include "platform/shell/SafeFile.h"

namespace {

// The tree's own file never nests this deep; a deeper one is refused rather than walked, as every
// walk of the entries below is recursive.
constexpr int kMaxDepth = 200;
// "<file>.damaged", then "<file>.damaged.2" ... while older copies are still there.
constexpr int kMaxDamagedCopies = 99;

const QString kFolderElement = QStringLiteral("folder");
const QString kFavElement = QStringLiteral("fav");

XmlNode LeafNode(XmlNode::Type type, const QString& name = QString()) {
    XmlNode node;
    node.type = type;
    node.name = name;
    return node;
}

void ReadInto(const XmlNode& element, std::vector<FavoriteEntry>& out) {
    for (const XmlNode& child : element.children) {
        if (child.type != XmlNode::kElement)
            continue;
        const bool group = child.name == kFolderElement;
        if (!group && child.name != kFavElement)
            continue;
        FavoriteEntry entry;
        entry.kind = group ? FavoriteEntry::kGroup : FavoriteEntry::kFavorite;
        entry.name = child.attributes.value(QStringLiteral("name"));
        entry.icon = child.attributes.value(QStringLiteral("icon"));
        if (entry.name.isEmpty())
            continue;
        if (group) {
            ReadInto(child, entry.children);
        } else {
            entry.path = child.attributes.value(QStringLiteral("path"));
            if (entry.path.isEmpty())
                continue;
        }
        out.push_back(std::move(entry));
    }
}

void WriteEntries(QXmlStreamWriter& writer, const std::vector<FavoriteEntry>& entries) {
    for (const FavoriteEntry& entry : entries) {
        const bool group = entry.kind == FavoriteEntry::kGroup;
        writer.writeStartElement(group ? kFolderElement : kFavElement);
        writer.writeAttribute(QStringLiteral("name"), entry.name);
        if (!group)
            writer.writeAttribute(QStringLiteral("path"), entry.path);
        if (!entry.icon.isEmpty())
            writer.writeAttribute(QStringLiteral("icon"), entry.icon);
        if (group)
            WriteEntries(writer, entry.children);
        writer.writeEndElement();
    }
}

// A copy of a file that did not parse, under the first free damaged name; empty when none could
// be made.
QString KeepDamagedFile(const QString& file) {
    for (int number = 1; number <= kMaxDamagedCopies; ++number) {
        QString copy = file + QStringLiteral(".damaged");
        if (number > 1)
            copy += QLatin1Char('.') + QString::number(number);
        if (SafeFile::CopyFile(file, copy, SafeFile::Place::NoReplace))
            return copy;
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

} // namespace

bool ParseXmlDocument(const QByteArray& text, XmlNode& root, QString* error) {
    root = XmlNode();
    QXmlStreamReader reader(text);
    // The open elements, innermost last. A node's children grow only while it is open, so the
    // pointers to its ancestors stay valid.
    std::vector<XmlNode*> open{&root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (int(open.size()) > kMaxDepth) {
                reader.raiseError(QStringLiteral("elements nested too deeply"));
                break;
            }
            XmlNode element = LeafNode(XmlNode::kElement, reader.name().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            open.back()->children.push_back(std::move(element));
            open.push_back(&open.back()->children.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                open.back()->children.push_back(LeafNode(XmlNode::kText));
            break;
        case QXmlStreamReader::Comment:
            open.back()->children.push_back(LeafNode(XmlNode::kComment));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            open.back()->children.push_back(
                LeafNode(XmlNode::kOther, reader.processingInstructionTarget().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        root = XmlNode();
        return false;
    }
    return true;
}

const XmlNode* FindFavoritesElement(const XmlNode* root) {
    if (!root)
        return nullptr;
    const XmlNode* current = root;
    const XmlNode* result = nullptr;
    // The element path, one name per level.
    for (const QString& name : QStringLiteral("favorites").split(QLatin1Char('\\'))) {
        result = nullptr;
        for (const XmlNode& child : current->children) {
            if (child.type == XmlNode::kElement && !child.name.isEmpty() &&
                child.name.compare(name, Qt::CaseInsensitive) == 0) {
                result = &child;
                current = &child;
                break;
            }
        }
    }
    return result;
}

std::vector<FavoriteEntry> ReadFavoriteEntries(const XmlNode& favorites) {
    std::vector<FavoriteEntry> entries;
    ReadInto(favorites, entries);
    return entries;
}

FavoritesLoadResult LoadFavorites(const QString& file) {
    FavoritesLoadResult result;
    QFile input(file);
    if (!QFileInfo(file).isFile()) {
        result.state = FavoritesLoad::kNoFile;
        return result;
    }
    result.state = FavoritesLoad::kDamaged;
    if (!input.open(QIODevice::ReadOnly)) {
        // Not readable now (its permissions): left alone, and not to be written over either.
        result.error = input.errorString();
        return result;
    }
    XmlNode root;
    if (!ParseXmlDocument(input.readAll(), root, &result.error)) {
        result.keptAs = KeepDamagedFile(file);
        return result;
    }
    result.state = FavoritesLoad::kLoaded;
    if (const XmlNode* favorites = FindFavoritesElement(&root))
        result.entries = ReadFavoriteEntries(*favorites);
    return result;
}

QByteArray FavoritesXml(const std::vector<FavoriteEntry>& entries) {
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartElement(QStringLiteral("favorites"));
    WriteEntries(writer, entries);
    writer.writeEndElement();
    // The writer starts the first element on a line of its own. Line breaks inside attribute
    // values are written as references, so every line feed left ends a line.
    while (text.startsWith('\n'))
        text.remove(0, 1);
    text.replace("\n", "\r\n");
    if (!text.endsWith("\r\n"))
        text += "\r\n";
    return text;
}

bool SaveFavorites(const QString& file, const std::vector<FavoriteEntry>& entries, QString* error) {
    // A settings folder not made yet is made now rather than the favourites lost.
    QDir().mkpath(QFileInfo(file).path());
    if (QFileInfo(file).isFile())
        SafeFile::CopyFile(file, file + QStringLiteral(".bak"), SafeFile::Place::Replace);
    return WriteFileReplacing(file, FavoritesXml(entries), error);
}
