// Stand-ins for list queries that the selection queries' branch builds; they go when it lands.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"

bool CShellListCtrl::HasSelectedImage() const {
    for (int position : GetSelectedPositions())
        if (CItemFile* item = GetItemAt(position); item && item->IsImage())
            return true;
    return false;
}
