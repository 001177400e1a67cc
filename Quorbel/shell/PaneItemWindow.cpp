#include "Quorbel/shell/PaneItemWindow.h"

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/MainFrame.h"

CPaneItemWindow::CPaneItemWindow(UINT code, QWidget* parent) : QWidget(parent), m_code(code) {}

CPaneItemWindow::~CPaneItemWindow() = default;

bool CPaneItemWindow::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

LRESULT CPaneItemWindow::OnMessage(UINT code, WPARAM, LPARAM lParam) {
    if (code != m_code)
        return 0;
    // A copy the frame replaced meanwhile is gone: only the pending one is taken.
    m_pItem.reset();
    if (g_pMainFrame)
        m_pItem = g_pMainFrame->TakePaneCopy(this, reinterpret_cast<CItemFile*>(lParam));
    update();
    return 0;
}
