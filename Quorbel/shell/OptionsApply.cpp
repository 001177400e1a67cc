/*
 * Passes each apply request on to the main frame, looked up anew on every call, so the one shared
 * object never holds a frame itself.
 */
#include "Quorbel/shell/OptionsApply.h"

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"

namespace {

class FrameApply : public OptionsApply {
public:
    void ApplyViewColors() override { Run(&CMainFrame::ApplyViewColors); }
    void ApplyTraySetting() override { Run(&CMainFrame::ApplyTraySetting); }
    void ApplyAddressBarSetting() override { Run(&CMainFrame::ApplyAddressBarSetting); }
    void ApplyBrowserSettings() override { Run(&CMainFrame::ApplyBrowserSettings); }
    void RefreshAllTabs() override { Run(&CMainFrame::RefreshAllTabs); }
    void RedrawAll() override { Run(&CMainFrame::RedrawAll); }

private:
    // The cast gives null both for no frame and for a frame of another class; the request is then
    // dropped.
    static void Run(void (CMainFrame::*apply)()) {
        if (auto* frame = dynamic_cast<CMainFrame*>(theApp.MainFrame()))
            (frame->*apply)();
    }
};

} // namespace

OptionsApply& FrameOptionsApply() {
    static FrameApply apply;
    return apply;
}
