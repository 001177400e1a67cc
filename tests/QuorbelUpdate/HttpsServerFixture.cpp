/*
 * Answers HTTPS requests on the local machine from a table of prepared answers, and counts
 * connections on a plain listener. The constructor loads a certificate and starts listening;
 * OnConnection then collects a request until its head is complete, and Respond looks the path up
 * and writes the answer, or holds it back. All of it is driven by Qt signals, so nothing is
 * answered unless the calling thread's event loop runs.
 */
#include "HttpsServerFixture.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace updatetest {

namespace {

QByteArray ReadTlsFile(const char* name) {
    QFile file(QStringLiteral(QB_TEST_DATA "/update-tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

QByteArray Head(const Answer& answer) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + ReasonOf(answer.status) +
                      "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    if (answer.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    return head + "\r\n";
}

// Each chunk is its size in hexadecimal, the data and a line end; a zero chunk closes the body.
// 2500 bytes go out as chunks of 3e8, 3e8 and 1f4, and an empty body is the zero chunk alone.
QByteArray InChunks(const QByteArray& body) {
    constexpr qsizetype kChunk = 1000;
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += kChunk) {
        const QByteArray chunk = body.mid(at, kChunk);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

LocalHttpsServer::LocalHttpsServer(Issuer issuer) {
    const bool other = issuer == Issuer::OtherAuthority;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(ReadTlsFile(other ? "other-server.pem" : "server.pem")));
    tls.setPrivateKey(QSslKey(ReadTlsFile(other ? "other-server.key" : "server.key"), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &LocalHttpsServer::OnConnection);
    // No port is given, so the system picks a free one; Url has to read it back from the server.
    m_server.listen(QHostAddress::LocalHost);
}

QSslCertificate LocalHttpsServer::TestAuthority() {
    return QSslCertificate(ReadTlsFile("test-ca.pem"));
}

QString LocalHttpsServer::Url(const QByteArray& path) const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()) + QString::fromLatin1(path);
}

void LocalHttpsServer::OnConnection() {
    while (m_server.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(this);
        // The head may arrive in several pieces, so the buffer is shared with the handler and
        // lives as long as the connection to it.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "GET /path HTTP/1.1"
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            request->clear();
            // value(1) gives an empty path when the request line has no second word, which then
            // gets the 404 answer.
            Respond(socket, words.value(1));
        });
    }
}

void LocalHttpsServer::Respond(QSslSocket* socket, const QByteArray& path) {
    m_requests.append(path);
    updatetest::Answer answer = m_answers.value(path, Served("no such file", 404));
    if (answer.stall)
        return;
    const QByteArray body = answer.chunked ? InChunks(answer.body) : answer.body;
    // The head still announces the whole body, so the client goes on waiting for the rest on an
    // open connection.
    if (answer.stallAfter >= 0) {
        socket->write(Head(answer) + body.left(answer.stallAfter));
        return;
    }
    socket->write(Head(answer) + body);
    // Closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}

ConnectionCounter::ConnectionCounter() {
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (hasPendingConnections()) {
            ++m_connections;
            // The connection is kept open and unanswered until the counter is destroyed.
            nextPendingConnection()->setParent(this);
        }
    });
    listen(QHostAddress::LocalHost);
}

QString ConnectionCounter::Url(const QByteArray& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()) + QString::fromLatin1(path);
}

} // namespace updatetest
