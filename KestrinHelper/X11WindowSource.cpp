#include "KestrinHelper/X11WindowSource.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The reply to a request, or null when the server answered with an error (a window that closed
// while it was listed, an atom that no client has made); such an error is dropped.
template <typename Cookie, typename ReplyFunction>
auto Await(xcb_connection_t* c, Cookie cookie, ReplyFunction replyFunction) {
    xcb_generic_error_t* error = nullptr;
    auto* reply = replyFunction(c, cookie, &error);
    std::free(error);
    return Reply<std::remove_pointer_t<decltype(reply)>>(reply);
}

// Long enough for any client list; property lengths count 32-bit units.
constexpr uint32_t maxPropertyUnits = 1 << 20;

// Requests are sent first and their replies read afterwards, so the requests about one window
// cost one round trip to the server.
xcb_get_property_cookie_t RequestProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) {
    return xcb_get_property(c, 0, window, property, type, 0, maxPropertyUnits);
}

// A property of 32-bit items (window ids, atoms, cardinals) of the given type; empty when the
// window has none, or when the window is gone.
std::vector<quint32> ReadProperty32(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_atom_t type,
                                    bool* present = nullptr) {
    if (present)
        *present = false;
    const auto reply = Await(c, cookie, xcb_get_property_reply);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    if (present)
        *present = true;
    const auto* items = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

X11WindowSource::X11WindowSource(xcb_connection_t* connection, WindowId root)
    : m_connection(connection), m_root(root), m_clientList(InternAtom("_NET_CLIENT_LIST_STACKING")),
      m_wmState(InternAtom("_NET_WM_STATE")), m_wmStateHidden(InternAtom("_NET_WM_STATE_HIDDEN")),
      m_frameExtents(InternAtom("_NET_FRAME_EXTENTS")), m_activeWindow(InternAtom("_NET_ACTIVE_WINDOW")) {}

std::unique_ptr<X11WindowSource> X11WindowSource::FromApplication() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    // Qt connects to the display that DISPLAY names; its screen number picks the root window.
    char* host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        std::free(host);
    else
        screenNumber = 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    return std::make_unique<X11WindowSource>(connection, screens.data->root);
}

quint32 X11WindowSource::InternAtom(const char* name) const {
    // Only existing atoms: a name that no client has used yet is set on no window.
    const auto reply =
        Await(m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name),
              xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<WindowId> X11WindowSource::TopLevelWindows() {
    bool managed = false;
    std::vector<WindowId> windows =
        ReadProperty32(m_connection, RequestProperty(m_connection, m_root, m_clientList, XCB_ATOM_WINDOW),
                       XCB_ATOM_WINDOW, &managed);
    if (managed) {
        // The list runs from the bottom of the stacking order up.
        std::reverse(windows.begin(), windows.end());
        return windows;
    }
    return QueryChildren(m_root, nullptr);
}

std::vector<WindowId> X11WindowSource::QueryChildren(WindowId window, WindowId* parent) {
    const auto reply = Await(m_connection, xcb_query_tree(m_connection, window), xcb_query_tree_reply);
    if (!reply)
        return {};
    if (parent)
        *parent = reply->parent;
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    // The server lists children from the bottom of their stacking order up.
    std::vector<WindowId> ids(children, children + xcb_query_tree_children_length(reply.get()));
    std::reverse(ids.begin(), ids.end());
    return ids;
}

std::vector<WindowId> X11WindowSource::ChildWindows(WindowId window) {
    std::vector<WindowId> children = QueryChildren(window, nullptr);
    for (WindowId child : children)
        m_parents[child] = window;
    return children;
}

WindowId X11WindowSource::Parent(WindowId window) {
    const auto known = m_parents.find(window);
    if (known != m_parents.end())
        return known->second;
    WindowId parent = 0;
    QueryChildren(window, &parent);
    return parent;
}

bool X11WindowSource::IsWindowVisible(WindowId window) {
    const xcb_get_window_attributes_cookie_t attributesCookie =
        xcb_get_window_attributes(m_connection, window);
    const xcb_get_property_cookie_t stateCookie =
        RequestProperty(m_connection, window, m_wmState, XCB_ATOM_ATOM);
    const auto attributes = Await(m_connection, attributesCookie, xcb_get_window_attributes_reply);
    const std::vector<quint32> states = ReadProperty32(m_connection, stateCookie, XCB_ATOM_ATOM);
    // Viewable: mapped, and every ancestor mapped. An input-only window shows nothing.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return false;
    // A minimised window may stay mapped; the window manager marks it hidden.
    return m_wmStateHidden == XCB_ATOM_NONE ||
           std::find(states.begin(), states.end(), m_wmStateHidden) == states.end();
}

QBRect X11WindowSource::WindowRect(WindowId window) {
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_connection, window);
    const xcb_translate_coordinates_cookie_t originCookie =
        xcb_translate_coordinates(m_connection, window, m_root, 0, 0);
    const xcb_get_property_cookie_t frameCookie =
        RequestProperty(m_connection, window, m_frameExtents, XCB_ATOM_CARDINAL);
    const auto geometry = Await(m_connection, geometryCookie, xcb_get_geometry_reply);
    const auto origin = Await(m_connection, originCookie, xcb_translate_coordinates_reply);
    const std::vector<quint32> frame = ReadProperty32(m_connection, frameCookie, XCB_ATOM_CARDINAL);
    if (!geometry || !origin)
        return QBRect();
    // The origin is inside the window's border; the rectangle takes the border in.
    const int border = geometry->border_width;
    QBRect rect(origin->dst_x - border, origin->dst_y - border, origin->dst_x + geometry->width + border,
                origin->dst_y + geometry->height + border);
    if (frame.size() == 4) {
        // Left, right, top, bottom.
        rect.left -= int(frame[0]);
        rect.right += int(frame[1]);
        rect.top -= int(frame[2]);
        rect.bottom += int(frame[3]);
    }
    return rect;
}

WindowId X11WindowSource::ForegroundWindow() {
    bool managed = false;
    const std::vector<quint32> active =
        ReadProperty32(m_connection, RequestProperty(m_connection, m_root, m_activeWindow, XCB_ATOM_WINDOW),
                       XCB_ATOM_WINDOW, &managed);
    if (managed)
        return active.empty() ? 0 : active.front();
    const auto focus = Await(m_connection, xcb_get_input_focus(m_connection), xcb_get_input_focus_reply);
    // None and PointerRoot (0 and 1) name no window; nor does the root itself.
    WindowId window = focus ? focus->focus : 0;
    if (window <= XCB_INPUT_FOCUS_POINTER_ROOT || window == m_root)
        return 0;
    // Toolkits focus an inner window of theirs; the foreground window is its top-level ancestor.
    for (;;) {
        const auto tree = Await(m_connection, xcb_query_tree(m_connection, window), xcb_query_tree_reply);
        if (!tree || tree->parent == 0)
            return 0;
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
}

QBRect X11WindowSource::ClientRect(WindowId window) {
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_connection, window);
    const xcb_translate_coordinates_cookie_t originCookie =
        xcb_translate_coordinates(m_connection, window, m_root, 0, 0);
    const auto geometry = Await(m_connection, geometryCookie, xcb_get_geometry_reply);
    const auto origin = Await(m_connection, originCookie, xcb_translate_coordinates_reply);
    if (!geometry || !origin)
        return QBRect();
    return QBRect(origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                  origin->dst_y + geometry->height);
}

void X11WindowSource::Sync() {
    Await(m_connection, xcb_get_input_focus(m_connection), xcb_get_input_focus_reply);
}
