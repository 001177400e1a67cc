// The work view's clipboard commands: Cut, Copy and Paste in either mode, Copy Special (pictures,
// names, columns, content), Paste Special (text, links, folder trees) and the tab menu's name
// copies. The list does the work; the view decides by mode when each command is offered.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "QBCommon/Clipboard.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"

namespace {

// The ids of the three name copies are not in this block; they stand in the names table of
// MapCopySpecialCommands.
constexpr UINT kCut = 57635;
constexpr UINT kCopy = 57634;
constexpr UINT kPaste = 57637;
constexpr UINT kCopyImage = 32811;
constexpr UINT kCopyThumbnail = 32816;
constexpr UINT kCopyColumns = 32814;
constexpr UINT kCopyContent = 32815;
constexpr UINT kPasteText = 33336;
constexpr UINT kPasteLink = 32817;
constexpr UINT kPasteFolderStructure = 32818;
constexpr UINT kTabCopyName = 33049;
constexpr UINT kTabCopyFullPath = 32885;

// The data stays the clipboard's own, and a change of the clipboard can invalidate it. Callers
// therefore ask again for each test instead of keeping or freeing the pointer.
const QMimeData* ClipboardData() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool ClipboardHasFiles() {
    return HasClipboardFiles(ClipboardData());
}

// The null test is needed because hasImage is called on the pointer here, while the file and text
// tests hand the pointer on to their helpers.
bool ClipboardHasImage() {
    const QMimeData* data = ClipboardData();
    return data && data->hasImage();
}

bool ClipboardHasText() {
    return HasClipboardText(ClipboardData());
}

// Counts by filling a temporary list with the selected items. The list is dereferenced without a
// test, so the enable handlers check it for null first.
int SelectedCount(const CShellListCtrl* list) {
    QList<CItemFile*> items;
    list->GetSelectedItems(items);
    return int(items.size());
}

// A list without an item source gets kind 0, which keeps GetKind from being called on null. The
// list itself must not be null.
bool IsBrowsableSource(const CShellListCtrl* list) {
    CItemFolder* source = list->GetItemSource();
    const int kind = source ? source->GetKind() : 0;
    return kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder;
}

// The clipboard is emptied first, so a selection without a picture leaves it empty.
void CopyPictureToClipboard(const CShellListCtrl* list, bool thumbnail) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    CItemFile* item = list->GetSelectedItem();
    if (!item || !item->IsImage())
        return;
    // The thumbnail is the picture the item already holds, so it is borrowed and not freed. The
    // return also covers an item without a valid thumbnail: the full picture is not loaded in its
    // place.
    if (thumbnail) {
        if (const CxImage* shown = item->GetListImage(); shown && shown->IsValid())
            clipboard->setImage(shown->GetQImage());
        return;
    }
    // The full picture is loaded for this copy alone and owned here, so it is freed on return,
    // whether or not it proves valid.
    const std::unique_ptr<CxImage> picture(item->LoadImage());
    if (picture && picture->IsValid())
        clipboard->setImage(picture->GetQImage());
}

} // namespace

bool CWorkView::SetClipboardText(const QString& text) {
    return SetClipString(text);
}

QString CWorkView::GetCurrentDisplayText() const {
    const QString path = GetCurrentPath();
    // A catalogue location's path is no file-system path: its name stands for it.
    if (path.startsWith(QLatin1Char('/')))
        return path;
    // Reached for an empty path as well as for one without a leading slash. The name comes from
    // the current location's id list or, when there is none, from the list's item source; with
    // neither the result stays empty.
    QString name;
    // GetCurrentPidl hands over a new list that the caller owns, so it must be freed once the name
    // has been read.
    if (LPITEMIDLIST pidl = GetCurrentPidl()) {
        g_oShellHelper.GetName(pidl, name);
        g_oShellHelper.FreeITEMID(pidl);
    } else if (const CShellListCtrl* list = GetFileList(); list && list->GetItemSource()) {
        name = list->GetItemSource()->GetDisplayName();
    }
    return name;
}

void CWorkView::MapClipboardCommands() {
    for (UINT id : {kCut, kCopy}) {
        // Worked out per pass and captured by value, so that each command keeps its own choice
        // after the loop has moved on.
        const bool cut = id == kCut;
        MapCommand(
            id,
            [this, cut](UINT) {
                // The condition groups as (mode 1 or mode 2) ? list : null, so in image mode the
                // command still goes through the file list, and in mode 0 it does nothing.
                if (CShellListCtrl* list = m_nMode == 1 || m_nMode == 2 ? GetFileList() : nullptr)
                    list->CopyToClipboard(cut);
            },
            [this, cut](CommandUI& ui) {
                // ListTarget gives a list only in browse mode, where the selection decides.
                // Otherwise the command needs a picture in the window and also a file list, since
                // the list carries out the copy.
                if (const CShellListCtrl* list = ListTarget())
                    ui.Enable(cut ? list->CanCut() : list->CanCopy());
                else
                    ui.Enable(WindowHasImage() && GetFileList());
            });
    }
    MapCommand(
        kPaste,
        [this](UINT) {
            if (CShellListCtrl* list = m_nMode == 1 || m_nMode == 2 ? GetFileList() : nullptr)
                list->Paste();
        },
        [this](CommandUI& ui) {
            if (const CShellListCtrl* list = ListTarget()) {
                // Pasting while browsing needs a folder source, files or a picture on the
                // clipboard, and a current path that exists. The path is looked up last, only when
                // the cheaper tests have passed.
                ui.Enable(IsBrowsableSource(list) && (ClipboardHasFiles() || ClipboardHasImage()) &&
                          CShellHelper::IsPathExist(GetCurrentPath(), false));
            } else if (m_nMode == 2 && m_pImageWnd) {
                // A picture on the clipboard is enough in image mode, even with an empty window.
                // Copied files count only while the window shows a picture.
                ui.Enable(GetFileList() &&
                          (ClipboardHasImage() || (ClipboardHasFiles() && WindowHasImage())));
            } else if (m_nMode != 2) {
                ui.Enable(false);
            }
        });
    MapCopySpecialCommands();
    MapPasteSpecialCommands();
    MapCommand(
        kTabCopyName,
        [this](UINT) {
            QString text = GetCurrentDisplayText();
            // Only a file-system path is cut down to its last part, in place. A display name is
            // copied whole, because a slash inside it would not separate folders.
            if (text.startsWith(QLatin1Char('/')))
                CShellHelper::GetNoPathName(text);
            SetClipboardText(text);
        },
        [](CommandUI& ui) { ui.Enable(); });
    MapCommand(kTabCopyFullPath, [this](UINT) { SetClipboardText(GetCurrentDisplayText()); });
}

