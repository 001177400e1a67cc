// The work view's view mode and thumbnail size commands, and the browse status bar's size slider.
//
// The view modes act on the tab's list in either mode (in image mode the list the tab shows when it
// goes back to the browser); the sizes only in browse mode. The view computes each size; the list
// applies it, stores it and, for a final change, restarts its thumbnail pass.
#include <QSize>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"

namespace {

const struct {
    UINT id;
    int mode;
} kViewModes[] = {{32834, CShellListCtrl::kThumbnails},
                  {32836, CShellListCtrl::kThumbnailsDetails},
                  {32838, CShellListCtrl::kThumbnailsTiles},
                  {32839, CShellListCtrl::kFilestrip},
                  {32840, CShellListCtrl::kTiles},
                  {32841, CShellListCtrl::kIcons},
                  {32842, CShellListCtrl::kList},
                  {32843, CShellListCtrl::kDetails}};

// The fixed sizes in their landscape form (large, small); portrait thumbnails swap them.
const struct {
    UINT id;
    int large, small;
} kFixedSizes[] = {{33012, 48, 36},   {33078, 64, 48},   {33022, 85, 64},
                   {33023, 96, 72},   {33024, 128, 96},  {33316, 160, 120},
                   {33025, 192, 144}, {33408, 384, 288}, {33409, 768, 576}};

constexpr UINT kFullClient = 33027;
constexpr UINT kLandscape = 33028;
constexpr UINT kPortrait = 33021;
constexpr UINT kSizeSlider = 32900;

CQBMFCRibbonSlider* BrowserSizeSlider() {
    CQBRibbonStatusBar* bar = g_pMainFrame ? g_pMainFrame->BrowserStatusBar() : nullptr;
    return bar ? qobject_cast<CQBMFCRibbonSlider*>(bar->FindByID(kSizeSlider)) : nullptr;
}

bool HasThumbnails(int mode) {
    return mode >= CShellListCtrl::kThumbnails && mode <= CShellListCtrl::kFilestrip;
}

} // namespace

void CWorkView::MapViewModeCommands() {
    for (const auto& entry : kViewModes)
        MapCommand(
            entry.id, [this, mode = entry.mode](UINT) { SetViewModeAndRefresh(mode); },
            [this, mode = entry.mode](CommandUI& ui) {
                const CShellListCtrl* list = GetFileList();
                ui.Enable(list != nullptr);
                ui.SetCheck(list && list->GetViewMode() == mode);
            });
    MapThumbnailSizeCommands();
}

void CWorkView::MapThumbnailSizeCommands() {
    for (const auto& entry : kFixedSizes) {
        const QSize landscape(entry.large, entry.small);
        const QSize portrait(entry.small, entry.large);
        MapCommand(
            entry.id,
            [this, landscape, portrait](UINT) {
                if (CShellListCtrl* list = ListTarget())
                    list->SetThumbnailSize(list->GetAspectRatio() >= 1.0f ? portrait : landscape, false,
                                           true);
            },
            [this, landscape, portrait](CommandUI& ui) {
                const CShellListCtrl* list = ListTarget();
                ui.Enable(list != nullptr);
                const QSize size =
                    list ? QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()) : QSize();
                ui.SetCheck(size == landscape || size == portrait);
            });
    }
    MapCommand(
        kFullClient,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->FitThumbnailsToClient(!list->IsFullClient());
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list != nullptr);
            ui.SetCheck(list && list->IsFullClient());
        });
    // Each flips only thumbnails of the other shape; a square aspect is neither.
    MapCommand(
        kLandscape,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget(); list && list->GetAspectRatio() > 1.0f)
                list->FlipThumbnailOrientation();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(m_nMode == 1);
            ui.SetCheck(list && list->GetAspectRatio() < 1.0f);
        });
    MapCommand(
        kPortrait,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget(); list && list->GetAspectRatio() < 1.0f)
                list->FlipThumbnailOrientation();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(m_nMode == 1);
            ui.SetCheck(list && list->GetAspectRatio() > 1.0f);
        });
    MapCommand(
        kSizeSlider, [this](UINT) { OnThumbnailSizeSlider(); },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = GetFileList();
            ui.Enable(list && HasThumbnails(list->GetViewMode()));
        });
}

void CWorkView::OnThumbnailSizeSlider() {
    CShellListCtrl* list = GetFileList();
    const CQBMFCRibbonSlider* slider = BrowserSizeSlider();
    if (!list || !slider || !HasThumbnails(list->GetViewMode()))
        return;
    const int width = slider->GetPos();
    // While the user drags the thumb the cells follow it and the thumbnails stay as they are; the
    // release (or a change by key, track or zoom button) remakes them at the size reached.
    list->SetThumbnailSize(QSize(width, int(float(width) * list->GetAspectRatio())), false,
                           slider->IsChangeFinal());
}
