#pragma once
// The number field beside a slider or a spin control: only the characters of its valid set can be
// typed or pasted, the last accepted text is its value, and a typed number outside the range is
// pulled to the nearer bound at once, the bound written back into the field and selected. A paste
// is checked for its characters but not clamped. Refused input beeps and shows the last value.
//
// The owner sets the range while it initialises, sets the text with setText (which the field
// adopts and clamps as if typed) and reads the value with GetWindowText. User-interface thread
// only.
#include <QLineEdit>
#include <QString>

#include <climits>

class CQBNumEdit : public QLineEdit {
    Q_OBJECT
public:
    // The case style of typed letters, for valid sets that hold letters.
    enum class LetterCase { Any, Upper, Lower };

    explicit CQBNumEdit(QWidget* parent = nullptr);

    void SetRange(int nMin, int nMax);
    // The value text (the last accepted text), not the raw field text.
    QString GetWindowText() const { return m_strValue; }
    // Takes the text as the value when every character is in the valid set (an empty set takes
    // everything); false leaves the value as it was. The second argument is without effect here.
    bool SetValue(const QString& text, bool bWithDelimiters = false);
    void SetLetterCase(LetterCase letterCase) { m_letterCase = letterCase; }

    int m_nMin = INT_MIN;
    int m_nMax = INT_MAX;
    QString m_strValue;
    QString m_strValid = QStringLiteral("-1234567890");
    bool m_bPasting = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // After every change of the text, typed or set.
    void ValidateAndClamp();
    void OnChar(QKeyEvent* event);
    bool OnNavigationKey(QKeyEvent* event);
    void Paste();

    LetterCase m_letterCase = LetterCase::Any;
};
