/*
 * Registers one desktop-wide key and emits activated() when it is pressed, through the desktop
 * portal on D-Bus or, if that does not answer, through X11 key grabs. The X11 route is settled
 * when Register returns. The portal route goes on in signals: CreateSession is answered in
 * OnPortalResponse, which stores the session, listens for activations and then binds the shortcut.
 * Unregister undoes whichever stage has been reached, and Register calls it first, so one object
 * holds one key at a time.
 */
#include "platform/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QList>
#include <cstdlib>
#include <span>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

const char kPortalService[] = "org.freedesktop.portal.Desktop";
const char kPortalPath[] = "/org/freedesktop/portal/desktop";
const char kShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
const char kRequestInterface[] = "org.freedesktop.portal.Request";
// Sent with BindShortcuts and compared again in OnPortalActivated, so both must use this same id.
const char kShortcutId[] = "capture";
// The portal answers a call at once (its Response comes later); one that does not is not there.
constexpr int kPortalCallTimeoutMs = 3000;

// A key with its X keysym and the keysym's name, which the portal's triggers use.
struct NamedKey {
    int qtKey;
    quint32 keysym;
    const char* name;
};

// Searched for keys off the number pad only. Space needs an entry because the printable fallback
// in KeysymOf starts above 0x20.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 0xff08, "BackSpace"},
    {Qt::Key_Tab, 0xff09, "Tab"},
    {Qt::Key_Return, 0xff0d, "Return"},
    {Qt::Key_Pause, 0xff13, "Pause"},
    {Qt::Key_Escape, 0xff1b, "Escape"},
    {Qt::Key_Home, 0xff50, "Home"},
    {Qt::Key_Left, 0xff51, "Left"},
    {Qt::Key_Up, 0xff52, "Up"},
    {Qt::Key_Right, 0xff53, "Right"},
    {Qt::Key_Down, 0xff54, "Down"},
    {Qt::Key_PageUp, 0xff55, "Prior"},
    {Qt::Key_PageDown, 0xff56, "Next"},
    {Qt::Key_End, 0xff57, "End"},
    {Qt::Key_Print, 0xff61, "Print"},
    {Qt::Key_Insert, 0xff63, "Insert"},
    {Qt::Key_Delete, 0xffff, "Delete"},
    {Qt::Key_Space, 0x0020, "space"},
};

// The number pad's operators (their keysyms follow KP_0 to KP_9 at 0xffb0).
constexpr NamedKey kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0xffaa, "KP_Multiply"}, {Qt::Key_Plus, 0xffab, "KP_Add"},
    {Qt::Key_Minus, 0xffad, "KP_Subtract"},    {Qt::Key_Period, 0xffae, "KP_Decimal"},
    {Qt::Key_Slash, 0xffaf, "KP_Divide"},
};

// The keysym of a key and the keysym's name; keysym 0 for a key without one.
struct KeyName {
    quint32 keysym = 0;
    QByteArray name;
};

