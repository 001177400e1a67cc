// The Wayland capture against a fake desktop portal on a private session bus of the test's own.
#include "KestrinHelper/PortalScreenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>

#include "KestrinHelper/CaptureSettings.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");

// A dbus-daemon of the test's own, stopped when the object goes.
class PrivateBus {
public:
    // Starts the daemon and waits for its address; on failure it leaves a text in m_error instead
    // of throwing. --nofork keeps the daemon as the direct child, so that the destructor can stop
    // it, and --print-address=1 sends the address to standard output.
    PrivateBus() {
        const QString program = QStandardPaths::findExecutable("dbus-daemon");
        if (program.isEmpty()) {
            m_error = "dbus-daemon is not installed (Debian package dbus-daemon)";
            return;
        }
        m_daemon.start(program, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        QByteArray line;
        // The address may arrive in pieces, so reading goes on until the line is complete. A
        // timeout or the daemon's exit ends the loop too; if nothing was read by then, the empty
        // address is reported as an error.
        while (!line.endsWith('\n') && m_daemon.waitForReadyRead(10000))
            line += m_daemon.readAllStandardOutput();
        m_address = QString::fromUtf8(line.trimmed());
        if (m_address.isEmpty())
            m_error = "dbus-daemon did not start";
    }
    // Asks the daemon to end and kills it only when it is still running after five seconds.
    ~PrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
    }
    // Empty when the bus is up; SetUp skips the test otherwise.
    const QByteArray& Error() const { return m_error; }
    const QString& Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
    QByteArray m_error;
};

// The portal's Screenshot method: records what it was asked and answers the request with the
// response and URI the test gives.
class FakeScreenshotPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit FakeScreenshotPortal(QDBusConnection bus) : m_bus(bus) {}

    // Tests set response and uri before capturing. Both are read when the answer is sent, not when
    // the request comes in. Code 0 stands for success.
    uint response = 0;
    QString uri;
    QList<QVariantMap> asked;
    // Sent before the portal's own answer, from a connection that is not the portal.
    std::function<void(const QString& path)> beforeAnswer;

public slots:
    // Answers in two steps, as the portal interface does: the call returns the request's path at
    // once, and the result follows as a signal on that path. The path is built from the caller's
    // unique bus name and its handle_token, so a caller named :1.5 with token t gets
    // .../request/1_5/t.
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options, const QDBusMessage& message) {
        asked << options;
        QString sender = message.service();
        sender.remove(0, 1).replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + '/' +
                             options.value("handle_token").toString();
        // The other connection's signal goes first and has time to arrive.
        if (beforeAnswer)
            QTimer::singleShot(0, this, [this, path] { beforeAnswer(path); });
        // Goes through a timer even without a delay, so that the signal is sent after this slot
        // has returned, not from inside it.
        QTimer::singleShot(beforeAnswer ? 300 : 0, this,
                           [this, path] { m_bus.send(Response(path, response, uri)); });
        return QDBusObjectPath(path);
    }

public:
    // Static and public so that a test can send the very same signal from a different connection.
    static QDBusMessage Response(const QString& path, uint code, const QString& uri) {
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        QVariantMap results;
        // A null URI leaves the key out of the results altogether.
        if (!uri.isNull())
            results.insert("uri", uri);
        // The argument order, code and then results, is the signature of the portal's Response
        // signal.
        signal << code << results;
        return signal;
    }

private:
    QDBusConnection m_bus;
};

class PortalScreenshotTest : public testing::Test {
protected:
    // Builds a new bus, two connections, a portal and a picture for each test. Without a daemon
    // the test is skipped early and the remaining pointers stay null, which the resets in TearDown
    // accept.
    void SetUp() override {
        bus = std::make_unique<PrivateBus>();
        if (!bus->Error().isEmpty())
            GTEST_SKIP() << bus->Error().constData();
        // Caller and portal get separate connections, and so separate unique names on the bus,
        // although both live in this process.
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->Address(), "client"));
        portalBus =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->Address(), "portal"));
        ASSERT_TRUE(client->isConnected());
        ASSERT_TRUE(portalBus->isConnected());
        portal = std::make_unique<FakeScreenshotPortal>(*portalBus);
        // The object is exported before the service name is taken, so whoever sees the name can
        // already call it.
        ASSERT_TRUE(portalBus->registerObject("/org/freedesktop/portal/desktop", portal.get(),
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portalBus->registerService(kService));

        // RGB32 pixels saved as PNG come back without loss, so tests can compare them exactly.
        picture = QImage(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(20, 140, 60));
        file = dir.filePath("Screenshot.png");
        ASSERT_TRUE(picture.save(file));
        portal->uri = QUrl::fromLocalFile(file).toString();
    }

    // The portal goes first because it holds a copy of its connection. Qt keeps connections by
    // name, and connecting again under a known name would return the old one, so both names are
    // released before the next test starts its own bus.
    void TearDown() override {
        portal.reset();
        client.reset();
        portalBus.reset();
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("portal");
    }

    // Takes ownership of the returned image; null means that there is no picture. The fake portal
    // lives in this same thread, so its slot and timers run only while the capture processes
    // events.
    std::unique_ptr<QImage> Capture(int type, const CaptureSettings& settings = CaptureSettings()) {
        return std::unique_ptr<QImage>(PortalScreenshot(type, settings, *client));
    }

    QTemporaryDir dir;
    // Declared ahead of the connections so that the daemon is destroyed after them.
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<QDBusConnection> client, portalBus;
    std::unique_ptr<FakeScreenshotPortal> portal;
    QImage picture;
    QString file;
};

