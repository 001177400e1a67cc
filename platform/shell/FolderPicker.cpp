/*
 * Takes the folder from the installed hook or, without one, from Qt's dialog, and cleans either
 * answer the same way.
 */
#include "platform/shell/FolderPicker.h"

#include <QDir>
#include <QFileDialog>

namespace {

FolderPickerHook& Hook() {
    static FolderPickerHook hook;
    return hook;
}

} // namespace

QString PickFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
    const FolderPickerRequest request{owner, title, initialFolder};
    const QString chosen =
        Hook() ? Hook()(request)
               : QFileDialog::getExistingDirectory(owner, title, initialFolder, QFileDialog::ShowDirsOnly);
    // An empty answer must stay empty: QDir("") means the current folder, which would pass for a
    // choice.
    return chosen.isEmpty() ? QString() : QDir::cleanPath(QDir(chosen).absolutePath());
}

void SetFolderPickerHook(FolderPickerHook hook) {
    Hook() = std::move(hook);
}
