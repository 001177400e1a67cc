#pragma once
// The box in which the user renames an item in place: a multi-line edit over the item's label
// that grows downwards with its text (never past 2 pixels above the bottom of the list), selects
// the name without its extension, and takes the editing keys before the frame's shortcuts. When it
// loses the focus it hands the result to the list's end-of-edit handler: the text, or a null text
// after Escape. User-interface thread only.
#include <QPlainTextEdit>
#include <QPointer>

class CShellListCtrl;

class CPvEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 103;
    static constexpr int kHeightMargin = 5;

    // A child of the list, hidden until an edit starts.
    explicit CPvEdit(CShellListCtrl* list, bool centred);

    // Starts editing the item at index over rect (the list's client coordinates); nothing for an
    // empty text.
    void StartEdit(int index, const QRect& rect, const QString& text);
    bool IsActive() const { return m_bActive; }
    bool IsCancelled() const { return m_bCancelled; }
    void ClearCancelled() { m_bCancelled = false; }
    int GetItemIndex() const { return m_nItemIndex; }
    bool IsCentred() const { return m_bCentred; }
    QRect GetEditRect() const { return m_editRect; }

signals:
    // The edit ended: the typed text, or a null text when it was cancelled.
    void editEnded(int index, const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FitHeight();

    CShellListCtrl* m_pList;
    QRect m_editRect;
    bool m_bActive = false;
    bool m_bCancelled = false;
    bool m_bCentred;
    int m_nItemIndex = -1;
};
