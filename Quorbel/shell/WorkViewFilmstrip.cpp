// The work view and the frame's film strip: filling it from the tab's list, moving through it in
// image mode, and the position text of the picture status bar.
#include <QFileInfo>
#include <QLineEdit>

#include "QBCommon/Folders.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "platform/Controls.h"

namespace {

// The File group of the picture status bar and its index box.
constexpr UINT kFileGroup = 111;
constexpr int kIndexBox = 32994;

} // namespace

CFilmstripListCtrl* CWorkView::FrameFilmstrip() {
    CFilmstripBar* bar = g_pMainFrame ? g_pMainFrame->GetFilmstripBar() : nullptr;
    return bar ? bar->GetList() : nullptr;
}

QLineEdit* CWorkView::FilmstripIndexBox() {
    CQBRibbonStatusBar* bar = g_pMainFrame ? g_pMainFrame->ViewerStatusBar() : nullptr;
    QWidget* group = bar ? bar->FindByID(kFileGroup) : nullptr;
    return group ? qobject_cast<QLineEdit*>(GetDlgItem(group, kIndexBox)) : nullptr;
}

CItemFile* CWorkView::ShownItemForFilmstrip() const {
    CShellListCtrl* list = GetFileList();
    if (m_nMode == 1) {
        const QList<int> selected = list ? list->GetSelectedPositions() : QList<int>();
        return selected.isEmpty() ? nullptr : list->GetItemAt(selected.first());
    }
    if (m_nMode != 2 || !m_pImageWnd)
        return nullptr;
    CItemFile* item = m_pImageWnd->GetCurrentItem();
    if (!item || !_IsFileExist(item->GetTargetPath()))
        return nullptr;
    if (item == m_pOwnItem.get() && list) {
        // The strip holds the list's items: the list's item of the copy's file, when the list
        // shows that file's folder.
        const QFileInfo file(item->GetTargetPath());
        if (file.absolutePath() == list->GetCurrentPath())
            if (CItemFile* home = list->FindItemByName(file.fileName()))
                return home;
    }
    return item;
}

bool CWorkView::RefreshViewAndFilmstrip(CItemFile* item) {
    CFilmstripBar* strip = g_pMainFrame ? g_pMainFrame->GetFilmstripBar() : nullptr;
    if (!strip || !IsActiveView())
        return true;
    const int layout = g_pMainFrame->CurrentLayoutMode();
    CShellListCtrl* list = GetFileList();
    if ((layout == kViewer || layout == kEditMode) && list && list->GetItemSource())
        strip->SetItems(list->GetItemSource(), item ? item : ShownItemForFilmstrip());
    else
        strip->ClearItems();
    WriteFilmstripPosition();
    return true;
}

void CWorkView::UpdateFilmstripPosition() {
    WriteFilmstripPosition();
}

void CWorkView::WriteFilmstripPosition() {
    if (!IsActiveView())
        return;
    QLineEdit* box = FilmstripIndexBox();
    if (!box)
        return;
    CFilmstripListCtrl* strip = FrameFilmstrip();
    box->setText(strip
                     ? QStringLiteral("%1 / %2").arg(strip->GetSelectedIndex() + 1).arg(strip->GetItemCount())
                     : QString());
}

bool CWorkView::ShowFilmstripItem(int code) {
    CFilmstripListCtrl* strip = FrameFilmstrip();
    if (!strip || !m_pImageWnd || m_nMode != 2)
        return false;
    CItemFile* item = strip->MoveSelection(code, false);
    if (!item)
        return false;
    if (item != m_pImageWnd->GetCurrentItem()) {
        // The picture shown goes first, with its save question; Cancel keeps it and the strip.
        if (!ReleaseImageItem(true) || !LoadIntoImageWindow(kItem, LPARAM(item)))
            return false;
    }
    strip->SelectItem(item);
    WriteFilmstripPosition();
    if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(pane, UM_ITEMS_CHANGED);
    return true;
}

void CWorkView::MapFilmstripCommands() {
    // The menu's and the status bar's first, previous, next and last.
    const struct {
        UINT menu;
        UINT bar;
        int code;
        bool towardsEnd;
    } moves[] = {{32938, 32999, CFilmstripListCtrl::kMoveFirst, false},
                 {32937, 32992, CFilmstripListCtrl::kMovePrevious, false},
                 {32936, 32993, CFilmstripListCtrl::kMoveNext, true},
                 {32939, 33000, CFilmstripListCtrl::kMoveLast, true}};
    for (const auto& move : moves) {
        for (UINT id : {move.menu, move.bar}) {
            MapCommand(id, [this, code = move.code](UINT) { ShowFilmstripItem(code); });
            MapUpdate(id, [this, towardsEnd = move.towardsEnd](CommandUI& ui) {
                CFilmstripListCtrl* strip = m_nMode == 2 ? FrameFilmstrip() : nullptr;
                const int count = strip ? strip->GetItemCount() : 0;
                const int selected = strip ? strip->GetSelectedIndex() : -1;
                // No selection counts as neither the first nor the last.
                ui.Enable(count > 0 && (towardsEnd ? selected != count - 1 : selected != 0));
            });
        }
    }
}