struct InteractiveCase {
    int type;
    bool interactive;
};

class PortalInteractive : public PortalScreenshotTest, public testing::WithParamInterface<InteractiveCase> {};

// Also checks that exactly one request is made. For type 0 a missing interactive option counts as
// false, so the test accepts either form.
TEST_P(PortalInteractive, AsksAsTheTypeNeedsAndReturnsThePicture) {
    const std::unique_ptr<QImage> result = Capture(GetParam().type);
    ASSERT_EQ(portal->asked.size(), 1);
    EXPECT_EQ(portal->asked[0].value("interactive").toBool(), GetParam().interactive);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->size(), picture.size());
    EXPECT_EQ(result->pixel(0, 0), picture.pixel(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Types, PortalInteractive,
                         testing::Values(InteractiveCase{0, false}, InteractiveCase{1, true},
                                         InteractiveCase{3, true}, InteractiveCase{4, true}),
                         [](const testing::TestParamInfo<InteractiveCase>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

TEST_F(PortalScreenshotTest, RegionWithTheEllipseShapeIsCut) {
    CaptureSettings settings;
    settings.region.shape = 0;
    const std::unique_ptr<QImage> result = Capture(3, settings);
    ASSERT_NE(result, nullptr);
    // The corner lies outside the ellipse in the 40 by 30 picture and takes the default back
    // colour, opaque. The centre at (20, 15) keeps its own colour.
    EXPECT_EQ(result->pixel(0, 0), 0xffff00ff);
    EXPECT_EQ(result->pixel(20, 15), picture.pixel(20, 15));
    // The Object type's shape is not the Region's.
    const std::unique_ptr<QImage> object = Capture(4, settings);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->pixel(0, 0), picture.pixel(0, 0));
}

struct RefusedCase {
    const char* name;
    uint response;
    const char* uri; // null: the test's picture
};

class PortalRefused : public PortalScreenshotTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(PortalRefused, GivesNothing) {
    portal->response = GetParam().response;
    // With a null URI the valid picture from SetUp stays in place, so in those cases the response
    // code alone has to cause the refusal.
    if (GetParam().uri)
        portal->uri = QString::fromLatin1(GetParam().uri);
    EXPECT_EQ(Capture(3), nullptr);
}

// The last three cases answer with code 0, so success is not enough: the URI must also lead to a
// local picture that can be loaded.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortalRefused,
    testing::Values(RefusedCase{"Cancelled", 1, nullptr}, RefusedCase{"Failed", 2, nullptr},
                    RefusedCase{"HttpUri", 0, "http://example.invalid/shot.png"}, RefusedCase{"NoUri", 0, ""},
                    RefusedCase{"MissingFile", 0, "file:///nonexistent/shot.png"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The other connection sends a successful answer on the right path, 300 ms ahead of the portal's
// own, which reports a cancel. Had the first signal been accepted, the capture would return the
// red 8 by 8 picture; null shows that only the portal's answer counted.
TEST_F(PortalScreenshotTest, AnAnswerFromAnotherConnectionIsIgnored) {
    QDBusConnection impostor = QDBusConnection::connectToBus(bus->Address(), "impostor");
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::red);
    const QString otherFile = dir.filePath("other.png");
    ASSERT_TRUE(other.save(otherFile));
    portal->beforeAnswer = [&](const QString& path) {
        impostor.send(FakeScreenshotPortal::Response(path, 0, QUrl::fromLocalFile(otherFile).toString()));
    };
    portal->response = 1;
    EXPECT_EQ(Capture(0), nullptr);
    // Released here because TearDown knows only the client and portal names.
    QDBusConnection::disconnectFromBus("impostor");
}

TEST_F(PortalScreenshotTest, NoPortalGivesNothing) {
    // Gives up only the name; the object and its connection remain, so the empty request list
    // below shows that no call reached it.
    ASSERT_TRUE(portalBus->unregisterService(kService));
    EXPECT_EQ(Capture(0), nullptr);
    EXPECT_TRUE(portal->asked.isEmpty());
}

} // namespace

#include "PortalScreenshot_test.moc"
