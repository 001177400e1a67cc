/*
 * Shows one floating tip with a text and an optional picture. ShowTip() takes the picture, sizes
 * the window from TextRect(), places it and starts filtering the owner's events; the filter calls
 * HideTip() when one of them ends the tip. Painting measures with TextRect() again, so it depends
 * on the text and picture that gave the size.
 */
#include "Quorbel/ui/CQBTooltipCtrl.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/Rect.h"
#include "platform/image/CxImage.h"

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 6;

CQBTooltipCtrl*& ThreadSlot() {
    static CQBTooltipCtrl* tooltip = nullptr;
    return tooltip;
}

} // namespace

CQBTooltipCtrl::CQBTooltipCtrl(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("QBTooltip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
}

CQBTooltipCtrl::~CQBTooltipCtrl() {
    // A tooltip installed later stays in the slot when an older one is destroyed.
    if (ThreadSlot() == this)
        ThreadSlot() = nullptr;
}

CQBTooltipCtrl* CQBTooltipCtrl::ThreadTooltip() {
    return ThreadSlot();
}

void CQBTooltipCtrl::SetThreadTooltip(CQBTooltipCtrl* tooltip) {
    ThreadSlot() = tooltip;
}

QPixmap CQBTooltipCtrl::TakePicture() const {
    if (!m_pItem || m_iconSize.width() <= 0 || m_iconSize.height() <= 0)
        return QPixmap();
    QPixmap picture(m_iconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    CxImage* image = m_pItem->GetListImage();
    if (image && image->IsValid()) {
        // Shrunk to fit and centred; a small thumbnail keeps its size.
        DrawImageFitted(&painter, image, QBRect(0, 0, m_iconSize.width(), m_iconSize.height()));
    } else {
        const QPixmap icon = m_pItem->GetShellIcon(true).pixmap(32, 32);
        painter.drawPixmap((m_iconSize.width() - icon.width()) / 2, (m_iconSize.height() - icon.height()) / 2,
                           icon);
    }
    return picture;
}

QRect CQBTooltipCtrl::TextRect() const {
    // Without word wrap the width is that of the longest line. The text starts at 4, or after a
    // picture 96 wide at 4 + 96 + 6 = 106.
    const QRect bounds =
        fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextExpandTabs, m_strText);
    const int left = kMargin + (m_picture.isNull() ? 0 : m_picture.width() + kGap);
    return QRect(left, kMargin, bounds.width(), bounds.height());
}

void CQBTooltipCtrl::ShowTip(const QPoint& at, const QString& text, QWidget* owner, const QRect& area) {
    // Only the current owner is filtered. Installing the filter again on the same owner does not
    // double it.
    if (m_pOwner && m_pOwner != owner)
        m_pOwner->removeEventFilter(this);
    m_pOwner = owner;
    m_area = area;
    m_strText = text;
    m_picture = TakePicture();
    if (owner)
        owner->installEventFilter(this);
    const QRect textRect = TextRect();
    const int height = qMax(textRect.height(), m_picture.height()) + 2 * kMargin;
    resize(textRect.right() + 1 + kMargin, height);
    // Below and right of the pointer, kept on its screen.
    QPoint place = at + QPoint(2, 20);
    if (QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect free = screen->availableGeometry();
        // For a tip wider than the screen the inner qMax keeps the upper bound from falling below
        // the lower one; the tip then starts at the left edge.
        place.setX(qBound(free.left(), place.x(), qMax(free.left(), free.right() - width())));
        // With no room below, the tip goes above the pointer: y 1000 and a height of 40 give 956.
        if (place.y() + height > free.bottom())
            place.setY(at.y() - height - 4);
    }
    move(place);
    show();
    raise();
    // A tip that is already visible may get no paint from show(), so a new text of the same size
    // needs this.
    update();
}

void CQBTooltipCtrl::HideTip() {
    // The pointer is null when the owner has been destroyed meanwhile.
    if (m_pOwner)
        m_pOwner->removeEventFilter(this);
    m_pOwner = nullptr;
    hide();
}

void CQBTooltipCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_picture.isNull())
        painter.drawPixmap(kMargin, (height() - m_picture.height()) / 2, m_picture);
    QRect text = TextRect();
    text.moveTop((height() - text.height()) / 2);
    painter.drawText(text, Qt::AlignLeft | Qt::TextExpandTabs, m_strText);
}

bool CQBTooltipCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pOwner) {
        switch (event->type()) {
        // Moves without a button held arrive only when the owner tracks the mouse.
        case QEvent::MouseMove:
            if (!m_area.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                HideTip();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Hide:
            HideTip();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
