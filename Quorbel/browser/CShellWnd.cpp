#include "Quorbel/browser/CShellWnd.h"

#include <QVBoxLayout>

#include "Quorbel/browser/CShellListCtrl.h"
#include "platform/Controls.h"

CShellWnd::CShellWnd(CShellListCtrl* list, QWidget* parent)
    : QWidget(parent), m_pList(list ? list : new CShellListCtrl) {
    setObjectName(QStringLiteral("ShellWnd"));
    setWindowTitle(QStringLiteral("ShellWnd"));
    SetDlgCtrlID(this, kControlId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    setFocusProxy(m_pList);
}
