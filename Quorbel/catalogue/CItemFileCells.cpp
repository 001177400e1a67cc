// Hit testing of an item's cell parts, and the merges of an item into the summaries of a
// selection (SelectionInfo.h). Both run on the user-interface thread.
#include "Quorbel/catalogue/CItemFile.h"

#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ExifTexts.h"

namespace {

// Part indexes in the order they are tested; the stack's page switcher (index 3) splits into two
// codes.
constexpr int kHitOrder[] = {2, 7, 3, 6, 8, 9, 10, 11, 12, 13, 14, 1, 0};
// Other parts report their index plus one. This part's halves report 5 and 6, which are free
// because indexes 4 and 5 do not occur in kHitOrder.
constexpr int kRatingPart = 3;

// Two ints merged as one value under one state word.
void MergePair(int& state, int& first, int& second, int valueFirst, int valueSecond) {
    // Differing is final: a later item that matches the stored pair cannot bring agreement back.
    if (state == kMergeDiffers)
        return;
    if (state == kMergeEmpty) {
        state = 0;
        first = valueFirst;
        second = valueSecond;
    } else if (first != valueFirst || second != valueSecond) {
        // The first item's values stay in place, so the state has to be checked before they are
        // used. After 800 x 600 and then 800 x 601 the state says differs, while the pair still
        // holds 800 and 600.
        state = kMergeDiffers;
    }
}

// A mark of every item: 0 or 1 while the items agree, 2 once they differ.
void MergeMark(int& state, bool on) {
    // Marks on, on, off take the state through 1, 1, 2. From 2 it never returns, as 2 equals
    // neither mark.
    if (state == kMergeEmpty)
        state = on ? 1 : 0;
    else if (state != (on ? 1 : 0))
        state = 2;
}

} // namespace

// Returns 0 for no hit or when there are no part rectangles. Where parts overlap, the one earlier
// in kHitOrder wins, so index 0 is the last resort. The array must reach index 14.
int CItemFile::HitTestPart(const QPoint& point) const {
    if (!m_partRects)
        return 0;
    for (const int index : kHitOrder) {
        const QBRect& rect = m_partRects[index];
        if (!rect.PtInRect(point.x(), point.y()))
            continue;
        if (index == kRatingPart) {
            // Exactly on the middle of the switcher is neither half.
            const int middle = (rect.left + rect.right) / 2;
            // With left 10 and right 30 the middle is 20: x 25 gives 5, x 15 gives 6, and x 20
            // gives 0 without trying the remaining parts.
            return point.x() > middle ? 5 : point.x() < middle ? 6 : 0;
        }
        return index + 1;
    }
    return 0;
}

void CItemFile::MergeImageInfo(SelectionFileInfo* record) {
    if (!IsImage())
        return;
    // A picture the list has not measured yet reads its header.
    EnsureImageSize();
    SelectionImagePart& part = record->image;
    // Width and height share one state, so a difference in either marks the whole size as
    // differing; the resolution below works the same way.
    MergePair(part.sizeState, part.width, part.height, int(GetWidth()), int(GetHeight()));
    MergeValue(part.imageType, GetImageType());
    // Just the low 16 bits are compared: 0x10018 and 0x18 both merge as 24.
    MergeValue(part.bpp, int(GetBpp() & 0xFFFF));
    MergeValue(part.frameCount, GetFrameCount());
    MergePair(part.resolutionState, part.xDpi, part.yDpi, GetXDpi(), GetYDpi());
}

void CItemFile::MergeExifInfo(SelectionFileInfo* record) {
    const ExifInfo* info = ReadExif();
    if (!info)
        return;
    // Items are compared by their formatted texts, so raw values that format alike count as equal.
    // The order here fixes which slot of the record each text lands in.
    const QString texts[SelectionExifPart::kFields] = {
        GetExifMakeText(*info),        GetExifModelText(*info),          GetExifDateTimeText(*info),
        FormatExifOrientation(*info),  FormatExifExposureProgram(*info), FormatExifFNumber(*info),
        FormatExifExposure(*info),     FormatExifFlash(*info),           FormatExifFocalLength(*info),
        FormatExifIso(*info),          FormatExifExposureBias(*info),    FormatExifMeteringMode(*info),
        FormatExifWhiteBalance(*info),
    };
    SelectionExifPart& part = record->exif;
    for (int i = 0; i < SelectionExifPart::kFields; ++i)
        MergeText(part.states[i], part.texts[i], texts[i]);
}

