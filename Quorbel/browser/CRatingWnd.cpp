#include "Quorbel/browser/CRatingWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/CImageWnd.h"
#include "Quorbel/shell/ResourceManager.h"

namespace {

// The picture window's rating of its picture, until the window keeps catalogue marks itself.
void SetPictureRating(CImageWnd* window, int rating) {
    if (CItemFile* item = window->GetCurrentItem()) {
        item->SetRating(rating);
        window->update();
    }
}

} // namespace

CRatingWnd::CRatingWnd(CShellListCtrl* list, QWidget* popup) : QWidget(popup), m_pList(list) {
    Init();
}

CRatingWnd::CRatingWnd(CImageWnd* window, QWidget* popup) : QWidget(popup), m_pImageWnd(window) {
    Init();
}

void CRatingWnd::Init() {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QImage strip = g_oResourceManager.m_bmpRating.isNull() ? ResourceManager::LoadBitmap(482)
                                                                 : g_oResourceManager.m_bmpRating;
    for (int i = 1; i <= kCells; ++i)
        m_cells.append(ResourceManager::StripCell(strip, i));
}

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
    QWidget* owner = m_pList ? static_cast<QWidget*>(m_pList) : m_pImageWnd;
    if (owner)
        owner->setFocus();
    if (QWidget* popup = parentWidget())
        popup->hide();
    else
        hide();
}

void CRatingWnd::mousePressEvent(QMouseEvent* event) {
    ClosePopup();
    const int cell = HitTest(event->position().toPoint());
    if (cell < 0)
        return;
    const int rating = RatingOfCell(cell);
    if (m_pList)
        m_pList->SetItemRating(m_nItemIndex, rating);
    else if (m_pImageWnd)
        SetPictureRating(m_pImageWnd, rating);
}

void CRatingWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ClosePopup();
        return;
    }
    QWidget::keyPressEvent(event);
}
