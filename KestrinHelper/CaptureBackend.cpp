/*
 * Maps Qt's platform name and two session variables to a capture route; the choice depends on its
 * arguments alone, and only the wrapper reads the environment.
 */
#include "KestrinHelper/CaptureBackend.h"

#include <QGuiApplication>

CaptureBackend ChooseCaptureBackend(const QString& platformName, const QByteArray& waylandDisplay,
                                    const QByteArray& sessionType) {
    // Either sign is enough: without WAYLAND_DISPLAY, a session type of "wayland" still sends xcb
    // to the portal.
    const bool waylandSession = !waylandDisplay.isEmpty() || sessionType == "wayland";
    if (platformName.startsWith(QStringLiteral("wayland")))
        return CaptureBackend::Portal;
    if (platformName == QStringLiteral("xcb"))
        return waylandSession ? CaptureBackend::Portal : CaptureBackend::X11;
    return CaptureBackend::None;
}

CaptureBackend CurrentCaptureBackend() {
    return ChooseCaptureBackend(QGuiApplication::platformName(), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("XDG_SESSION_TYPE"));
}
