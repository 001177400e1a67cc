#pragma once
// The document of one tab. It loads and saves nothing itself (the picture window and the workers
// read and write pictures): it carries the tab's path text, whose last component is the tab's
// default title, and owns the overlay drawing objects of the picture window's tools.
//
// Any text is a path: a folder, a picture, a display name or a catalogue path such as
// "Category:\Trips" is stored as it stands, never made into a file-system path, and of any length.
// User-interface thread only.
#include <QList>
#include <QString>

#include "platform/shell/ItemIdList.h"

class CDrawObj;
struct ShellLocation;

class CQuorbelDoc {
public:
    CQuorbelDoc() = default;
    ~CQuorbelDoc();
    CQuorbelDoc(const CQuorbelDoc&) = delete;
    CQuorbelDoc& operator=(const CQuorbelDoc&) = delete;

    // A new document starts without a path; always true.
    bool OnNewDocument();
    // Stores the path as it stands and takes its last component as the title ("/" for the root;
    // the "Untitled" text when the path has none), and adds it to the recently used paths when
    // asked. False for an empty path, which changes nothing.
    bool SetPathName(const QString& path, bool addToRecentFiles = true);
    const QString& GetPathName() const { return m_strPathName; }
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }

    // The path of a new tab: the location's list when one is given, else the list, else the
    // title text. A list names the tab by its file-system path, else by its display name; an
    // empty name becomes the "Untitled" text. False when a list has neither a path nor a name.
    bool InitForTab(const ShellLocation* location, LPCITEMIDLIST pidl, const QString& title);

    // The drawing objects, owned by the document.
    QList<CDrawObj*>& DrawObjects() { return m_objects; }

private:
    QString m_strPathName;
    QString m_strTitle;
    QList<CDrawObj*> m_objects;
};
