#pragma once
// The property grid of the task pane: group rows that fold, each over rows of a name and a value
// column, without a header or a description area. A row stands for one fact of the selection;
// when the selected items disagree its value shows the multiple-values text in the italic GUI
// font (m_bMultipleValues). The grid finds a row by its data value (FindItemByData).
//
// CQBPropertyGridCtrl is a QTreeWidget whose delegate hands the drawing of each cell to its
// property (OnDrawName, OnDrawValue); a click (at its release; the release ending a double click
// is none) on a name goes to the property's OnClickName, on a value to OnEdit (an editor only for a row that
// allows editing), a double click to OnDblClk and a typed character to PushChar. Enter folds or unfolds the
// current group. A value cut off by its column shows itself whole as the tooltip. User-interface thread only.
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

class CQBPropertyGridCtrl;
class QPainter;

class CQBPropertyGridProperty : public QTreeWidgetItem {
public:
    // A group: its name across both columns; its rows are its children.
    explicit CQBPropertyGridProperty(const QString& groupName);
    // A row with its name, value text and the data value the grid finds it by.
    CQBPropertyGridProperty(const QString& name, const QString& value, quintptr data);

    bool IsGroup() const { return m_bGroup; }
    void AddSubItem(CQBPropertyGridProperty* row) { addChild(row); }
    QString GetName() const { return text(0); }
    QString GetValue() const { return text(1); }
    void SetValue(const QString& value);
    quintptr GetData() const { return m_data; }
    void AllowEdit(bool allow) { m_bAllowEdit = allow; }
    bool IsAllowEdit() const { return m_bAllowEdit; }
    void Enable(bool enable);
    bool IsEnabled() const { return m_bEnabled; }
    void SetModified(bool modified);
    bool IsModified() const { return m_bModified; }
    void Show(bool show) { setHidden(!show); }
    // The value did not fit its rectangle when it was last drawn.
    bool IsValueTruncated() const { return m_bValueTruncated; }
    CQBPropertyGridCtrl* Grid() const;

    // The font of the value and of its editor: the italic GUI font for multiple values, else the
    // grid's bold font for a modified row when the grid marks modified rows, else normal.
    QFont ValueFont(const QFont& normal) const;

    virtual void OnDrawName(QPainter& painter, const QRect& rect);
    // Left-aligned, one line, centred vertically, an ellipsis where it is cut.
    virtual void OnDrawValue(QPainter& painter, const QRect& rect);
    // Opens the in-place editor of the value; false (nothing opened) for a row that does not
    // allow editing or is disabled.
    virtual bool OnEdit(const QPoint& point);
    virtual void OnClickName(const QPoint& point);
    // True when the double click was handled.
    virtual bool OnDblClk(const QPoint& point);
    // True when the character was taken.
    virtual bool PushChar(QChar character);

    bool m_bMultipleValues = false;

protected:
    // Repaints the row.
    void Redraw();

private:
    bool m_bGroup;
    quintptr m_data = 0;
    bool m_bAllowEdit = true;
    bool m_bEnabled = true;
    bool m_bModified = false;
    bool m_bValueTruncated = false;
};

class CQBPropertyGridCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CQBPropertyGridCtrl(QWidget* parent = nullptr);
    ~CQBPropertyGridCtrl() override;

    // Adds a group (unfolded) or a row at the top level; the grid owns it.
    void AddProperty(CQBPropertyGridProperty* property);
    // The row of that data value, also among the rows of the groups when searchSub; null for none.
    CQBPropertyGridProperty* FindItemByData(quintptr data, bool searchSub = true) const;
    CQBPropertyGridProperty* PropertyAt(const QPoint& point) const;
    CQBPropertyGridProperty* PropertyOf(const QModelIndex& index) const;
    // The name and value cells of a row (viewport coordinates).
    QRect NameRect(const CQBPropertyGridProperty* property) const;
    QRect ValueRect(const CQBPropertyGridProperty* property) const;

    void MarkModifiedProperties(bool mark) { m_bMarkModified = mark; }
    bool IsMarkModifiedProperties() const { return m_bMarkModified; }
    // Colours of the background, the text, the group rows and their text; invalid colours are
    // the palette's.
    void SetCustomColors(const QColor& background, const QColor& text, const QColor& groupBackground,
                         const QColor& groupText);
    QColor GroupBackground() const { return m_groupBackground; }
    QColor GroupText() const { return m_groupText; }
    QFont BoldFont() const;

    // The value's full text where a cut-off value is at the point; empty otherwise.
    QString ValueTipAt(const QPoint& point) const;
    // The open in-place editor, null when none; Enter keeps its text, Escape drops it.
    QLineEdit* Editor() const { return m_pEditor; }
    void OpenEditor(CQBPropertyGridProperty* property, const QFont& font);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseEditor(bool keep);

    bool m_bMarkModified = false;
    // Between a double click and the release that ends it.
    bool m_bDoubleClick = false;
    QColor m_groupBackground;
    QColor m_groupText;
    QPointer<QLineEdit> m_pEditor;
    CQBPropertyGridProperty* m_pEdited = nullptr;
};
