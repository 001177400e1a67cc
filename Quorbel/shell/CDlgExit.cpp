/*
 * Builds a small confirmation dialog in code and hands its two choices back through getters. The
 * constructor makes the controls, numbers them, lays them out and then loads the texts of its
 * section. Nothing is stored here: a caller sets the start mode before showing the dialog and
 * reads both values after it closes.
 */
#include "Quorbel/shell/CDlgExit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"

CDlgExit::CDlgExit(QWidget* parent)
    : QDialog(parent), m_pStartMode(new QComboBox),
      m_pDontShow(new QCheckBox(QStringLiteral("Don't show this dialog again"))) {
    setWindowTitle(QStringLiteral("Exit Quorbel"));
    auto* question = new QLabel(QStringLiteral("Do you really want to exit?"));
    auto* next = new QLabel(QStringLiteral("On next start:"));
    m_pStartMode->addItems({QStringLiteral("Open no tab"), QStringLiteral("Open the Home folder"),
                            QStringLiteral("Open the tabs open now")});
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    ok->setDefault(true);
    SetDlgCtrlID(question, 1242);
    SetDlgCtrlID(next, 1243);
    SetDlgCtrlID(m_pStartMode, kStartModeId);
    SetDlgCtrlID(m_pDontShow, kDontShowId);
    SetDlgCtrlID(ok, 1);
    SetDlgCtrlID(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    auto* row = new QHBoxLayout;
    row->addWidget(next);
    row->addWidget(m_pStartMode, 1);
    layout->addLayout(row);
    layout->addWidget(m_pDontShow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The labels and buttons are made without a parent and get this dialog as theirs only through
    // the layout, so the texts are loaded once everything is in place.
    LoadDialogTexts(this, QStringLiteral("DLG_EXIT"));
    SetStartMode(1);
}

// A mode outside the list falls back to 1: with three entries 2 is kept, while 3 and -1 both
// select entry 1.
void CDlgExit::SetStartMode(int mode) {
    m_pStartMode->setCurrentIndex(mode >= 0 && mode < m_pStartMode->count() ? mode : 1);
}

int CDlgExit::StartMode() const {
    return m_pStartMode->currentIndex();
}

bool CDlgExit::DontShowAgain() const {
    return m_pDontShow->isChecked();
}
