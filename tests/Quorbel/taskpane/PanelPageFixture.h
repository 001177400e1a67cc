#pragma once
// A browse tab for one task panel's tests: the folder's entries in the tab's list, a host window
// the panel is made in, and the selection a test asks for.
#include <QItemSelectionModel>
#include <QWidget>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class PanelPageFixture : public TabFixture {
protected:
    // Browses the folder (relative to the fixture's) in the active tab, which must list count
    // entries, and selects them all.
    void BrowseAllSelected(const QString& folder, int count) {
        ASSERT_TRUE(frame->OpenFolderPath(Path(folder), true, 0, 0));
        list = frame->GetActiveWorkView()->GetFileList();
        ASSERT_EQ(list->GetItemCount(), count);
        QList<int> rows;
        for (int row = 0; row < count; ++row)
            rows << row;
        Select(rows);
    }
    void Select(const QList<int>& rows) {
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(selection->model()->index(row, 0), QItemSelectionModel::Select);
    }
    CItemFile* Item(int row) const { return list->GetItemAt(row); }
    void Open(CTaskPanelDlg& panel) {
        ASSERT_TRUE(panel.Create(panel.TemplateId(), &host));
        panel.show();
        panel.UpdateFromSelection();
    }

    CShellListCtrl* list = nullptr;
    QWidget host;
};
