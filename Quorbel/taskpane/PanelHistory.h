#pragma once
// The history of a panel's editable combo box (the batch rename patterns, the copy or move
// folders), kept in the application profile: values "<key>0", "<key>1", ... of the panel's
// section. Read when the panel's window is made, written when it goes; a used entry moves to the
// head. User-interface thread only.
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

class PanelHistory {
public:
    // The profile file (empty: the application's own), the section and the value name's stem.
    PanelHistory(const QString& file, const QString& section, const QString& key);

    // Empties the combo and appends the values of index 0, 1, ... up to the first empty or
    // missing one, at most maxEntries of them.
    void Load(QComboBox* combo, int maxEntries) const;
    // Writes the first min(count, maxEntries + 1) entries from index 0, then deletes the values
    // after them up to the first that is not there (index 999 at most). Nothing without a section.
    void Save(const QComboBox* combo, int maxEntries) const;
    // The text at the head: the first entry equal to it (by default without regard to case) goes,
    // the text is inserted at index 0 and selected.
    using SameEntry = std::function<bool(const QString& entry, const QString& text)>;
    static void MoveToHead(QComboBox* combo, const QString& text, const SameEntry& same = {});

private:
    QString ValueName(int index) const;
    QString File() const;

    QString m_file;
    QString m_section;
    QString m_key;
};
