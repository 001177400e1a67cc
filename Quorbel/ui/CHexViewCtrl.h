#pragma once
// A read-only hex view: an address column counting from a settable base, 16 bytes a row in hex and
// as characters, a caret and a selection made with the mouse or the keys (Shift with the arrows,
// Page Up/Down, Home/End, Ctrl with Home/End), and a vertical scroll bar. The bytes are one buffer
// the control holds; a view of a file cut at a limit ends with a row telling how many bytes are not
// shown (its text given by the owner). Ctrl+C copies the selection, Ctrl+A selects all, also where
// the window's own shortcuts have those keys. User-interface thread only.
#include <QAbstractScrollArea>
#include <QByteArray>

class CHexViewCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kBytesPerRow = 16;

    explicit CHexViewCtrl(QWidget* parent = nullptr);

    // Takes the bytes; notShownText, when not empty, is the last row. Clears the selection and
    // puts the caret on the first byte, the first row at the top.
    void SetData(const QByteArray& bytes, const QString& notShownText = QString());
    void ClearData() { SetData(QByteArray()); }
    const QByteArray& GetData() const { return m_data; }
    void SetAddressBase(qint64 base);

    bool HasSelection() const { return m_nAnchor != m_nCaret; }
    // The selected bytes, [first, first + length).
    qint64 SelectionStart() const { return qMin(m_nAnchor, m_nCaret); }
    qint64 SelectionLength() const { return qAbs(m_nCaret - m_nAnchor); }
    qint64 CaretOffset() const { return m_nCaret; }
    void SetSelection(qint64 anchor, qint64 caret);
    void SelectAll();
    // The selection to the clipboard: as text, the bytes in hex separated by spaces; as
    // "application/octet-stream", the bytes themselves.
    void CopySelection();

    // Rows of bytes, plus the not-shown row when there is one.
    int RowCount() const;
    // The three columns of a row of bytes as they are drawn.
    QString AddressText(int row) const;
    QString HexText(int row) const;
    QString CharText(int row) const;
    QString NotShownText() const { return m_strNotShown; }

signals:
    // The menu is asked for at a screen point: the mouse's, or 5 pixels inside the top-left
    // corner when the keyboard asks.
    void contextMenuRequested(QPoint globalPoint);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int ByteRowCount() const;
    int VisibleRows() const;
    int AddressDigits() const;
    // The columns' left edges in pixels.
    int HexLeft() const;
    int CharLeft() const;
    // The byte under a point of the viewport, -1 off the bytes.
    qint64 OffsetAt(QPoint point) const;
    void MoveCaret(qint64 offset, bool extend);
    void EnsureCaretVisible();
    void UpdateScrollBar();

    QByteArray m_data;
    QString m_strNotShown;
    qint64 m_nBase = 0;
    qint64 m_nAnchor = 0;
    qint64 m_nCaret = 0;
    int m_nCharWidth = 1;
    int m_nLineHeight = 1;
};
