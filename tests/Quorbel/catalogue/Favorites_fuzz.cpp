// Fuzzes the reading of the favourites file, which the user or another program may have edited.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "Quorbel/catalogue/FavoritesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    XmlNode root;
    if (!ParseXmlDocument(bytes, root))
        return 0;
    if (const XmlNode* favorites = FindFavoritesElement(&root)) {
        // What was read writes and reads back the same.
        const std::vector<FavoriteEntry> entries = ReadFavoriteEntries(*favorites);
        XmlNode again;
        if (!ParseXmlDocument(FavoritesXml(entries), again))
            __builtin_trap();
        const XmlNode* top = FindFavoritesElement(&again);
        if (!top || ReadFavoriteEntries(*top) != entries)
            __builtin_trap();
    }
    return 0;
}
