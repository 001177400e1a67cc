#pragma once
// Shortcuts on Linux are symbolic links: a link is resolved by reading it, and made with symlink(),
// which fails on an existing name, so a new link never replaces anything. A link has no
// description; the description asked of one is always empty. Any thread.
#include <QString>

// True when file is a symbolic link; target (when given) receives the absolute path it points at
// (a relative link text is taken from the link's own folder), whether or not that exists.
// Otherwise false and target = file. description (when given) is emptied.
bool ResolveSymbolicLink(const QString& file, QString* target, QString* description);

// Makes a link to target in folder under the first free name: nameFormat with "%s" replaced by
// title, else numberedFormat with "%d" replaced by 1, 2, 3 ... and "%s" by title. The search
// gives up after a bound, so formats that give one name for every number still end. A candidate
// that is empty or not a plain name is skipped. link and name (when given) receive what was made.
bool CreateSymbolicShortcut(const QString& target, const QString& folder, const QString& title,
                            const QString& nameFormat, const QString& numberedFormat, QString* link,
                            QString* name);
