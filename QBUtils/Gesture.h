#pragma once
// Mouse gestures: a stroke text (the directions drawn with a mouse button held, as the gesture
// recogniser writes them) and the command it runs.
//
// A CGestureList holds the gestures of one context and keeps them in one section of the user
// settings file: key N<i> holds the stroke text of the gesture at index i, C<i> its command as
// decimal text; the list ends at the first N<i> that is missing or empty. Used on the
// user-interface thread.
#include <QString>
#include <memory>
#include <vector>

class CGesture {
public:
    CGesture() = default;
    CGesture(const QString& text, int command) : m_strName(text), m_nCmd(command) {}
    CGesture(const CGesture&) = default;
    CGesture& operator=(const CGesture&) = default;
    virtual ~CGesture() = default;

    QString m_strName;
    int m_nCmd = 0;
};

class CGestureList {
public:
    CGestureList() = default;
    virtual ~CGestureList() = default;
    CGestureList(const CGestureList&) = delete;
    CGestureList& operator=(const CGestureList&) = delete;

    // The settings file the section lives in; the settings store sets it before SetSection.
    void SetSettingsFile(const QString& file) { m_strFile = file; }
    const QString& SettingsFile() const { return m_strFile; }
    const QString& Section() const { return m_strSection; }

    // Sets the section, deletes every gesture and, unless noLoad, loads the section's gestures.
    bool SetSection(const QString& section, bool noLoad);
    void Clean();
    // The command of the first gesture whose stroke text is exactly text; 0 when none.
    int GetCmdFromName(const QString& text) const;
    // Writes every gesture with a stroke text at consecutive indexes, then an empty N key after
    // them. A gesture without a text is not written: its empty N key would end the list there and
    // hide every gesture after it. False when a key could not be written.
    bool SaveGestureList() const;
    // Appends the section's gestures to the list.
    bool LoadGestureList();
    // Appends the gesture, which the list then owns; null is ignored.
    void AddGesture(CGesture* gesture);
    // There are no built-in gestures: this only deletes every gesture.
    bool LoadDefaultGestureList();

    int GetCount() const { return static_cast<int>(m_gestures.size()); }
    const CGesture* GetAt(int index) const { return m_gestures.at(index).get(); }

private:
    std::vector<std::unique_ptr<CGesture>> m_gestures;
    QString m_strSection;
    QString m_strFile;
};
