// The picture window's steps through the shown item's edits, its compare views, the commit of an
// edited file and the catalogue marks. The item keeps the edit history; the window shows it.
#include <QCursor>

#include "QBCommon/Backups.h"
#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/workers/ProcessProcedures.h"
#include "platform/MessageBox.h"
#include "platform/image/CxImage.h"

namespace {

QString ListText(const char* key, const char* english) {
    return GetLangText(QLatin1String(key), QStringLiteral("LIST"), QLatin1String(english));
}

void PostItemsChanged() {
    if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(pane, UM_ITEMS_CHANGED);
}

enum MarkKind { kMarkTagged, kMarkRating, kMarkColour };

} // namespace

// --- Edit history ---------------------------------------------------------------------------

bool CImageWnd::CanUndo() {
    return IsValidPicture(m_pImage) && m_pItem && m_pItem->CanUndo();
}

bool CImageWnd::CanRedo() {
    return IsValidPicture(m_pImage) && m_pItem && m_pItem->CanRedo();
}

bool CImageWnd::Undo() {
    if (!CanUndo() || !m_pItem->Undo())
        return false;
    // The picture before the step lives on in the history: show the item's current one now.
    OnItemUpdated();
    PostItemsChanged();
    UpdateTabTitle();
    return true;
}

bool CImageWnd::Redo() {
    if (!CanRedo() || !m_pItem->Redo())
        return false;
    OnItemUpdated();
    PostItemsChanged();
    UpdateTabTitle();
    return true;
}

bool CImageWnd::ShowUneditedImage() {
    if (!m_pItem || !m_pItem->IsModified())
        return true;
    if (CxImage* first = m_pItem->GetHistoryImage(0, false); IsValidPicture(first)) {
        m_pImage = first;
        // A working picture that carries the edits at full size is laid out by its own size.
        RecalcLayout(true, !m_pItem->IsFullSizeEdit(), false);
    }
    return true;
}

bool CImageWnd::ShowCurrentImage() {
    if (m_pItem && m_pImage != m_pItem->GetCurrentImage() && IsValidPicture(m_pItem->GetCurrentImage())) {
        m_pImage = m_pItem->GetCurrentImage();
        RecalcLayout(true, true, false);
    }
    return true;
}

bool CImageWnd::ShowBackupOriginal() {
    if (!m_pItem || !m_pItem->GetImageEdited())
        return true;
    CItemFile* backup = m_pItem->GetBackupItem();
    if (!backup)
        return true;
    // The backup item keeps display pictures as the shown item does; it stays the item's.
    backup->SetImageMode(1);
    if (!IsDisplayImageSufficient(backup)) {
        CxImage* decoded = IsFitMode() ? LoadItemImageFitted(backup, size(), m_nZoomMode, true)
                                       : LoadItemImageScaled(backup, m_dZoom);
        if (decoded)
            backup->SetCurrentImage(decoded, true);
    }
    if (IsValidPicture(backup->GetCurrentImage())) {
        m_pImage = backup->GetCurrentImage();
        RecalcLayout(true, false, true);
    }
    return true;
}

bool CImageWnd::Refresh() {
    CItemFile* item = m_pItem;
    if (!item)
        return false;
    const bool edited = item->IsModified();
    if (IsValidPicture(m_pImage) && edited) {
        const int answer = PromptSaveChanges();
        if (answer == kAnswerCancel)
            return false;
        // A picture saved under a new name may be shown from its new file by now.
        item = m_pItem;
        if (!item)
            return true;
        if ((answer == kAnswerSaveAs || answer == kAnswerDiscard) && item->GetHistoryPosition() > 0) {
            if (CxImage* first = item->GetHistoryImage(0, true)) {
                if (item->IsFullSizeEdit())
                    item->SetImageInfoFromImage(first);
                item->SetCurrentImage(first, true);
            }
            item->ClearEditHistory();
            item->SetCommand(nullptr);
            // The list's cell shows the picture as it is again.
            item->RebuildThumbnail(true);
        }
    }
    // The window's own item would go with a close: it is shown again in place.
    if (m_bItemOwned) {
        m_pImage = item->GetCurrentImage();
        OnItemUpdated();
        return true;
    }
    // The file may have changed since it was read: an item without edits lets go of the pictures
    // read from it (its thumbnail stands in meanwhile), once the window has let go of it, and
    // reads it again.
    if (!edited) {
        if (!CloseImage(true))
            return false;
        item->RefreshFileStatus();
        item->FreePictures(false, true);
    }
    return ShowItem(item);
}

