#include "Quorbel/taskpane/CSendToFolderDlg.h"

CSendToFolderDlg::CSendToFolderDlg() : CTaskPanelDlg(353) {
    m_strLangSection = QStringLiteral("DLG_SENDTOFOLDER");
}
