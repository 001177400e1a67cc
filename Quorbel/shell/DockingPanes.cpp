#include "Quorbel/shell/DockingPanes.h"

#include "platform/Controls.h"

CQBDockablePane::CQBDockablePane(UINT id, const QString& caption, QWidget* parent)
    : QDockWidget(QLatin1Char(' ') + caption + QLatin1Char(' '), parent), m_id(id) {
    SetDlgCtrlID(this, int(id));
    setWidget(new QWidget(this));
}
