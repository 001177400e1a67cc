/*
 * Keeps one process-wide decode limit in an atomic, so that threads can test a decode against it
 * while another changes it, and passes each new figure on to Qt's image readers.
 */
#include "platform/image/DecodeMemory.h"

#include <QImageReader>

#include <atomic>

namespace {

std::atomic<qint64> g_limit{kDefaultDecodeMemoryLimit};

QString Megabytes(qint64 bytes) {
    // Rounds up, so that a need one byte past a 2048 MB limit reads as 2049 in the message.
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

} // namespace

qint64 DecodeMemoryLimit() {
    return g_limit.load(std::memory_order_relaxed);
}

void SetDecodeMemoryLimit(qint64 bytes) {
    g_limit = bytes > 0 ? bytes : kDefaultDecodeMemoryLimit;
    // Qt's readers check their own allocations against the same figure.
    QImageReader::setAllocationLimit(int(qMin<qint64>(DecodeMemoryLimit() >> 20, INT_MAX)));
}

bool FitsDecodeMemory(qint64 bytes, QString* error) {
    if (bytes >= 0 && bytes <= DecodeMemoryLimit())
        return true;
    if (error) {
        *error = QStringLiteral("The picture needs %1 MB to open, more than the %2 MB allowed.")
                     .arg(bytes < 0 ? QStringLiteral("too many") : Megabytes(bytes),
                          Megabytes(DecodeMemoryLimit()));
    }
    return false;
}
