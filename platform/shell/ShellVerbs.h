#pragma once
// What the shell does with items when the user asks for a verb: open an item with the desktop's
// handler for its type, show folders or items in the user's file manager, and show an item's
// properties there.
//
// The file manager is reached over the freedesktop "org.freedesktop.FileManager1" D-Bus interface
// of the session bus; a desktop without one offers no such verbs (HasFileManager). Every verb goes
// through one launcher, which tests replace to record what was asked. User-interface thread only.
#include <QString>
#include <QStringList>
#include <functional>

// The two ways out of the program: the desktop's opener for a local path, and a call of one of
// the file manager's methods ("ShowFolders", "ShowItems", "ShowItemProperties") with file URIs.
struct ShellLauncher {
    std::function<bool(const QString& path)> open;
    std::function<bool(const QString& method, const QStringList& uris)> callFileManager;
    std::function<bool()> hasFileManager;
};

// Replaces the launcher (the real one when every member is empty); for tests.
void SetShellLauncher(ShellLauncher launcher);

// The desktop's handler for the item's type opens it; false when there is none or it failed.
bool OpenPathInShell(const QString& path);
// The file manager opens the folders, or the folders of the items with the items selected, or
// the items' properties; false without a file manager or when the call fails.
bool ShowFolders(const QStringList& paths);
bool ShowItems(const QStringList& paths);
bool ShowItemProperties(const QStringList& paths);
// Whether a file manager answers on the session bus (running or started on demand).
bool HasFileManager();
