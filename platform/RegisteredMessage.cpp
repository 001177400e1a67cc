/*
 * Hands out codes from one mutex-guarded table that only grows, so a name keeps its code until the
 * process ends.
 */
#include "platform/RegisteredMessage.h"

#include <QHash>
#include <QMutex>

UINT RegisterWindowMessage(const QString& name) {
    static QMutex mutex;
    static QHash<QString, UINT> codes;
    if (name.isEmpty())
        return 0;
    QMutexLocker lock(&mutex);
    const auto found = codes.constFind(name);
    if (found != codes.constEnd())
        return *found;
    // The size is the next free offset: the third name gets 0xC002.
    const UINT code = 0xC000 + UINT(codes.size());
    if (code > 0xFFFF)
        return 0;
    codes.insert(name, code);
    return code;
}
