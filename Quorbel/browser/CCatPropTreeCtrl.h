#pragma once
// The category tree with check boxes of the catalogue panel: which categories the selected files
// belong to (all of them: checked, some: partly checked, none: unchecked), and a click on a box
// that gives the category to every selected file or takes it from them all.
//
// It shares the category pane's node records and level filling (CCategoryTreeCtrl), and is never
// the tree the address bar reads. User-interface thread only.
#include <QList>
#include <QPointer>
#include <QTreeWidget>

#include "platform/Messages.h"

class CItemFile;
class CShellListCtrl;
struct SelectionCatalogInfo;

class CCatPropTreeCtrl : public QTreeWidget, public MessageReceiver {
    Q_OBJECT
public:
    explicit CCatPropTreeCtrl(QWidget* parent = nullptr);
    ~CCatPropTreeCtrl() override;

    // Keeps the panel's selection record (its items; the panel owns it) and the list whose rows
    // show the changes, then builds the Categories root with its first level, expanded.
    void InitTree(const SelectionCatalogInfo* selection, CShellListCtrl* list);
    // The boxes for the record's items; a category that holds one is revealed.
    void LoadCheckStates();
    void ClearCheckStates();
    // Brings the category node's children in line with the catalogue: new names shown, new
    // categories added, gone ones removed.
    static void SyncCategoryLevel(QTreeWidget* tree, QTreeWidgetItem* node, const QIcon& icon);

    QTreeWidgetItem* RootItem() const { return m_pRoot; }
    // The node of the category, its ancestors expanded on the way; null when one is missing.
    QTreeWidgetItem* RevealCategory(qint64 id);

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnItemExpanded(QTreeWidgetItem* node);
    void OnItemChanged(QTreeWidgetItem* node, int column);

    const SelectionCatalogInfo* m_pSelection = nullptr;
    QPointer<CShellListCtrl> m_pList;
    QTreeWidgetItem* m_pRoot = nullptr;
    // Set while the tree sets boxes itself, which is no user's click.
    bool m_bSettingStates = false;
};