void CItemFile::MergeExtraExifInfo(SelectionFileInfo* record) {
    const ExifInfo* info = ReadExif();
    if (!info || !info->hasExtraBlock)
        return;
    const QString texts[SelectionExtraExifPart::kFields] = {
        GetExifExtraText1(*info), GetExifExtraText2(*info), GetExifExtraDateText(*info)};
    SelectionExtraExifPart& part = record->extraExif;
    for (int i = 0; i < SelectionExtraExifPart::kFields; ++i) {
        MergeText(part.states[i], part.texts[i], texts[i]);
        // One differing field marks the whole block, and nothing here resets that.
        if (part.states[i] == kMergeDiffers)
            part.overallState = kMergeDiffers;
    }
}

void CItemFile::MergeGpsInfo(SelectionFileInfo* record) {
    // ReadExif comes first, and GetExifInfo is asked only if it succeeded.
    const ExifData* data = ReadExif() ? GetExifInfo() : nullptr;
    if (!data || !data->gps.HasPosition()) {
        record->gpsState = kMergeDiffers;
        return;
    }
    const QString texts[SelectionGpsPart::kFields] = {
        FormatGpsLatitude(data->gps), FormatGpsLongitude(data->gps), FormatGpsAltitude(data->gps),
        GetGpsMapDatumText(data->gps)};
    SelectionGpsPart& part = record->gps;
    for (int i = 0; i < SelectionGpsPart::kFields; ++i)
        MergeText(part.states[i], part.texts[i], texts[i]);
    // Says that this item had a position, not that positions agree; agreement is kept per field in
    // part.states.
    record->gpsState = 0;
}

// Run once per selected item on the same record, whose states must start as kMergeEmpty for the
// first item to supply the values. Folders add to the count and path list but not to the total
// size.
void CItemFile::MergeFileInfo(SelectionFileInfo* record) {
    if (IsFolder()) {
        ++record->folderCount;
        record->folderPaths.append(GetPath());
    } else {
        ++record->fileCount;
        record->totalSize += GetFileSize();
    }
    MergeText(record->folderState, record->folder, GetFolder());
    MergeText(record->typeNameState, record->typeName, GetTypeName());
    // A folder's write bits are whether files can be made in it, which is no read-only mark.
    if (!IsFolder())
        MergeMark(record->readOnly, IsReadOnly());
    MergeMark(record->hidden, IsHidden());
    // A block's state turns to differs at the first item lacking that data, and later items skip
    // the block. For image, folder, image, the third is not merged, and the first one's values
    // remain in the record behind that state.
    if (record->imageState != kMergeDiffers) {
        if (IsImage()) {
            MergeImageInfo(record);
            record->imageState = 0;
        } else {
            record->imageState = kMergeDiffers;
        }
    }
    if (record->exifState != kMergeDiffers) {
        if (ReadExif()) {
            MergeExifInfo(record);
            record->exifState = 0;
        } else {
            record->exifState = kMergeDiffers;
        }
    }
    if (record->extraExifState != kMergeDiffers) {
        const ExifInfo* info = ReadExif();
        if (info && info->hasExtraBlock) {
            MergeExtraExifInfo(record);
            record->extraExifState = 0;
        } else {
            record->extraExifState = kMergeDiffers;
        }
    }
    // Unlike the blocks above, MergeGpsInfo sets the block's state itself.
    if (record->gpsState != kMergeDiffers)
        MergeGpsInfo(record);
}

void CItemFile::MergeCatalogInfo(SelectionCatalogInfo* record) {
    ++record->itemCount;
    if (IsFolder()) {
        ++record->folderCount;
        // Folders are counted but leave the merged fields alone, so they cannot make the files'
        // marks or texts differ.
        return;
    }
    ++record->fileCount;
    MergeValue(record->tagged, GetTagged());
    MergeValue(record->rating, GetRating());
    MergeValue(record->color, GetColor());
    MergeText(record->authorState, record->author, GetAuthor());
    MergeText(record->captionState, record->caption, GetCaption());
    MergeText(record->notesState, record->notes, GetNotes());
    // This and the category text may each query the catalogue when the item's cache is empty, so a
    // large selection can cost two queries per file.
    MergeText(record->tagState, record->tagText, GetTagText());
    MergeText(record->categoryState, record->categoryText, GetCategoryText());
}
