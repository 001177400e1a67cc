// The work view's zoom, fit and mouse tool commands, and the picture status bar's zoom slider: the
// view sets the picture window's zoom fields and the window lays the picture out again. Image
// mode only; each does nothing without a picture window.
#include <QLabel>

#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "platform/image/CxImage.h"

namespace {

// The menu's factors are 32-bit floats (70 % is the float nearest 0.7), compared as floats for
// the mark, so that a factor set by the menu marks its entry whatever its double reads.
const struct {
    UINT id;
    float factor;
} kFixedFactors[] = {{33030, 10.0f}, {33029, 7.0f}, {33011, 5.0f}, {33010, 4.0f},  {33009, 3.0f},
                     {33008, 2.0f},  {33007, 1.5f}, {33001, 1.0f}, {33002, 0.7f},  {33003, 0.5f},
                     {33004, 0.3f},  {33005, 0.2f}, {33006, 0.1f}, {32930, 0.06f}, {32932, 0.02f}};

const struct {
    UINT id;
    int mode;
} kFits[] = {
    {32918, CImageWnd::kZoomFit}, {32919, CImageWnd::kZoomFitWidth}, {32920, CImageWnd::kZoomFitHeight}};

const struct {
    UINT id;
    int tool;
} kTools[] = {{32940, CImageWnd::kModeHand}, {32941, CImageWnd::kModeSelect}, {32942, CImageWnd::kModeZoom}};

constexpr UINT kActualSize = 32917;
constexpr UINT kStretch = 33182;
constexpr UINT kZoomLock = 32923;
constexpr UINT kZoomText = 32996;
constexpr UINT kZoomSlider = 32997;
constexpr double kMaxZoom = 10.0;
constexpr double kMinZoom = 0.02;
constexpr float kSliderStep = 0.02f;

CQBRibbonStatusBar* PictureStatusBar() {
    return g_pMainFrame ? g_pMainFrame->ViewerStatusBar() : nullptr;
}

bool HoldsPicture(const CImageWnd* window) {
    return window && window->GetShownImage() && window->GetShownImage()->IsValid();
}

} // namespace

void CWorkView::MapZoomCommands() {
    for (const auto& entry : kFixedFactors)
        MapCommand(
            entry.id,
            [this, factor = entry.factor](UINT) {
                if (CImageWnd* window = ImageTarget())
                    window->SetZoom(double(factor));
            },
            [this, factor = entry.factor](CommandUI& ui) {
                const CImageWnd* window = ImageTarget();
                ui.Enable(window && (HoldsPicture(window) || window->GetCurrentItem()));
                ui.SetCheck(window && window->GetZoomMode() == CImageWnd::kZoomFixed &&
                            float(window->GetZoom()) == factor);
            });
    // The modes: enabled exactly in image mode, marked by the window's mode.
    auto mapMode = [this](UINT id, std::function<void(CImageWnd*)> apply,
                          std::function<bool(const CImageWnd*)> mark) {
        MapCommand(
            id,
            [this, apply](UINT) {
                if (CImageWnd* window = ImageTarget())
                    apply(window);
            },
            [this, mark](CommandUI& ui) {
                const CImageWnd* window = ImageTarget();
                ui.Enable(m_nMode == 2);
                ui.SetCheck(window && mark(window));
            });
    };
    mapMode(
        kActualSize, [](CImageWnd* window) { window->ZoomActualSize(nullptr); },
        [](const CImageWnd* window) { return window->GetZoomMode() == CImageWnd::kZoomActual; });
    mapMode(
        kStretch, [](CImageWnd* window) { window->SetZoomMode(CImageWnd::kZoomStretch); },
        [](const CImageWnd* window) { return window->GetZoomMode() == CImageWnd::kZoomStretch; });
    for (const auto& fit : kFits)
        mapMode(
            fit.id, [mode = fit.mode](CImageWnd* window) { window->SetZoomMode(mode); },
            [mode = fit.mode](const CImageWnd* window) {
                return window->IsFitActive() && window->GetZoomMode() == mode;
            });
    // The lock keeps the zoom as it is: only the mode changes.
    mapMode(
        kZoomLock, [](CImageWnd* window) { window->LockZoom(); },
        [](const CImageWnd* window) { return window->GetZoomMode() == CImageWnd::kZoomFixed; });
    for (const auto& tool : kTools)
        mapMode(
            tool.id, [mode = tool.tool](CImageWnd* window) { window->SetInteractionMode(mode); },
            [mode = tool.tool](const CImageWnd* window) { return window->GetInteractionMode() == mode; });
    MapCommand(
        CImageWnd::ID_ZOOM_IN,
        [this](UINT) {
            if (CImageWnd* window = ImageTarget())
                window->ZoomStep(true);
        },
        [this](CommandUI& ui) { ui.Enable(ImageTarget() && ImageTarget()->GetZoom() < kMaxZoom); });
    MapCommand(
        CImageWnd::ID_ZOOM_OUT,
        [this](UINT) {
            if (CImageWnd* window = ImageTarget())
                window->ZoomStep(false);
        },
        [this](CommandUI& ui) { ui.Enable(ImageTarget() && ImageTarget()->GetZoom() > kMinZoom); });
    auto holdsPicture = [this](CommandUI& ui) { ui.Enable(HoldsPicture(ImageTarget())); };
    MapUpdate(kZoomText, holdsPicture);
    MapCommand(
        kZoomSlider, [this](UINT) { OnZoomSlider(); }, holdsPicture);
}

void CWorkView::OnZoomSlider() {
    CQBRibbonStatusBar* bar = PictureStatusBar();
    const auto* slider = bar ? qobject_cast<CQBMFCRibbonSlider*>(bar->FindByID(kZoomSlider)) : nullptr;
    if (!slider)
        return;
    const float factor = float(slider->GetPos()) * kSliderStep;
    if (m_pImageWnd)
        m_pImageWnd->SetZoom(double(factor));
    if (auto* text = qobject_cast<QLabel*>(bar->FindByID(kZoomText))) {
        // 2 % a step: the percent of the step's float read in floats could truncate to one less.
        text->setText(QString::asprintf("%d%%", slider->GetPos() * 2));
        text->repaint();
    }
}
