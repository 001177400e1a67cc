/*
 * Gathers folders into the caller's list, skipping null items; a list that was already filled
 * gives true even without items.
 */
#include "Quorbel/catalogue/CollectItemFolders.h"

#include "Quorbel/catalogue/CItemFile.h"

bool CollectItemFolders(const QList<CItemFile*>& items, QStringList& folders) {
    for (CItemFile* item : items) {
        if (!item)
            continue;
        const QString folder = item->GetFolder();
        if (!folders.contains(folder, Qt::CaseSensitive))
            folders.append(folder);
    }
    return !folders.isEmpty();
}
