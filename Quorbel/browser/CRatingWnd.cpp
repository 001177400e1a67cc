/*
 * Draws a row of cells cut from one strip picture, highlights the cell under the pointer and turns
 * a click into a value. HitTest serves both hovering and clicking; a click closes the popup and
 * then sends RatingOfCell's value through ReportValue, which a derived picker can override. Each
 * public constructor fills either m_pList or m_pImageWnd, and that owner receives both the value
 * and the focus.
 */
#include "Quorbel/browser/CRatingWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/taskpane/CDBSetWnd.h"
#include "Quorbel/ui/ResourceManager.h"

CRatingWnd::CRatingWnd(CShellListCtrl* list, QWidget* popup) : CRatingWnd(list, nullptr, popup, 482) {}

CRatingWnd::CRatingWnd(CImageWnd* window, QWidget* popup) : CRatingWnd(nullptr, window, popup, 482) {}

CRatingWnd::CRatingWnd(CShellListCtrl* list, CImageWnd* window, QWidget* popup, int stripResource)
    : QWidget(popup), m_pList(list), m_pImageWnd(window) {
    // Without tracking, Qt sends moves only while a button is held, and the highlight would not
    // follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // 482 selects the shared rating strip, any other number the shared colour strip; if that
    // picture is still null, the resource of the given number is loaded.
    const QImage& shared =
        stripResource == 482 ? g_oResourceManager.m_bmpRating : g_oResourceManager.m_bmpColor;
    const QImage strip = shared.isNull() ? ResourceManager::LoadBitmap(stripResource) : shared;
    // Strip cell 0 is skipped, so m_cells[0] holds strip cell 1.
    for (int i = 1; i <= kCells; ++i)
        m_cells.append(ResourceManager::StripCell(strip, i));
}

void CRatingWnd::ReportValue(int value) {
    if (m_pList)
        m_pList->SetItemRating(m_pItem, value);
    else if (m_pImageWnd)
        m_pImageWnd->SetRating(value);
}

// x = 37 gives cell 37 / 16 = 2, x = 96 gives 6 and thus -1. Negative x is refused first, since -5
// / 16 is 0 in C++ and would hit the first cell.
int CRatingWnd::HitTest(const QPoint& point) {
    if (point.y() < 0 || point.y() >= kCell || point.x() < 0)
        return -1;
    const int cell = point.x() / kCell;
    return cell < kCells ? cell : -1;
}

void CRatingWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(CShellListCtrl::ColorOf(theSettings.m_crBackground));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i < m_cells.size(); ++i) {
        painter.setOpacity(i == m_nHoverCell ? 1.0 : 127.0 / 255.0);
        painter.drawPixmap(QRect(1 + i * kCell, 1, kCell, height() - 2), m_cells[i]);
    }
}

void CRatingWnd::SetHoverCell(int cell) {
    if (cell == m_nHoverCell)
        return;
    m_nHoverCell = cell;
    update();
}

void CRatingWnd::mouseMoveEvent(QMouseEvent* event) {
    // A drag with the left button keeps the highlight where it was.
    if (!(event->buttons() & Qt::LeftButton))
        SetHoverCell(HitTest(event->position().toPoint()));
}

void CRatingWnd::leaveEvent(QEvent*) {
    SetHoverCell(-1);
}

void CRatingWnd::ClosePopup() {
    if (mouseGrabber() == this)
        releaseMouse();
    if (auto* popup = qobject_cast<CDBSetWnd*>(parentWidget())) {
        popup->ClosePopup();
        return;
    }
    // Moving the focus can re-enter here through focusOutEvent while the popup is still visible;
    // these steps can be repeated without harm.
    QWidget* owner = m_pList ? static_cast<QWidget*>(m_pList) : m_pImageWnd;
    if (owner)
        owner->setFocus();
    if (QWidget* popup = parentWidget())
        popup->hide();
    else
        hide();
}

void CRatingWnd::mousePressEvent(QMouseEvent* event) {
    // A click outside the cells (the picker holds the mouse) only closes the popup.
    ClosePopup();
    // Worked out after closing, so the popup must only be hidden there, not deleted. x = 85 is
    // cell 5, which reports 0.
    const int cell = HitTest(event->position().toPoint());
    if (cell >= 0)
        ReportValue(RatingOfCell(cell));
}

void CRatingWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ClosePopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CRatingWnd::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    SetHoverCell(-1);
    // When hiding itself took the focus away, nothing is left to close.
    if (isVisible())
        ClosePopup();
}
