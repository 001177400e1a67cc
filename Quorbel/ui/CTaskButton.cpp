#include "Quorbel/ui/CTaskButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "Quorbel/ui/BarFont.h"

namespace {

constexpr int kTextPadding = 3;

bool IsClickKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

QFont UnderlinedInterfaceFont() {
    QFont font = BarFont(true);
    font.setUnderline(true);
    return font;
}

// The palette has no hovered-link colour: the link colour, lighter when it is dark, else darker.
QColor HoveredLinkColor(const QPalette& palette) {
    const QColor link = palette.color(QPalette::Active, QPalette::Link);
    return link.value() < 128 ? link.lighter(160) : link.darker(160);
}

} // namespace

CTaskButton::CTaskButton(QWidget* parent) : QPushButton(parent) {
    Init();
}

CTaskButton::CTaskButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    Init();
}

void CTaskButton::Init() {
    setFlat(true);
    setAutoDefault(false);
    setDefault(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QFont CTaskButton::DrawFont() const {
    return m_bHover ? UnderlinedInterfaceFont() : font();
}

QColor CTaskButton::DrawTextColor() const {
    // The system's colours, not the panel's: a panel's palette carries the scheme's text colour
    // into every colour group, the disabled one too.
    const QPalette system = QGuiApplication::palette();
    if (!isEnabled())
        return system.color(QPalette::Disabled, QPalette::WindowText);
    return m_bHover ? HoveredLinkColor(system) : system.color(QPalette::Active, QPalette::Link);
}

int CTaskButton::TextFlags() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool underlineMnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this);
    return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
           (underlineMnemonic ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
}

void CTaskButton::paintEvent(QPaintEvent*) {
    // Transparent: the parent's background stays as it is, and no frame in any state.
    QPainter dc(this);
    QRect textRect = rect();
    if (!icon().isNull()) {
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : m_bHover ? QIcon::Active : QIcon::Normal;
        const QPixmap image =
            icon().pixmap(iconSize(), devicePixelRatio(), mode, isChecked() ? QIcon::On : QIcon::Off);
        const QSize imageSize = image.deviceIndependentSize().toSize();
        QRect imageRect(textRect.left(), textRect.top(), imageSize.width() + kImageMargin, textRect.height());
        textRect.setLeft(imageRect.right() + 1);
        imageRect.setWidth(imageSize.width());
        dc.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, imageSize, imageRect), image);
    }
    dc.setFont(DrawFont());
    dc.setPen(DrawTextColor());
    dc.drawText(textRect, TextFlags(), text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &dc, this);
    }
}

void CTaskButton::enterEvent(QEnterEvent* event) {
    m_bHover = true;
    update();
    QPushButton::enterEvent(event);
}

void CTaskButton::leaveEvent(QEvent* event) {
    m_bHover = false;
    update();
    QPushButton::leaveEvent(event);
}

void CTaskButton::ClearHover() {
    m_bHover = false;
    repaint();
}

void CTaskButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint()))
        ClearHover();
    QPushButton::mouseReleaseEvent(event);
}

void CTaskButton::keyPressEvent(QKeyEvent* event) {
    if (IsClickKey(event->key())) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CTaskButton::keyReleaseEvent(QKeyEvent* event) {
    if (IsClickKey(event->key())) {
        if (event->key() != Qt::Key_Space)
            ClearHover();
        event->accept();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

QSize CTaskButton::ContentSize() const {
    QSize size = QFontMetrics(UnderlinedInterfaceFont()).size(TextFlags(), text());
    if (!icon().isNull()) {
        size.rwidth() += iconSize().width() + kImageMargin;
        size.setHeight(qMax(size.height(), iconSize().height()));
    }
    return size + QSize(2 * kTextPadding, 2 * kTextPadding);
}

QSize CTaskButton::sizeHint() const {
    return ContentSize();
}

QSize CTaskButton::SizeToContent(bool bVCenter, bool bHCenter) {
    const QSize size = ContentSize();
    QRect bounds = geometry();
    if (bHCenter)
        bounds.setLeft(bounds.left() + (bounds.width() - size.width()) / 2);
    if (bVCenter)
        bounds.setTop(bounds.top() + (bounds.height() - size.height()) / 2);
    setGeometry(QRect(bounds.topLeft(), size));
    return size;
}
