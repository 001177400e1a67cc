#pragma once
// One group of the Photo Effects page: a grid of square effect buttons (CToolBoxButton, owned)
// that show their previews, wrapping to the page's width. The pointer over a button makes it
// hot (highlighted, with the mouse grabbed until none is hot) and shows its label as the tooltip;
// a left press selects it and hands its command to the owner pane (CTaskPane::OnToolBoxCommand);
// a right click selects it and opens the frame's pane and bar menu.
//
// User-interface thread only. UM_TOOLBOX_PREVIEW (wParam a button index) repaints that button.
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

#include "Quorbel/taskpane/CToolBoxButton.h"
#include "platform/Messages.h"

class CTaskPane;
class QPainter;

// A row of a group's table: the effect command and the label when the language file has none.
struct ToolBoxEntry {
    UINT commandId;
    const char* label;
};

// Makes the buttons of a page; null when a button cannot be made.
using ToolBoxButtonFactory = std::unique_ptr<CToolBoxButton> (*)(UINT commandId, int index, QObject* page);
std::unique_ptr<CToolBoxButton> MakeToolBoxButton(UINT commandId, int index, QObject* page);

class CToolBoxPage : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    static constexpr int kControlId = 9;

    explicit CToolBoxPage(QWidget* parent = nullptr);
    ~CToolBoxPage() override;

    // One button per entry, in order, labelled by the command's language text (section "IDSTR")
    // or the entry's; false when a button cannot be made.
    bool AddButtons(const ToolBoxEntry* table, int count, ToolBoxButtonFactory factory = MakeToolBoxButton);
    int GetButtonCount() const { return int(m_buttons.size()); }
    CToolBoxButton* GetButton(int index) const;

    // The height the buttons need at the page's width (or the given one): whole cells of the
    // button size plus 12 each way, at least one row, and 8 more.
    int GetTotalHeight() const { return TotalHeightFor(width()); }
    int TotalHeightFor(int width) const;
    // The cells again from 4 pixels under the top, row by row; a button whose cell does not lie
    // wholly inside the page gets an empty rectangle. Then a repaint.
    void AdjustLayout();
    // The button under the point (page coordinates); -1 for none.
    int HitTest(const QPoint& point) const;

    int GetSelected() const { return m_nSelected; }
    int GetHot() const { return m_nHot; }
    // No button selected nor hot (the repaint included).
    void ClearSelection();

    CTaskPane* GetOwner() const { return m_pOwner; }
    void SetOwner(CTaskPane* owner) { m_pOwner = owner; }

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The scheme's panel background, then each button.
    void DoPaint(QPainter& painter);

private:
    QSize CellSize() const;
    void SetHot(int index);
    void Select(int index);
    void RepaintButton(int index);

    std::vector<std::unique_ptr<CToolBoxButton>> m_buttons;
    // Logical pixels: Qt scales them for the screen.
    QSize m_buttonSize{32, 32};
    int m_nSelected = -1;
    int m_nHot = -1;
    CTaskPane* m_pOwner = nullptr;
};
