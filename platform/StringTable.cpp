/*
 * Keeps one process-wide hash, built on first use, into which later additions are merged number by
 * number.
 */
#include "platform/StringTable.h"

namespace {

QHash<UINT, QString>& Table() {
    static QHash<UINT, QString> table;
    return table;
}

} // namespace

void AddStringResources(const QHash<UINT, QString>& strings) {
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
        Table().insert(it.key(), it.value());
}

QString LoadStringResource(UINT id) {
    return Table().value(id);
}
