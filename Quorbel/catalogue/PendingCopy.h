#pragma once
// One file copied or moved into a folder: the item as it stood in its source folder and the
// file's name in this folder. The copy's caller owns both.
#include <QString>

class CItemFile;

struct PendingCopy {
    CItemFile* source = nullptr;
    QString name;
};