// Gives the X11 route its number and the portal route its name. Keypad 5 becomes 0xffb0 + 5 =
// 0xffb5 with "KP_5"; F5 becomes 0xffbe + 4 = 0xffc2 with "F5". A keypad key that is neither a
// digit nor in kKeypadKeys gives keysym 0 and an empty name, which makes Register return false on
// both routes.
KeyName KeysymOf(int qtKey, bool keypad) {
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return {quint32(0xffb0 + qtKey - Qt::Key_0), "KP_" + QByteArray::number(qtKey - Qt::Key_0)};
    if (!keypad && qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return {quint32(0xffbe + qtKey - Qt::Key_F1), "F" + QByteArray::number(qtKey - Qt::Key_F1 + 1)};
    for (const NamedKey& key :
         keypad ? std::span<const NamedKey>(kKeypadKeys) : std::span<const NamedKey>(kNamedKeys))
        if (key.qtKey == qtKey)
            return {key.keysym, key.name};
    // Letters are their small keysyms (the key, not the shifted character); the other printable
    // characters of Latin-1 are their own keysyms.
    if (keypad || qtKey <= 0x20 || qtKey >= 0x7f)
        return {};
    // Key Q (0x51) becomes 'q' (0x71); a digit or punctuation mark passes unchanged.
    const char character = char(qtKey >= 'A' && qtKey <= 'Z' ? qtKey - 'A' + 'a' : qtKey);
    return {quint32(uchar(character)), QByteArray(1, character)};
}

// One shortcut of BindShortcuts: its id and its properties (description, preferred trigger).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Qt D-Bus needs this pair of operators to register the type. Both must keep the same member
// order, since a D-Bus structure is read back by position.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Empty unless SetBusForTest has filled it; Bus() then falls back to the session bus.
std::optional<QDBusConnection>& BusOverride() {
    static std::optional<QDBusConnection> bus;
    return bus;
}

// A session handle as the portal gives it: an object path, or its text in older portals.
QString PathText(const QVariant& value) {
    // A missing entry arrives as an invalid QVariant and ends as an empty text, which
    // OnPortalResponse takes as no session.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

// The X11 route: passive grabs of the key on the root window, and the filter that sees them.
class X11HotKeyGrab : public QAbstractNativeEventFilter {
public:
    // The object must live as long as the key is wanted: it owns the symbol table, its place in
    // Qt's event filters and the grabs held on the server.
    X11HotKeyGrab(xcb_connection_t* connection, xcb_window_t root, std::function<void()> pressed)
        : m_connection(connection), m_root(root), m_pressed(std::move(pressed)),
          m_symbols(xcb_key_symbols_alloc(connection)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11HotKeyGrab() override {
        Release();
        // The application object may already be gone when this runs during shutdown.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
    }
    // A copy would free the same symbol table twice and release grabs that the other object still
    // counts as held.
    X11HotKeyGrab(const X11HotKeyGrab&) = delete;
    X11HotKeyGrab& operator=(const X11HotKeyGrab&) = delete;

    // Null where Qt does not run on X11.
    static std::unique_ptr<X11HotKeyGrab> FromApplication(std::function<void()> pressed) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        // Qt connects to the display that DISPLAY names; its screen number picks the root window.
        char* host = nullptr;
        int display = 0;
        int screen = 0;
        // On success the host name is allocated and must be freed; on failure the screen number
        // stays 0.
        if (xcb_parse_display(nullptr, &host, &display, &screen))
            std::free(host);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Stops at the last screen even if the number is too high: ":0.1" takes one step with two
        // screens and none with one.
        for (int i = 0; i < screen && screens.rem > 1; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem)
            return nullptr;
        return std::make_unique<X11HotKeyGrab>(connection, screens.data->root, std::move(pressed));
    }

    // Replaces any earlier grab and succeeds only if every keycode is granted under every lock
    // combination. The keycodes, modifiers and lock mask stored here are also what
    // nativeEventFilter compares with, so they must describe the current grab.
    bool Grab(quint32 keysym, uint16_t modifiers) {
        Release();
        if (!m_symbols || !keysym)
            return false;
        m_keycodes.clear();
        // One keysym can sit on several keycodes. The list ends with XCB_NO_SYMBOL, belongs to the
        // caller and may name a code twice.
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym)) {
            for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
                if (!m_keycodes.contains(*code))
                    m_keycodes.append(*code);
            std::free(codes);
        }
        if (m_keycodes.isEmpty())
            return false;
        m_modifiers = modifiers;
        m_locks = XCB_MOD_MASK_LOCK | NumLockMask();
        // Refused: another client holds the key, or held it a moment ago. Once more, then no key.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (TryGrab())
                return true;
            // Gives back what was granted in part. It also empties m_grabs, without which TryGrab
            // would skip the recorded pairs and the second attempt would ask for nothing.
            Release();
        }
        return false;
    }

    void Release() {
        for (const auto& [modifiers, code] : std::as_const(m_grabs))
            xcb_ungrab_key(m_connection, code, m_root, modifiers);
        // xcb only queues requests; without the flush the key could stay taken until something
        // else is sent.
        if (!m_grabs.isEmpty())
            xcb_flush(m_connection);
        m_grabs.clear();
    }

    bool IsGrabbed() const { return !m_grabs.isEmpty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // The message may be read as an xcb event only when the type name says so.
        if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events made by another client's SendEvent, so it is masked off
        // before the type is compared.
        const uint8_t type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        // With our own window in front the key reaches it as any key does (and its shortcut):
        // only what the grab reports on the root is the desktop's key.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // The low eight bits of the state are the modifiers; the mouse buttons lie above them.
        // With Num Lock on Mod2 and Control held, the state is 0x14 and m_locks 0x12, which leaves
        // 0x04, the Control bit that was asked for.
        if (key->event != m_root || !m_keycodes.contains(key->detail) ||
            (key->state & 0xff & ~m_locks) != m_modifiers)
            return false;
        // The release is consumed as well but calls nothing, so a press and its release count
        // once.
        if (type == XCB_KEY_PRESS && m_pressed)
            m_pressed();
        return true;
    }

