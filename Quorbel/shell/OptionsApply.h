#pragma once
// What a confirmed options page asks of the running windows: the main frame's apply operations
// (MainFrameOptions.cpp). The sheet hands its pages one of these; tests give a recording one.
// User-interface thread only.
class OptionsApply {
public:
    virtual ~OptionsApply() = default;

    virtual void ApplyViewColors() = 0;
    virtual void ApplyTraySetting() = 0;
    virtual void ApplyAddressBarSetting() = 0;
    virtual void ApplyBrowserSettings() = 0;
    virtual void RefreshAllTabs() = 0;
    virtual void RedrawAll() = 0;
};

// The application's main frame; each call does nothing while the program has no such frame.
OptionsApply& FrameOptionsApply();
