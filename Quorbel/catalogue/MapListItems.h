#pragma once
// The items of category and tag lists as the catalogue's order and stack writers need them: each
// names the assignment row it stands for.
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CMapRowItem.h"

class CategoryListItem : public CItemFileCategory, public CMapRowItem {
public:
    using CItemFileCategory::CItemFileCategory;
    qint64 GetMapRowId() override { return GetMapId(); }
};

class TagListItem : public CItemFileTag, public CMapRowItem {
public:
    using CItemFileTag::CItemFileTag;
    qint64 GetMapRowId() override { return GetMapId(); }
};
