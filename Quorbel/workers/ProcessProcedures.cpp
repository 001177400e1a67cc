// The processing worker's procedures. Below, P is the picture a procedure changes: always a copy
// that the procedure owns until it hands it to the item, since the item's own picture may be
// painted on the user-interface thread meanwhile (rotation and resampling reallocate pixels).
// W says whether P is the item's work picture carrying its edits, F the mode stored with an undo
// state.
#include "Quorbel/workers/ProcessProcedures.h"

#include "QBCommon/Backups.h"
#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "platform/image/CxImage.h"

namespace {

using Picture = std::unique_ptr<CxImage>;

Picture CopyOf(const CxImage* picture) {
    return picture && picture->IsValid() ? std::make_unique<CxImage>(*picture) : nullptr;
}

bool IsUsable(const CxImage* picture) {
    return picture && picture->IsValid();
}

// Resets the picture's progress and escape and fits the command to it; false when the command
// does not fit (the picture is then unchanged).
bool Prepare(CxImage* picture, ImageCmd* command, CItemFile* item) {
    picture->SetProgress(0);
    picture->SetEscape(0);
    return GetItemPictureServices()->ScaleImageCmdToImage(command, item, picture);
}

// False when the operation refuses the picture.
bool Apply(ImageCmd* command, CxImage* picture) {
    return GetItemPictureServices()->ApplyImageEffect(command, picture);
}

// The item keeps a clone of the fitted command, so the frame it was fitted to travels with it.
void RecordCommand(CItemFile* item, const ImageCmd* command) {
    item->SetCommand(command->Clone().release());
}

// The changed picture reaches the item through the calls that store it on the user-interface
// thread while a window shows the item.
void HandOver(CItemFile* item, Picture picture, bool workPicture) {
    if (workPicture)
        item->PutWorkImage(picture.release(), false);
    else
        item->PutCurrentImage(picture.release(), false);
}

void FinishEdit(CItemFile* item, bool workPicture) {
    if (workPicture)
        item->OnEditFinished(0);
    else
        item->OnEditApplied(0);
}

// The series rule of the adjustments and rotations: the item's last command has the same code,
// and a red-eye command the same ellipse.
bool IsRepetition(CItemFile* item, const ImageCmd* command) {
    const ImageCmd* last = item->GetCommand();
    if (!last || last->code != command->code)
        return false;
    if (command->code != IMAGE_CMD_REMOVE_RED_EYE)
        return true;
    const auto* lastRedEye = dynamic_cast<const CmdRemoveRedEye*>(last);
    const auto* redEye = dynamic_cast<const CmdRemoveRedEye*>(command);
    return lastRedEye && redEye && lastRedEye->ellipse == redEye->ellipse;
}

// The full-resolution picture of the geometric procedures: a copy of the work picture when it has
// the item's full size (W), else a new decode onto which the edits made so far are replayed. Also
// after full-size edits: a decode of the file (a thumbnail, a display picture) records the file's
// size on the item again, so the edited picture no longer counts as full size, and the file alone
// would lose the edits.
Picture FullResolutionPicture(CItemFile* item, const CancelQuery& cancelled, bool& workPicture) {
    workPicture = item->IsWorkImageFullSize();
    if (workPicture)
        return CopyOf(item->GetWorkImage());
    Picture picture(item->LoadImage());
    if (picture && item->CanUndo() && !cancelled())
        item->RebaseEditHistory(picture.get(), 1);
    return picture;
}

// The owner's thumbnail size, 160 x 120 without an owner.
QSize OwnerThumbSize(CItemFile* item) {
    QSize size(160, 120);
    SendToOwner(item->GetOwner(), UM_GET_THUMB_SIZE, WPARAM(&size));
    return size;
}

// Turns a JPEG upright by its EXIF orientation and then transforms it; transform 0 only turns it.
bool TransformJpegFile(CItemFile* item, int transform) {
    return TransformFileWithExif(transform, item);
}

bool QuickRotateFile(CItemFile* item, const CmdQuickRotate* command, const QString& path) {
    const int transform = command->direction != 0 ? 5 : 7;
    if (GetItemImageType(item) == CXIMAGE_FORMAT_JPG)
        return TransformJpegFile(item, transform);
    Picture picture = CopyOf(item->GetFullImage());
    if (!picture || !ApplyTransform(picture.get(), transform))
        return false;
    // The first write over the file keeps what it replaces; without that copy nothing is written.
    if (!item->GetImageEdited()) {
        if (!BackupFile(path))
            return false;
        MarkImageEdited(item, 1);
    }
    return SaveImagePlain(picture.get(), path);
}

bool RestoreFromBackup(CItemFile* item, const QString& path) {
    if (!item->GetImageEdited())
        return false;
    const QString backup = GetBackupFile(path);
    if (RestoreFile(path)) {
        RemoveBackup(path);
        MarkImageEdited(item, 0);
        return true;
    }
    // A backup that is still there may be restored later, so the mark stays with it.
    if (!_IsFileExist(backup))
        MarkImageEdited(item, 0);
    return false;
}

// The item after its file was rewritten: file status, pictures, thumbnail and metadata anew.
void ReloadFromFile(CItemFile* item) {
    item->RefreshFileStatus();
    item->FreePictures(false, true);
    item->MakeThumbnail(OwnerThumbSize(item), false);
    // The facts went with the old pictures: the cell's information line and the picture window's
    // layout read the new picture's.
    item->RefreshImageInfo();
    // A picture window showing the item draws its work picture, which is still the old file's.
    if (item->GetImageMode() != 0)
        item->PutWorkImage(CopyOf(item->GetFullImage()).release(), false);
    item->ReadExif();
    item->SetMetadataFlags(item->ComputeMetadataFlags());
    item->OnEditApplied(1);
}

// The last steps of a command that may change the picture's size: applied to the full-resolution
// copy, whose size the item takes before the copy is handed over. False, with the item untouched,
// when the operation refuses (a size that is empty or too large).
bool ApplyChangingSize(CItemFile* item, ImageCmd* command, Picture picture) {
    if (!Apply(command, picture.get()))
        return false;
    item->SetWidth(quint32(picture->GetWidth()));
    item->SetHeight(quint32(picture->GetHeight()));
    RecordCommand(item, command);
    item->GetOwnerList(command->code);
    HandOver(item, std::move(picture), true);
    item->OnEditFinished(0);
    return true;
}

} // namespace

