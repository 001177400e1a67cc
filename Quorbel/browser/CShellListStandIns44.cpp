// Stand-ins until the clipboard commands bring their own.
#include "Quorbel/browser/CShellListCtrl.h"

bool CShellListCtrl::CanDelete() const {
    return !GetSelectedPositions().isEmpty();
}
