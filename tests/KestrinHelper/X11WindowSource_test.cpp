/*
 * Checks the X11 window source, and the window finder on top of it, against a real X server. The
 * fixture's tests share one Xvfb server: each creates windows over the connection c and reads them
 * back through a source on that same connection, so the server handles the creations before the
 * queries. The last three tests use the application's own connection instead, and skip or run by
 * whether Qt's platform is xcb. Expected rectangles are left, top, right and bottom in root
 * coordinates.
 */
#include "KestrinHelper/X11WindowSource.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <gtest/gtest.h>

#include "KestrinHelper/CWindowHelper.h"
#include "XvfbServer.h"

namespace {

// One server for the suite; every test makes its windows on it and takes them away again.
class X11WindowSourceTest : public testing::Test {
protected:
    // A server that fails to start still leaves an object here; SetUp reads its error text and
    // skips the test.
    static void SetUpTestSuite() { server = new XvfbServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server->Error().isEmpty())
            GTEST_SKIP() << server->Error().constData();
        c = server->Connection();
        root = server->Root();
    }

    void TearDown() override {
        // Google Test calls TearDown after a skip in SetUp too; c is then still null.
        if (!c)
            return;
        // Destroying a window destroys its subwindows, so the root's children are enough.
        for (xcb_window_t window : made)
            xcb_destroy_window(c, window);
        // The root outlives the test, so a list left on it would steer the next test's source.
        xcb_delete_property(c, root, Atom("_NET_CLIENT_LIST_STACKING"));
        // The server answers in order, so this reply shows that the requests before it were
        // handled. The reply itself is not used, and free accepts the null of a failed call.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // wait until done
    }

    // A window at (x, y) of its parent; later windows stack above earlier siblings.
    xcb_window_t MakeWindow(xcb_window_t parent, int x, int y, int width, int height, bool mapped,
                            int border = 0, uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT) {
        const xcb_window_t window = xcb_generate_id(c);
        // X demands depth 0 and no border for an input-only window and refuses the request
        // otherwise.
        xcb_create_window(c, windowClass == XCB_WINDOW_CLASS_INPUT_ONLY ? 0 : uint8_t(XCB_COPY_FROM_PARENT),
                          window, parent, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height),
                          uint16_t(border), windowClass, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (mapped)
            xcb_map_window(c, window);
        if (parent == root)
            made.push_back(window);
        return window;
    }

    // Creates the atom if the server does not know it yet, since the second argument of the
    // request is 0. It waits for the reply and gives XCB_ATOM_NONE when there is none.
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    // Format 32 makes the length a count of 32-bit items, not bytes, which suits window ids, atoms
    // and cardinals alike.
    void SetProperty(xcb_window_t window, const char* name, xcb_atom_t type, std::vector<uint32_t> values) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(name), type, 32, uint32_t(values.size()),
                            values.data());
    }

    // Takes one level of the list in its order and leaves out children, so each level is compared
    // separately.
    static std::vector<WindowId> Ids(const CWindowHelper::WindowList& list) {
        std::vector<WindowId> ids;
        for (const CWindowHelper::stWINDOW_INFO& entry : list)
            ids.push_back(entry.hWnd);
        return ids;
    }

    static inline XvfbServer* server = nullptr;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::vector<xcb_window_t> made;
};

