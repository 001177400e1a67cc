#include "KestrinHelper/X11WindowSource.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// A property of 32-bit items (window ids, atoms, cardinals) of the given type; empty when the
// window has none, or when the window is gone.
std::vector<quint32> Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type, bool* present = nullptr) {
    if (present)
        *present = false;
    if (property == XCB_ATOM_NONE)
        return {};
    // Long enough for any client list; the length counts 32-bit units.
    const uint32_t maxUnits = 1 << 20;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, maxUnits), nullptr));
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
      m_frameExtents(InternAtom("_NET_FRAME_EXTENTS")) {}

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
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<WindowId> X11WindowSource::TopLevelWindows() {
    bool managed = false;
    std::vector<WindowId> windows = Property32(m_connection, m_root, m_clientList, XCB_ATOM_WINDOW, &managed);
    if (managed) {
        // The list runs from the bottom of the stacking order up.
        std::reverse(windows.begin(), windows.end());
        return windows;
    }
    return QueryChildren(m_root, nullptr);
}

std::vector<WindowId> X11WindowSource::QueryChildren(WindowId window, WindowId* parent) {
    Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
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

bool X11WindowSource::HasHiddenState(WindowId window) {
    const std::vector<quint32> states = Property32(m_connection, window, m_wmState, XCB_ATOM_ATOM);
    return m_wmStateHidden != XCB_ATOM_NONE &&
           std::find(states.begin(), states.end(), m_wmStateHidden) != states.end();
}

bool X11WindowSource::IsWindowVisible(WindowId window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // Viewable: mapped, and every ancestor mapped. An input-only window shows nothing.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return false;
    return !HasHiddenState(window);
}

QBRect X11WindowSource::WindowRect(WindowId window) {
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_connection, window);
    const xcb_translate_coordinates_cookie_t originCookie =
        xcb_translate_coordinates(m_connection, window, m_root, 0, 0);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, geometryCookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(m_connection, originCookie, nullptr));
    if (!geometry || !origin)
        return QBRect();
    // The origin is inside the window's border; the rectangle takes the border in.
    const int border = geometry->border_width;
    QBRect rect(origin->dst_x - border, origin->dst_y - border, origin->dst_x + geometry->width + border,
                origin->dst_y + geometry->height + border);
    const std::vector<quint32> frame = Property32(m_connection, window, m_frameExtents, XCB_ATOM_CARDINAL);
    if (frame.size() == 4) {
        // Left, right, top, bottom.
        rect.left -= int(frame[0]);
        rect.right += int(frame[1]);
        rect.top -= int(frame[2]);
        rect.bottom += int(frame[3]);
    }
    return rect;
}
