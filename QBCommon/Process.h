#pragma once
// Starting the programs of the suite (viewer, main program, updater, installer).
#include <QString>
#include <QStringList>

// The longest command line the programs accept from each other, terminator included.
inline constexpr int kMaxCommandLine = 520;

// Starts `exe` with `args` as its argument list, detached: the caller is not told when it ends.
// Each argument reaches the program whole, whatever blanks or quotes it holds; nothing goes
// through a shell. Refused (nothing started) when the command line the arguments make, a blank
// followed by the arguments joined by blanks plus its terminator, would not fit into
// kMaxCommandLine characters. False when the program cannot be started.
bool _CreateProcess(const QString& exe, const QStringList& args = {});
