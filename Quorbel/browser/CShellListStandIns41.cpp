// Until the list redraws single rows, the visible cells are drawn again.
#include <QAbstractScrollArea>

#include "Quorbel/browser/CShellListCtrl.h"

void CShellListCtrl::RedrawItemList(const QList<CItemFile*>& items) {
    if (!items.isEmpty())
        if (auto* view = qobject_cast<QAbstractScrollArea*>(ActiveView()))
            view->viewport()->update();
}
