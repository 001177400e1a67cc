// The frame's window layouts (one arrangement of bars and panes per kind of work), its window
// placement and full screen.
//
// A layout is the window's `saveState` (every toolbar and dock is named), stored as Base64 under
// "DockingState" in the profile section of the layout's name. The menu bar's holder is part of that
// state, but its visibility follows the application's menu-bar flag, so it is set again after
// every load.
#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CHistogramBar.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "platform/ProfileFile.h"

namespace {

const QString kStateKey = QStringLiteral("DockingState");
// The window placement is the frame's `saveGeometry` in Base64, one for every layout.
const QString kPlacementSection = QStringLiteral("MainFrame");
const QString kPlacementKey = QStringLiteral("WindowPlacement");

} // namespace

QString CMainFrame::LayoutFile() const {
    return m_strLayoutFile.isNull() ? theApp.ProfileFile() : m_strLayoutFile;
}

QWidget* CMainFrame::MenuBarHolder() const {
    return m_pMenuBar ? m_pMenuBar->parentWidget() : nullptr;
}

bool CMainFrame::HasSavedLayout(int layoutMode) const {
    const QString file = LayoutFile();
    return !file.isEmpty() &&
           !GetPrivateProfileString(LayoutSectionName(layoutMode), kStateKey, QString(), file).isEmpty();
}

void CMainFrame::SaveLayout(int layoutMode) {
    const QString file = LayoutFile();
    if (m_fullScreen.IsFullScreen() || layoutMode == kLayoutNone || file.isEmpty())
        return;
    WritePrivateProfileString(LayoutSectionName(layoutMode), kStateKey,
                              QString::fromLatin1(saveState().toBase64()), file);
    // The menu bar's choice is the layout's too, kept beside its other bars' choices.
    if (QWidget* holder = MenuBarHolder())
        theApp.SaveMenuBarState(layoutMode, !holder->isHidden());
}

void CMainFrame::LoadLayout(int layoutMode) {
    m_nLayoutMode = layoutMode;
    const QString file = LayoutFile();
    const QByteArray stored =
        file.isEmpty() ? QByteArray()
                       : QByteArray::fromBase64(GetPrivateProfileString(LayoutSectionName(layoutMode),
                                                                        kStateKey, QString(), file)
                                                    .toLatin1());
    m_bRestoringLayout = true;
    const bool restored = !stored.isEmpty() && restoreState(stored);
    m_bRestoringLayout = false;
    if (!restored)
        ApplyLayoutDefaults(layoutMode);
    else
        theApp.SetMenuBarVisibleFlag(theApp.GetMenuBarVisible(layoutMode));
    // The context caption of the caption bar follows the layout.
    m_nCaptionContext = layoutMode == kViewer ? 2 : (layoutMode == kEditMode ? 3 : 1);
    if (m_pCaptionBar)
        if (CQBRibbonContextCaption* caption = m_pCaptionBar->FindContextCaption(m_nCaptionContext))
            m_pCaptionBar->SetActiveContextCaption(caption);
}

void CMainFrame::SaveWindowPlacement() {
    const QString file = LayoutFile();
    if (m_fullScreen.IsFullScreen() || file.isEmpty())
        return;
    WritePrivateProfileString(kPlacementSection, kPlacementKey,
                              QString::fromLatin1(saveGeometry().toBase64()), file);
}

bool CMainFrame::RestoreWindowPlacement() {
    const QString file = LayoutFile();
    if (file.isEmpty())
        return false;
    const QByteArray stored = QByteArray::fromBase64(
        GetPrivateProfileString(kPlacementSection, kPlacementKey, QString(), file).toLatin1());
    if (stored.isEmpty() || !restoreGeometry(stored))
        return false;
    show();
    return true;
}

