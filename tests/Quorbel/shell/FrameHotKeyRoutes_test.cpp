// The capture key for the whole desktop: through a portal answering on a private bus, and on X11
// (HotKeyOnX11, run under a server of its own) through the grab, with keys pressed by XTEST.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include "Quorbel/shell/QuorbelApp.h"
#include "TabFixture.h"
#include "platform/GlobalHotKey.h"
#include "platform/MessageBox.h"

namespace {

const char kPortalService[] = "org.freedesktop.portal.Desktop";
const char kPortalPath[] = "/org/freedesktop/portal/desktop";
const char kShortcuts[] = "org.freedesktop.portal.GlobalShortcuts";

// The desktop portal's global shortcuts as far as the frame uses them. It runs on a thread of its
// own, since the frame asks it with blocking calls.
class FakeShortcutsPortal : public QDBusVirtualObject {
public:
    // Only keeps the address; the connection is made in Start, which has to run on the portal's
    // thread.
    explicit FakeShortcutsPortal(const QString& address) : m_address(address) {}

    // Connects, takes the portal's name and serves; false when the bus refused.
    bool Start() {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-portal"));
        // SubPath hands this object the calls to paths below its own as well, such as Close on a
        // session. The object is registered before the name, so whoever finds the name finds it
        // ready.
        return bus.registerVirtualObject(QLatin1String(kPortalPath), this, QDBusConnection::SubPath) &&
               bus.registerService(QLatin1String(kPortalService));
    }
    QString introspect(const QString&) const override { return QString(); }
    // Requests follow the portal's two steps: the call is answered at once with a request path,
    // and the result comes later as a Response signal from that path.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (member == "Get") {
            // A property read gets the number 1, whichever property is asked for.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (member != "CreateSession" && member != "BindShortcuts" && member != "Close")
            return false;
        if (member == "Close") {
            ++closes;
            return true;
        }
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().last());
        // The caller's unique name becomes part of the path: ":1.42" loses its colon and turns
        // into "1_42". With the caller's own token behind it, the caller can work out the path and
        // listen before it asks.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString request = QStringLiteral("%1/request/%2/%3")
                                    .arg(kPortalPath, sender, options.value("handle_token").toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QVariantMap results;
        if (member == "CreateSession") {
            // Remembered because Activate has to name the session the shortcut belongs to.
            m_session = QStringLiteral("%1/session/%2/%3")
                            .arg(kPortalPath, sender, options.value("session_handle_token").toString());
            results["session_handle"] = m_session;
        } else {
            // Read by the test once the count (an atomic) has grown.
            triggers << Trigger(message.arguments().at(1));
            ++bindings;
        }
        QDBusMessage response =
            QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), "Response");
        // Code 0 stands for success in the portal's Response; a session's result carries its
        // handle, a binding's is empty.
        response << uint(0) << results;
        connection.send(response);
        return true;
    }
    // The portal tells the program its shortcut was pressed.
    void Activate(const QString& shortcut) {
        // Called on the test's thread, so it finds the portal's connection by the name given in
        // Start.
        QDBusMessage activated = QDBusMessage::createSignal(kPortalPath, kShortcuts, "Activated");
        activated << QVariant::fromValue(QDBusObjectPath(m_session)) << shortcut << qulonglong(1)
                  << QVariantMap();
        QDBusConnection(QStringLiteral("fake-portal")).send(activated);
    }

    // Raised on the portal's thread and read by the test's, hence atomic.
    std::atomic<int> bindings{0};
    std::atomic<int> closes{0};
    QStringList triggers;

private:
    // The preferred trigger of the one shortcut "capture" in a(sa{sv}).
    static QString Trigger(const QVariant& shortcuts) {
        const QDBusArgument argument = shortcuts.value<QDBusArgument>();
        QString found;
        argument.beginArray();
        while (!argument.atEnd()) {
            QString id;
            QVariantMap properties;
            argument.beginStructure();
            argument >> id >> properties;
            argument.endStructure();
            // Put together without a separator, so a second shortcut would spoil the text: one
            // alone gives "capture=CTRL+ALT+p".
            found += id + "=" + properties.value("preferred_trigger").toString();
        }
        argument.endArray();
        return found;
    }

    QString m_address;
    QString m_session;
};