private:
    // X matches a grab's modifiers exactly, so each keycode is grabbed with no lock, Caps Lock,
    // Num Lock and both. With Num Lock on Mod2 the extra bits are 0, 0x02, 0x10 and 0x12.
    bool TryGrab() {
        QList<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : std::as_const(m_keycodes))
            for (uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK),
                                   uint16_t(m_locks & ~XCB_MOD_MASK_LOCK), m_locks}) {
                const uint16_t modifiers = m_modifiers | locks;
                // Without a Num Lock bit the four combinations shrink to two, and the repeats are
                // dropped here.
                if (m_grabs.contains({modifiers, code}))
                    continue;
                // The 1 is owner_events: while one of our windows would get the key anyway, X
                // reports it to that window and not to the root, which is why the filter compares
                // the event window.
                cookies.append(xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                // Recorded before the server has answered, so that Release also covers a set that
                // was only partly granted.
                m_grabs.append({modifiers, code});
            }
        bool granted = true;
        // The requests all go out before the first check waits for an answer. The loop continues
        // after a refusal so that each error is fetched and freed.
        for (xcb_void_cookie_t cookie : std::as_const(cookies))
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                granted = false;
                std::free(error);
            }
        return granted;
    }

    // The modifier bit Num Lock sets (Mod2 on most keyboards, but the mapping decides).
    uint16_t NumLockMask() const {
        constexpr quint32 kNumLock = 0xff7f;
        xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(m_symbols, kNumLock);
        if (!numLock)
            return 0;
        uint16_t mask = 0;
        if (xcb_get_modifier_mapping_reply_t* mapping = xcb_get_modifier_mapping_reply(
                m_connection, xcb_get_modifier_mapping(m_connection), nullptr)) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
            const int perModifier = mapping->keycodes_per_modifier;
            // The mapping is a flat table of eight rows, one per modifier, with perModifier
            // keycodes each. With four per row, Num Lock in slot 16 is in row 4 and gives 1 << 4 =
            // 0x10, which is Mod2.
            for (int modifier = 0; modifier < 8; ++modifier)
                for (int i = 0; i < perModifier; ++i)
                    for (const xcb_keycode_t* code = numLock; *code != XCB_NO_SYMBOL; ++code)
                        if (codes[modifier * perModifier + i] == *code)
                            mask |= uint16_t(1 << modifier);
            std::free(mapping);
        }
        std::free(numLock);
        return mask;
    }

    // Borrowed from Qt and not closed here.
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::function<void()> m_pressed;
    xcb_key_symbols_t* m_symbols;
    QList<xcb_keycode_t> m_keycodes;
    // The wanted modifiers without any lock bits, in the form the filter's comparison leaves.
    uint16_t m_modifiers = 0;
    // Caps Lock and Num Lock, which leave the key what it is.
    uint16_t m_locks = XCB_MOD_MASK_LOCK;
    QList<QPair<uint16_t, xcb_keycode_t>> m_grabs;
};

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {}

GlobalHotKey::~GlobalHotKey() {
    Unregister();
}

// Must be set before the first Register or AvailableRoute call to affect the choice of route,
// which is kept afterwards.
void GlobalHotKey::SetBusForTest(std::optional<QDBusConnection> bus) {
    BusOverride() = std::move(bus);
}

QDBusConnection GlobalHotKey::Bus() {
    return BusOverride() ? *BusOverride() : QDBusConnection::sessionBus();
}