// With no stacking list set, the source falls back to the root's own children. They are made
// bottom to top, so the expected order is the reverse of creation.
TEST_F(X11WindowSourceTest, WithoutWindowManagerListsMappedRootChildrenTopFirst) {
    const xcb_window_t lowest = MakeWindow(root, 10, 20, 300, 200, true);
    const xcb_window_t control = MakeWindow(lowest, 5, 5, 50, 40, true);
    const xcb_window_t inner = MakeWindow(control, 2, 3, 10, 10, true);
    MakeWindow(lowest, 100, 10, 30, 30, false);
    // Mapped, as large as lowest and stacked above control, so it is its class that keeps it out
    // of the list.
    MakeWindow(lowest, 0, 0, 300, 200, true, 0, XCB_WINDOW_CLASS_INPUT_ONLY);
    const xcb_window_t second = MakeWindow(lowest, 200, 100, 50, 50, true);
    const xcb_window_t middle = MakeWindow(root, 100, 50, 200, 150, true);
    const xcb_window_t unmapped = MakeWindow(root, 400, 400, 50, 50, false);
    // Mapped itself, but not viewable, because its parent is unmapped.
    MakeWindow(unmapped, 0, 0, 20, 20, true);
    const xcb_window_t bordered = MakeWindow(root, 600, 100, 100, 80, true, 3);

    X11WindowSource source(c, root);
    CWindowHelper helper;
    helper.ListWindows(source);
    const CWindowHelper::WindowList& windows = helper.Windows();

    ASSERT_EQ(Ids(windows), (std::vector<WindowId>{bordered, middle, lowest}));
    // The position is the border's outer corner, so only the size grows: 600 + 100 + 2 * 3 = 706
    // and 100 + 80 + 2 * 3 = 186.
    EXPECT_EQ(windows[0].rect, QBRect(600, 100, 706, 186));
    EXPECT_EQ(windows[1].rect, QBRect(100, 50, 300, 200));
    EXPECT_EQ(windows[2].rect, QBRect(10, 20, 310, 220));
    // Neither the unmapped nor the input-only child is listed; the two apart come back in the
    // order they were made after the finder's reversal.
    const CWindowHelper::WindowList& children = windows[2].children;
    ASSERT_EQ(Ids(children), (std::vector<WindowId>{control, second}));
    EXPECT_EQ(children[0].rect, QBRect(15, 25, 65, 65));
    ASSERT_EQ(Ids(children[0].children), (std::vector<WindowId>{inner}));
    // Offsets add up through the ancestors: 10 + 5 + 2 = 17 across and 20 + 5 + 3 = 28 down, then
    // 10 each way for the size.
    EXPECT_EQ(children[0].children[0].rect, QBRect(17, 28, 27, 38));

    // The point lies in lowest, control and inner; the innermost one wins. The next point lies
    // just in the unmapped window and its child, so no rectangle is found.
    EXPECT_EQ(helper.WindowRectFromPoint({20, 30}), QBRect(17, 28, 27, 38));
    EXPECT_EQ(helper.WindowRectFromPoint({410, 410}), QBRect());
}

// The source hands over unmapped children too; leaving them out is the finder's part. X itself
// reports children bottom first, so the order has to be turned round.
TEST_F(X11WindowSourceTest, ChildrenComeTopFirst) {
    const xcb_window_t parent = MakeWindow(root, 0, 0, 100, 100, true);
    const xcb_window_t below = MakeWindow(parent, 0, 0, 10, 10, true);
    const xcb_window_t above = MakeWindow(parent, 5, 5, 10, 10, false);
    X11WindowSource source(c, root);
    EXPECT_EQ(source.ChildWindows(parent), (std::vector<WindowId>{above, below}));
    EXPECT_EQ(source.Parent(below), parent);
}

TEST_F(X11WindowSourceTest, TakesTheWindowManagersStackingListAndFrames) {
    // Made in the opposite order of the stacking that the list claims.
    const xcb_window_t top = MakeWindow(root, 500, 10, 100, 100, true);
    const xcb_window_t framed = MakeWindow(root, 100, 100, 200, 150, true);
    const xcb_window_t bottom = MakeWindow(root, 0, 0, 300, 300, true);
    MakeWindow(root, 700, 10, 50, 50, true); // no client of the window manager
    // This property runs from bottom to top, the reverse of what TopLevelWindows returns. The
    // window missing from it stays out although it is mapped.
    SetProperty(root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {bottom, framed, top});
    // The hidden state comes second on purpose: looking at the first atom alone would miss it. The
    // window is still mapped and still in TopLevelWindows, but the finder drops it.
    SetProperty(top, "_NET_WM_STATE", XCB_ATOM_ATOM,
                {Atom("_NET_WM_STATE_ABOVE"), Atom("_NET_WM_STATE_HIDDEN")});
    // The order is left, right, top, bottom. The client at 100, 100 of 200 x 150 becomes 100 - 4 =
    // 96, 100 - 20 = 80, 300 + 5 = 305 and 250 + 6 = 256.
    SetProperty(framed, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {4, 5, 20, 6});

    X11WindowSource source(c, root);
    EXPECT_EQ(source.TopLevelWindows(), (std::vector<WindowId>{top, framed, bottom}));
    CWindowHelper helper;
    helper.ListWindows(source);
    ASSERT_EQ(Ids(helper.Windows()), (std::vector<WindowId>{framed, bottom}));
    EXPECT_EQ(helper.Windows()[0].rect, QBRect(96, 80, 305, 256));
}

