// Opening items of the file list: a double click, Enter and the work view's open commands.
#include <QAbstractItemView>
#include <QKeyEvent>
#include <unistd.h>

#include "QBCommon/Folders.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellFileMessages.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/Messages.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// The work view's open command, which Enter stands for.
constexpr UINT kOpenCommand = 33050;

using OwnedLocation = std::unique_ptr<ShellLocation, void (*)(ShellLocation*)>;

// Enter in a view of the list is the work view's open command rather than the view's own key:
// the view would only report the current item as activated, selected or not.
class OpenKeyFilter : public QObject {
public:
    explicit OpenKeyFilter(CShellListCtrl* list) : QObject(list), m_pList(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (CWorkView* view = m_pList->GetWorkView())
            view->RouteCommand(kOpenCommand);
        else
            m_pList->OpenFocusedItem();
        return true;
    }

private:
    CShellListCtrl* m_pList;
};

} // namespace

void CShellListCtrl::ConnectOpenGestures() {
    auto* keys = new OpenKeyFilter(this);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_pGrid), static_cast<QAbstractItemView*>(m_pReport)}) {
        view->installEventFilter(keys);
        // Qt reports a double click only on an item (the one just pressed), so empty space opens
        // nothing.
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { OpenFocusedItem(); });
    }
}

int CShellListCtrl::GetFocusedSelectedPosition() const {
    const int focused = GetFocusedPosition();
    return focused >= 0 && IsPositionSelected(focused) ? focused : -1;
}

bool CShellListCtrl::OpenFocusedItem() {
    const int position = GetFocusedSelectedPosition();
    return position >= 0 && OpenItem(position);
}

bool CShellListCtrl::OpenItem(int index) {
    CItemFile* item = GetItemAt(index);
    if (item && item->IsStack())
        item = item->GetTopMember();
    if (!item)
        return false;
    // The item's own record stays the item's; a browse deletes the item with the old source, so
    // everything after this point works on a copy.
    const ShellLocation* own = item->CreatePidl();
    if (!own)
        return false;
    const OwnedLocation location(CopyShellLocation(own), ReleaseShellLocation);
    if (!location || !location->parentFolder || !location->relative)
        return false;
    const std::shared_ptr<const ShellFolder> parent = location->parentFolder;
    const quint32 attributes = parent->GetAttributesOf(location->relative, SFGAO_FOLDER | SFGAO_LINK);
    QString path;
    // A link to a folder carries both bits: it goes through its target.
    if (attributes & SFGAO_LINK) {
        path = item->GetLinkTarget();
        if (!path.isEmpty() && _IsDirectory(path)) {
            const WaitCursor wait;
            return BrowsePath(path);
        }
    } else if (attributes & SFGAO_FOLDER) {
        const WaitCursor wait;
        return BrowseShellItem(location.get());
    } else {
        path = item->GetPath();
    }
    if (path.isEmpty())
        return false;
    return OpenPicture(item, path) || OpenInShell(path);
}

bool CShellListCtrl::OpenPicture(CItemFile* item, const QString& path) {
    if (ImageTypeFromPath(path) == 0)
        return false;
    if (theSettings.m_nViewerNewTab != 0) {
        return GetAppServices()->OpenImageTab(item->GetAbsolutePidl());
    }
    // The tab's work view is the list's parent's parent (the browser container between them).
    QObject* container = parent();
    return container && SendMessage(container->parent(), UM_OPEN_VIEW, 0, LPARAM(item)) != 0;
}

bool CShellListCtrl::OpenInShell(const QString& path) {
    // The shell could make no menu for a path that names nothing.
    if (::access(EncodePath(path).constData(), F_OK) != 0 || !OpenPathInShell(path))
        return false;
    // No shell menu entry ran: the command number is 0.
    SendMessage(parent(), QB_ON_AFTER_SHELL_COMMAND, 0, 0);
    return true;
}