GlobalHotKey::Route GlobalHotKey::AvailableRoute() {
    // The choice is kept because the probe can block for up to three seconds. The X11 grab object
    // is created only when the portal gives no answer.
    if (!m_route) {
        if (PortalAnswers()) {
            m_route = kPortalRoute;
        } else {
            m_pX11 = X11HotKeyGrab::FromApplication([this] { emit activated(); });
            m_route = m_pX11 ? kX11Route : kNoRoute;
        }
    }
    return *m_route;
}

bool GlobalHotKey::PortalAnswers() {
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return false;
    // Reading the interface's version property is only a test for presence: the value is ignored,
    // and an error reply or a timeout counts as no portal.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(kPortalService), QLatin1String(kPortalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QLatin1String(kShortcutsInterface) << QStringLiteral("version");
    return bus.call(get, QDBus::Block, kPortalCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// True means different things on the two routes. On X11 the key is held; on the portal only the
// request for a session was accepted, and the binding follows when the Response signal arrives.
bool GlobalHotKey::Register(Qt::KeyboardModifiers modifiers, int qtKey) {
    Unregister();
    switch (AvailableRoute()) {
    case kPortalRoute:
        // Kept in a member because BindPortalShortcut needs it later, after the session exists.
        m_strTrigger = PortalTrigger(modifiers, qtKey);
        return !m_strTrigger.isEmpty() && RequestPortalSession();
    case kX11Route: {
        // Control with Shift gives 0x04 | 0x01 = 0x05. Alt is taken to be Mod1 and Meta to be
        // Mod4, the usual X mapping.
        uint16_t x11Modifiers = 0;
        if (modifiers & Qt::ShiftModifier)
            x11Modifiers |= XCB_MOD_MASK_SHIFT;
        if (modifiers & Qt::ControlModifier)
            x11Modifiers |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            x11Modifiers |= XCB_MOD_MASK_1;
        if (modifiers & Qt::MetaModifier)
            x11Modifiers |= XCB_MOD_MASK_4;
        return m_pX11->Grab(KeysymOf(qtKey, modifiers & Qt::KeypadModifier).keysym, x11Modifiers);
    }
    case kNoRoute:
        break;
    }
    return false;
}

// May be called in any state, since each step does nothing when it has nothing to undo. Dropping
// the request first keeps a late Response from opening a session after the key was given up.
void GlobalHotKey::Unregister() {
    ForgetRequest();
    ClosePortalSession();
    if (m_pX11)
        m_pX11->Release();
}

// A portal request still waiting for its answer counts as registered. If it is refused,
// OnPortalResponse clears the path, no session is stored and this turns false.
bool GlobalHotKey::IsRegistered() const {
    return !m_strRequestPath.isEmpty() || !m_strSession.isEmpty() || (m_pX11 && m_pX11->IsGrabbed());
}

// Joins the modifiers in a fixed order with the keysym's name, so Shift, Control and Print give
// "CTRL+SHIFT+Print". An empty result means that the key has no name, and Register then asks the
// portal for nothing.
QString GlobalHotKey::PortalTrigger(Qt::KeyboardModifiers modifiers, int qtKey) {
    const QString key = QString::fromLatin1(KeysymOf(qtKey, modifiers & Qt::KeypadModifier).name);
    if (key.isEmpty())
        return QString();
    QStringList parts;
    const struct {
        Qt::KeyboardModifier modifier;
        const char* name;
    } names[] = {{Qt::ControlModifier, "CTRL"},
                 {Qt::AltModifier, "ALT"},
                 {Qt::ShiftModifier, "SHIFT"},
                 {Qt::MetaModifier, "LOGO"}};
    for (const auto& name : names)
        if (modifiers & name.modifier)
            parts << QLatin1String(name.name);
    return (parts << key).join(QLatin1Char('+'));
}

// --- The portal ---

void GlobalHotKey::FollowRequest(const QString& token) {
    // The request's path is known before the call, so its Response cannot come before we listen.
    QString sender = Bus().baseService().mid(1);
    // The portal builds the path from the caller's unique name: ":1.42" loses its colon and
    // becomes "1_42", followed by the token.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // Only one request is followed at a time. An earlier path has to go through ForgetRequest
    // first, or its subscription could no longer be removed.
    m_strRequestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    Bus().connect(QLatin1String(kPortalService), m_strRequestPath, QLatin1String(kRequestInterface),
                  QStringLiteral("Response"), this, SLOT(OnPortalResponse(uint, QVariantMap)));
}

void GlobalHotKey::ForgetRequest() {
    if (m_strRequestPath.isEmpty())
        return;
    // The arguments must match those in FollowRequest, or Qt finds no connection to remove.
    Bus().disconnect(QLatin1String(kPortalService), m_strRequestPath, QLatin1String(kRequestInterface),
                     QStringLiteral("Response"), this, SLOT(OnPortalResponse(uint, QVariantMap)));
    m_strRequestPath.clear();
}

bool GlobalHotKey::RequestPortalSession() {
    // The counter gives each request its own path, so an answer to an earlier one cannot be taken
    // for this one.
    const QString token = QStringLiteral("quorbel%1").arg(++m_nTokens);
    FollowRequest(token);
    QDBusMessage create =
        QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                       QLatin1String(kShortcutsInterface), QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), token}};
    // The wait covers only the method's reply. The session handle comes later, in the Response
    // signal.
    if (Bus().call(create, QDBus::Block, kPortalCallTimeoutMs).type() == QDBusMessage::ReplyMessage)
        return true;
    // Without this the stored path would make IsRegistered report a key that was never requested.
    ForgetRequest();
    return false;
}

