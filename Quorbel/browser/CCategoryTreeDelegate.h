#pragma once
// How the category trees draw a node: its icon and check box as the style draws them, then its
// label, filled as its state asks (a drop target's grey gradient, the scheme's selection colours
// with a focus frame while the tree has the focus), underlined under the mouse. Rows are 24 pixels
// high. A finished label edit goes to the tree, which checks and stores the name itself.
//
// User-interface thread only.
#include <QStyledItemDelegate>

class QTreeWidget;
class QTreeWidgetItem;

class CCategoryTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CCategoryTreeDelegate(QTreeWidget* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Where the node's label is drawn within its row.
    QRect LabelRect(const QRect& row, const QTreeWidgetItem* node) const;

private:
    QTreeWidget* m_pTree;
};
