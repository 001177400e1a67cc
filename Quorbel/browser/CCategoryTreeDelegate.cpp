/*
 * Paints a category row in two layers: the style draws the icon and check box from an option
 * stripped of text and state flags, then paint lays its own fill, font and ink over the label.
 * LabelRect supplies the rectangle that fill, focus frame and text share, so they stay aligned.
 * The drop target and the hot node are read from CCategoryTreeCtrl at each paint; for another kind
 * of QTreeWidget the cast gives null, and then neither is drawn and a finished edit is not stored.
 */
#include "Quorbel/browser/CCategoryTreeDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "Quorbel/browser/TreeEditKeys.h"

namespace {

constexpr int kRowHeight = 24;
constexpr int kTextPadding = 2;

} // namespace

CCategoryTreeDelegate::CCategoryTreeDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

QSize CCategoryTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

QWidget* CCategoryTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    KeepTreeEditKeys(editor);
    if (editor)
        editor->setPalette(QApplication::palette(editor));
    return editor;
}

// The model is not written here. RenameNode sets the node's text itself once the name is accepted
// and stored, so a refused name leaves the old label standing.
void CCategoryTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                         const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    auto* tree = qobject_cast<CCategoryTreeCtrl*>(m_pTree);
    if (edit && tree)
        tree->RenameNode(tree->itemFromIndex(index), edit->text());
}

QRect CCategoryTreeDelegate::LabelRect(const QRect& row, const QTreeWidgetItem* node) const {
    QStyleOptionViewItem option;
    option.initFrom(m_pTree);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    // The check box takes room before the text, so the style must know of it to place the label
    // correctly.
    if (node->data(0, Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.decorationSize = m_pTree->iconSize();
    const QRect text = m_pTree->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, m_pTree);
    // Rounded up so that the last glyph is not cut: a text 50.3 wide gives 51 + 2 * 2 = 55 pixels.
    // The label ends at the row's edge if that comes first.
    const int width =
        qCeil(QFontMetricsF(m_pTree->font()).horizontalAdvance(node->text(0))) + 2 * kTextPadding;
    return QRect(text.left(), row.top(), qMin(width, row.right() - text.left() + 1), row.height());
}

void CCategoryTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QTreeWidgetItem* node = m_pTree->itemFromIndex(index);
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style draws the icon and the check box; the label is ours.
    item.text.clear();
    // With these flags left in, the style could paint its own selection, focus and hover marks as
    // well as ours.
    item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    m_pTree->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, m_pTree);
    auto* categoryTree = qobject_cast<CCategoryTreeCtrl*>(m_pTree);
    const QTreeWidgetItem* dropTarget = categoryTree ? categoryTree->DropHighlight() : nullptr;
    const QRect label = LabelRect(option.rect, node);
    QColor ink = TreeColor(theSettings.m_crText);
    painter->save();
    // Tested before the selection, so a selected node under a drag shows the drop fill.
    if (node == dropTarget) {
        QLinearGradient fill(label.topLeft(), label.bottomLeft());
        fill.setColorAt(0, QColor(0xD5, 0xD5, 0xD5));
        fill.setColorAt(1, QColor(0xDF, 0xDF, 0xDF));
        painter->fillRect(label, fill);
    } else if (option.state & QStyle::State_Selected) {
        painter->fillRect(label, TreeColor(theSettings.m_crHiliBackground));
        ink = TreeColor(theSettings.m_crHiliText);
        if (m_pTree->hasFocus()) {
            painter->setPen(QPen(ink, 1, Qt::DotLine));
            // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it
            // is shrunk by one to stay within the fill.
            painter->drawRect(label.adjusted(0, 0, -1, -1));
        }
    }
    const bool hot = categoryTree && node == categoryTree->HotItem();
    const QFont font = hot ? categoryTree->HotFont() : option.font;
    painter->setFont(font);
    painter->setPen(ink);
    const QRect textRect = label.adjusted(kTextPadding, 0, -kTextPadding, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}