void CMainFrame::ApplyLayoutDefaults(int layoutMode) {
    theApp.SetMenuBarVisibleFlag(true);
    auto hide = [](QWidget* widget) {
        if (widget)
            widget->hide();
    };
    switch (layoutMode) {
    case kBrowser:
        hide(m_pEditToolBar);
        break;
    case kViewer:
    case kEditMode: {
        theApp.SetMenuBarVisibleFlag(false);
        for (QWidget* widget : {static_cast<QWidget*>(m_pStandardToolBar),
                                static_cast<QWidget*>(m_pImageToolBar), static_cast<QWidget*>(m_pFolderBar),
                                static_cast<QWidget*>(m_pFavBar), static_cast<QWidget*>(m_pCategoryBar),
                                static_cast<QWidget*>(m_pPreviewBar), static_cast<QWidget*>(m_pHistogramBar)})
            hide(widget);
        const bool edit = layoutMode == kEditMode;
        if (m_pEditToolBar)
            m_pEditToolBar->setVisible(edit);
        if (m_pTaskPane) {
            m_pTaskPane->setVisible(edit);
            if (edit)
                m_pTaskPane->ShowPanel(TASK_PANEL_EDIT_IMAGE, true);
        }
        if (edit && m_bLargeIcons)
            OnToggleLargeIcons();
        if (m_pFilmstripBar)
            m_pFilmstripBar->show();
        ShowStatusBar(m_pBrowserStatusBar, false);
        ShowStatusBar(m_pViewerStatusBar, true);
        break;
    }
    default:
        break;
    }
}

void CMainFrame::ApplyLayout(int layoutMode) {
    if (layoutMode == kLayoutNone)
        return;
    setUpdatesEnabled(false);
    LoadLayout(layoutMode);
    setUpdatesEnabled(true);
    SetMenuBarVisible(theApp.IsMenuBarVisible());
    // The film strip follows the layout: a picture shown before its layout was applied (the
    // picture to edit at start-up) fills it now.
    if (CWorkView* view = GetActiveWorkView())
        view->RefreshViewAndFilmstrip();
    update();
}

void CMainFrame::SetMenuBarVisible(bool visible) {
    QWidget* holder = MenuBarHolder();
    if (holder && holder->isHidden() == visible)
        holder->setVisible(visible);
}

void CMainFrame::ResetLayout() {
    ApplyLayout(kBrowserDefault);
    ShowAddressBars(kBrowser, true);
    ShowFileListToolBars(kBrowser, true);
    m_nLayoutMode = kBrowser;
}

// --- Full screen ------------------------------------------------------------------------------

void CMainFrame::ToggleFullScreen() {
    if (!m_fullScreen.IsFullScreen()) {
        m_bMenuBarBeforeFullScreen = MenuBarHolder() && !MenuBarHolder()->isHidden();
        EnterFullScreen();
    } else {
        LeaveFullScreen();
        SetMenuBarVisible(m_bMenuBarBeforeFullScreen);
    }
    // The picture on show hides the pointer in full screen when the settings ask.
    if (CWorkView* view = GetActiveWorkView())
        if (CImageWnd* picture = view->GetImageWnd())
            picture->OnFullScreenChanged();
}

void CMainFrame::EnterFullScreen() {
    m_fullScreenState = saveState();
    SaveLayout(m_nLayoutMode);
    // Nothing of an earlier full screen is kept under its own section.
    if (!LayoutFile().isEmpty())
        WritePrivateProfileString(QStringLiteral("FullScreeenState"), kStateKey, QString(), LayoutFile());
    // Every bar and pane goes, the tabs' own bars and the status bar with them; what was shown comes
    // back on leaving.
    m_hiddenForFullScreen.clear();
    QList<QWidget*> bars;
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        bars << bar;
    for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        bars << dock;
    if (statusBar())
        bars << statusBar();
    if (m_pTabArea) {
        for (QTabWidget* group : m_pTabArea->Groups())
            bars << group->tabBar();
        for (CChildFrame* tab : m_pTabArea->Tabs())
            bars << tab->AddressBar() << tab->FileListToolBar();
    }
    setUpdatesEnabled(false);
    for (QWidget* bar : bars)
        if (bar && !bar->isHidden()) {
            m_hiddenForFullScreen.append(bar);
            bar->hide();
        }
    m_fullScreen.Enter(this);
    setUpdatesEnabled(true);
}

void CMainFrame::LeaveFullScreen() {
    setUpdatesEnabled(false);
    m_fullScreen.Leave(this);
    restoreState(m_fullScreenState);
    for (const QPointer<QWidget>& bar : std::as_const(m_hiddenForFullScreen))
        if (bar)
            bar->show();
    m_hiddenForFullScreen.clear();
    setUpdatesEnabled(true);
    update();
}
