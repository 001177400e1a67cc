/*
 * Places and paints a row's icon and label, and sets up the editor used to rename a node. For
 * painting, the delegate asks the tree which node is cut, a drop target or hot, works out the
 * rectangles and passes the result to DrawTreeLabel. The free functions need only a style option
 * and sizes, not the delegate. Edited text goes to the tree instead of the model. Label colours
 * are read from theSettings at each paint, while ApplyTreeColors copies them into a palette and
 * must run again after the scheme changes.
 */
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

// The lowest byte is red and the highest is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
QColor TreeColor(COLORREF color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The tree is also the QObject parent, so it deletes the delegate; m_pTree is a plain back
// pointer.
CShellTreeDelegate::CShellTreeDelegate(CShellTreeCtrl* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

QSize CShellTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
}

QWidget* CShellTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    KeepTreeEditKeys(editor);
    UseApplicationColors(editor);
    return editor;
}

void CShellTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    // An index without an item is skipped. The text is read as a property by name, so the editor's
    // class need not be known here.
    if (auto* node = static_cast<CShellTreeItem*>(m_pTree->itemFromIndex(index)))
        m_pTree->OnEndLabelEdit(node, editor->property("text").toString());
}

void UseApplicationColors(QWidget* editor) {
    // The base class returns no editor for an invalid index, and createEditor passes that null on.
    if (!editor)
        return;
    // Each colour set on its own: a palette taken whole from the application resolves nothing and
    // would show the tree's colours, whose selection colour is the background.
    const QPalette own = QApplication::palette(editor);
    // Starting from the editor's own palette leaves the roles not listed below as they were.
    QPalette colors = editor->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role :
             {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText, QPalette::Highlight,
              QPalette::HighlightedText})
            colors.setColor(group, role, own.color(group, role));
    editor->setPalette(colors);
}

QRect TreeIconRect(const QStyleOptionViewItem& option, const QSize& size) {
    // The icon is centred vertically: 16 pixels in a row of 20 start 2 below its top.
    return QRect(QPoint(option.rect.left() + kIconMargin,
                        option.rect.top() + (option.rect.height() - size.height()) / 2),
                 size);
}

QRect TreeLabelRect(const QStyleOptionViewItem& option, const QSize& iconSize, const QString& text) {
    // QRect::right() is the last pixel inside, hence the 1. With the cell at 0 and a 16 pixel
    // icon, the icon covers 1 to 16 and the label starts at 20.
    const int left = TreeIconRect(option, iconSize).right() + 1 + kLabelGap;
    // Whole pixels at least as wide as the text, so that a label that fits is never shortened.
    const int width = qCeil(QFontMetricsF(option.font).horizontalAdvance(text)) + 2 * kTextPadding;
    // Text 40.3 wide gives 41 + 4 = 45 pixels, so a label from 20 ends at 64, or at the cell's
    // edge if that comes first.
    const int right = qMin(left + width - 1, option.rect.right());
    return QRect(QPoint(left, option.rect.top()), QPoint(right, option.rect.bottom()));
}

QRect CShellTreeDelegate::IconRect(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return TreeIconRect(option, m_pTree->iconSize());
}

QRect CShellTreeDelegate::LabelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return TreeLabelRect(option, m_pTree->iconSize(), index.data(Qt::DisplayRole).toString());
}

void CShellTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    // Fills in the node's text, icon and font. The rectangles below use this copy, so the label is
    // measured in the font it is drawn with.
    initStyleOption(&item, index);
    const auto* node = static_cast<const CShellTreeItem*>(m_pTree->itemFromIndex(index));
    if (!item.icon.isNull()) {
        // The folder cut to the clipboard is drawn faded until it is pasted or another is taken.
        painter->save();
        // The opacity is set between save and restore, so the label stays opaque.
        if (node && node == m_pTree->CutItem())
            painter->setOpacity(0.5);
        item.icon.paint(painter, IconRect(item, index));
        painter->restore();
    }
    const quint32 style = m_pTree->TreeStyle();
    // A drop target looks selected whether or not it is. A real selection shows only while the
    // tree has the focus, unless kShowSelAlways is set.
    const bool drawnSelected = (node && node == m_pTree->DropHighlight()) ||
                               ((item.state & QStyle::State_Selected) &&
                                (m_pTree->hasFocus() || (style & CShellTreeCtrl::kShowSelAlways)));
    // Without the test on node, a row that has none would match a null HotItem().
    const bool hot = (style & CShellTreeCtrl::kTrackSelect) && node && node == m_pTree->HotItem();
    DrawTreeLabel(painter, item, LabelRect(item, index), drawnSelected, hot ? &m_pTree->HotFont() : nullptr);
}

void ApplyTreeColors(QWidget* tree) {
    QPalette colors = tree->palette();
    colors.setColor(QPalette::Base, TreeColor(theSettings.m_crBackground));
    colors.setColor(QPalette::Window, TreeColor(theSettings.m_crBackground));
    colors.setColor(QPalette::Text, TreeColor(theSettings.m_crText));
    // The delegate draws the selected labels; the style would fill the rows' branch area too.
    colors.setColor(QPalette::Highlight, TreeColor(theSettings.m_crBackground));
    tree->setPalette(colors);
}

void DrawTreeLabel(QPainter* painter, const QStyleOptionViewItem& option, const QRect& label,
                   bool drawnSelected, const QFont* hotFont) {
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->save();
    // Painted back to front: background, selection, frame, text. The background stays visible as a
    // 1 pixel edge around the selection.
    painter->fillRect(label, TreeColor(theSettings.m_crBackground));
    QColor text = TreeColor(theSettings.m_crText);
    if (drawnSelected) {
        painter->fillRect(label.adjusted(1, 1, -1, -1), TreeColor(theSettings.m_crHiliBackground));
        text = TreeColor(theSettings.m_crHiliText);
    }
    if (focused) {
        painter->setPen(QPen(text, 1, Qt::DotLine));
        // A 1 pixel pen draws drawRect's right and bottom lines one pixel outside the rectangle,
        // so it is shrunk to keep the frame within the label.
        painter->drawRect(label.adjusted(0, 0, -1, -1));
    }
    QFont font = option.font;
    if (hotFont) {
        font = *hotFont;
        if (!focused && !drawnSelected)
            text = TreeColor(theSettings.m_crHiliBackground);
    }
    painter->setFont(font);
    painter->setPen(text);
    // Takes off the padding that TreeLabelRect added: a label of 45 leaves 41 for the text.
    const QRect textRect = label.adjusted(kTextPadding, 0, -kTextPadding, 0);
    // Measured in the font now in use, as hotFont may be wider than the one the label was sized
    // for.
    const QString shown = QFontMetrics(font).elidedText(option.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter->restore();
}
