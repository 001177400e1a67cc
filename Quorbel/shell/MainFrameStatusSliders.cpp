// The status bars' sliders as commands. A slider is no action, so the frame routes its id itself:
// on every change of its value and once more when the user lets it go, which a handler tells
// apart by the slider's IsChangeFinal. A slider is enabled by its id's update rule, and the bar's
// buttons take their commands' states, on the toolbars' timer while the status bar is shown.
#include <array>

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"

namespace {

// The browse status bar's thumbnail size slider and the picture status bar's zoom slider.
constexpr UINT kThumbSizeSlider = 32900;
constexpr UINT kZoomSlider = 32997;

struct StatusSlider {
    CQBRibbonStatusBar* bar;
    UINT id;
    CQBMFCRibbonSlider* slider;
};

std::array<StatusSlider, 2> Sliders(const CMainFrame* frame) {
    std::array<StatusSlider, 2> sliders = {StatusSlider{frame->BrowserStatusBar(), kThumbSizeSlider, nullptr},
                                           StatusSlider{frame->ViewerStatusBar(), kZoomSlider, nullptr}};
    for (StatusSlider& entry : sliders)
        entry.slider = entry.bar ? qobject_cast<CQBMFCRibbonSlider*>(entry.bar->FindByID(entry.id)) : nullptr;
    return sliders;
}

} // namespace

void CMainFrame::BindStatusSliders() {
    for (const StatusSlider& entry : Sliders(this))
        if (entry.slider) {
            connect(entry.slider, &CQBMFCRibbonSlider::changed, this,
                    [this, id = entry.id] { OnCommand(id); });
        }
}

void CMainFrame::UpdateStatusSliders() {
    if (CQBRibbonStatusBar* bar = GetVisibleStatusBar()) {
        QList<QAction*> commands;
        for (const CQBRibbonButton* button : bar->findChildren<CQBRibbonButton*>())
            if (button->Command())
                commands.append(button->Command());
        m_pActions->Update(commands);
    }
    for (const StatusSlider& entry : Sliders(this))
        if (entry.slider && entry.bar->isVisibleTo(this)) {
            CommandUI ui(entry.id);
            CommandTarget::RouteUpdateOver(CommandTargets(), ui);
            entry.slider->setEnabled(ui.enabled);
        }
}
