#pragma once
// What the window finder asks of the window system while it takes its snapshot.
#include <QtGlobal>

#include <vector>

#include "platform/Rect.h"

// A window of the window system (an X11 window id; 0 is no window).
using WindowId = quint32;

class WindowSource {
public:
    virtual ~WindowSource() = default;

    // The top-level windows, the top of the Z order first.
    virtual std::vector<WindowId> TopLevelWindows() = 0;
    // Child windows of the window, the top of their Z order first. A source may list deeper
    // descendants too; the finder keeps only those whose parent is the window.
    virtual std::vector<WindowId> ChildWindows(WindowId window) = 0;
    virtual WindowId Parent(WindowId window) = 0;
    // Whether the window is shown on the screen: it and every ancestor are shown.
    virtual bool IsWindowVisible(WindowId window) = 0;
    // The window's rectangle in screen coordinates, its frame included.
    virtual QBRect WindowRect(WindowId window) = 0;
};
