/*
 * Runs the folder picker from the folder held in m_strFolder and takes an empty answer as a
 * cancel, so that member changes only when a folder was really chosen.
 */
#include "Quorbel/taskpane/CFolderDialog.h"

#include "QBUtils/LangHelper.h"
#include "platform/WinTypes.h"
#include "platform/shell/FolderPicker.h"

CFolderDialog::CFolderDialog(const QString& folder, QWidget* owner) : m_pOwner(owner), m_strFolder(folder) {}

int CFolderDialog::DoModal() {
    const QString caption =
        GetLangText(QStringLiteral("CAPTION"), QStringLiteral("DLG_FOLDER"), QStringLiteral("Browse"));
    const QString chosen = PickFolder(m_pOwner, caption, m_strFolder);
    if (chosen.isEmpty())
        return IDCANCEL;
    m_strFolder = chosen;
    return IDOK;
}
