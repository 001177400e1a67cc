#pragma once
// The main program's command-line switches.
#include <QString>
#include <QStringList>

struct CommandLineSwitches {
    bool silent = false; // "/silent": no window at start-up, only the tray icon
    bool open = false;   // "/o": recorded; nothing acts on it
    bool edit = false;   // "/e": the first tab edits editPath
    bool browse = false; // "/b": the first tab browses browsePath
    QString openPath;
    QString editPath;
    QString browsePath;
};

// The first argument after the program name that is exactly "/silent", "/o", "/e" or "/b" (case
// matters, so "/B" and "-b" are no switches) is the only switch taken; the three with a path take
// the next argument, or an empty path when there is none. Other arguments are skipped.
CommandLineSwitches ParseCommandLineSwitches(const QStringList& arguments);
