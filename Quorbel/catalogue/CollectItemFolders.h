#pragma once
// The distinct folders of a list of items, as the file list collects them for its pause guards.
#include <QList>
#include <QStringList>

class CItemFile;

// Appends the folder of each item, in order, unless the list holds it already (exact comparison,
// letter case included); the list is not emptied first. True when the list is not empty after.
bool CollectItemFolders(const QList<CItemFile*>& items, QStringList& folders);
