#pragma once
// The windows of an X11 display, for the window finder.
//
// Top-level windows are the window manager's client list (_NET_CLIENT_LIST_STACKING), or the
// root window's children when no window manager keeps one. A window's rectangle is its outer
// rectangle in root coordinates grown by the frame the window manager draws around it
// (_NET_FRAME_EXTENTS). Toolkits such as Qt and GTK draw their controls without X windows, so
// only native child windows are found below a top-level window.
#include <memory>
#include <unordered_map>

#include "KestrinHelper/WindowSource.h"

struct xcb_connection_t;

class X11WindowSource : public WindowSource {
public:
    // The connection stays the caller's; the source only sends requests on it.
    X11WindowSource(xcb_connection_t* connection, WindowId root);

    // A source over the application's own X11 connection and the root window of the display's
    // default screen, or null when the application does not run on X11.
    static std::unique_ptr<X11WindowSource> FromApplication();

    std::vector<WindowId> TopLevelWindows() override;
    std::vector<WindowId> ChildWindows(WindowId window) override;
    WindowId Parent(WindowId window) override;
    bool IsWindowVisible(WindowId window) override;
    QBRect WindowRect(WindowId window) override;

    // The window that has the user's attention: the window manager's _NET_ACTIVE_WINDOW, or
    // without one the input focus walked up to a child of the root window. 0 when there is none.
    WindowId ForegroundWindow();
    // The inside of the window in root coordinates: its geometry without border or frame.
    QBRect ClientRect(WindowId window);
    // Returns once the server has handled every request sent so far.
    void Sync();

private:
    quint32 InternAtom(const char* name) const;
    std::vector<WindowId> QueryChildren(WindowId window, WindowId* parent);

    xcb_connection_t* m_connection;
    WindowId m_root;
    quint32 m_clientList;
    quint32 m_wmState;
    quint32 m_wmStateHidden;
    quint32 m_frameExtents;
    quint32 m_activeWindow;
    std::unordered_map<WindowId, WindowId> m_parents; // filled as children are listed
};
