// The notification-area icon: a click hides the window or brings it back, its menu offers the
// capture, the options and exit, and minimising or closing can send the window there.
//
// A hidden window comes back only through the icon, so where the desktop has no notification area
// every step that would hide the window minimises it instead.
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/shell/MainFrame.h"

#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/QuorbelApp.h"

namespace {

// The tip field of the notification area holds 127 characters.
constexpr int kTrayTipLength = 127;
constexpr UINT kHideOrShowCommand = 33325;
constexpr UINT kSendToTrayCommand = 33344;

std::function<bool()>& TrayAvailabilityHook() {
    static std::function<bool()> hook;
    return hook;
}

} // namespace

void CMainFrame::SetTrayAvailabilityHook(std::function<bool()> hook) {
    TrayAvailabilityHook() = std::move(hook);
}

bool CMainFrame::IsTrayAvailable() {
    const std::function<bool()>& hook = TrayAvailabilityHook();
    return hook ? hook() : QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainFrame::AddTrayIcon() {
    if (m_pTrayIcon)
        return;
    m_pTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/res/128.png")), this);
    m_pTrayIcon->setToolTip(
        theApp.GetConfigString(QStringLiteral("Name"), QStringLiteral("Quorbel")).left(kTrayTipLength));
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            OnHideOrShow();
    });
    ShowTrayMenu();
    m_pTrayIcon->show();
}

void CMainFrame::RemoveTrayIcon() {
    if (!m_pTrayIcon)
        return;
    m_pTrayIcon->hide();
    delete m_pTrayIcon;
    m_pTrayIcon = nullptr;
    m_trayMenu.reset();
}

void CMainFrame::ShowTrayMenu() {
    // The desktop opens the icon's own menu on a right click (on X11 Qt does, at the pointer).
    if (!m_pTrayIcon || m_trayMenu)
        return;
    m_trayMenu.reset(CreateFramePopup(420, 0, nullptr));
    LoadLangText(m_trayMenu.get(), QString());
    m_pTrayIcon->setContextMenu(m_trayMenu.get());
}

void CMainFrame::MapTrayCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    MapCommand(
        kHideOrShowCommand, [this](UINT) { OnHideOrShow(); }, always);
    MapCommand(
        kSendToTrayCommand, [this](UINT) { SendToTray(); }, always);
}

void CMainFrame::OnHideOrShow() {
    if (isVisible() && !isMinimized())
        SendToTray();
    else
        BringBackFromTray();
}

void CMainFrame::SendToTray() {
    if (!theSettings.m_nShowTray || isHidden())
        return;
    if (IsTrayAvailable())
        hide();
    else if (!isMinimized())
        showMinimized();
}

void CMainFrame::BringBackFromTray() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainFrame::StartInTray() {
    if (!IsTrayAvailable())
        showMinimized();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_pCaptionBar &&
        m_pCaptionBar->isVisible())
        m_pCaptionBar->DeactivateElements();
    // Qt tells of a minimise once it has happened, so the command that follows hides the window
    // even though it is minimised now.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && theSettings.m_nShowTray &&
        theSettings.m_nMinimizeTray)
        PostMessage(this, WM_COMMAND, kSendToTrayCommand);
}

bool CMainFrame::DivertCloseToTray(QCloseEvent* event) {
    // Only the window system's close button goes to the tray: File > Exit closes as always.
    if (!event->spontaneous() || !theSettings.m_nShowTray || !theSettings.m_nCloseTray)
        return false;
    event->ignore();
    PostMessage(this, WM_COMMAND, kSendToTrayCommand);
    return true;
}
