#pragma once
// The label editor of a tree (the folder, category and favourites trees): while it is open, Enter,
// Escape and Delete go to the editor, not to the window's shortcuts that use the same keys.
//
// User-interface thread only.
class QWidget;

// Keeps the keys in the editor for as long as it lives; null is ignored.
void KeepTreeEditKeys(QWidget* editor);
