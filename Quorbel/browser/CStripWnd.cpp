#include "Quorbel/browser/CStripWnd.h"

#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>

#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "platform/Controls.h"

CStripWnd::CStripWnd(QWidget* parent) : QWidget(parent), m_pPreview(new CPrevImageWnd(this)) {
    setObjectName(QStringLiteral("FilestripWnd"));
    setWindowTitle(QStringLiteral("FilestripWnd"));
    SetDlgCtrlID(this, kControlId);
    m_pPreview->setObjectName(QStringLiteral("PrevImageWnd"));
    SetDlgCtrlID(m_pPreview, kPreviewId);
    m_pPreview->hide();
}

// The preview goes first: it holds a copy of its own, never the strip's.
CStripWnd::~CStripWnd() {
    delete m_pPreview;
}

int CStripWnd::ShowItem(CItemFile* item) {
    if (!item) {
        m_pShownItem.reset();
        ShowGrey();
        return 0;
    }
    m_pShownItem.reset(item->CreateDerivedItem(false, false));
    if (m_pShownItem && GetItemImageType(m_pShownItem.get()) != 0) {
        m_pPreview->show();
        m_pPreview->ShowItem(m_pShownItem.get());
        m_bShowingPicture = true;
    } else {
        ShowGrey();
    }
    return 1;
}

void CStripWnd::ShowGrey() {
    m_bShowingPicture = false;
    m_pPreview->hide();
    update();
}

void CStripWnd::paintEvent(QPaintEvent* event) {
    // The band below the preview is the strip's own area as well.
    QPainter painter(this);
    painter.fillRect(event->rect(), kBackground);
}

void CStripWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pPreview->setGeometry(0, 0, width(), qMax(0, height() - kBottomBand));
}

void CStripWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tabs restored in the Filestrip view show their strips before any list has its items.
    if (!GetAppServices()->IsStartupFinished())
        return;
    const std::unique_ptr<CItemFile> focused(GetAppServices()->GetFocusedItemCopy());
    if (focused)
        ShowItem(focused.get());
}
