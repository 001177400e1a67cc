#pragma once
// The catalogue folder source that an item was made for; null for none or for no item.
class CItemFile;
class CItemFolderSQL;

CItemFolderSQL* GetItemFolderSource(const CItemFile* item);
