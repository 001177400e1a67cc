/*
 * Lays out the buttons as a wrapping grid and turns mouse events into hot and selected states.
 * AdjustLayout gives each button its rectangle, and hit tests, painting and tooltips all rely on
 * those rectangles, so a button with an empty one is neither drawn nor found. Hit tests return -1
 * for no button, and GetButton turns that into null. A press ends the highlight, selects the
 * button and then calls the owner pane; previews come back later as posted messages.
 */
#include "Quorbel/taskpane/CToolBoxPage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/SchemeColor.h"
#include "platform/Controls.h"

namespace {

// The space round each button in its cell, and above the first row.
constexpr int kCellMargin = 12;
constexpr int kTopMargin = 4;
constexpr int kBottomMargin = 8;

} // namespace

std::unique_ptr<CToolBoxButton> MakeToolBoxButton(UINT commandId, int index, QObject* page) {
    return std::make_unique<CToolBoxButton>(commandId, index, page);
}

CToolBoxPage::CToolBoxPage(QWidget* parent) : QWidget(parent) {
    SetDlgCtrlID(this, kControlId);
    // Without tracking, moves arrive only while a mouse button is held, and hovering would
    // highlight nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

CToolBoxPage::~CToolBoxPage() = default;

bool CToolBoxPage::AddButtons(const ToolBoxEntry* table, int count, ToolBoxButtonFactory factory) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CToolBoxButton> button = factory(table[i].commandId, i, this);
        // Buttons made before the failure stay in the page.
        if (!button)
            return false;
        button->SetImageIndex(i);
        button->SetLabel(GetLangText(table[i].commandId, QStringLiteral("IDSTR"),
                                     table[i].label ? QString::fromUtf8(table[i].label) : QString()));
        // The index a button was given is its table row, and RepaintButton takes it as a position
        // in this vector; the two agree when the page was empty before the call. The button's
        // rectangle stays empty until the next AdjustLayout.
        m_buttons.push_back(std::move(button));
    }
    return true;
}

CToolBoxButton* CToolBoxPage::GetButton(int index) const {
    // Index -1 gives null, so callers can pass on a hit test's result or an unset selection
    // unchecked.
    return index >= 0 && index < GetButtonCount() ? m_buttons[size_t(index)].get() : nullptr;
}

QSize CToolBoxPage::CellSize() const {
    return m_buttonSize + QSize(kCellMargin, kCellMargin);
}

int CToolBoxPage::TotalHeightFor(int width) const {
    const QSize cell = CellSize();
    const int columns = width / cell.width();
    // Rounds up: 12 buttons at width 220 with 44-pixel cells make 5 columns and (12 + 4) / 5 = 3
    // rows, 140 pixels in all. A width below one cell gives no columns and counts as one row,
    // which also avoids dividing by zero.
    const int rows = columns > 0 ? (GetButtonCount() + columns - 1) / columns : 1;
    // The 8 pixels include the 4 AdjustLayout leaves at the top: one row needs 52, its cell runs
    // from 4 to 48, and 4 remain below.
    return rows * cell.height() + kBottomMargin;
}

void CToolBoxPage::AdjustLayout() {
    const QRect client = rect();
    const QSize cell = CellSize();
    QPoint at(client.left(), client.top() + kTopMargin);
    for (const auto& button : m_buttons) {
        // At width 100 the cells start at 0 and 44; a third would end at 132, so it wraps. A cell
        // already at the left edge stays, since a new row would give it no more room.
        if (at.x() != client.left() && at.x() + cell.width() > client.left() + client.width())
            at = QPoint(client.left(), at.y() + cell.height());
        const QRect place(at, cell);
        button->SetRect(client.contains(place) ? place : QRect());
        at.rx() += cell.width();
    }
    update();
}

int CToolBoxPage::HitTest(const QPoint& point) const {
    if (!rect().contains(point))
        return -1;
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_buttons[size_t(i)]->GetRect().contains(point))
            return i;
    return -1;
}

void CToolBoxPage::RepaintButton(int index) {
    // Paints at once, unlike the update calls in SetHot, which Qt merges into a later paint.
    if (CToolBoxButton* button = GetButton(index); button && !button->GetRect().isEmpty())
        repaint(button->GetRect());
}

void CToolBoxPage::SetHot(int index) {
    if (index == m_nHot)
        return;
    const bool wasNone = m_nHot < 0;
    for (int i = 0; i < GetButtonCount(); ++i) {
        CToolBoxButton* button = m_buttons[size_t(i)].get();
        const bool hot = i == index;
        // Only the buttons whose state changes are redrawn, normally the old hot one and the new
        // one.
        if (button->IsHighlighted() != hot) {
            button->SetHighlighted(hot);
            update(button->GetRect());
        }
    }
    // Moving from one button to another keeps the existing grab; it is taken only when coming from
    // none and given back on reaching none.
    m_nHot = index;
    // The grab brings the move that leaves the page, which ends the highlight.
    if (wasNone && index >= 0)
        grabMouse();
    else if (index < 0 && mouseGrabber() == this)
        releaseMouse();
}

void CToolBoxPage::Select(int index) {
    const int old = m_nSelected;
    m_nSelected = index;
    RepaintButton(old);
    RepaintButton(index);
}

void CToolBoxPage::ClearSelection() {
    Select(-1);
    SetHot(-1);
}

void CToolBoxPage::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    SetHot(HitTest(event->position().toPoint()));
}

void CToolBoxPage::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // Gives the mouse grab back before the owner runs the command. The highlight returns with the
    // next move over a button.
    SetHot(-1);
    const int index = HitTest(event->position().toPoint());
    if (index < 0)
        return;
    Select(index);
    if (m_pOwner)
        m_pOwner->OnToolBoxCommand(m_pOwner->FindGroupOfWindow(this), index,
                                   m_buttons[size_t(index)]->GetCommandId());
}

void CToolBoxPage::contextMenuEvent(QContextMenuEvent* event) {
    // The grab has to end before the menu opens, as the menu needs the mouse.
    SetHot(-1);
    // A click beside the buttons keeps the selection and still opens the menu.
    if (const int index = HitTest(event->pos()); index >= 0)
        Select(index);
    // The pane has no menu of its own here: the frame's menu of panes and bars.
    auto* frame = qobject_cast<QMainWindow*>(window());
    if (QMenu* menu = frame ? frame->createPopupMenu() : nullptr) {
        // popup returns at once and createPopupMenu leaves ownership to the caller, so the menu
        // deletes itself on closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

bool CToolBoxPage::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        CToolBoxButton* button = GetButton(HitTest(help->pos()));
        // The label's & marks are taken out of the tip. The button's rectangle limits the tip,
        // which goes once the pointer leaves it.
        if (button && !QApplication::activePopupWidget())
            QToolTip::showText(help->globalPos(), QString(button->GetLabel()).remove(QLatin1Char('&')), this,
                               button->GetRect());
        else
            QToolTip::hideText();
        return true;
    }
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

LRESULT CToolBoxPage::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    // An index with no button, or a button with no rectangle, is ignored by RepaintButton.
    if (code == UM_TOOLBOX_PREVIEW)
        RepaintButton(int(wParam));
    return 0;
}

void CToolBoxPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DoPaint(painter);
}

void CToolBoxPage::DoPaint(QPainter& painter) {
    // The background comes first because the highlight is translucent and an idle button paints no
    // fill of its own.
    painter.fillRect(rect(), SchemeColor(theSettings.m_crBackground));
    for (const auto& button : m_buttons)
        button->Draw(painter);
}

void CToolBoxPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AdjustLayout();
}
