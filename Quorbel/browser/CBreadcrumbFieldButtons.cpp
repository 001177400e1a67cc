#include "Quorbel/browser/CBreadcrumbFieldButtons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "QBCommon/Formatting.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/ui/BarFont.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

// The commands the indicators and the go button ask the tab for.
constexpr UINT kShowAllCommand = 32902;
constexpr UINT kAutoFilterAllCommand = 33613;
constexpr UINT kRefreshCommand = 32833;

QByteArray ListBytes(LPCITEMIDLIST list) {
    return list ? QByteArray(reinterpret_cast<const char*>(list), g_oShellHelper.GetITEMIDSize(list))
                : QByteArray();
}

} // namespace

CBreadcrumbComboBoxButton::CBreadcrumbComboBoxButton(CBreadcrumbBar* bar) : QComboBox(bar), m_pBar(bar) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFont(BarFont(false));
    connect(lineEdit(), &QLineEdit::returnPressed, this, &CBreadcrumbComboBoxButton::returnPressed);
}

void CBreadcrumbComboBoxButton::SetText(const QString& text) {
    setEditText(text);
}

QString CBreadcrumbComboBoxButton::GetEditText() const {
    return currentText();
}

void CBreadcrumbComboBoxButton::AddHistory(const QString& text, LPCITEMIDLIST data) {
    if (text.isEmpty())
        return;
    const QString shown = currentText();
    const int old = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old >= 0)
        removeItem(old);
    insertItem(0, text, ListBytes(data));
    while (count() > qMax(m_nLimit, 1))
        removeItem(count() - 1);
    setEditText(shown);
}

void CBreadcrumbComboBoxButton::SetHistoryLimit(int limit) {
    m_nLimit = limit;
    while (count() > qMax(m_nLimit, 1))
        removeItem(count() - 1);
}

void CBreadcrumbComboBoxButton::ClearHistory() {
    const QString shown = currentText();
    clear();
    setEditText(shown);
}

void CBreadcrumbComboBoxButton::keyPressEvent(QKeyEvent* event) {
    // Escape gives up the typing and returns the bar to its crumbs.
    if (event->key() == Qt::Key_Escape && !view()->isVisible()) {
        m_pBar->SetEditMode(false);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CBreadcrumbComboBoxButton::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // A click elsewhere returns the bar to its crumbs; its own list taking the focus does not.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        m_pBar->SetEditMode(false);
}

CBreadcrumbFindComboBoxButton::CBreadcrumbFindComboBoxButton(CBreadcrumbBar* bar, const QString& caption)
    : QComboBox(bar) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFont(BarFont(false));
    lineEdit()->setPlaceholderText(caption);
    connect(lineEdit(), &QLineEdit::returnPressed, bar,
            [bar] { bar->SendCommand(CBreadcrumbBar::kSearchCommand); });
}

void CBreadcrumbFindComboBoxButton::AddHistory(const QString& text) {
    if (text.isEmpty())
        return;
    const int old = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old >= 0)
        removeItem(old);
    insertItem(0, text);
    setCurrentIndex(0);
}

QString CBreadcrumbFindComboBoxButton::GetSearchPath() const {
    const QString text = currentText().trimmed();
    return text.isEmpty() ? QString() : QStringLiteral("QS:\\") + text;
}

QSize CBreadcrumbFindComboBoxButton::sizeHint() const {
    return QSize(150, QComboBox::sizeHint().height());
}

CBreadcrumbIconButton::CBreadcrumbIconButton(CBreadcrumbBar* bar) : QToolButton(bar), m_pBar(bar) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, bar, [bar] { bar->SetEditMode(true); });
}

QSize CBreadcrumbIconButton::sizeHint() const {
    return QSize(26, qMax(QToolButton::sizeHint().height() - 4, 18));
}

void CBreadcrumbIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_pBar->DrawLocationIcon(painter, rect());
}

CBreadcrumbDropButton::CBreadcrumbDropButton(CBreadcrumbBar* bar) : QToolButton(bar) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setArrowType(Qt::DownArrow);
    connect(this, &QToolButton::clicked, bar, [bar] {
        if (QComboBox* combo = bar->GetAddressCombo()) {
            bar->SetEditMode(true);
            combo->showPopup();
        }
    });
}

QSize CBreadcrumbDropButton::sizeHint() const {
    return QSize(20, 20);
}

CBreadcrumbGoButton::CBreadcrumbGoButton(CBreadcrumbBar* bar) : QToolButton(bar), m_pBar(bar) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, bar,
            [this, bar] { bar->SendCommand(m_bEditMode ? CBreadcrumbBar::kComboCommand : kRefreshCommand); });
}

void CBreadcrumbGoButton::SetEditMode(bool edit) {
    m_bEditMode = edit;
    update();
}

QSize CBreadcrumbGoButton::sizeHint() const {
    return QSize(16 + 8, 16 + 4);
}

void CBreadcrumbGoButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.rect = rect().adjusted(1, 0, -1, 0);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, 0, height() - 1);
    m_pBar->DrawImage(painter, !m_bEditMode, rect());
}

CBreadcrumbFilterButton::CBreadcrumbFilterButton(CBreadcrumbBar* bar, UINT command)
    : QToolButton(bar), m_nCommand(command) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, bar, [this, bar] {
        bar->SendCommand(m_nCommand == CBreadcrumbBar::kFilterCommand ? kShowAllCommand
                                                                      : kAutoFilterAllCommand);
    });
}

QSize CBreadcrumbFilterButton::sizeHint() const {
    QSize size = QToolButton::sizeHint();
    size.rwidth() += 8;
    if (size.height() > 1)
        size.rheight() = qMax(size.height() - 4, fontMetrics().height() + 4);
    return size;
}

void CBreadcrumbFilterButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(1, 1, -2, -2);
    painter.setPen(g_oResourceManager.m_penInnerBound.color().isValid()
                       ? g_oResourceManager.m_penInnerBound
                       : QPen(palette().color(QPalette::Mid)));
    painter.drawRect(frame);
    const QBrush fill =
        isDown() ? g_oResourceManager.m_brushHiliOuterBound : g_oResourceManager.m_brushHiliBackground;
    painter.fillRect(frame.adjusted(1, 1, 0, 0),
                     fill.style() == Qt::NoBrush ? palette().brush(QPalette::AlternateBase) : fill);
    QString caption = text();
    painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, RemoveAnd(caption));
}
