#pragma once
// The folder choice of the export and copy/move panels, over the folder picker. The picker lists
// only folders and accepts only one that exists, so a typed text that names no folder never
// becomes the result; a cancel leaves the starting folder as the result. Tests answer it through
// SetFolderPickerHook (platform/shell/FolderPicker.h). User-interface thread only.
#include <QString>

class QWidget;

class CFolderDialog {
public:
    explicit CFolderDialog(const QString& folder, QWidget* owner = nullptr);

    // IDOK with the chosen folder (absolute and cleaned) as the result, IDCANCEL otherwise.
    int DoModal();
    QString GetFolder() const { return m_strFolder; }

private:
    QWidget* m_pOwner;
    QString m_strFolder;
};
