#pragma once
// One download of the updater over checked HTTPS. It runs in the event loop of the thread that
// starts it (the UI thread, or the local loop of the silent check): the reply's signals stand in
// for a worker thread, and Abort() stops it before the next block is handed on.
//
// Only "https:" addresses are fetched, with the system's certificate authorities; TLS errors are
// never ignored. Redirects may not lead to a less safe address, and a transfer that moves no byte
// for the time-out fails. Only an answer with status 200 counts; its bytes are passed as they are
// sent (no decompression), so a digest of them is a digest of the file the server holds.
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSslCertificate;
class QUrl;

class CUpdateTransfer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Complete, Failed, Aborted };
    // Takes each received block in order; false (a write that failed) fails the transfer.
    using BlockSink = std::function<bool(QByteArrayView block)>;

    explicit CUpdateTransfer(QNetworkAccessManager& network, QObject* parent = nullptr);

    // Starts fetching url. More than limit bytes, or more than the answer's own length, fails the
    // transfer. False, with nothing connected and no Finished to come, for an address that is not
    // an absolute "https:" one.
    bool Start(const QUrl& url, qint64 limit, BlockSink sink);
    // Stops the transfer; Finished(Aborted) follows, at once or from the event loop.
    void Abort();
    bool IsRunning() const { return m_reply != nullptr; }

    // The transfer time-out in milliseconds, 30 s unless a test shortens it.
    static void SetTimeout(int milliseconds);
    // For tests only: authorities trusted besides the system's, for a local test server. No
    // setting or argument of the program reaches this.
    static void SetTestAuthorities(const QList<QSslCertificate>& authorities);

signals:
    // The position of a progress bar from 0 to 100: 10 when the answer begins, then
    // 10 + 90 x received / length; -1 when the answer gives no length.
    void Progress(int percent);
    void Finished(CUpdateTransfer::Outcome outcome);

private:
    void OnReadyRead();
    void OnFinished();
    // Fails the transfer from inside one of its own signals.
    void Fail();
    bool AnswerIsOk() const;

    QNetworkAccessManager& m_network;
    QNetworkReply* m_reply = nullptr; // the running reply; deleted later when it has finished
    BlockSink m_sink;
    qint64 m_limit = 0;
    qint64 m_received = 0;
    bool m_started = false;
    bool m_failed = false;
    bool m_aborted = false;
};