// A bus of the test's own.
class PrivateBus {
public:
    // The daemon prints its address as its first line. If it does not start or answer in time,
    // address stays empty, which SetUp checks.
    PrivateBus() {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QString address;

private:
    QProcess m_daemon;
};

class PortalHotKeyTest : public TabFixture {
protected:
    // The frame asks for its key as it is created, so the bus, the portal and the capture function
    // must all be in place before the base's SetUp.
    void SetUp() override {
        ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
        portal = std::make_unique<FakeShortcutsPortal>(bus.address);
        portal->moveToThread(&portalThread);
        portalThread.start();
        bool started = false;
        // Runs Start on the portal's thread and waits for it, which also keeps the reference to
        // started valid.
        QMetaObject::invokeMethod(
            portal.get(), [&] { started = portal->Start(); }, Qt::BlockingQueuedConnection);
        ASSERT_TRUE(started);
        GlobalHotKey::SetBusForTest(QDBusConnection::connectToBus(bus.address, QStringLiteral("program")));
        CMainFrame::SetCaptureFunction([this](int mode) -> QImage* {
            // Notes the mode and gives no image, so that no screen is really captured.
            modes << mode;
            return nullptr;
        });
        TabFixture::SetUp();
    }
    // The frame goes first, while the portal can still answer it; then the portal's connection is
    // closed on its own thread, and the thread ends last.
    void TearDown() override {
        TabFixture::TearDown();
        CMainFrame::SetCaptureFunction({});
        GlobalHotKey::SetBusForTest(std::nullopt);
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QMetaObject::invokeMethod(
            portal.get(), [] { QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal")); },
            Qt::BlockingQueuedConnection);
        portalThread.quit();
        portalThread.wait();
    }

    PrivateBus bus;
    QThread portalThread;
    std::unique_ptr<FakeShortcutsPortal> portal;
    QList<int> modes;
};

TEST_F(PortalHotKeyTest, ThePortalBindsTheKeyOnceAndItsActivationCaptures) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return portal->bindings == 1; }, 5000));
    EXPECT_EQ(portal->triggers, QStringList{"capture=CTRL+ALT+p"});
    EXPECT_TRUE(frame->IsCaptureKeyGlobal());
    portal->Activate("capture");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !modes.isEmpty(); }, 5000));
    // A shortcut with another name must not capture; the wait gives a wrong capture time to show
    // up in modes.
    portal->Activate("another");
    QTest::qWait(100);
    EXPECT_EQ(modes, QList<int>{3});
    EXPECT_EQ(portal->bindings, 1);

    // A new key is a new session; the old one is closed.
    EXPECT_TRUE(frame->RegisterCaptureKey(4, 0x70));
    ASSERT_TRUE(QTest::qWaitFor([this] { return portal->bindings == 2; }, 5000));
    EXPECT_EQ(portal->triggers.last(), "capture=SHIFT+F1");
    EXPECT_EQ(portal->closes, 1);
}

// --- X11 ---

// A second client of the display, which presses keys through XTEST and may hold a key itself.
class OtherClient {
public:
    // With null arguments xcb takes the display from the environment, the same one the program
    // uses. m_connection is declared before m_symbols and so is ready for it.
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr)), m_symbols(xcb_key_symbols_alloc(m_connection)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    xcb_keycode_t Code(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        // The first code for the symbol, or 0 if no key has it. The array comes from malloc and is
        // the caller's to free.
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    // Control, Alt and the key pressed and released in turn.
    void PressControlAltKey(xcb_keysym_t keysym) {
        const xcb_keycode_t keys[] = {Code(0xffe3), Code(0xffe9), Code(keysym)};
        for (xcb_keycode_t key : keys)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        // Released in reverse order, so the key goes up while Control and Alt are still down.
        for (int i = 2; i >= 0; --i)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keys[i], XCB_CURRENT_TIME, m_root, 0, 0, 0);
        // xcb only buffers the requests; without the flush the keys might never reach the server.
        xcb_flush(m_connection);
    }
    bool GrabControlAltKey(xcb_keysym_t keysym) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, Code(keysym),
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict. A key combination can be grabbed by one client at a
        // time, so an error means that another holds it.
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return !error;
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
    xcb_window_t m_root = 0;
};

class HotKeyOnX11 : public TabFixture {
protected:
    // The base's SetUp is left to each test, because one of them must take the key before the
    // frame exists.
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "runs under an X server (ctest QuorbelHotKeyOnX11)";
        // Answers each message box at once, so none can hold up the test, and keeps its text.
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            messages << request.text;
            return IDOK;
        });
        CMainFrame::SetCaptureFunction([this](int mode) -> QImage* {
            modes << mode;
            return nullptr;
        });
    }
    void TearDown() override {
        TabFixture::TearDown();
        CMainFrame::SetCaptureFunction({});
        SetMessageBoxHook({});
    }

    QStringList messages;
    QList<int> modes;
};

TEST_F(HotKeyOnX11, TheKeyPressedInAnotherClientCaptures) {
    TabFixture::SetUp();
    ASSERT_TRUE(frame->IsCaptureKeyGlobal());
    OtherClient other;
    other.PressControlAltKey('p');
    ASSERT_TRUE(QTest::qWaitFor([this] { return !modes.isEmpty(); }, 5000));
    // Leaves time for a second capture, so the single 3 below shows that one press captures once.
    QTest::qWait(100);
    EXPECT_EQ(modes, QList<int>{3});
    // Given back with the frame: the other client may take it now.
    frame.reset();
    EXPECT_TRUE(other.GrabControlAltKey('p'));
}

TEST_F(HotKeyOnX11, AKeyAnotherClientHoldsIsRefusedWithoutAMessage) {
    OtherClient other;
    ASSERT_TRUE(other.GrabControlAltKey('p'));
    // The frame is created only now, with the key already taken by the other client.
    TabFixture::SetUp();
    EXPECT_FALSE(frame->IsCaptureKeyGlobal());
    EXPECT_FALSE(frame->RegisterCaptureKey(24, 'P'));
    EXPECT_FALSE(frame->IsCaptureKeyGlobal());
    // Neither the refusal at creation nor the one on request may show a message box.
    EXPECT_TRUE(messages.isEmpty());
    // Another key is free.
    EXPECT_TRUE(frame->RegisterCaptureKey(24, 'Q'));
    EXPECT_TRUE(frame->IsCaptureKeyGlobal());
}

} // namespace
