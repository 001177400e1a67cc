// The work view's save commands, which hand the pictures to the tab's save worker, and the
// commands of the edit history: undo, redo, restore from the backups and commit.
#include <memory>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/workers/CSaveManager.h"
#include "platform/MessageBox.h"
#include "platform/image/CxImage.h"

namespace {

using Targets = QList<CItemFile*>;

// The item of the picture window's current picture, a pasted one's untitled item included: Save
// gives that one a name.
CItemFile* CurrentItem(const CImageWnd* window) {
    // Accepts null, so callers can pass ImageTarget() straight in and test only the item.
    return window ? window->GetCurrentItem() : nullptr;
}

} // namespace

// --- Map -----------------------------------------------------------------------------------------

void CWorkView::MapSaveCommands() {
    auto hasImage = [this](CommandUI& ui) { EnableIfHasImage(ui); };
    MapCommand(
        57603, [this](UINT) { SaveSelection(); }, hasImage);
    MapCommand(
        57604, [this](UINT) { SaveSelectionAs(); }, hasImage);
    MapCommand(
        33410, [this](UINT) { SaveAll(); },
        [this](CommandUI& ui) {
            Targets modified;
            // Without a list target, as when a picture is shown, the command is disabled. The
            // filled list serves the test alone and is dropped.
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list && list->GetModifiedImages(modified));
        });
}

// Undo and redo act on the list's selection if there is a list target, else on the picture window,
// and their update rules ask in the same order, so the enabled state matches what the command will
// act on.
void CWorkView::MapEditHistoryCommands() {
    MapCommand(
        57643,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->UndoSelected();
            else if (CImageWnd* window = ImageTarget())
                window->Undo();
        },
        [this](CommandUI& ui) { EnableIfCanUndo(ui, false); });
    MapCommand(
        57644,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->RedoSelected();
            else if (CImageWnd* window = ImageTarget())
                window->Redo();
        },
        [this](CommandUI& ui) { EnableIfCanUndo(ui, true); });
    auto hasOriginal = [this](CommandUI& ui) { EnableIfHasOriginal(ui); };
    MapCommand(
        33706, [this](UINT) { ConfirmRestoreOriginal(); }, hasOriginal);
    MapCommand(
        33707,
        [this](UINT) {
            // Both ask for the confirmation themselves.
            if (CShellListCtrl* list = ListTarget())
                list->CommitSelectedChanges();
            else if (CImageWnd* window = ImageTarget())
                window->CommitChanges();
        },
        hasOriginal);
    MapCompareCommands();
}

void CWorkView::MapCompareCommands() {
    MapCommand(
        33625,
        [this](UINT) {
            if (CImageWnd* window = ImageTarget())
                window->ShowBackupOriginal();
        },
        [this](CommandUI& ui) {
            // Enabled by the catalogue's edited mark, whereas the next command goes by the
            // window's undo history.
            CItemFile* item = CurrentItem(ImageTarget());
            ui.Enable(item && item->GetImageEdited() != 0);
        });
    MapCommand(
        33714,
        [this](UINT) {
            if (CImageWnd* window = ImageTarget())
                window->ShowUneditedImage();
        },
        [this](CommandUI& ui) {
            // Needs both a valid shown image and a step to undo; the window is tested first
            // because the later calls go through it.
            CImageWnd* window = ImageTarget();
            ui.Enable(window && window->GetShownImage() && window->GetShownImage()->IsValid() &&
                      window->CanUndo());
        });
    // Always offered: a held compare button is let go even once the picture has gone.
    MapCommand(33626, [this](UINT) {
        if (CImageWnd* window = ImageTarget())
            window->ShowCurrentImage();
    });
}

// --- Update rules --------------------------------------------------------------------------------

void CWorkView::EnableIfCanUndo(CommandUI& ui, bool redo) const {
    // The flag picks the redo or the undo question. With neither a list nor a picture window the
    // command is disabled.
    if (const CShellListCtrl* list = ListTarget())
        ui.Enable(redo ? list->CanRedoSelected() : list->CanUndoSelected());
    else if (CImageWnd* window = ImageTarget())
        ui.Enable(redo ? window->CanRedo() : window->CanUndo());
    else
        ui.Enable(false);
}

