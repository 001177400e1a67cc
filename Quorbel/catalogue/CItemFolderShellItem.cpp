// The item that stands for the folder itself, which the shell commands on the folder shown ask for.
#include "Quorbel/catalogue/CItemFolder.h"

CItemFile* CItemFolder::GetFolderShellItem() {
    if (!m_folderShellItem) {
        CItemFile* item =
            m_folderList ? CreateItemFromPidl(m_folderList) : CreateItemFromPath(GetFolderPath());
        m_folderShellItem.reset(item);
    }
    return m_folderShellItem.get();
}
