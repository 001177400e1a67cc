#pragma once
// The hidden attribute on Linux: a name beginning with a dot is hidden, and so is every name
// listed, one a line, in the folder's ".hidden" file (the convention the desktop's file managers
// follow). Any thread.
#include <QSet>
#include <QString>

// The names listed in folder's ".hidden" file; empty when it has none.
QSet<QString> ReadHiddenNames(const QString& folder);

// Hidden by its own name (a dot name) or by the list of its folder.
bool IsHiddenName(const QString& name, const QSet<QString>& listed);

// Gives path the hidden attribute: adds its name to the ".hidden" file of its folder (rewritten
// through a temporary file); true when it is already hidden.
bool MarkHidden(const QString& path);

// Takes the hidden attribute from path again: drops its name from its folder's ".hidden" file, and
// the file itself when no name is left in it. A dot name stays hidden; true when path is no longer
// listed.
bool UnmarkHidden(const QString& path);
