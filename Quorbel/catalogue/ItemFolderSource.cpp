#include "Quorbel/catalogue/ItemFolderSource.h"

#include "Quorbel/catalogue/CItemFile.h"

namespace {

// CItemFile keeps the pointer for its own operations and gives no getter; a derived class may
// name the field, so the pointer to it is formed here.
struct FolderSourceField : CItemFile {
    static constexpr CItemFolderSQL* CItemFile::*kField = &FolderSourceField::m_folderSource;
};

} // namespace

CItemFolderSQL* GetItemFolderSource(const CItemFile* item) {
    return item ? item->*FolderSourceField::kField : nullptr;
}
