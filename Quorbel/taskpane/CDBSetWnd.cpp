/*
 * Shows one of two pickers inside a shared popup and sends a chosen colour label to the shell list
 * or picture window that owns it. Both show calls go through ShowPicker, which places the popup,
 * remembers the focused window and gives the picker the focus and the mouse; ClosePopup releases
 * the mouse and hands the focus back.
 */
#include "Quorbel/taskpane/CDBSetWnd.h"

#include <QApplication>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/Controls.h"

// --- Colour-label picker ---

CColorWnd::CColorWnd(CShellListCtrl* list, QWidget* popup) : CRatingWnd(list, nullptr, popup, 483) {}

CColorWnd::CColorWnd(CImageWnd* window, QWidget* popup) : CRatingWnd(nullptr, window, popup, 483) {}

// Each constructor passes null for the owner it lacks, so these tests find the target.
void CColorWnd::ReportValue(int value) {
    if (m_pList)
        m_pList->SetItemColorLabel(m_pItem, value);
    else if (m_pImageWnd)
        m_pImageWnd->SetColorLabel(value);
}

// --- Popup ---

CDBSetWnd::CDBSetWnd(CShellListCtrl* owner, QWidget* parent)
    : QWidget(parent), m_pRating(new CRatingWnd(owner, this)), m_pColor(new CColorWnd(owner, this)) {
    Init();
}

CDBSetWnd::CDBSetWnd(CImageWnd* owner, QWidget* parent)
    : QWidget(parent), m_pRating(new CRatingWnd(owner, this)), m_pColor(new CColorWnd(owner, this)) {
    Init();
}

void CDBSetWnd::Init() {
    setObjectName(QStringLiteral("DBSetWnd"));
    SetDlgCtrlID(this, kControlId);
    SetDlgCtrlID(m_pRating, 1);
    SetDlgCtrlID(m_pColor, 2);
    // A child hidden explicitly stays hidden when its parent is shown, so ShowPicker decides which
    // one appears.
    m_pRating->hide();
    m_pColor->hide();
    hide();
}

void CDBSetWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pRating->setGeometry(rect());
    m_pColor->setGeometry(rect());
}

void CDBSetWnd::ShowRatingPicker(CItemFile* item, const QPoint& position) {
    ShowPicker(m_pRating, item, position);
}

void CDBSetWnd::ShowColorPicker(CItemFile* item, const QPoint& position) {
    ShowPicker(m_pColor, item, position);
}

void CDBSetWnd::ShowPicker(CRatingWnd* picker, CItemFile* item, const QPoint& position) {
    (picker == m_pRating ? static_cast<CRatingWnd*>(m_pColor) : m_pRating)->hide();
    setGeometry(QRect(position, kSize));
    picker->show();
    show();
    picker->SetItem(item);
    QWidget* focused = QApplication::focusWidget();
    // Switching straight from one picker to the other must not record a picker here, or ClosePopup
    // would return the focus to a hidden window.
    if (focused != m_pRating && focused != m_pColor)
        m_pPrevFocus = focused;
    picker->setFocus();
    picker->grabMouse();
    update();
}

void CDBSetWnd::ClosePopup() {
    for (QWidget* picker : {static_cast<QWidget*>(m_pRating), static_cast<QWidget*>(m_pColor)})
        if (QWidget::mouseGrabber() == picker)
            picker->releaseMouse();
    hide();
    // The QPointer turns null if that window was destroyed meanwhile.
    if (m_pPrevFocus)
        m_pPrevFocus->setFocus();
}
