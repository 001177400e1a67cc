#pragma once
// The category pane's tree of catalogue locations, as far as the address bar needs it: nodes
// found by a catalogue virtual path and the path of a node.
//
// Until the category pane fills it from the catalogue, the tree holds what its owner adds: each
// top-level node is the root of one kind of path ("Category", "Tag", "Rating", "Color",
// "Special"), its kind word kept with it. User-interface thread only.
#include <QString>
#include <QTreeWidget>

using HTREEITEM = QTreeWidgetItem*;

class CCategoryTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCategoryTreeCtrl(QWidget* parent = nullptr);

    // A root node for the paths that start with kind + ":\".
    HTREEITEM AddRoot(const QString& kind, const QString& text);
    HTREEITEM AddChild(HTREEITEM parent, const QString& text);

    // The node of a catalogue virtual path; null when the path names no node or is no catalogue
    // path.
    virtual HTREEITEM FindItemByPath(const QString& path) const;
    // The kind word of the node's root and ":\", then the names below the root down to the node
    // joined by "\".
    virtual QString GetItemPath(HTREEITEM node) const;
};
