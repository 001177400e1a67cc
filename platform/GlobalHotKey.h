#pragma once
// A key taken for the whole desktop (RegisterHotKey and WM_HOTKEY): `activated` is emitted on the
// user-interface thread when it is pressed, whichever program has the focus.
//
// Two routes, asked in this order once per object:
// - the desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts on the session
//   bus): a session of our own, the key bound to the shortcut "capture" as its preferred trigger
//   (the desktop may let the user choose another), its Activated signal;
// - on X11 without the portal, a grab of the key on the root window over Qt's own connection, in
//   every Caps Lock and Num Lock variant. A key that another client holds is refused by the server
//   (BadAccess): the grab is released, tried once more, then given up.
// Under Wayland without the portal no program may take a key for the desktop: there is no route.
//
// User-interface thread only.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <Qt>
#include <memory>
#include <optional>

class X11HotKeyGrab;

class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    enum Route { kNoRoute, kPortalRoute, kX11Route };

    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // The route this desktop offers; asked of the bus and the platform the first time.
    Route AvailableRoute();
    // Takes the key (Qt::KeypadModifier for a key of the number pad) in place of the one taken
    // before. False when there is no route, the key has no counterpart there or it was refused.
    // Through the portal the binding is answered later: true once the portal took the request.
    bool Register(Qt::KeyboardModifiers modifiers, int qtKey);
    void Unregister();
    bool IsRegistered() const;

    // The bus asked for the portal (tests: a private bus); none puts the session bus back.
    static void SetBusForTest(std::optional<QDBusConnection> bus);

    // The trigger text the desktop portal takes for a shortcut ("CTRL+ALT+p"); empty for no key.
    static QString PortalTrigger(Qt::KeyboardModifiers modifiers, int qtKey);

signals:
    void activated();

private slots:
    // The portal's answers: the request's Response, and the session's shortcut pressed.
    void OnPortalResponse(uint response, const QVariantMap& results);
    void OnPortalActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                           const QVariantMap& options);

private:
    static QDBusConnection Bus();
    bool PortalAnswers();
    bool RequestPortalSession();
    void BindPortalShortcut();
    // Follows the Response of the portal request that a call with this token makes.
    void FollowRequest(const QString& token);
    void ForgetRequest();
    void ClosePortalSession();

    std::optional<Route> m_route;
    // The portal: the key's trigger, the request waited for and the session made.
    QString m_strTrigger;
    QString m_strRequestPath;
    QString m_strSession;
    int m_nTokens = 0;
    bool m_bFollowsActivations = false;
    // The X11 grab, made when the route is asked for.
    std::unique_ptr<X11HotKeyGrab> m_pX11;
};
