#include "platform/image/SafeFileWrite.h"

#include <QSaveFile>

#include <atomic>

namespace {
std::atomic<bool> g_failWrites{false};
}

void SetWriteFailureForTests(bool fail) {
    g_failWrites = fail;
}

bool WriteFileReplacing(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (g_failWrites) {
        file.write(data.constData(), data.size() / 2);
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("No space left on device");
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
