/*
 * Looks up the display text for a catalogue key, handing GetLangText an English fallback from a
 * fixed table.
 */
#include "Quorbel/catalogue/CatalogueTexts.h"

#include <QHash>

#include "QBUtils/LangHelper.h"

QString CatalogueText(const QString& key) {
    // Built on the first call, which C++ makes thread-safe, and only read afterwards. The values
    // point at string literals, so they stay valid for the whole run.
    static const QHash<QString, const char*> english = {
        {"ID_CAT_SPECIAL_ITEMS", "Special Items"},
        {"ID_SPECIAL_TAGGED", "Tagged"},
        {"ID_SPECIAL_EDITED", "Edited"},
        {"ID_SPECIAL_UNCATEGORIZED", "Uncategorized"},
        {"ID_SPECIAL_NO_TAGS", "No Tags"},
        {"ID_CAT_RATINGS", "Ratings"},
        {"ID_RATING_1", "Rating 1"},
        {"ID_RATING_2", "Rating 2"},
        {"ID_RATING_3", "Rating 3"},
        {"ID_RATING_4", "Rating 4"},
        {"ID_RATING_5", "Rating 5"},
        {"ID_RATING_UNRATED", "Unrated"},
        {"ID_CAT_COLOR", "Color Labels"},
        {"ID_COLOR_RED", "Red"},
        {"ID_COLOR_GREEN", "Green"},
        {"ID_COLOR_BLUE", "Blue"},
        {"ID_COLOR_YELLOW", "Yellow"},
        {"ID_COLOR_PURPLE", "Purple"},
        {"ID_COLOR_UNCOLORED", "Uncolored"},
        {"ID_CAT_CATEGORIES", "Categories"},
        {"ID_CAT_TAGS", "Tags"},
        {"ID_SEARCH_RESULTS", "Search Results"},
        {"ID_CATEGORIES_ALBUMS", "Albums"},
        {"ID_CATEGORIES_AUDIOS", "Audios"},
        {"ID_CATEGORIES_DRAWINGS", "Drawings"},
        {"ID_CATEGORIES_VIDEOS", "Videos"},
        {"ID_CATEGORIES_ALBUMS_ANIMALS", "Animals"},
        {"ID_CATEGORIES_ALBUMS_FAMILY", "Family"},
        {"ID_CATEGORIES_ALBUMS_FRIENDS", "Friends"},
        {"ID_CATEGORIES_ALBUMS_LANDSCAPES", "Landscapes"},
        {"ID_CATEGORIES_ALBUMS_PETS", "Pets"},
        {"ID_CATEGORIES_ALBUMS_PORTRAITS", "Portraits"},
        {"ID_CATEGORIES_ALBUMS_TRAVEL", "Travel"},
        {"ID_TAG_BABY", "Baby"},
        {"ID_TAG_SMILE", "Smile"},
        {"ID_TAG_BUILDING", "Building"},
        {"ID_TAG_SEA", "Sea"},
        {"ID_TAG_SUNRISE", "Sunrise"},
        {"ID_TAG_FLOWER", "Flower"},
    };
    // ID_RATING_3, for example, passes "Rating 3" as the fallback. A key that is not in the table
    // passes an empty string, so a new key needs its English text added above. Latin-1 is enough
    // while the table holds plain ASCII; other characters would need fromUtf8.
    return GetLangText(key, QString(), QString::fromLatin1(english.value(key, "")));
}
