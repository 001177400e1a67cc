// The frame as a window: the close sequence with its questions, and the mouse and key events it
// takes before the widgets do.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CDlgExit.h"
#include "Quorbel/shell/CTwain.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/ModalDialog.h"

namespace {

// A tab whose list holds edited pictures, or whose picture in image mode holds an edit to undo.
bool HasUnsavedEdits(CChildFrame* tab) {
    CWorkView* view = tab->GetActiveView();
    if (!view)
        return false;
    if (const CShellListCtrl* list = view->GetFileList(); list && list->HasModifiedItems())
        return true;
    if (view->GetMode() != 2 || !view->GetImageWnd())
        return false;
    CItemFile* item = view->GetImageWnd()->GetCurrentItem();
    return item && item->CanUndo();
}

} // namespace

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (DivertCloseToTray(event))
        return;
    if (!QuerySaveAllTabs() || (theSettings.m_nConfirmExit && !ConfirmExit())) {
        event->ignore();
        return;
    }
    // A running scan is cancelled and the scanner closed before the window goes; the tray icon goes.
    if (m_pTwain)
        m_pTwain->Release();
    RemoveTrayIcon();
    // The tab layout comes back at the next start when General/StartMode asks for it.
    if (!theApp.ProfileFile().isEmpty())
        SaveMDIState(theApp.ProfileFile(), theApp.ProfileSection(theApp.TabLayoutRegistryPath()));
    SaveWindowPlacement();
    QMainWindow::closeEvent(event);
}

// The window's own focus (an address typed and gone to) passes on to the active tab's view.
void CMainFrame::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    if (CWorkView* view = GetActiveWorkView())
        view->setFocus(event->reason());
}

bool CMainFrame::QuerySaveAllTabs() {
    CChildFrame* active = GetActiveChildFrame();
    if (active && active->GetActiveView() && !active->GetActiveView()->CanCloseTab())
        return false;
    if (!m_pTabArea)
        return true;
    const bool bringToFront = theApp.GetSaveShow();
    bool cancelled = false;
    for (QTabWidget* group : m_pTabArea->Groups()) {
        for (int i = 0; i < group->count() && !cancelled; ++i) {
            auto* tab = qobject_cast<CChildFrame*>(group->widget(i));
            if (!tab || tab == active || !HasUnsavedEdits(tab))
                continue;
            if (bringToFront)
                group->setCurrentIndex(i);
            cancelled = !tab->GetActiveView()->CanCloseTab();
        }
        if (cancelled)
            return false;
    }
    return true;
}

bool CMainFrame::ConfirmExit() {
    CDlgExit dialog(this);
    dialog.SetStartMode(theSettings.m_nStartMode);
    if (RunModalDialog(&dialog) != QDialog::Accepted)
        return false;
    theSettings.m_nStartMode = dialog.StartMode();
    theSettings.m_nConfirmExit = dialog.DontShowAgain() ? 0 : 1;
    theSettings.WriteSetting(QStringLiteral("General"), QStringLiteral("StartMode"),
                             theSettings.m_nStartMode);
    theSettings.WriteSetting(QStringLiteral("General"), QStringLiteral("ConfirmExit"),
                             theSettings.m_nConfirmExit);
    return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && m_pTabArea) {
        auto* click = static_cast<QMouseEvent*>(event);
        for (QTabWidget* group : m_pTabArea->Groups()) {
            QTabBar* bar = group->tabBar();
            // The tab row reaches past the last tab: a click there lands on the group.
            const bool onRow =
                watched == group &&
                QRect(0, bar->y(), group->width(), bar->height()).contains(click->position().toPoint());
            if (watched != bar && !onRow)
                continue;
            const int index = watched == bar ? bar->tabAt(click->position().toPoint()) : -1;
            if (index < 0)
                OnCommand(32792);
            else if (auto* tab = qobject_cast<CChildFrame*>(group->widget(index)))
                CloseTab(tab);
            return true;
        }
    }
    // A key goes on to the parents of the focus widget: only its first receiver counts.
    QWidget* focus = QApplication::focusWidget();
    // The key of a disabled action does nothing: the actions of the key take their state now, as a
    // menu's do before it opens, so that a key follows the selection made since.
    if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusObject() &&
        (!focus || focus->window() == this)) {
        const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
        QList<QAction*> matching;
        for (QAction* action : std::as_const(m_actions))
            if (action->shortcut() == keys)
                matching.append(action);
        if (!matching.isEmpty())
            m_pActions->Update(matching);
    }
    // Escape in a task panel's text field stays with the panel.
    const bool inPanelField = focus && IsEditWindow(focus) && m_pTaskPane && m_pTaskPane->isAncestorOf(focus);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        watched == (focus ? static_cast<QObject*>(focus) : this) && (!focus || focus->window() == this) &&
        !inPanelField) {
        if (m_fullScreen.IsFullScreen()) {
            ToggleFullScreen();
            return false;
        }
        CWorkView* view = GetActiveWorkView();
        if (view && view->GetMode() == 2 && view->GetImageWnd()) {
            view->SwitchCaptionMode(1);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
