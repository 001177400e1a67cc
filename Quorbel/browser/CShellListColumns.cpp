// The columns of the file list's report modes.
#include "Quorbel/browser/CShellListCtrl.h"

int CShellListCtrl::GetColumnKey(int subItem) const {
    return subItem == 0 ? 1 : -1;
}

Qt::Alignment CShellListCtrl::GetColumnAlignment(int) const {
    return Qt::AlignLeft;
}
