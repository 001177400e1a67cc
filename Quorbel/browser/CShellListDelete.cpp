// A new folder in the shown folder, and deleting the selection or the picture shown in image mode:
// to the desktop's trash (where the desktop can restore it) or for good. The list's own folder
// watch stops while it writes, so its own changes are not read back as another program's.
#include <QAbstractScrollArea>
#include <algorithm>
#include <sys/stat.h>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/NewFolderName.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/PathEncoding.h"

namespace {

bool Exists(const QString& path) {
    struct stat info {};
    return ::lstat(EncodePath(path).constData(), &info) == 0;
}

// The paths of the item, a stack's members each.
QStringList PathsOf(CItemFile* item) {
    QStringList paths;
    if (!item->IsStack()) {
        paths.append(item->GetPath());
        return paths;
    }
    for (MemberPosition walk = item->GetFirstMemberPosition(); walk;)
        if (CItemFile* member = item->GetNextMember(walk))
            paths.append(member->GetPath());
    return paths;
}

// Whether the item is one of the source's, or a member of one of its stacks.
bool Holds(CItemFolder* source, CItemFile* item) {
    for (int position = 0; source && position < source->GetCount(); ++position) {
        CItemFile* each = source->GetItemAt(position);
        if (each == item)
            return true;
        if (each && each->IsStack())
            for (MemberPosition walk = each->GetFirstMemberPosition(); walk;)
                if (each->GetNextMember(walk) == item)
                    return true;
    }
    return false;
}

bool IsGone(CItemFile* item) {
    const QStringList paths = PathsOf(item);
    return std::none_of(paths.begin(), paths.end(), Exists);
}

// The shell's delete of the paths that still exist, with its confirmation and simple progress;
// 0 when done (also when none existed), 1 when the user declined or cancelled, else the error.
int DeletePaths(const QStringList& paths, bool toTrash, QObject* notify) {
    QStringList existing;
    for (const QString& path : paths)
        if (Exists(path))
            existing.append(path);
    if (existing.isEmpty())
        return 0;
    g_oShellHelper.InitFileOperation(UINT(existing.size()));
    for (const QString& path : existing)
        g_oShellHelper.PrepareFileOperation(path);
    const int result = g_oShellHelper.DoFileOperation(QString(), FO_DELETE, notify, toTrash, false, true);
    g_oShellHelper.EndFileOperation();
    return result;
}

} // namespace

bool CShellListCtrl::MakeNewFolderName(const QString& folder, QString& path) const {
    return ::MakeNewFolderName(folder, path);
}

bool CShellListCtrl::NewFolder() {
    if (!m_pSource)
        return false;
    CMonitor pause(this);
    // Only a folder on disk takes a new folder: a virtual folder's path is no place to write.
    const int kind = m_pSource->GetKind();
    const QString folder = m_pSource->GetFolderPath();
    const bool onDisk = (kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder) &&
                        folder.startsWith(QLatin1Char('/'));
    const QString path = MakeNewFolder(folder, onDisk);
    if (path.isEmpty())
        return false;
    const std::optional<QString> strip = ReleaseFilmstrip();
    StopThumbnailJob();
    CItemFile* item = m_pSource->FindItemByName(path.section(QLatin1Char('/'), -1));
    SetItemCountFromSource();
    RefillFilmstrip(strip);
    PostThumbnailPass();
    if (item) {
        SelectItem(item->GetPosition(), true);
        // The editor goes over the label the paint stores, which a new cell has not had yet.
        static_cast<QAbstractScrollArea*>(ActiveView())->viewport()->repaint();
        RenameSelected();
    }
    NotifyFolderTree();
    return true;
}

bool CShellListCtrl::DeleteSelected(bool toTrash) {
    CMonitor pause(this);
    QStringList paths;
    GetSelectedPaths(paths);
    QList<CItemFile*> items;
    GetSelectedItems(items);
    if (items.isEmpty())
        return false;
    if (DeletePaths(paths, toTrash, this) != 0) {
        // What went before a failure or a cancel is gone all the same: those items leave.
        items.removeIf([](CItemFile* item) { return !IsGone(item); });
        if (!items.isEmpty())
            RemoveDeletedItems(items, nullptr);
        return false;
    }
    CItemFile* viewed = GetViewedImage();
    CItemFile* next = viewed ? GetNeighbourPicture() : nullptr;
    if (viewed)
        ReleaseViewedImage();
    RemoveDeletedItems(items, next);
    if (viewed)
        ShowViewedImage(next);
    AfterDelete();
    return true;
}

bool CShellListCtrl::DeleteViewedImage(bool toTrash) {
    CMonitor pause(this);
    CItemFile* viewed = GetViewedImage();
    if (!viewed || !Exists(viewed->GetPath()))
        return false;
    // A picture the list does not hold is shown through the picture window's own copy, which
    // goes with the window's release.
    const bool listed = Holds(m_pSource, viewed);
    if (DeletePaths({viewed->GetPath()}, toTrash, this) != 0)
        return false;
    CItemFile* next = GetNeighbourPicture();
    ReleaseViewedImage();
    if (listed)
        RemoveDeletedItems({viewed}, next);
    ShowViewedImage(next);
    AfterDelete();
    return true;
}

void CShellListCtrl::RemoveDeletedItems(const QList<CItemFile*>& items, CItemFile* keep) {
    // The film strip holds the list's items: it lets go before they are freed, and comes back
    // on the picture to show next.
    const bool stripShown = ReleaseFilmstrip().has_value();
    const QString keptName = keep ? keep->GetFileName() : QString();
    StopThumbnailJob();
    m_pSource->RemoveItems(items);
    SetItemCountFromSource();
    if (stripShown)
        RefillFilmstrip(keptName);
    PostThumbnailPass();
    ActiveView()->update();
}

void CShellListCtrl::AfterDelete() {
    NotifyFolderTree();
    NotifyTaskPane();
    ShowInPanes(nullptr);
}

CItemFile* CShellListCtrl::GetViewedImage() const {
    CWorkView* view = GetWorkView();
    CImageWnd* window = view && WorkViewMode() == 2 ? view->GetImageWnd() : nullptr;
    return window ? window->GetCurrentItem() : nullptr;
}

void CShellListCtrl::ReleaseViewedImage() {
    if (CWorkView* view = GetWorkView())
        if (CImageWnd* window = view->GetImageWnd())
            window->CloseImage(false);
}

void CShellListCtrl::ShowViewedImage(CItemFile* next) {
    CWorkView* view = GetWorkView();
    if (!view)
        return;
    if (next && SelectMatchingItem(next) && view->LoadIntoImageWindow(CWorkView::kItem, LPARAM(next)))
        return;
    if (CImageWnd* window = view->GetImageWnd())
        window->Clear();
}
