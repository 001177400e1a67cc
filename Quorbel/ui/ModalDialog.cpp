#include "Quorbel/ui/ModalDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>

#include "QBUtils/LangHelper.h"
#include "platform/Controls.h"

namespace {

DialogAnswerer s_answerer;

QString OwnText(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return QString();
}

} // namespace

void SetDialogAnswerer(DialogAnswerer answerer) {
    s_answerer = std::move(answerer);
}

int RunModalDialog(QDialog* dialog) {
    return s_answerer ? s_answerer(dialog) : dialog->exec();
}

void LoadDialogTexts(QDialog* dialog, const QString& section) {
    const QString caption = dialog->windowTitle();
    QHash<QWidget*, QString> english;
    QHash<QComboBox*, QStringList> entries;
    for (QWidget* control : DialogControls(dialog)) {
        english.insert(control, OwnText(control));
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            entries.insert(combo, items);
        }
    }
    LoadLangText(dialog, section);
    if (dialog->windowTitle().isEmpty())
        dialog->setWindowTitle(caption);
    for (auto it = english.constBegin(); it != english.constEnd(); ++it)
        if (OwnText(it.key()).isEmpty() && !it.value().isEmpty())
            SetWindowText(it.key(), it.value());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        if (it.key()->count() == 0 || it.key()->itemText(0).isEmpty()) {
            const int index = it.key()->currentIndex();
            it.key()->clear();
            it.key()->addItems(it.value());
            it.key()->setCurrentIndex(qMax(index, 0));
        }
}
