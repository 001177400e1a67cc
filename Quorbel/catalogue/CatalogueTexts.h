#pragma once

#include <QString>

// The catalogue's own words: the kinds of its virtual folders, the rating and colour names, and the
// categories and tags a new catalogue starts with. The language file's text wins; without one the
// English text stands, so no folder, tab or new category is ever nameless.
QString CatalogueText(const QString& key);
