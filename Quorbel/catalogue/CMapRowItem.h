#pragma once
// What an item of a tag or category listing adds for the catalogue's order and stack writers:
// the id of the qb_maptag or qb_mapcategory row it stands for. The tag and category file items
// implement it beside CItemFile; the writers of map rows skip items that do not.
#include <QtGlobal>

class CMapRowItem {
public:
    virtual ~CMapRowItem() = default;
    virtual qint64 GetMapRowId() = 0;
};
