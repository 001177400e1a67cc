#pragma once
// The stack groups with which a catalogue folder source forms stacks again: per parent id (a
// top member's file id) the items, or the copies, of one stack by their stack index written
// "%d". Groups are visited in the order they were first entered.
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>

template <typename T> class StackGroupMap {
public:
    using Group = QHash<QString, T>;

    Group& operator[](qint64 id) {
        auto it = m_groups.find(id);
        if (it == m_groups.end()) {
            m_order.append(id);
            it = m_groups.insert(id, Group());
        }
        return *it;
    }
    const QList<qint64>& Ids() const { return m_order; }
    Group Take(qint64 id) { return m_groups.take(id); }
    bool IsEmpty() const { return m_order.isEmpty(); }
    void Clear() {
        m_order.clear();
        m_groups.clear();
    }

    // A group's keys in ascending numeric order (10 after 9), so that a group with holes in its
    // indexes is still taken whole.
    static QStringList SortedKeys(const Group& group) {
        QStringList keys = group.keys();
        std::sort(keys.begin(), keys.end(),
                  [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
        return keys;
    }

private:
    QList<qint64> m_order;
    QHash<qint64, Group> m_groups;
};

class CItemFile;
struct PendingCopy;
using ItemStackGroups = StackGroupMap<CItemFile*>;
using CopyStackGroups = StackGroupMap<PendingCopy*>;
// Items placed on their own while loading, by file id.
using ItemIdMap = QHash<qint64, CItemFile*>;
