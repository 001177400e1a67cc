#include "Quorbel/shell/DockingPanes.h"

#include "Quorbel/browser/CShellTreeCtrl.h"
#include "platform/Controls.h"

CQBDockablePane::CQBDockablePane(UINT id, const QString& caption, QWidget* parent)
    : QDockWidget(QLatin1Char(' ') + caption + QLatin1Char(' '), parent), m_id(id) {
    SetDlgCtrlID(this, int(id));
    setWidget(new QWidget(this));
}

CFolderBar::CFolderBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pTree(new CShellTreeCtrl(this)) {
    setWidget(m_pTree);
}
