#pragma once
// The folder picker, over Qt's folder dialog. Tests (and runs without a display) set a hook that
// answers in place of the dialog. User-interface thread.
#include <QString>
#include <functional>

class QWidget;

struct FolderPickerRequest {
    QWidget* owner = nullptr;
    QString title;
    QString initialFolder; // selected when the picker opens; may be empty
};

using FolderPickerHook = std::function<QString(const FolderPickerRequest&)>;

// The chosen folder's absolute path, or empty when the picker was cancelled.
QString PickFolder(QWidget* owner, const QString& title, const QString& initialFolder);

// Installs a hook that answers in place of the dialog; an empty hook restores the dialog.
void SetFolderPickerHook(FolderPickerHook hook);
