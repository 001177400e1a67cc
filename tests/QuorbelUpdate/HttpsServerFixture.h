#pragma once
// A small HTTPS server on 127.0.0.1 for the updater's tests. It answers GET requests from a table
// of fixtures with a certificate of the test authority in tests/data/update-tls (or of another
// authority, which the updater must refuse), and records what it was asked. It runs in the test's
// own event loop.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QTcpServer>

namespace updatetest {

struct Answer {
    int status = 200;
    QByteArray body;
    bool chunked = false;      // no length: the body goes in chunks
    bool stall = false;        // reads the request and never answers
    qsizetype stallAfter = -1; // sends the head and this many bytes of the body, then holds
    QByteArray location;       // the Location header of a redirect
};

inline Answer Served(const QByteArray& body, int status = 200) {
    Answer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}
inline Answer Chunked(const QByteArray& body) {
    Answer answer = Served(body);
    answer.chunked = true;
    return answer;
}
inline Answer Stalling(const QByteArray& body, qsizetype stallAfter = -1) {
    Answer answer = Served(body);
    answer.stall = stallAfter < 0;
    answer.stallAfter = stallAfter;
    return answer;
}
inline Answer Redirect(const QString& location) {
    Answer answer = Served(QByteArray(), 302);
    answer.location = location.toUtf8();
    return answer;
}

class LocalHttpsServer : public QObject {
    Q_OBJECT
public:
    enum class Issuer { TestAuthority, OtherAuthority };
    explicit LocalHttpsServer(Issuer issuer = Issuer::TestAuthority);

    bool IsListening() const { return m_server.isListening(); }
    void Serve(const QByteArray& path, const Answer& answer) { m_answers.insert(path, answer); }
    // "https://127.0.0.1:<port>" followed by path.
    QString Url(const QByteArray& path) const;
    // The paths asked for, in order.
    const QList<QByteArray>& Requests() const { return m_requests; }
    // Connections whose TLS handshake began, answered or not.
    int Handshakes() const { return m_handshakes; }

    // The certificate of the authority the updater is told to trust.
    static QSslCertificate TestAuthority();

private:
    void OnConnection();
    void Respond(QSslSocket* socket, const QByteArray& path);

    QSslServer m_server;
    QHash<QByteArray, updatetest::Answer> m_answers;
    QList<QByteArray> m_requests;
    int m_handshakes = 0;
};

// A plain listener that only counts the connections made to it: what an "http:" address would
// reach.
class ConnectionCounter : public QTcpServer {
    Q_OBJECT
public:
    ConnectionCounter();
    QString Url(const QByteArray& path) const;
    int Connections() const { return m_connections; }

private:
    int m_connections = 0;
};

} // namespace updatetest
