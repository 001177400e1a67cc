#pragma once
// The capture under Wayland: the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot.Screenshot) takes the picture, and lets the user pick the
// window or area when the type asks for one. No other way to the screen is taken.
#include <QDBusConnection>

struct CaptureSettings;
class QImage;

// Type 0 asks for the whole screen without asking the user; types 1 to 4 ask interactively, and for
// 3 and 4 the picture is cut to the type's shape. Waits on the caller's thread, in a local event
// loop, for the portal's answer. The picture (owned by the caller), or null when the portal is not
// there, refused, the user cancelled, or the answer names no local file that decodes.
QImage* PortalScreenshot(int type, const CaptureSettings& settings,
                         const QDBusConnection& bus = QDBusConnection::sessionBus());
