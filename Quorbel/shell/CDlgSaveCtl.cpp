/*
 * Asks what to do with unsaved changes, or answers from the stored choice without showing
 * anything. Ask is the entry point: it checks the stored setting, runs the dialog if needed and
 * returns the answer that Close recorded. The four buttons come from one table and all end in
 * Close, which alone writes the settings.
 */
#include "Quorbel/shell/CDlgSaveCtl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "platform/Controls.h"

CDlgSaveCtl::CDlgSaveCtl(QWidget* parent)
    : QDialog(parent), m_pNeverAsk(new QCheckBox(QStringLiteral("Never ask again"))) {
    setWindowTitle(QStringLiteral("Save Changes"));
    auto* question = new QLabel(QStringLiteral("Do you want to save the changes to this image?"));
    SetDlgCtrlID(question, 1209);
    SetDlgCtrlID(m_pNeverAsk, kNeverAskId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_pNeverAsk);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct {
        int id;
        const char* text;
        int answer;
    } choices[] = {{1, "Save", kSave},
                   {1036, "Save As...", kSaveAs},
                   {1029, "Discard", kDiscard},
                   {2, "Cancel", kCancel}};
    for (const auto& choice : choices) {
        auto* button = new QPushButton(QLatin1String(choice.text));
        SetDlgCtrlID(button, choice.id);
        // The table is local to the constructor, so the answer is captured by value for clicks
        // that come later.
        const int answer = choice.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { Close(answer); });
        buttons->addWidget(button);
        if (choice.id == 1)
            button->setDefault(true);
    }
    layout->addLayout(buttons);
    LoadDialogTexts(this, QStringLiteral("DLG_SAVECTL"));
}

void CDlgSaveCtl::Close(int answer) {
    m_nAnswer = answer;
    if (answer == kCancel) {
        reject();
        return;
    }
    // Ticking the box and pressing Discard stores Show as off and Opt as 2.
    theApp.WriteSaveShow(!m_pNeverAsk->isChecked());
    theApp.WriteSaveOpt(answer);
    accept();
}

int CDlgSaveCtl::Ask(QWidget* parent) {
    if (!theApp.GetSaveShow())
        return theApp.GetSaveOpt();
    CDlgSaveCtl prompt(parent);
    // The result code is not needed: a prompt dismissed without a button still holds its initial
    // kCancel.
    RunModalDialog(&prompt);
    return prompt.Answer();
}
