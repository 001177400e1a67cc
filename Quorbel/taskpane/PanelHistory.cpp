/*
 * Moves a combo box's entries to and from numbered profile values. Load and Save share ValueName
 * and File, so both address the same values, and both treat the numbering as unbroken: reading
 * ends at the first empty value, and clearing old ones ends at the first missing key. MoveToHead
 * changes only the combo; Save must follow to keep the new order.
 */
#include "Quorbel/taskpane/PanelHistory.h"

#include <QComboBox>

#include "Quorbel/shell/QuorbelApp.h"
#include "platform/ProfileFile.h"

namespace {
constexpr int kLastIndex = 999;
}

PanelHistory::PanelHistory(const QString& file, const QString& section, const QString& key)
    : m_file(file), m_section(section), m_key(key) {}

QString PanelHistory::ValueName(int index) const {
    return m_key + QString::number(index);
}

QString PanelHistory::File() const {
    return m_file.isEmpty() ? theApp.ProfileFile() : m_file;
}

void PanelHistory::Load(QComboBox* combo, int maxEntries) const {
    combo->clear();
    const QString file = File();
    if (file.isEmpty())
        return;
    for (int index = 0; index < maxEntries; ++index) {
        const QString value = GetPrivateProfileString(m_section, ValueName(index), QString(), file);
        if (value.isEmpty())
            break;
        combo->addItem(value);
    }
}

void PanelHistory::Save(const QComboBox* combo, int maxEntries) const {
    const QString file = File();
    if (m_section.isEmpty() || file.isEmpty())
        return;
    // With maxEntries 10 and 14 entries in the combo, values 0 to 10 are written and clearing
    // starts at 11.
    const int count = qMin(combo->count(), maxEntries + 1);
    for (int index = 0; index < count; ++index)
        WritePrivateProfileString(m_section, ValueName(index), combo->itemText(index), file);
    // Left-over values from a longer list must go, or Load would append them after the new
    // entries.
    const QStringList keys = GetPrivateProfileKeys(m_section, file);
    for (int index = count; index <= kLastIndex; ++index) {
        const QString name = ValueName(index);
        if (!keys.contains(name, Qt::CaseInsensitive))
            break;
        WritePrivateProfileString(m_section, name, QString(), file);
    }
}

void PanelHistory::MoveToHead(QComboBox* combo, const QString& text, const SameEntry& same) {
    for (int index = 0; index < combo->count(); ++index) {
        const QString entry = combo->itemText(index);
        // An empty function object tests false, which selects the comparison without case.
        if (same ? same(entry, text) : entry.compare(text, Qt::CaseInsensitive) == 0) {
            combo->removeItem(index);
            // Removal shifts the later indexes, so the loop must not go on.
            break;
        }
    }
    combo->insertItem(0, text);
    combo->setCurrentIndex(0);
}
