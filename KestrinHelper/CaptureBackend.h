#pragma once
// Which way the capture reaches the screen, chosen for each capture.
//
// On X11 the library reads the screen and the windows itself. Under Wayland no program may read
// the screen or other windows, so the desktop's screenshot portal captures instead; this holds
// for X11 programs in a Wayland session too, where the root window shows only the X clients.
// Anywhere else (offscreen, for one) there is no screen to capture.
#include <QByteArray>
#include <QString>

enum class CaptureBackend { None, X11, Portal };

CaptureBackend ChooseCaptureBackend(const QString& platformName, const QByteArray& waylandDisplay,
                                    const QByteArray& sessionType);
// The choice for the running application and its environment.
CaptureBackend CurrentCaptureBackend();
