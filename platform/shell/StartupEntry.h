#pragma once
// Starting a program when the user logs in: the user's autostart entry of the XDG Desktop
// Application Autostart rules, "$XDG_CONFIG_HOME/autostart/<name>.desktop" (with
// "~/.config" when XDG_CONFIG_HOME is unset or not absolute). Its "Exec" line plays the command
// line the program is started with. User-interface thread only.
#include <QString>
#include <QStringList>

// The entry's path for the application name (no folder is made).
QString StartupEntryFile(const QString& name);

// The command line of an enabled entry: the "Exec" value of its "[Desktop Entry]" group with the
// string escapes resolved. Empty when the file is missing or unreadable, or the entry says
// "Hidden=true".
QString ReadStartupCommand(const QString& file);

// Writes the entry (Type=Application, Name, Exec of the program and its arguments,
// X-GNOME-Autostart-enabled) through a temporary file, making the folder; false when it cannot be
// written.
bool WriteStartupEntry(const QString& file, const QString& name, const QString& program,
                       const QStringList& arguments);
// Deletes the entry; true when it is gone afterwards.
bool RemoveStartupEntry(const QString& file);

// An "Exec" value: the program in double quotes, then the arguments, each quoted only when it holds
// a reserved character; inside quotes '"', '`', '$' and '\' are escaped, '%' is always doubled,
// and the line is then escaped as a desktop-entry string, so no path splits.
QString ExecLine(const QString& program, const QStringList& arguments);
