#pragma once
// Text editors inside windows whose keys are also the main window's shortcuts. The label editor of
// a tree (the folder, category and favourites trees): while it is open, Enter, Escape and Delete
// go to the editor. A text field of a task panel: every key typed into it goes to the field.
//
// User-interface thread only.
class QWidget;

// Keeps the keys in the editor for as long as it lives; null is ignored.
void KeepTreeEditKeys(QWidget* editor);
// Keeps every key in whichever text field inside the window (line, text or number edit) has the
// focus, for as long as the window lives; null is ignored.
void KeepEditFieldKeys(QWidget* window);
