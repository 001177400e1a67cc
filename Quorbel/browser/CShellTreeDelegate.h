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
// The scheme's background and text ("CrBackground", "CrText") as a tree's colours; the labels'
// own drawing (DrawTreeLabel) shows the selection, so the style's selection colour is hidden.
void ApplyTreeColors(QWidget* tree);
// A node's label as the folder and favourites trees draw it: filled with the background, as
// selected ("CrHiliBackground", "CrHiliText", 1 pixel in) when drawnSelected, framed when the
// option has the focus, and with hotFont (when given) under the mouse, in the selection colour
// unless framed or selected. The text is centred on one line, elided at its end.
// A label editor takes the application's colours: the tree's own hide the selected text.
void UseApplicationColors(QWidget* editor);
// Where a node's icon of the given size and its label (the text part) lie within its row's cell.
QRect TreeIconRect(const QStyleOptionViewItem& option, const QSize& iconSize);
QRect TreeLabelRect(const QStyleOptionViewItem& option, const QSize& iconSize, const QString& text);
void DrawTreeLabel(QPainter* painter, const QStyleOptionViewItem& option, const QRect& label,
                   bool drawnSelected, const QFont* hotFont);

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
    // The edited text goes to the tree, which renames the folder and sets the label itself.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Where a node's icon and its label (the text part) lie within its row's cell.
    QRect IconRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QRect LabelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    CShellTreeCtrl* m_pTree;
};
