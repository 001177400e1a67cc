// The status bars' sliders as commands. A slider is no action, so the frame routes its id itself:
// on every change of its value and once more when the user lets the handle go, which a handler
// tells apart by whether the handle is still held. A slider is enabled by its id's update rule,
// on the toolbars' timer while its status bar is shown.
#include <QSlider>
#include <array>

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"

namespace {

// The browse status bar's thumbnail size slider and the picture status bar's zoom slider.
constexpr UINT kThumbSizeSlider = 32900;
constexpr UINT kZoomSlider = 32997;

struct StatusSlider {
    CQBRibbonStatusBar* bar;
    UINT id;
    QSlider* slider;
};

std::array<StatusSlider, 2> Sliders(const CMainFrame* frame) {
    std::array<StatusSlider, 2> sliders = {StatusSlider{frame->BrowserStatusBar(), kThumbSizeSlider, nullptr},
                                           StatusSlider{frame->ViewerStatusBar(), kZoomSlider, nullptr}};
    for (StatusSlider& entry : sliders)
        entry.slider = entry.bar ? qobject_cast<QSlider*>(entry.bar->FindByID(entry.id)) : nullptr;
    return sliders;
}

} // namespace

void CMainFrame::BindStatusSliders() {
    for (const StatusSlider& entry : Sliders(this))
        if (entry.slider) {
            connect(entry.slider, &QSlider::valueChanged, this, [this, id = entry.id] { OnCommand(id); });
            connect(entry.slider, &QSlider::sliderReleased, this, [this, id = entry.id] { OnCommand(id); });
        }
}

void CMainFrame::UpdateStatusSliders() {
    for (const StatusSlider& entry : Sliders(this))
        if (entry.slider && entry.bar->isVisibleTo(this)) {
            CommandUI ui(entry.id);
            CommandTarget::RouteUpdateOver(CommandTargets(), ui);
            entry.slider->setEnabled(ui.enabled);
        }
}
