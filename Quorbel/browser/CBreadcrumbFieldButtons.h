// The address bar's buttons besides the crumbs: the address combo, the location icon, the two
// filter indicators, the history drop button, the go/refresh button and the quick-search box.
//
// The address combo lists the visited locations, most recent first, each with its icon; its edit
// field offers the entries of a typed folder in a completion list. The quick-search box keeps the
// last searches. Both histories live in the application's profile ("profile.ini"): the address
// combo's in section "Breadcrumb Address Bar" ("HistoryItem<i>" the text, "HistoryItemData<i>"
// the location's list in Base64), the searches in "QuickSearch" ("HistoryItem<i>").
// User-interface thread only.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "platform/Messages.h"
#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

class CACListWnd;
class CBreadcrumbBar;
class CBreadcrumbComboBoxButton;

// The address combo's edit field: room for the location icon at its left, and the completion
// list. Delete, Backspace and Control with C, V, X or Z stay in the field.
class CBreadcrumbComboBoxEdit : public QLineEdit, public MessageReceiver {
    Q_OBJECT
public:
    // Typed texts shorter than this offer no completion.
    static constexpr int kMinCompletion = 3;

    CBreadcrumbComboBoxEdit(CBreadcrumbComboBoxButton* button, CBreadcrumbBar* bar);

    CACListWnd* CompletionList() const { return m_pList; }
    // Fills the completion list with the entries of the folder part of path (up to its last "/"),
    // folders with "/" appended, dot entries left out; the folder is read again only when it
    // differs from the last one read.
    void ReadDirectory(const QString& path);
    // A key while the completion list is shown; true when the key was the list's.
    bool HandleKey(int key);
    // A row of the completion list was clicked: its entry goes into the field.
    void OnCompletionChosen();
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTextChanged(const QString& text);
    // Puts a completion into the field, without its trailing "/", the caret at the end.
    void PutCompletion(const QString& entry);

    CBreadcrumbComboBoxButton* m_pButton;
    CBreadcrumbBar* m_pBar;
    CACListWnd* m_pList;
    QString m_strLastFolder;
};

// The address combo (43001): the location as text in edit mode, with the visited locations.
// Choosing one sends UM_BREADCRUMB_NAVIGATE with a copy of its list (null for a catalogue or
// search location) to the tab frame, the nearest message receiver among the bar's parents.
class CBreadcrumbComboBoxButton : public QComboBox {
    Q_OBJECT
public:
    static constexpr const char* kSection = "Breadcrumb Address Bar";
    static constexpr const char* kPrefix = "HistoryItem";
    // The most values SaveHistory and ClearHistory look at.
    static constexpr int kMaxStored = 1000;

    explicit CBreadcrumbComboBoxButton(CBreadcrumbBar* bar);

    void SetText(const QString& text);
    QString GetEditText() const;
    CBreadcrumbComboBoxEdit* Edit() const { return m_pEdit; }
    // Puts the location at the head of the history (once, without regard to case) and saves it;
    // pidl, the location's list (null for none), is copied.
    void AddItem(const QString& text, LPCITEMIDLIST pidl);
    // Inserts the trimmed text at the top, drops the same text further down and the entries past
    // the limit; the index of the new entry (0).
    int InsertHistoryItem(const QString& text);
    void LoadHistory();
    void SaveHistory();
    // Empties the list and deletes the stored history.
    void ClearHistory();
    // Drops the entries past the limit; writes nothing.
    void SetHistoryLimit(int limit);
    bool ReloadHistory();
    // The list stored with entry index (Base64 text; empty for none).
    QString ItemList(int index) const;

signals:
    // Enter in the edit field.
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetItemList(int index, const QString& list);
    void OnHistoryChosen(int index);

    CBreadcrumbBar* m_pBar;
    CBreadcrumbComboBoxEdit* m_pEdit;
    int m_nLimit;
    bool m_bKeyMove = false;
};

// The quick-search box (43000).
class CBreadcrumbFindComboBoxEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override;
};

class CBreadcrumbFindComboBoxButton : public QComboBox {
    Q_OBJECT
public:
    static constexpr const char* kSection = "QuickSearch";
    static constexpr int kHistoryLimit = 10;

    CBreadcrumbFindComboBoxButton(CBreadcrumbBar* bar, const QString& caption);

    // Puts the text at the head of the history (once, without regard to case), shows it and saves.
    void AddSearchItem(const QString& text);
    // Writes the first 11 searches and deletes the stored ones after them.
    void SaveHistory();
    // Reads back the first 10 and shows the most recent.
    bool LoadHistory();
    // "QS:\" and the text typed; empty when nothing is typed.
    QString GetSearchPath() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CBreadcrumbBar* m_pBar;
    bool m_bKeyMove = false;
};

// The location icon (43002), the history drop button (43006), the go/refresh button (43007) and
// a filter indicator (43004, 43005): small buttons that ask their bar what to draw.
class CBreadcrumbIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBreadcrumbIconButton(CBreadcrumbBar* bar);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CBreadcrumbBar* m_pBar;
};

class CBreadcrumbDropButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBreadcrumbDropButton(CBreadcrumbBar* bar);
    QSize sizeHint() const override;
};

class CBreadcrumbGoButton : public QToolButton {
    Q_OBJECT
public:
    explicit CBreadcrumbGoButton(CBreadcrumbBar* bar);
    void SetEditMode(bool edit);
    bool IsEditMode() const { return m_bEditMode; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CBreadcrumbBar* m_pBar;
    bool m_bEditMode = false;
};

class CBreadcrumbFilterButton : public QToolButton {
    Q_OBJECT
public:
    CBreadcrumbFilterButton(CBreadcrumbBar* bar, UINT command);
    UINT Command() const { return m_nCommand; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UINT m_nCommand;
};
