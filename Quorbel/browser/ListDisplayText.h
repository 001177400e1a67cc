#pragma once
// The texts the file list shows of an item by column key (names, sizes, dates, yes and no, picture
// facts, catalogue fields, EXIF texts), and the shortened names of its picture modes.
#include <QFontMetrics>
#include <QString>

class CItemFile;

// The text of the column key for the item: 1001 to 1006 only for pictures, 3000 to 3014 only when
// the item's EXIF block can be read; empty for an unknown key.
QString ItemDisplayText(CItemFile* item, int key);
// The name whole when it is no wider than limit, else the first of the prefixes of 2, 5, 8 ...
// characters that is too wide with "...", two characters shorter (the tab labels' rule).
QString ShortenListName(const QString& name, const QFontMetrics& metrics, int limit);
