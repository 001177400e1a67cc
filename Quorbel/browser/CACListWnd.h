#pragma once
// The completion list under the address field: the entries of the typed folder that begin with
// the typed text. A frameless tool window that never takes the focus; it paints its own rows,
// keeps a vertical scroll bar, selects the row under the pointer, can be resized by the grip in
// its bottom-right corner (a size kept for later showings) and tells its edit when a row is
// clicked (UM_AC_UPDATE with kChosen). It hides when the application's state changes and, at the
// next tick of its 200 ms timer, when the watched window (the address bar) moved or was resized.
//
// User-interface thread only.
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "platform/WinTypes.h"

// From the completion list to its edit: wParam kChosen when a row was clicked.
inline constexpr UINT UM_AC_UPDATE = 0x08B0;

class CACListWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr WPARAM kChosen = 0x100;
    static constexpr int kMaxRows = 8;
    // Key moves below this many rows scroll one row at a time.
    static constexpr int kAnimateBelow = 51;

    // A window of its own, deleted with its owner (the edit).
    explicit CACListWnd(QWidget* owner);

    // The edit the list sits under and tells of a choice (a MessageReceiver), and the window whose
    // moves close the list.
    void Init(QWidget* edit, QWidget* watched);

    // The candidate entries, sorted here, so that what FindString shows is in order already.
    void SetSource(QStringList entries);
    const QStringList& Source() const { return m_source; }
    const QStringList& Display() const { return m_display; }
    // Shows the source entries after `start` that begin with text (without case), in order; hides
    // the list when none do. -1 (and the list hidden) without an edit, for a start beyond the
    // source or an empty text; else 1.
    int FindString(int start, const QString& text);
    // Moves the selection by a key (Up, Down, Page Up, Page Down, Home, End), wrapping at both
    // ends, and returns the selected entry.
    QString SelectByKey(int key);
    // The selected entry; the first one without a selection; empty when nothing is shown.
    QString GetSelectedString() const;
    // Scrolls the row into view, a row at a time when animated; true when it had to scroll.
    bool EnsureVisible(int index, bool animate);
    // Sorts whole entries without regard to case.
    static void SortWords(QStringList& words);

    int TopIndex() const { return m_nTop; }
    int Selection() const { return m_nSelection; }
    int VisibleRows() const { return m_nVisibleRows; }
    int RowHeight() const { return m_nRowHeight; }
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    // The size the user gave the list by its grip; empty when never resized.
    QSize RememberedSize() const { return m_rememberedSize; }
    // The timer's check: hides the list when the watched window moved or changed its size.
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowRows();
    void SetScroller();
    void PlaceScrollBar();
    void SetTop(int top);
    int ClientRight() const;
    QRect GripRect() const;
    QRect RowRect(int row) const;
    int HitTest(const QPoint& point);
    QRect WatchedRect() const;
    void StepScroll();
    void Choose(int row);

    QStringList m_source;
    QStringList m_display;
    QScrollBar* m_pScrollBar = nullptr;
    QSize m_rememberedSize;
    QRect m_watchedRect;
    QWidget* m_pEdit = nullptr;
    QWidget* m_pWatched = nullptr;
    QTimer m_timer;
    QTimer m_scrollTimer;
    int m_nTop = 0;
    int m_nTargetTop = 0;
    int m_nRowHeight = 16;
    int m_nVisibleRows = 0;
    int m_nSelection = -1;
    bool m_bResizing = false;
    QPoint m_resizeOrigin;
    QSize m_resizeStart;
};
