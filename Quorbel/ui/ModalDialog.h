#pragma once
// How the program's own dialogs run modally and take their texts.
//
// Tests (and runs without a person) install an answerer that plays the user on the dialog, fully
// built and translated, in place of its event loop: it may click and type into the dialog and
// returns the dialog's result. User-interface thread only.
#include <QString>
#include <functional>

class QDialog;

using DialogAnswerer = std::function<int(QDialog* dialog)>;
// An empty answerer runs the dialogs' own loops again.
void SetDialogAnswerer(DialogAnswerer answerer);
// The answerer's result, else the dialog's exec().
int RunModalDialog(QDialog* dialog);

// The dialog's texts from its language section (caption "CAPTION", controls by number); a control
// the language file leaves empty keeps the English text it was built with.
void LoadDialogTexts(QDialog* dialog, const QString& section);