// Used by both restore and commit. In a list the selection must hold images with an original; for
// the shown picture the item needs a path as well as the edited mark, so an untitled one is
// refused.
void CWorkView::EnableIfHasOriginal(CommandUI& ui) const {
    if (const CShellListCtrl* list = ListTarget()) {
        Targets withOriginal;
        ui.Enable(list->GetSelectedImagesWithOriginal(withOriginal));
    } else {
        // The catalogue's edited mark, not the history: unsaved edits have no backup to go back to.
        CItemFile* item = CurrentItem(ImageTarget());
        ui.Enable(item && !item->GetPath().isEmpty() && item->GetImageEdited() != 0);
    }
}

// --- Saving --------------------------------------------------------------------------------------

CSaveManager* CWorkView::GetSaveManager() {
    // Created on first use and kept by the view, so every later save goes to the same manager.
    if (!m_pSaveManager)
        m_pSaveManager = std::make_unique<CSaveManager>();
    return m_pSaveManager.get();
}

QObject* CWorkView::SaveWorkerWindow() {
    return GetSaveManager()->GetMainWnd();
}

// Calls the manager directly. Only UM_SAVE_ITEMS leads to SaveItems; any other code goes to
// SaveImage. The callers release their list into this call, so they must not touch it afterwards.
bool CWorkView::PostToSaveManager(UINT code, QList<CItemFile*>* items) {
    CSaveManager* manager = GetSaveManager();
    return code == UM_SAVE_ITEMS ? manager->SaveItems(items) : manager->SaveImage(items);
}

// Takes ownership of the list at once, so it is freed if there is no worker window. True means the
// message was posted, not that anything has been saved.
bool CWorkView::PostToSaveWindow(UINT code, QList<CItemFile*>* items) {
    std::unique_ptr<Targets> owned(items);
    QObject* window = SaveWorkerWindow();
    if (!window)
        return false;
    // The worker owns the list from here, run or dropped.
    PostMessage(window, code, WPARAM(owned.release()), 0);
    return true;
}

// Starts from UM_SAVE_IMAGE and changes to UM_SAVE_ITEMS when there are edits to save. In a list,
// selected modified pictures come first, and the whole image selection is taken only if there are
// none. For the shown picture, an undo step decides.
void CWorkView::SaveSelection() {
    auto targets = std::make_unique<Targets>();
    UINT code = UM_SAVE_IMAGE;
    if (const CShellListCtrl* list = ListTarget()) {
        if (list->GetSelectedModifiedImages(*targets))
            code = UM_SAVE_ITEMS;
        else
            list->GetSelectedImageArray(*targets);
    } else if (CImageWnd* window = ImageTarget()) {
        if (CItemFile* item = CurrentItem(window)) {
            targets->append(item);
            // A picture without undo steps is still handed over, but under UM_SAVE_IMAGE.
            if (window->CanUndo())
                code = UM_SAVE_ITEMS;
        }
    }
    // Ownership is released only when there is something to save; an empty list is freed here and
    // the manager is not called.
    if (!targets->isEmpty())
        PostToSaveManager(code, targets.release());
}

// Uses UM_SAVE_IMAGE whether or not the pictures have edits, unlike SaveSelection. A list's
// selection goes straight to the manager, while the shown picture is posted to the worker window,
// so its save starts only when that message is handled.
void CWorkView::SaveSelectionAs() {
    auto targets = std::make_unique<Targets>();
    if (const CShellListCtrl* list = ListTarget()) {
        if (list->GetSelectedImageArray(*targets))
            PostToSaveManager(UM_SAVE_IMAGE, targets.release());
    } else if (CItemFile* item = CurrentItem(ImageTarget())) {
        targets->append(item);
        PostToSaveWindow(UM_SAVE_IMAGE, targets.release());
    }
}

// Works on the list's modified images, selected or not, and does nothing without a list target, in
// line with the command's update rule.
void CWorkView::SaveAll() {
    auto targets = std::make_unique<Targets>();
    if (const CShellListCtrl* list = ListTarget(); list && list->GetModifiedImages(*targets))
        PostToSaveManager(UM_SAVE_ITEMS, targets.release());
}

// --- Restore -------------------------------------------------------------------------------------

void CWorkView::ConfirmRestoreOriginal() {
    const QString question = GetLangText(
        QStringLiteral("ID_RESTORE_IMAGES"), QStringLiteral("LIST"),
        QStringLiteral("Are you sure you want to restore the file(s) to the original state?\n\nThis "
                       "action cannot be undone."));
    // Any answer but OK leaves the files untouched. The question comes first because
    // RestoreOriginal is reached from here without a further check.
    if (QBAfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION, this) == IDOK)
        RestoreOriginal();
}
