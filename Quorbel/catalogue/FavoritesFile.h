#pragma once
// The favourites file ("favorites.xml" in the settings folder): nested groups ("folder") and
// favourite folders ("fav"), each with a "name", a favourite with its "path", either with an
// optional "icon" file, below one top element "favorites".
//
// A save never loses the old file: it is copied to "<file>.bak" first, and the new text replaces
// the file only once it is whole on disk. A file that does not parse is kept as
// "<file>.damaged" before anything can overwrite it. No window; any thread.
#include <QHash>
#include <QString>
#include <vector>

// A node of a parsed XML document: elements with their attributes, and the other node kinds
// (text, comments, processing instructions) by kind alone.
struct XmlNode {
    enum Type { kElement, kText, kComment, kOther };
    Type type = kElement;
    QString name;
    QHash<QString, QString> attributes;
    std::vector<XmlNode> children;
};

// Parses a whole document into root (an element without a name whose children are the
// document's top-level nodes); false, with the reader's message in error, when it is not
// well-formed.
bool ParseXmlDocument(const QByteArray& text, XmlNode& root, QString* error = nullptr);

// The first child element of root, in document order, whose non-empty name is "favorites"
// compared without case; null when there is none.
const XmlNode* FindFavoritesElement(const XmlNode* root);

// A group or a favourite with what it holds.
struct FavoriteEntry {
    enum Kind { kGroup = 0, kFavorite = 1 };
    int kind = kGroup;
    QString name;
    QString path; // a favourite's folder; empty for a group
    QString icon; // an icon file, or empty
    std::vector<FavoriteEntry> children;

    bool operator==(const FavoriteEntry&) const = default;
};

// The entries below the favourites element: "folder" and "fav" elements with a non-empty name,
// others skipped.
std::vector<FavoriteEntry> ReadFavoriteEntries(const XmlNode& favorites);

enum class FavoritesLoad {
    kNoFile,  // no file: an empty tree
    kLoaded,  // read (a file without a favourites element gives no entries)
    kDamaged, // not readable as XML: kept as keptAs (empty when even that failed), no entries
};

struct FavoritesLoadResult {
    FavoritesLoad state = FavoritesLoad::kNoFile;
    std::vector<FavoriteEntry> entries;
    QString error;  // why a damaged file did not parse, or could not be kept
    QString keptAs; // the copy of a damaged file
};

FavoritesLoadResult LoadFavorites(const QString& file);

// The document: UTF-8 without a declaration, one element per line, each line ending CR LF.
QByteArray FavoritesXml(const std::vector<FavoriteEntry>& entries);

// Copies the old file to "<file>.bak" (a missing file is no error), then replaces the file with
// the entries; false, with the reason in error, when the new file could not be written (the old
// one is then as it was).
bool SaveFavorites(const QString& file, const std::vector<FavoriteEntry>& entries, QString* error = nullptr);