TEST_F(X11WindowSourceTest, AWindowThatIsGoneIsNeitherVisibleNorPlaced) {
    const xcb_window_t gone = MakeWindow(root, 10, 10, 50, 50, true);
    // Sent ahead of the source's queries on the same connection, so they ask for an id the server
    // no longer knows.
    xcb_destroy_window(c, gone);
    X11WindowSource source(c, root);
    EXPECT_FALSE(source.IsWindowVisible(gone));
    EXPECT_EQ(source.WindowRect(gone), QBRect());
    EXPECT_TRUE(source.ChildWindows(gone).empty());
}

TEST(X11WindowSourceFromApplication, NoneUnlessQtRunsOnX11) {
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "Qt runs on X11 here; X11OnQt covers this";
    EXPECT_EQ(X11WindowSource::FromApplication(), nullptr);
}

// Run by its own CTest entry under xvfb-run with Qt on X11.
TEST(X11OnQt, FindsTheApplicationsOwnWindow) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs Qt on X11 (QT_QPA_PLATFORM=xcb with a display)";
    QWidget widget;
    widget.setGeometry(50, 60, 200, 100);
    widget.show();
    // Showing is asynchronous, and windowHandle() is null until the native window exists. The
    // bound on the rounds turns a window that is not exposed into a failure instead of a hang.
    for (int i = 0; i < 500 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(widget.windowHandle()->isExposed());

    const std::unique_ptr<X11WindowSource> source = X11WindowSource::FromApplication();
    ASSERT_NE(source, nullptr);
    CWindowHelper helper;
    helper.ListWindows(*source);
    const WindowId id = WindowId(widget.winId());
    const auto found =
        std::find_if(helper.Windows().begin(), helper.Windows().end(),
                     [&](const CWindowHelper::stWINDOW_INFO& entry) { return entry.hWnd == id; });
    ASSERT_NE(found, helper.Windows().end());
    // The frame includes a window manager's decorations where there are any, and it is this outer
    // rectangle that the source must report.
    const QRect frame = widget.frameGeometry();
    EXPECT_EQ(found->rect, QBRect::FromQRect(frame));
    EXPECT_EQ(helper.WindowRectFromPoint(frame.center()), QBRect::FromQRect(frame));
}

// Kept outside the test because a message handler is a plain function pointer, so the lambda
// cannot capture a local list.
QStringList xcbWarnings;

// A window that closes while it is listed answers errors; they must not reach Qt's event queue,
// which reports every error it reads.
TEST(X11OnQt, AWindowThatIsGoneRaisesNoErrorInQt) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs Qt on X11 (QT_QPA_PLATFORM=xcb with a display)";
    const std::unique_ptr<X11WindowSource> source = X11WindowSource::FromApplication();
    ASSERT_NE(source, nullptr);
    const WindowId gone = 0x7fffff;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains("XCB error"))
                xcbWarnings << text;
        });
    // These are EXPECTs because a fatal assertion would return with the handler still installed.
    EXPECT_FALSE(source->IsWindowVisible(gone));
    EXPECT_EQ(source->WindowRect(gone), QBRect());
    EXPECT_TRUE(source->ChildWindows(gone).empty());
    // Errors left in the queue would be reported while Qt processes events, so it gets some rounds
    // before the handler is put back.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(xcbWarnings.isEmpty()) << xcbWarnings.join('\n').toStdString();
}

} // namespace
