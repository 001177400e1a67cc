#pragma once
// Files named like pictures that hold none a reader can take: a FIFO nobody writes to, a FIFO
// whose writer holds it open and never writes, a web page saved as ".jpg", 4 KB of zeros and a
// sparse file without a single byte written. Every reader of picture files must fail on each of
// them at once, without blocking and without crashing.
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "support/ImageFixtures.h"

namespace hostile {

class HostileFiles {
public:
    explicit HostileFiles(const QString& folder) : m_folder(folder) {
        ::mkfifo(Native("fifo.jpg").constData(), 0600);
        ::mkfifo(Native("held-fifo.jpg").constData(), 0600);
        // A writer can only open a FIFO that has a reader.
        m_heldReader = ::open(Native("held-fifo.jpg").constData(), O_RDONLY | O_NONBLOCK);
        m_heldWriter = ::open(Native("held-fifo.jpg").constData(), O_WRONLY | O_NONBLOCK);
        fixtures::WriteFile(
            Path("page.jpg"),
            "<!DOCTYPE html>\n<html><head><title>Saved</title></head><body>photo</body></html>\n");
        fixtures::WriteFile(Path("zeros.jpg"), QByteArray(4096, '\0'));
        QFile sparse(Path("sparse.jpg"));
        if (sparse.open(QIODevice::WriteOnly))
            sparse.resize(64 << 20);
    }
    ~HostileFiles() {
        ::close(m_heldWriter);
        ::close(m_heldReader);
    }
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;

    bool Made() const { return m_heldWriter >= 0 && QFile::exists(Path("sparse.jpg")); }
    QString Path(const QString& name) const { return m_folder + u'/' + name; }
    static QStringList Names() {
        return {"fifo.jpg", "held-fifo.jpg", "page.jpg", "zeros.jpg", "sparse.jpg"};
    }

    // Runs read on this thread. False when it was still blocked after 20 s: the FIFOs' readers
    // are then let go (a writer that comes and goes, the held writer closed), so that a reader
    // that blocks fails its test instead of hanging it.
    bool Promptly(const std::function<void()>& read) {
        std::promise<void> finished;
        auto watchdog = std::async(std::launch::async, [&, done = finished.get_future()] {
            if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
                return true;
            const int writer = ::open(Native("fifo.jpg").constData(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            ::close(std::exchange(m_heldWriter, -1));
            return false;
        });
        read();
        finished.set_value();
        return watchdog.get();
    }

private:
    QByteArray Native(const QString& name) const { return QFile::encodeName(Path(name)); }

    QString m_folder;
    int m_heldReader = -1;
    int m_heldWriter = -1;
};

} // namespace hostile