void CWorkView::MapCopySpecialCommands() {
    // Shared by the commands that take exactly one selected item. The test argument is worked out
    // before the call, so each caller has to check the list for null itself. The handlers copy
    // this lambda, as the local one ends with the function.
    auto single = [this](CommandUI& ui, bool test) {
        const CShellListCtrl* list = GetFileList();
        ui.Enable(list && SelectedCount(list) == 1 && test);
    };
    MapCommand(
        kCopyImage,
        [this](UINT) {
            // GetFileList rather than ListTarget is used throughout the special copies, so they
            // work on the list's selection in image mode too.
            if (const CShellListCtrl* list = GetFileList())
                CopyPictureToClipboard(list, false);
        },
        [this, single](CommandUI& ui) {
            const CShellListCtrl* list = GetFileList();
            single(ui, list && list->HasSelectedImage());
        });
    MapCommand(
        kCopyThumbnail,
        [this](UINT) {
            if (const CShellListCtrl* list = GetFileList())
                CopyPictureToClipboard(list, true);
        },
        [this, single](CommandUI& ui) {
            const CShellListCtrl* list = GetFileList();
            single(ui, list && list->HasSelectedThumbnail());
        });
    auto anySelected = [this](CommandUI& ui) {
        const CShellListCtrl* list = GetFileList();
        ui.Enable(list && SelectedCount(list) > 0);
    };
    const struct {
        UINT id;
        bool fullPaths;
        bool withExtension;
    } names[] = {{32812, false, true}, {33304, false, false}, {32813, true, true}};
    // Each row is captured by value because the table is local, while the handlers run long after
    // it is gone. For example, 33304 asks for names without folder or extension, and 32813 for
    // full paths with the extension.
    for (const auto& each : names)
        MapCommand(
            each.id,
            [this, each](UINT) {
                if (CShellListCtrl* list = GetFileList())
                    list->CopyNamesToClipboard(each.fullPaths, each.withExtension);
            },
            anySelected);
    MapCommand(
        kCopyColumns,
        [this](UINT) {
            if (CShellListCtrl* list = GetFileList())
                list->CopyColumnsToClipboard();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = GetFileList();
            // Columns can be copied only from the two view modes named below; the 0 merely fills
            // in for a missing list, which the enable test rejects first.
            const int mode = list ? list->GetViewMode() : 0;
            ui.Enable(list && SelectedCount(list) > 0 &&
                      (mode == CShellListCtrl::kDetails || mode == CShellListCtrl::kThumbnailsDetails));
        });
    // Offered for the one kind of file it copies.
    MapCommand(
        kCopyContent,
        [this](UINT) {
            if (CShellListCtrl* list = GetFileList())
                list->CopyContentToClipboard();
        },
        [this, single](CommandUI& ui) {
            const CShellListCtrl* list = GetFileList();
            single(ui, list && list->HasSelectedTextFile());
        });
}

void CWorkView::MapPasteSpecialCommands() {
    // What is tested is that the current path exists, not the permission to write there. The
    // handlers call it last, so the path is looked up only when there is a list and the clipboard
    // holds something suitable.
    auto writable = [this]() { return CShellHelper::IsPathExist(GetCurrentPath(), false); };
    MapCommand(
        kPasteText,
        [this](UINT) {
            // The target is fetched again when the command runs, since the mode may have changed
            // after the command was enabled. Outside browse mode it is null and nothing is pasted.
            if (CShellListCtrl* list = ListTarget())
                list->PasteTextAsFile();
        },
        [this, writable](CommandUI& ui) { ui.Enable(ListTarget() && ClipboardHasText() && writable()); });
    MapCommand(
        kPasteLink,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->PasteLink();
        },
        [this, writable](CommandUI& ui) { ui.Enable(ListTarget() && ClipboardHasFiles() && writable()); });
    MapCommand(
        kPasteFolderStructure,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->PasteFolderStructure();
        },
        [this, writable](CommandUI& ui) { ui.Enable(ListTarget() && ClipboardHasFiles() && writable()); });
}
