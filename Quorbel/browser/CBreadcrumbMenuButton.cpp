/*
 * Draws and sizes one crumb of the address bar and runs the context menu of its folder. The record
 * given to SetCrumb sets the text and decides whether the button takes any room, while the
 * drop-down and the arrow flag arrive separately, in either order, and UpdatePopupMode joins them
 * into the popup mode that paintEvent reads back. The menu's own show and hide signals keep the
 * open state used in painting. The header variant keeps this flow and changes the text, the width
 * and the glyph.
 */
#include "Quorbel/browser/CBreadcrumbMenuButton.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>

#include "QBUtils/ShellFileMessages.h"
#include "QBUtils/ShellHelper.h"
#include "platform/Messages.h"
#include "platform/shell/ShellContextMenu.h"
#include "platform/shell/ShellFolder.h"

CBreadcrumbMenuButton::CBreadcrumbMenuButton(UINT command, QWidget* parent)
    : QToolButton(parent), m_nCommand(command) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
    UpdatePopupMode();
}

CBreadcrumbMenuButton::~CBreadcrumbMenuButton() = default;

void CBreadcrumbMenuButton::SetCrumb(std::unique_ptr<CrumbInfo> record) {
    // The old record is destroyed by this assignment, so a pointer taken from GetCrumb earlier
    // must not be used after it.
    m_pCrumb = std::move(record);
    setText(m_pCrumb ? GetCrumbName(m_pCrumb.get()) : QString());
    updateGeometry();
}

QString CBreadcrumbMenuButton::GetCrumbName(const CrumbInfo* record) {
    if (!record)
        return QStringLiteral("???");
    // An absolute PIDL wins over the label: with one set, the label is not looked at even if the
    // display name comes back empty.
    if (record->absolute)
        return GetPidlDisplayName(record->absolute);
    if (!record->label.isEmpty())
        return record->label;
    return QStringLiteral("???");
}

void CBreadcrumbMenuButton::SetDropDown(QMenu* menu) {
    if (m_pDropDown == menu)
        return;
    // The old menu must still exist here, as the pointer is a plain one. Without the disconnect
    // its signals would go on changing this button's open state.
    if (m_pDropDown)
        disconnect(m_pDropDown, nullptr, this, nullptr);
    m_pDropDown = menu;
    if (menu) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            m_bMenuOpen = true;
            update();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            m_bMenuOpen = false;
            update();
        });
    }
    UpdatePopupMode();
}

void CBreadcrumbMenuButton::ShowArrow(bool show) {
    m_bArrow = show;
    UpdatePopupMode();
}

void CBreadcrumbMenuButton::UpdatePopupMode() {
    const bool split = m_bArrow && m_pDropDown;
    setMenu(split ? m_pDropDown : nullptr);
    setPopupMode(split ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    updateGeometry();
    update();
}

bool CBreadcrumbMenuButton::ShowShellContextMenu(QWidget* wnd) {
    if (!m_pCrumb || !m_pCrumb->IsShell() || !wnd)
        return true;
    const QPoint at = QCursor::pos();
    std::shared_ptr<const ShellFolder> folder = m_pCrumb->parentFolder;
    if (!folder)
        folder = ShellFolder::Desktop();
    QString path;
    // With a parent folder the relative PIDL is resolved through it, else the absolute one is
    // turned into a path; an empty path means no menu.
    if (m_pCrumb->parentFolder)
        path = folder->PathOf(m_pCrumb->relative);
    else
        g_oShellHelper.GetPath(m_pCrumb->absolute, path);
    if (path.isEmpty())
        return true;
    // The bar can be destroyed while the menu is up or the command runs, so it is watched and
    // tested after each. From here on no member is touched, as this button may go with it.
    QPointer<QWidget> bar(wnd);
    ShellContextMenu menu({path}, wnd->parentWidget());
    const int chosen = menu.TrackPopupMenu(at, 1);
    if (!bar || chosen <= 0)
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Menu ids start at 1 and command offsets at 0: the first entry comes back as 1, is invoked as
    // 0 and is reported to the parent as 1.
    if (menu.InvokeCommand(chosen - 1) && bar && bar->parentWidget())
        SendMessage(bar->parentWidget(), QB_ON_AFTER_SHELL_COMMAND, WPARAM(chosen), 0);
    QApplication::restoreOverrideCursor();
    return true;
}

QSize CBreadcrumbMenuButton::SplitButtonSize() const {
    QSize size = QToolButton::sizeHint();
    if (size.height() > 1)
        size.rheight() -= 1;
    return size;
}

QSize CBreadcrumbMenuButton::sizeHint() const {
    return m_pCrumb ? SplitButtonSize() : QSize(0, 0);
}

void CBreadcrumbMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const bool split = popupMode() == QToolButton::MenuButtonPopup && menu();
    const QRect arrow =
        split ? style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this)
              : QRect();
    const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On);
    if (hot || IsOpen()) {
        QStyleOption panel = option;
        if (IsOpen())
            panel.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &panel, &painter, this);
        if (split) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(arrow.left(), arrow.top() + 3, arrow.left(), arrow.bottom() - 3);
        }
    }
    QRect label = rect();
    if (split)
        label.setRight(arrow.left() - 1);
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
        painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (split)
        DrawArrowGlyph(painter, arrow, IsOpen());
}

void CBreadcrumbMenuButton::DrawArrowGlyph(QPainter& painter, const QRect& rect, bool open) const {
    QStyleOption glyph;
    glyph.initFrom(this);
    glyph.rect = QRect(0, 0, 9, 9);
    glyph.rect.moveCenter(rect.center());
    style()->drawPrimitive(open ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &glyph,
                           &painter, this);
}

CBreadcrumbHeaderButton::CBreadcrumbHeaderButton(UINT command, QWidget* parent)
    : CBreadcrumbMenuButton(command, parent) {}

void CBreadcrumbHeaderButton::SetCrumb(std::unique_ptr<CrumbInfo> record) {
    CBreadcrumbMenuButton::SetCrumb(std::move(record));
    // The base has just set the record's name, so the text is cleared after that call, not before;
    // the size hint is then measured without a name.
    setText(QString());
}

void CBreadcrumbHeaderButton::SetCollapsed(bool collapsed) {
    if (m_bCollapsed == collapsed)
        return;
    m_bCollapsed = collapsed;
    update();
}

QSize CBreadcrumbHeaderButton::sizeHint() const {
    if (!GetCrumb())
        return QSize(0, 0);
    QSize size = SplitButtonSize();
    size.rwidth() += 6;
    return size;
}

void CBreadcrumbHeaderButton::DrawArrowGlyph(QPainter& painter, const QRect& rect, bool open) const {
    if (!m_bCollapsed || open) {
        CBreadcrumbMenuButton::DrawArrowGlyph(painter, rect, open);
        return;
    }
    // Two chevrons pointing back to the root: crumbs are folded away.
    QStyleOption glyph;
    glyph.initFrom(this);
    // The two 7 pixel boxes overlap: around a centre at x 10 they cover 5 to 11 and 10 to 16, 12
    // pixels in all.
    for (int dx : {-2, 3}) {
        glyph.rect = QRect(0, 0, 7, 9);
        glyph.rect.moveCenter(rect.center() + QPoint(dx, 0));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowLeft, &glyph, &painter, this);
    }
}
