// The work view's command map: the rules every handler shares, the shared update handlers and the
// enable predicates. The themes' commands add their own entries to this map.
#include <QFileInfo>
#include <algorithm>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace {

// The selected entries of the list as paths.
QStringList SelectedPaths(const CShellListCtrl* list) {
    QStringList paths;
    for (int position : list->GetSelectedPositions())
        if (CItemFile* item = list->GetItemAt(position))
            paths << item->GetPath();
    return paths;
}

bool IsPicture(const QString& path) {
    return QFileInfo(path).isFile() && ImageTypeFromPath(path) != 0;
}

} // namespace

void CWorkView::MapViewCommands() {
    MapFilmstripCommands();
    // Before the ranges below that only enable: the first entry of an id runs it.
    MapSortCommands();
    MapFilterCommands();
    // The address bar's boxes and buttons: always offered, run by the tab frame.
    MapUpdateRange(43000, 45000, [](CommandUI& ui) { ui.Enable(true); });
    // Labels and sub-menu holders: their state is their update handler's.
    for (UINT id : {33721u, 33453u, 32852u, 33082u, 32899u, 32996u, 33317u})
        MapCommand(id, [](UINT) {});
    auto disable = [](CommandUI& ui) { ui.Enable(false); };
    MapUpdate(33721, disable);
    MapUpdate(33317, disable);
    MapUpdate(33082, [](CommandUI& ui) { ui.Enable(); });
    MapUpdate(33453, [this](CommandUI& ui) { EnableIfHasImage(ui); });
    MapUpdate(32852, [this](CommandUI& ui) { ui.Enable(m_nMode == 1 && GetFileList()); });
    MapUpdate(32899, [this](CommandUI& ui) { ui.Enable(m_nMode == 1); });
    // Panels, adjustments and the file-list drop-downs are always offered; their handlers sit
    // further down the chain.
    for (UINT id : {33187u, 33188u, 32874u, 33299u, 32876u, 33132u, 33133u, 33135u, 33713u, 33196u,
                    33289u, 33290u, 33291u, 326u,   33226u, 32978u, 32826u, 32828u, 32822u, 33050u})
        MapUpdate(id, [](CommandUI& ui) { ui.Enable(); });
    MapImageCommands();
    MapSaveCommands();
    MapPrintCommands();
    MapEditHistoryCommands();
    MapMarkCommands();
    // The list's own refresh commands run on the list of a browsing tab (Refresh itself, which
    // also re-reads a picture, is WorkViewShellCommands.cpp's).
    for (UINT id : {33146u, 32901u})
        MapCommand(
            id,
            [this](UINT command) {
                if (CShellListCtrl* list = ListTarget())
                    list->RouteCommand(command);
            },
            [this](CommandUI& ui) {
                CShellListCtrl* list = ListTarget();
                if (!list || !list->RouteUpdate(ui))
                    ui.Enable(false);
            });
}

CImageWnd* CWorkView::ImageTarget() const {
    return m_nMode == 2 ? m_pImageWnd : nullptr;
}

CShellListCtrl* CWorkView::ListTarget() const {
    return m_nMode == 1 ? GetFileList() : nullptr;
}

bool CWorkView::WindowHasImage() const {
    const CImageWnd* window = ImageTarget();
    return window &&
           ((window->GetShownImage() && window->GetShownImage()->IsValid()) || window->GetCurrentItem());
}

void CWorkView::EnableIfCanQuickRotate(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget()) {
        const QStringList paths = SelectedPaths(list);
        ui.Enable(std::any_of(paths.begin(), paths.end(), [](const QString& path) {
            return IsPicture(path) && QFileInfo(path).isWritable();
        }));
    } else if (const CImageWnd* window = ImageTarget()) {
        const QFileInfo file(window->GetImagePath());
        ui.Enable(WindowHasImage() && file.isFile() && file.isWritable());
    } else {
        ui.Enable(false);
    }
}

void CWorkView::EnableIfCanLosslessTransform(CommandUI& ui) const {
    auto isJpeg = [](const QString& path) { return ImageTypeFromPath(path) == CXIMAGE_FORMAT_JPG; };
    if (const CShellListCtrl* list = ListTarget()) {
        const QStringList paths = SelectedPaths(list);
        ui.Enable(std::any_of(paths.begin(), paths.end(), [&isJpeg](const QString& path) {
            return QFileInfo(path).isFile() && isJpeg(path);
        }));
    } else if (const CImageWnd* window = ImageTarget()) {
        ui.Enable(window->GetShownImage() && window->GetShownImage()->IsValid() &&
                  isJpeg(window->GetImagePath()));
    } else {
        ui.Enable(false);
    }
}

void CWorkView::EnableIfHasImage(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget()) {
        const QStringList paths = SelectedPaths(list);
        ui.Enable(std::any_of(paths.begin(), paths.end(), IsPicture));
    } else {
        ui.Enable(WindowHasImage());
    }
}

void CWorkView::EnableIfSingleImage(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget()) {
        const QStringList paths = SelectedPaths(list);
        ui.Enable(paths.size() == 1 && IsPicture(paths.first()));
    } else {
        ui.Enable(WindowHasImage());
    }
}

void CWorkView::EnableIfSingleLink(CommandUI& ui) const {
    const CShellListCtrl* list = ListTarget();
    const QStringList paths = list ? SelectedPaths(list) : QStringList();
    ui.Enable(paths.size() == 1 && QFileInfo(paths.first()).isSymLink());
}

void CWorkView::EnableIfHasSelection(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget())
        ui.Enable(!list->GetSelectedPositions().isEmpty());
    else
        ui.Enable(ImageTarget() && ImageTarget()->GetCurrentItem());
}

void CWorkView::EnableIfHasFile(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget()) {
        const QStringList paths = SelectedPaths(list);
        ui.Enable(std::any_of(paths.begin(), paths.end(),
                              [](const QString& path) { return QFileInfo(path).isFile(); }));
    } else {
        ui.Enable(ImageTarget() && ImageTarget()->GetCurrentItem());
    }
}
