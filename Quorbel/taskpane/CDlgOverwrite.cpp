/*
 * Asks what to do about a file that already exists and keeps the answer in m_nChoice. DoModal
 * takes the choice from an installed hook, or fills in the texts and runs the dialog, where the
 * three answers go through Finish and a dismissal goes through reject. Either way the choice is
 * stored before DoModal reduces it to IDOK or IDCANCEL, so a caller reads m_nChoice to tell
 * Replace, Replace All and Skip apart.
 */
#include "Quorbel/taskpane/CDlgOverwrite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"
#include "platform/WinTypes.h"
#include "platform/shell/PathEncoding.h"

namespace {

OverwriteHook& Hook() {
    static OverwriteHook hook;
    return hook;
}

} // namespace

void SetOverwriteHook(OverwriteHook hook) {
    Hook() = std::move(hook);
}

CDlgOverwrite::CDlgOverwrite(const QString& path, QWidget* parent) : QDialog(parent), m_strPath(path) {
    setWindowTitle(QStringLiteral("Config File Replace"));
    BuildControls();
}

int CDlgOverwrite::DoModal() {
    if (Hook()) {
        // With a hook set, the texts are not loaded and no window opens.
        m_nChoice = Hook()(m_strPath);
    } else {
        OnInitDialog();
        RunModalDialog(this);
    }
    return m_nChoice == kChoiceCancel ? IDCANCEL : IDOK;
}

void CDlgOverwrite::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_pTitle = new QLabel;
    // Plain text, so a file name holding something like "<b>" appears as written.
    m_pTitle->setTextFormat(Qt::PlainText);
    m_pTitle->setWordWrap(true);
    m_pTitle->setMinimumWidth(320);
    SetDlgCtrlID(m_pTitle, IDC_TITLE);
    layout->addWidget(m_pTitle);

    auto* buttons = new QHBoxLayout;
    const auto button = [](const QString& text, int id) {
        auto* made = new QPushButton(text);
        SetDlgCtrlID(made, id);
        return made;
    };
    m_pReplace = button(QStringLiteral("Replace"), IDOK);
    m_pReplace->setDefault(true);
    m_pReplaceAll = button(QStringLiteral("Replace All"), IDC_REPLACE_ALL);
    m_pSkip = button(QStringLiteral("Skip"), IDC_SKIP);
    m_pCancel = button(QStringLiteral("Cancel"), IDCANCEL);
    buttons->addStretch(1);
    for (QPushButton* each : {m_pReplace, m_pReplaceAll, m_pSkip, m_pCancel})
        buttons->addWidget(each);
    // The buttons have no parent until here; joining the outer layout makes the dialog their
    // owner.
    layout->addLayout(buttons);

    connect(m_pReplace, &QPushButton::clicked, this, &CDlgOverwrite::OnReplace);
    connect(m_pReplaceAll, &QPushButton::clicked, this, &CDlgOverwrite::OnReplaceAll);
    connect(m_pSkip, &QPushButton::clicked, this, &CDlgOverwrite::OnSkip);
    connect(m_pCancel, &QPushButton::clicked, this, &CDlgOverwrite::reject);
}

void CDlgOverwrite::OnInitDialog() {
    LoadDialogTexts(this, m_strLangSection);
    // The name alone: the folder is the export's own destination.
    QString text = GetLangText(QStringLiteral("ID_TITLE"), m_strLangSection,
                               QStringLiteral("The file '%s' already exists"));
    m_pTitle->setText(text.replace(QLatin1String("%s"), DisplayPath(_GetNoPathName(m_strPath))));
}

void CDlgOverwrite::Finish(int choice) {
    // Stored before accept ends the modal loop, because DoModal reads it next.
    m_nChoice = choice;
    accept();
}

void CDlgOverwrite::OnReplace() {
    Finish(kChoiceReplace);
}

void CDlgOverwrite::OnReplaceAll() {
    Finish(kChoiceReplaceAll);
}

void CDlgOverwrite::OnSkip() {
    Finish(kChoiceSkip);
}

// Cancel, Escape and closing the window.
void CDlgOverwrite::reject() {
    // Left at its initial -1, the choice would differ from kChoiceCancel and DoModal would return
    // IDOK.
    m_nChoice = kChoiceCancel;
    QDialog::reject();
}
