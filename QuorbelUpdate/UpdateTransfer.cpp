#include "QuorbelUpdate/UpdateTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Blocks are handed on at most this size, so that an abort stops the writing soon.
constexpr qint64 kBlockSize = 520;
constexpr int kHttpOk = 200;

int& Timeout() {
    static int timeout = 30000;
    return timeout;
}

QList<QSslCertificate>& TestAuthorities() {
    static QList<QSslCertificate> authorities;
    return authorities;
}

QNetworkRequest MakeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Asking for the bytes as they are keeps Qt from unpacking them, so the digest and the
    // length limits apply to the file itself.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(Timeout());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!TestAuthorities().isEmpty())
        tls.addCaCertificates(TestAuthorities());
    request.setSslConfiguration(tls);
    return request;
}

} // namespace

CUpdateTransfer::CUpdateTransfer(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), m_network(network) {}

void CUpdateTransfer::SetTimeout(int milliseconds) {
    Timeout() = milliseconds;
}

void CUpdateTransfer::SetTestAuthorities(const QList<QSslCertificate>& authorities) {
    TestAuthorities() = authorities;
}

bool CUpdateTransfer::Start(const QUrl& url, qint64 limit, BlockSink sink) {
    // Anyone on the way could change a plain answer: the news, the checksum or the installer.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || m_reply)
        return false;
    m_sink = std::move(sink);
    m_limit = limit;
    m_received = 0;
    m_started = m_failed = m_aborted = false;
    m_reply = m_network.get(MakeRequest(url));
    connect(m_reply, &QNetworkReply::readyRead, this, &CUpdateTransfer::OnReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &CUpdateTransfer::OnFinished);
    return true;
}

void CUpdateTransfer::Abort() {
    if (!m_reply || m_failed)
        return;
    m_aborted = true;
    m_reply->abort();
}

bool CUpdateTransfer::AnswerIsOk() const {
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == kHttpOk;
}

void CUpdateTransfer::Fail() {
    m_failed = true;
    m_reply->abort();
}

void CUpdateTransfer::OnReadyRead() {
    if (!m_reply || m_aborted || m_failed)
        return;
    QNetworkReply* reply = m_reply;
    bool knownLength = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&knownLength);
    if (!m_started) {
        // An error page is not the file asked for, and a file too long is refused before any of it
        // is taken.
        if (!AnswerIsOk() || (knownLength && length > m_limit)) {
            Fail();
            return;
        }
        m_started = true;
        emit Progress(10);
    }
    const qint64 limit = knownLength ? qMin(length, m_limit) : m_limit;
    char block[kBlockSize];
    while (reply->bytesAvailable() > 0) {
        if (m_aborted)
            return;
        const qint64 read = reply->read(block, kBlockSize);
        if (read <= 0)
            break;
        if (m_received + read > limit || !m_sink(QByteArrayView(block, read))) {
            Fail();
            return;
        }
        m_received += read;
        emit Progress(knownLength && length > 0 ? int(10 + 90 * m_received / length) : -1);
    }
}

void CUpdateTransfer::OnFinished() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    // The last bytes may come with the end.
    OnReadyRead();
    Outcome outcome = Outcome::Complete;
    if (m_aborted)
        outcome = Outcome::Aborted;
    else if (m_failed || reply->error() != QNetworkReply::NoError || !AnswerIsOk())
        outcome = Outcome::Failed;
    m_reply = nullptr;
    reply->deleteLater();
    m_sink = nullptr;
    emit Finished(outcome);
}
