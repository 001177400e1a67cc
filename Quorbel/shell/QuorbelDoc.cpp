/*
 * Turns whatever names a tab into its path text and title, and frees the tab's drawing objects.
 * InitForTab picks the text and passes it to SetPathName, which derives the title and by default
 * adds the path to the application's recent list.
 */
#include "Quorbel/shell/QuorbelDoc.h"

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/picture/CDrawObj.h"
#include "Quorbel/shell/QuorbelApp.h"

CQuorbelDoc::~CQuorbelDoc() {
    // An object deleted elsewhere must first leave the list, or it would be deleted twice.
    qDeleteAll(m_objects);
}

bool CQuorbelDoc::OnNewDocument() {
    return true;
}

bool CQuorbelDoc::SetPathName(const QString& path, bool addToRecentFiles) {
    if (path.isEmpty())
        return false;
    m_strPathName = path;
    if (addToRecentFiles)
        theApp.AddToRecentFileList(path);
    // Catalogue paths keep their "\" separators; file-system paths use "/".
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator cut is -1, so the whole text becomes the title; "Category:\Trips" gives
    // "Trips".
    QString title = path.mid(cut + 1);
    if (title.isEmpty())
        title = path == QLatin1String("/") ? path : CQuorbelApp::GetUntitledName();
    m_strTitle = title;
    return true;
}

bool CQuorbelDoc::InitForTab(const ShellLocation* location, LPCITEMIDLIST pidl, const QString& title) {
    LPCITEMIDLIST list = location ? location->absolute : pidl;
    QString path;
    if (!list)
        path = title;
    else if (!g_oShellHelper.GetPath(list, path) && !g_oShellHelper.GetName(list, path))
        return false;
    // Must precede SetPathName, which refuses an empty path.
    if (path.isEmpty())
        path = CQuorbelApp::GetUntitledName();
    return SetPathName(path);
}