void MarkImageEdited(CItemFile* item, int edited) {
    if (CDBManager2* catalogue = CDBManager2::GetInstance())
        catalogue->SetItemImageEdited(edited, item);
    if (item->GetImageEdited() != edited)
        item->SetImageEdited(edited);
}

void RunEffectProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled) {
    if (cancelled())
        return;
    CxImage* source = item->GetCurrentImage();
    bool workPicture = false;
    if (item->CanUndo() && !cancelled() && item->IsFullSizeEdit()) {
        source = item->GetWorkImage();
        workPicture = true;
    }
    if (!IsUsable(source) || cancelled())
        return;
    int mode = 1;
    if (!workPicture) {
        item->SetFullSizeEdit(0);
        mode = item->GetImageMode();
    }
    item->PushEditState(source, mode);
    Picture picture = CopyOf(source);
    if (!Prepare(picture.get(), command, item)) {
        item->PopEditState();
        return;
    }
    Apply(command, picture.get());
    RecordCommand(item, command);
    item->GetOwnerList(command->code);
    HandOver(item, std::move(picture), workPicture);
    if (item->IsStackItemType() && item->GetImageMode() == 0)
        item->PutThumbBitmap(true, false);
    FinishEdit(item, workPicture);
}

void RunAdjustProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled) {
    if (cancelled())
        return;
    Picture picture;
    bool workPicture = false;
    const bool repetition = IsRepetition(item, command);
    if (repetition) {
        // Each value of a series applies to the picture as it was before the series.
        picture = CopyOf(item->GetSecondImage());
        workPicture = item->IsFullSizeEdit() != 0;
    } else {
        CxImage* source = item->GetCurrentImage();
        int mode = item->GetImageMode();
        if (item->CanUndo() && item->IsFullSizeEdit()) {
            source = item->GetWorkImage();
            workPicture = true;
            mode = 1;
        }
        if (!IsUsable(source) || cancelled())
            return;
        item->PushEditState(source, mode);
        item->SetSecondImage(source);
        picture = CopyOf(source);
    }
    const bool ready = picture && !cancelled();
    if (ready && !workPicture)
        item->SetFullSizeEdit(0);
    if (!ready || !Prepare(picture.get(), command, item)) {
        // A skipped target takes back the undo state it pushed: undo never steps over nothing.
        if (!repetition)
            item->PopEditState();
        return;
    }
    Apply(command, picture.get());
    RecordCommand(item, command);
    HandOver(item, std::move(picture), workPicture);
    FinishEdit(item, workPicture);
}

void RunReshapeProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled) {
    if (cancelled())
        return;
    bool workPicture = false;
    Picture picture = FullResolutionPicture(item, cancelled, workPicture);
    if (!IsUsable(picture.get()) || cancelled())
        return;
    const int fullSizeEdit = item->IsFullSizeEdit();
    item->SetFullSizeEdit(1);
    item->PushEditState(picture.get(), 1);
    if (!Prepare(picture.get(), command, item) || !ApplyChangingSize(item, command, std::move(picture))) {
        item->PopEditState();
        item->SetFullSizeEdit(fullSizeEdit);
    }
}

void RunRotateProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled) {
    if (cancelled())
        return;
    Picture picture;
    const bool repetition = IsRepetition(item, command);
    if (repetition) {
        picture = CopyOf(item->GetSecondImage());
    } else {
        bool workPicture = false;
        picture = FullResolutionPicture(item, cancelled, workPicture);
        if (!IsUsable(picture.get()) || cancelled())
            return;
        item->PushEditState(picture.get(), 1);
        item->SetSecondImage(picture.get());
    }
    const bool ready = IsUsable(picture.get()) && !cancelled();
    if (ready)
        item->SetFullSizeEdit(1);
    if (!ready || !Prepare(picture.get(), command, item) ||
        !ApplyChangingSize(item, command, std::move(picture))) {
        if (!repetition)
            item->PopEditState();
    }
}

void RunFileProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled) {
    if (cancelled())
        return;
    const QString path = item->GetTargetPath();
    bool rewritten = false;
    if (const auto* lossless = dynamic_cast<const CmdLosslessTransformations*>(command)) {
        if (GetItemImageType(item) == CXIMAGE_FORMAT_JPG)
            rewritten = TransformJpegFile(item, lossless->transform);
    } else if (const auto* rotate = dynamic_cast<const CmdQuickRotate*>(command)) {
        rewritten = QuickRotateFile(item, rotate, path);
    } else if (command->code == IMAGE_CMD_RESTORE_IMAGE) {
        rewritten = RestoreFromBackup(item, path);
    }
    if (rewritten)
        ReloadFromFile(item);
}