void GlobalHotKey::BindPortalShortcut() {
    // Runs once per process, and before the list goes into the message, because Qt D-Bus cannot
    // marshal a type it does not know.
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
    const QString token = QStringLiteral("quorbel%1").arg(++m_nTokens);
    FollowRequest(token);
    // The trigger is only a preference and the desktop may assign another key, so activations are
    // recognised by the id and not by the key.
    const QList<PortalShortcut> shortcuts = {
        {QLatin1String(kShortcutId),
         {{QStringLiteral("description"), QStringLiteral("Capture the screen")},
          {QStringLiteral("preferred_trigger"), m_strTrigger}}}};
    QDBusMessage bind =
        QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                       QLatin1String(kShortcutsInterface), QStringLiteral("BindShortcuts"));
    // The session is wrapped as QDBusObjectPath so that it travels as an object path; a plain
    // QString would give the call a different signature.
    bind << QVariant::fromValue(QDBusObjectPath(m_strSession)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    // The portal may ask the user first; its answer changes nothing here.
    Bus().send(bind);
}

void GlobalHotKey::OnPortalResponse(uint response, const QVariantMap& results) {
    // Has to come before BindPortalShortcut, which stores the path of the next request; done
    // afterwards it would drop that new subscription.
    ForgetRequest();
    // Answers to both requests arrive here. A stored session means that this one belongs to
    // BindShortcuts and needs no action; for CreateSession a code other than 0 means that no
    // session was granted.
    if (!m_strSession.isEmpty() || response != 0)
        return;
    m_strSession = PathText(results.value(QStringLiteral("session_handle")));
    if (m_strSession.isEmpty())
        return;
    // Listening starts before the shortcut is bound, so the first press cannot be missed.
    m_bFollowsActivations =
        Bus().connect(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                      QLatin1String(kShortcutsInterface), QStringLiteral("Activated"), this,
                      SLOT(OnPortalActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    BindPortalShortcut();
}

void GlobalHotKey::OnPortalActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                                     const QVariantMap&) {
    // The portal object sends this signal for its sessions in general, so both the session and the
    // id must match.
    if (session.path() == m_strSession && shortcut == QLatin1String(kShortcutId))
        emit activated();
}

void GlobalHotKey::ClosePortalSession() {
    // Decided by its own flag and not by the session text, so the subscription is removed
    // independently of the Close call below.
    if (m_bFollowsActivations)
        Bus().disconnect(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                         QLatin1String(kShortcutsInterface), QStringLiteral("Activated"), this,
                         SLOT(OnPortalActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_bFollowsActivations = false;
    if (m_strSession.isEmpty())
        return;
    // Sent without waiting for a reply. The session path is the object being called, so it may be
    // cleared only afterwards.
    Bus().send(QDBusMessage::createMethodCall(QLatin1String(kPortalService), m_strSession,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
    m_strSession.clear();
}
