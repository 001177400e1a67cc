#include "KestrinHelper/PortalScreenshot.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QUrl>

#include "KestrinHelper/CDrawUtil.h"
#include "KestrinHelper/CaptureSettings.h"
#include "platform/image/CxImage.h"

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The object path of the request the portal makes for our token: the caller's unique name
// without its ':' and with '_' for '.'.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, 1).replace('.', '_');
    return kPortalPath + QStringLiteral("/request/") + sender + '/' + token;
}

QImage LoadLocalPicture(const QVariantMap& results) {
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    // Only a file of this machine; the desktop names nothing else, and we fetch nothing.
    if (!uri.isValid() || !uri.isLocalFile())
        return QImage();
    CxImage picture;
    if (!picture.Load(uri.toLocalFile(), 0))
        return QImage();
    return picture.ToQImage();
}

} // namespace

// Waits for one request's Response, or for the portal to go away.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    explicit PortalRequest(QEventLoop& loop) : m_loop(loop) {}

    bool answered = false;
    uint response = 2;
    QVariantMap results;

public slots:
    void Response(uint code, const QVariantMap& values) {
        answered = true;
        response = code;
        results = values;
        m_loop.quit();
    }

private:
    QEventLoop& m_loop;
};

QImage* PortalScreenshot(int type, const CaptureSettings& settings, const QDBusConnection& bus) {
    if (!bus.isConnected())
        return nullptr;
    QEventLoop loop;
    PortalRequest request(loop);
    const QString token = QStringLiteral("kestrin%1").arg(QRandomGenerator::global()->generate());
    QString path = RequestPath(bus, token);
    // Connected by the portal's name, so only a signal from the portal's own connection counts, and
    // before the call, so an answer that comes at once is not missed.
    QDBusConnection connection = bus;
    if (!connection.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &request,
                            SLOT(Response(uint, QVariantMap))))
        return nullptr;
    QDBusServiceWatcher gone(kPortalService, connection, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);

    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    options.insert(QStringLiteral("interactive"), type != 0);
    call << QString() << options;
    QDBusPendingCallWatcher pending(connection.asyncCall(call));
    bool failed = false;
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = pending;
        if (reply.isError()) {
            failed = true;
            loop.quit();
        } else if (reply.value().path() != path) {
            // An older portal makes its own path: follow that one.
            connection.disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"),
                                  &request, SLOT(Response(uint, QVariantMap)));
            path = reply.value().path();
            connection.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &request,
                               SLOT(Response(uint, QVariantMap)));
        }
    });
    loop.exec();
    connection.disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &request,
                          SLOT(Response(uint, QVariantMap)));
    if (failed || !request.answered || request.response != 0)
        return nullptr;
    QImage picture = LoadLocalPicture(request.results);
    if (picture.isNull())
        return nullptr;
    if (type == 3 || type == 4) {
        const CaptureFrameSettings& frame = type == 3 ? settings.region : settings.object;
        picture = CDrawUtil::CutToShape(picture, frame.shape, frame.cornerSize, settings.backColor);
    }
    return new QImage(picture);
}

#include "PortalScreenshot.moc"
