#pragma once
// A photo window's host for the benchmarks: a window of its own, its command bar showing, nothing
// else around it.
#include "QuorbelEye/PhotoWndHost.h"

class BenchHost : public QuorbelEye::PhotoWndHost {
public:
    QObject* View() override { return nullptr; }
    QObject* FilmStrip() override { return nullptr; }
    QObject* CommandBar() override { return nullptr; }
    QuorbelEye::CPhotoViewerDoc* Document() override { return nullptr; }
    QWidget* Frame() override { return nullptr; }
    bool IsFullScreen() override { return false; }
    bool IsFilmStripVisible() override { return false; }
    bool IsCommandBarVisible() override { return true; }
    void EnterFullScreen() override {}
    void ShowFitButton(bool) override {}
    void ShowPopup(Popup, bool) override {}
    int GetPopupAlpha(Popup) override { return 255; }
    void SetPopupAlpha(Popup, int) override {}
};
