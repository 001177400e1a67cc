/*
 * Acts as a checker without a connection: a check or a download only puts the failure text into
 * the status line, at once and on the calling thread.
 */
#include "QuorbelUpdate/UpdateChecker.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "QBUtils/LangHelper.h"
#include "QuorbelUpdate/QuorbelUpdateDlg.h"

namespace {

QString FailConnectText() {
    return GetLangText(QStringLiteral("ID_FAIL_CONNECT"), QStringLiteral("DLG_UPDATE"));
}

} // namespace

// A null status only drops the text; newVersion is left as it was.
int CUnreachableChecker::CheckForUpdate(QLabel* status, QProgressBar*, QString&) {
    if (status)
        status->setText(FailConnectText());
    return CheckFailed;
}

void CUnreachableChecker::StartCheck(CQuorbelUpdateDlg* dialog) {
    QString newVersion;
    CheckForUpdate(dialog->StatusLine(), dialog->ProgressBar(), newVersion);
}

void CUnreachableChecker::ShowNewVersionInfo(CQuorbelUpdateDlg* dialog, const QString& newVersion) {
    dialog->StatusLine()->setText(
        GetLangText(QStringLiteral("ID_HAS_NEW_VERSION"), QStringLiteral("DLG_UPDATE")));
    // No news is fetched here, so the version text itself fills the box.
    dialog->NewsBox()->setPlainText(newVersion);
    dialog->OkButton()->setEnabled(true);
}

void CUnreachableChecker::StartDownload(CQuorbelUpdateDlg* dialog) {
    dialog->StatusLine()->setText(FailConnectText());
}