int CImageWnd::CommitChanges() {
    const QString question = ListText(
        "ID_COMMIT_IMAGES", "Committing changes will remove original files and remove the ability to "
                            "restore these images back to their original state.\n\nDo you want to "
                            "continue?");
    if (QBAfxMessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION, this) != IDOK || !m_pItem ||
        !m_pItem->GetImageEdited())
        return 0;
    ImageWndHost* host = GetImageWndHost();
    host->StopListFolderWatch(this);
    const QString backup = GetBackupFile(m_pItem->GetTargetPath());
    // A backup that is already gone counts as deleted; one that stays keeps the mark, or the
    // picture could never be restored from it nor committed.
    if (!RemoveBackup(m_pItem->GetTargetPath())) {
        host->StartListFolderWatch(this);
        QBAfxMessageBox(
            ListText("ID_DELETE_BACKUP_FAILED", "The original file could not be removed:\n%1").arg(backup),
            MB_OK | MB_ICONSTOP, this);
        return 0;
    }
    m_pItem->FreeBackupImage();
    MarkImageEdited(m_pItem, 0);
    RecalcLayout(true, true, false);
    host->StartListFolderWatch(this);
    return 0;
}

int CImageWnd::ConfirmRotateFile() {
    if (!m_pItem)
        return 0;
    if (m_pItem->IsReadOnly()) {
        QBAfxMessageBox(ListText("ID_ROTATE_READONLY",
                                 "Read-only images can not be rotated.\n\nIf you wish to "
                                 "rotate the images, please make all writable."),
                        MB_OK | MB_ICONEXCLAMATION, this);
        return 0;
    }
    const QString question =
        ListText("ID_CLEAR_ORITATION", "Rotate image file permanently?\n\nThis will rotate "
                                       "the original file and update the EXIF information.");
    if (QBAfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION, this) == IDOK)
        GetImageWndHost()->ApplyLosslessTransform(this, 0);
    return 0;
}

// --- Catalogue marks ------------------------------------------------------------------------

int CImageWnd::ApplyMark(int kind, int value) {
    CDBManager2* catalogue = CDBManager2::GetInstance();
    if (!m_pItem || !catalogue)
        return 0;
    const QList<CItemFile*> items{m_pItem};
    bool done = false;
    UINT icon = kTaggedIcon;
    switch (kind) {
    case kMarkTagged:
        done = catalogue->SetItemsTagged(items, m_pItem->GetTagged() ? 0 : 1);
        break;
    case kMarkRating:
        done = catalogue->SetItemsRating(value, items);
        icon = kRatingIcon;
        break;
    default:
        done = catalogue->SetItemsColor(value, items);
        icon = kColorIcon;
        break;
    }
    RefreshImagePanels();
    UpdateZoomControls(icon);
    return done ? 1 : 0;
}

int CImageWnd::ToggleTagged() {
    return ApplyMark(kMarkTagged, 0);
}

int CImageWnd::SetRating(int rating) {
    return ApplyMark(kMarkRating, rating);
}

int CImageWnd::SetColorLabel(int colour) {
    return ApplyMark(kMarkColour, colour);
}

bool CImageWnd::ShowMarkPicker(bool colour) {
    if (!m_pItem)
        return false;
    ImageWndHost* host = GetImageWndHost();
    // 8 pixels right of and above the mouse, in the status bar's coordinates.
    QWidget* bar = host->StatusBar();
    QPoint at = QCursor::pos();
    if (bar)
        at = bar->mapToGlobal(bar->mapFromGlobal(at) + QPoint(8, -8));
    else
        at += QPoint(8, -8);
    host->ShowMarkPicker(this, colour, at);
    return true;
}

bool CImageWnd::ShowRatingPopup() {
    return ShowMarkPicker(false);
}

bool CImageWnd::ShowColorPopup() {
    return ShowMarkPicker(true);
}

// --- Queries --------------------------------------------------------------------------------

bool CImageWnd::HasImage() const {
    return IsValidPicture(m_pImage) || (m_pItem && _IsFileExist(m_pItem->GetTargetPath()));
}

bool CImageWnd::CanTransformFile() {
    return m_pItem && IsWritableImageFormat(GetItemImageType(m_pItem)) && !m_pItem->IsReadOnly() &&
           !m_pItem->CanUndo();
}

QString CImageWnd::GetCurrentPath() const {
    return m_pItem ? m_pItem->GetTargetPath() : m_strPath;
}
