/*
 * Shows commands as rows that look like menu items. The list installs a delegate that lets the
 * widget's style paint each row from the item's icon and text, and AddRow supplies those items.
 */
#include "Quorbel/shell/CCommandsListBox.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>

namespace {

constexpr int kMenuImageHeight = 16;

class MenuItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionMenuItem item;
        // Must come before the fields below: it fills the rectangle and state from the whole list
        // widget and would overwrite the row's own.
        item.initFrom(widget);
        item.rect = option.rect;
        item.state = option.state | QStyle::State_Enabled;
        if (option.state & QStyle::State_Selected)
            item.state |= QStyle::State_Selected;
        item.menuItemType = QStyleOptionMenuItem::Normal;
        item.checkType = QStyleOptionMenuItem::NotCheckable;
        item.text = index.data(Qt::DisplayRole).toString();
        item.icon = index.data(Qt::DecorationRole).value<QIcon>();
        item.maxIconWidth = kMenuImageHeight + 4;
        item.font = option.font;
        // The panel is the background, so it is painted before the item.
        style->drawPrimitive(QStyle::PE_PanelMenu, &item, painter, widget);
        style->drawControl(QStyle::CE_MenuItem, &item, painter, widget);
    }

    // The width grows by 16 + 8 = 24 pixels for the picture. The height is 16 + 6 = 22 for any
    // row, which setUniformItemSizes relies on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + kMenuImageHeight + 8,
                     CCommandsListBox::ItemHeight());
    }
};

} // namespace

CCommandsListBox::CCommandsListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new MenuItemDelegate(this));
    setIconSize(QSize(kMenuImageHeight, kMenuImageHeight));
    setUniformItemSizes(true);
}

int CCommandsListBox::ItemHeight() {
    return kMenuImageHeight + 6;
}

// A negative row appends. The list owns the item, so the returned pointer is valid only until the
// row is removed or the list cleared.
QListWidgetItem* CCommandsListBox::AddRow(const QIcon& picture, const QString& text, int row) {
    auto* item = new QListWidgetItem(picture, text);
    insertItem(row < 0 ? count() : row, item);
    return item;
}
