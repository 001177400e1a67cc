#include "Quorbel/browser/CShellTreeDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/browser/TreeEditKeys.h"

namespace {

// Pixels before the icon, between icon and label, and between the label's edge and its text.
constexpr int kIconMargin = 1;
constexpr int kLabelGap = 3;
constexpr int kTextPadding = 2;

} // namespace

QColor TreeColor(COLORREF color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

CShellTreeDelegate::CShellTreeDelegate(CShellTreeCtrl* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

QSize CShellTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
}

QWidget* CShellTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    KeepTreeEditKeys(editor);
    // The tree hides the style's own selection colour, which the editor's selected text needs.
    if (editor)
        editor->setPalette(QApplication::palette(editor));
    return editor;
}

QRect CShellTreeDelegate::IconRect(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QSize size = m_pTree->iconSize();
    return QRect(QPoint(option.rect.left() + kIconMargin,
                        option.rect.top() + (option.rect.height() - size.height()) / 2),
                 size);
}

QRect CShellTreeDelegate::LabelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int left = IconRect(option, index).right() + 1 + kLabelGap;
    // Whole pixels at least as wide as the text, so that a label that fits is never shortened.
    const QString text = index.data(Qt::DisplayRole).toString();
    const int width = qCeil(QFontMetricsF(option.font).horizontalAdvance(text)) + 2 * kTextPadding;
    const int right = qMin(left + width - 1, option.rect.right());
    return QRect(QPoint(left, option.rect.top()), QPoint(right, option.rect.bottom()));
}

void CShellTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    if (!item.icon.isNull())
        item.icon.paint(painter, IconRect(item, index));
    DrawItemLabel(painter, item, static_cast<const CShellTreeItem*>(m_pTree->itemFromIndex(index)),
                  LabelRect(item, index));
}

void CShellTreeDelegate::DrawItemLabel(QPainter* painter, const QStyleOptionViewItem& option,
                                       const CShellTreeItem* node, const QRect& label) const {
    const quint32 style = m_pTree->TreeStyle();
    const bool drawnSelected = (node && node == m_pTree->DropHighlight()) ||
                               ((option.state & QStyle::State_Selected) &&
                                (m_pTree->hasFocus() || (style & CShellTreeCtrl::kShowSelAlways)));
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->save();
    painter->fillRect(label, TreeColor(theSettings.m_crBackground));
    QColor text = TreeColor(theSettings.m_crText);
    if (drawnSelected) {
        painter->fillRect(label.adjusted(1, 1, -1, -1), TreeColor(theSettings.m_crHiliBackground));
        text = TreeColor(theSettings.m_crHiliText);
    }
    if (focused) {
        painter->setPen(QPen(text, 1, Qt::DotLine));
        painter->drawRect(label.adjusted(0, 0, -1, -1));
    }
    QFont font = option.font;
    if ((style & CShellTreeCtrl::kTrackSelect) && node && node == m_pTree->HotItem()) {
        font = m_pTree->HotFont();
        if (!focused && !drawnSelected)
            text = TreeColor(theSettings.m_crHiliBackground);
    }
    painter->setFont(font);
    painter->setPen(text);
    const QRect textRect = label.adjusted(kTextPadding, 0, -kTextPadding, 0);
    const QString shown = QFontMetrics(font).elidedText(option.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter->restore();
}
