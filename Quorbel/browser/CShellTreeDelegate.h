#pragma once
// How the folder tree draws a node: its icon, then its label filled, framed and coloured from the
// colour scheme as its state asks (drop target, selected, focused, under the mouse).
//
// User-interface thread only.
#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

#include "platform/WinTypes.h"

class CShellTreeCtrl;
class CShellTreeItem;

// A colour of the scheme (0x00BBGGRR) as the tree draws it.
QColor TreeColor(COLORREF color);

class CShellTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CShellTreeDelegate(CShellTreeCtrl* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The style's row height and 2 pixels more.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The label editor, which keeps Enter, Escape and Delete from the window's shortcuts.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // Where a node's icon and its label (the text part) lie within its row's cell.
    QRect IconRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect LabelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    void DrawItemLabel(QPainter* painter, const QStyleOptionViewItem& option, const CShellTreeItem* node,
                       const QRect& label) const;

    CShellTreeCtrl* m_pTree;
};
