/*
 * Loads, shrinks, saves and transforms the picture of one file item. The loaders take the format
 * from the item's target path, send a JPEG to the reduced decoders and decode other formats whole,
 * then shrink by the file's full size, not the decode's. That full size is what they record on the
 * item, and PrepareDisplayImage later compares a held picture with it to see whether the detail
 * suffices or a background resample is needed. Saving and the lossless transforms keep the EXIF
 * orientation in step with the pixels, so that a picture is not turned twice.
 */
#include "Quorbel/image/ItemImageFiles.h"

#include <QFile>
#include <QWidget>

#include <cmath>

#include "QBCommon/TempFiles.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ExifWriter.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/WorkerRequests.h"
#include "platform/image/CxExifInfo.h"
#include "platform/image/CxImage.h"
#include "platform/image/CxImageJPG.h"
#include "platform/image/PictureFile.h"
#include "platform/shell/PathEncoding.h"

namespace {

// Metadata flag bit: an orientation other than normal.
constexpr int kOrientedFlag = 64;
constexpr int kStretchMode = 6;

// The size comes from the caller because the decode may be reduced: a 4000 x 3000 file decoded at
// 1/4 holds 1000 x 750 pixels but is recorded as 4000 x 3000. Depth and resolution are read from
// the decoded picture.
void RecordJpegFacts(CItemFile* item, const CxImage* picture, int fullWidth, int fullHeight) {
    item->SetWidth(quint32(fullWidth));
    item->SetHeight(quint32(fullHeight));
    item->SetBpp(quint16(picture->GetBpp()));
    item->SetXDpi(picture->GetXDPI());
    item->SetYDpi(picture->GetYDPI());
    item->SetFrameCount(1);
}

// A picture of another format than JPEG, decoded whole; its size is the full size, recorded on
// the item when asked.
std::unique_ptr<CxImage> LoadWholeItemImage(CItemFile* item, bool record, int* fullWidth, int* fullHeight) {
    std::unique_ptr<CxImage> picture(LoadItemImage(item));
    if (!picture)
        return nullptr;
    *fullWidth = picture->GetWidth();
    *fullHeight = picture->GetHeight();
    if (record)
        item->SetImageInfoFromImage(picture.get());
    return picture;
}

// Rounds half up for the positive sizes used here: 1066.67 gives 1067. A product below 0.5 gives
// 0, which ShrinkInPlace refuses.
int Rounded(double value) {
    return int(value + 0.5);
}

// Shrinks in place to width x height; a side that would grow (or a failed or escaped shrink)
// leaves the picture as it is.
void ShrinkInPlace(CxImage* picture, int width, int height) {
    // A side of 0 comes from very thin pictures: 4000 x 2 fitted into 100 x 100 has the ratio
    // 0.025 and a height of 0.05, so it stays unshrunk.
    if (width <= 0 || height <= 0 || (width == picture->GetWidth() && height == picture->GetHeight()))
        return;
    if (width <= picture->GetWidth() && height <= picture->GetHeight())
        picture->QIShrink(width, height);
}

// The fit reduction of a decode whose file is fullWidth x fullHeight.
void FitToTarget(CxImage* picture, const QSize& target, int mode, int fullWidth, int fullHeight) {
    // Without a target or a full size there is no ratio to compute, and the divisions below need
    // sizes above 0.
    if (target.width() <= 0 || target.height() <= 0 || fullWidth <= 0 || fullHeight <= 0)
        return;
    // Stretching gives exactly the target without keeping the aspect. It is the one mode here that
    // can enlarge: as soon as one side would grow, Resample replaces QIShrink for both.
    if (mode == kStretchMode) {
        if (target.width() <= picture->GetWidth() && target.height() <= picture->GetHeight())
            picture->QIShrink(target.width(), target.height());
        else
            picture->Resample(target.width(), target.height(), 3);
        return;
    }
    // The ratios are against the file, so a reduced decode still ends at the right size. A 4000 x
    // 3000 file with an 800 x 800 target has rx 0.2 and ry 0.267: fitting both sides takes 0.2 and
    // gives 800 x 600, also when the decode had 1000 x 750 pixels.
    const double rx = double(target.width()) / fullWidth, ry = double(target.height()) / fullHeight;
    const double r = mode == 2 ? rx : mode == 3 ? ry : qMin(rx, ry);
    if (r < 1)
        ShrinkInPlace(picture, Rounded(fullWidth * r), Rounded(fullHeight * r));
}

// The zoom rule: a decode at another scale than the zoom is shrunk to the full size x zoom.
void ZoomToScale(CxImage* picture, double zoom, double scale, int fullWidth, int fullHeight) {
    // A decode already at the zoom needs no second pass. With zoom 0.3, a 4000 x 3000 file decoded
    // at 0.5 is shrunk from 2000 x 1500 to 1200 x 900.
    if (scale != zoom && zoom < 1)
        ShrinkInPlace(picture, Rounded(fullWidth * zoom), Rounded(fullHeight * zoom));
}

// An exception or an invalid picture becomes null, and the unique_ptr frees what was read.
CxImage* LoadWhole(const QString& path, int formatId) {
    try {
        auto picture = std::make_unique<CxImage>(path, formatId);
        return picture->IsValid() ? picture.release() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The item's EXIF block as a save should carry it: upright, with a thumbnail of the picture.
// Made from the file's bytes in memory, so the item's file stays as it is.
bool PrepareExifForSave(CItemFile* item, CxImage* picture, CxExifInfo& record) {
    // A false answer from here on makes SaveItemImage go on with its ordinary save.
    QByteArray file = ReadWholePictureFile(item->GetTargetPath());
    if (file.isEmpty())
        return false;
    ResetExifOrientationInData(file);
    item->SetMetadataFlags(item->GetMetadataFlags() & ~kOrientedFlag);
    // The thumbnail is made anew so that it shows the pixels being saved. If shrinking or encoding
    // fails, the block keeps the thumbnail it had.
    std::unique_ptr<CxImage> thumbnail = ShrinkImageToFit(picture, 160, 120);
    QByteArray thumbnailJpeg;
    if (thumbnail && thumbnail->Encode(thumbnailJpeg, CXIMAGE_FORMAT_JPG))
        ReplaceExifThumbnailInData(file, thumbnailJpeg);
    return record.DecodeExif(file, CxExifInfo::EXIF_READ_EXIF) && record.HasExif();
}

// An item that yields no picture is skipped and the others are still written. All pages of all
// items are in memory at the same time until the file is saved.
template <typename Items> bool SaveItemsAsMultiPageTiff(const QString& path, const Items& items) {
    std::vector<std::unique_ptr<CxImage>> frames;
    for (CItemFile* item : items)
        CollectItemFrames(item, frames);
    if (frames.empty())
        return false;
    ApplySaveOptions(frames.front().get());
    // These are borrowed pointers: frames owns the pictures and has to live until SavePages
    // returns.
    std::vector<const CxImage*> pages;
    for (const auto& frame : frames)
        pages.push_back(frame.get());
    // Written beside the file and renamed over it: a failure leaves the old file.
    return CxImage::SavePages(pages, path, CXIMAGE_FORMAT_TIF);
}

// The contents rectangle leaves out the widget's margins. A null window gives Qt's invalid size,
// -1 x -1.
QSize ClientSize(QWidget* window) {
    return window ? window->contentsRect().size() : QSize();
}

} // namespace

int GetItemImageType(CItemFile* item) {
    return item ? ImageTypeFromPath(item->GetTargetPath()) : CXIMAGE_FORMAT_UNKNOWN;
}

CxImage* LoadItemImage(CItemFile* item) {
    const int formatId = GetItemImageType(item);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        // Scale 1.0 asks for the unreduced decode; the reported scale is not used, and the full
        // size is not asked for.
        double scale = 1.0;
        return LoadJpegScaled(item->GetTargetPath(), 1.0, &scale, nullptr, nullptr).release();
    }
    // The path's format chose the branch, but the decode goes by the item's own image type.
    return LoadWhole(item->GetTargetPath(), item->GetImageType());
}

CxImage* LoadItemImageFitted(CItemFile* item, const QSize& target, int mode, bool record) {
    const int formatId = GetItemImageType(item);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    std::unique_ptr<CxImage> picture;
    int fullWidth = 0, fullHeight = 0;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        // No target to cover: the picture is wanted whole, not at the smallest reduction.
        double scale = 1.0;
        picture = target.width() > 0 && target.height() > 0
                      ? LoadJpegFitted(item->GetTargetPath(), target.width(), target.height(), &fullWidth,
                                       &fullHeight)
                      : LoadJpegScaled(item->GetTargetPath(), 1.0, &scale, &fullWidth, &fullHeight);
        if (!picture)
            return nullptr;
        if (record)
            RecordJpegFacts(item, picture.get(), fullWidth, fullHeight);
    } else {
        picture = LoadWholeItemImage(item, record, &fullWidth, &fullHeight);
        if (!picture)
            return nullptr;
    }
    // The JPEG decoder reduces in coarse steps, so its result may still be larger than the target;
    // this brings it, like a whole decode, to the final size.
    FitToTarget(picture.get(), target, mode, fullWidth, fullHeight);
    return picture.release();
}

CxImage* LoadItemImageScaled(CItemFile* item, double zoom) {
    const int formatId = GetItemImageType(item);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    std::unique_ptr<CxImage> picture;
    // LoadJpegScaled writes the reduction it used here. For other formats it stays 1.0, which
    // tells ZoomToScale that the picture is whole.
    double scale = 1.0;
    int fullWidth = 0, fullHeight = 0;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        picture = LoadJpegScaled(item->GetTargetPath(), zoom, &scale, &fullWidth, &fullHeight);
        if (!picture)
            return nullptr;
        RecordJpegFacts(item, picture.get(), fullWidth, fullHeight);
    } else {
        picture = LoadWholeItemImage(item, true, &fullWidth, &fullHeight);
        if (!picture)
            return nullptr;
    }
    ZoomToScale(picture.get(), zoom, scale, fullWidth, fullHeight);
    return picture.release();
}

namespace {

// Decodes the item's file into picture, which stays the caller's.
bool LoadByType(CxImage* picture, CItemFile* item) {
    try {
        return picture->Load(item->GetTargetPath(), item->GetImageType()) && picture->IsValid();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

CxImage* DecodeItemImageByType(CItemFile* item, CxImage* decoder) {
    // Ownership is taken before the first test, so each failing return deletes the decoder. Unlike
    // the resamples below, this records no facts on the item.
    std::unique_ptr<CxImage> owned(decoder);
    if (GetItemImageType(item) == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    if (!owned)
        owned = std::make_unique<CxImage>(item->GetImageType());
    return LoadByType(owned.get(), item) ? owned.release() : nullptr;
}

namespace {

// Decodes the item for a resample: a JPEG through loadJpeg into the decoder picture (made when
// none is given), anything else whole; records the picture facts and the full size. A decoder
// that fails goes to release.
template <typename LoadJpeg>
CxImage* DecodeForResample(CxImage* decoder, CItemFile* item, LoadJpeg loadJpeg, int* fullWidth,
                           int* fullHeight, const DecoderRelease& release) {
    // Each failure ends here, so the decoder leaves through one door: release can take it off the
    // worker's list before deleting it. A release function must accept null, which it gets when no
    // decoder was given and the format is unknown.
    const auto fail = [&] {
        if (release)
            release(decoder);
        else
            delete decoder;
        return nullptr;
    };
    const int formatId = GetItemImageType(item);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN) {
        // The reason is put on the decoder first, while release can still read it.
        if (decoder)
            decoder->SetLastError(QStringLiteral("The file's format is not a picture format."));
        return fail();
    }
    const bool jpeg = formatId == CXIMAGE_FORMAT_JPG;
    // A decoder made here also goes to release on failure, though the caller has not seen it
    // before.
    if (!decoder)
        decoder = new CxImage(jpeg ? CXIMAGE_FORMAT_JPG : item->GetImageType());
    if (!(jpeg ? loadJpeg(decoder) : LoadByType(decoder, item)))
        return fail();
    if (jpeg) {
        // The loadJpeg callback has filled the full size by now: it writes the same variables that
        // these pointers name, so they hold good values only after it succeeds.
        RecordJpegFacts(item, decoder, *fullWidth, *fullHeight);
    } else {
        *fullWidth = decoder->GetWidth();
        *fullHeight = decoder->GetHeight();
        item->SetImageInfoFromImage(decoder);
    }
    return decoder;
}

} // namespace

CxImage* ResampleItemImageToRect(CxImage* decoder, CItemFile* item, const QSize& target, int mode,
                                 bool shrink, const DecoderRelease& release) {
    int fullWidth = 0, fullHeight = 0;
    // On failure the decoder is already gone when this returns null, so it must not be touched
    // again.
    CxImage* picture = DecodeForResample(
        decoder, item,
        [&](CxImage* into) {
            return LoadJpegFittedFast(item->GetTargetPath(), target.width(), target.height(), &fullWidth,
                                      &fullHeight, into) != nullptr;
        },
        &fullWidth, &fullHeight, release);
    // Stretch mode is passed on as 1, which fits both sides. The result keeps its aspect, and
    // FitToTarget cannot reach the branch that enlarges.
    if (picture && shrink)
        FitToTarget(picture, target, mode == kStretchMode ? 1 : mode, fullWidth, fullHeight);
    return picture;
}

CxImage* ResampleItemImageByZoom(CxImage* decoder, CItemFile* item, bool shrink, double zoom,
                                 const DecoderRelease& release) {
    int fullWidth = 0, fullHeight = 0;
    double scale = 1.0;
    CxImage* picture = DecodeForResample(
        decoder, item,
        [&](CxImage* into) {
            return LoadJpegScaledFast(item->GetTargetPath(), zoom, &scale, &fullWidth, &fullHeight, into) !=
                   nullptr;
        },
        &fullWidth, &fullHeight, release);
    // The scale was written by the callback above for a JPEG, and is still 1.0 for a picture
    // decoded whole.
    if (picture && shrink)
        ZoomToScale(picture, zoom, scale, fullWidth, fullHeight);
    return picture;
}

bool CollectItemFrames(CItemFile* item, std::vector<std::unique_ptr<CxImage>>& frames) {
    const int formatId = GetItemImageType(item);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    std::unique_ptr<CxImage> first;
    // The held picture goes before the file, so changes made to it in memory are included. It is
    // copied because frames owns its entries while the item keeps its own.
    if (const CxImage* held = item->GetImageIfLoaded())
        first = std::make_unique<CxImage>(*held, true, true, true);
    else
        first.reset(LoadItemImage(item));
    if (!first)
        return false;
    // Both numbers must be read before the move below, which leaves first empty.
    const int pageCount = first->GetNumFrames();
    const int shown = first->GetFrame();
    frames.push_back(std::move(first));
    if (formatId != CXIMAGE_FORMAT_TIF)
        return true;
    // The shown page comes first and the rest follow in file order: with four pages and page 2
    // shown, the order is 2, 0, 1, 3.
    for (int page = 0; page < pageCount; ++page) {
        if (page == shown)
            continue;
        auto picture = std::make_unique<CxImage>(CXIMAGE_FORMAT_TIF);
        // The page has to be chosen before Load, which decodes that page.
        picture->SetFrame(page);
        try {
            if (picture->Load(item->GetTargetPath(), CXIMAGE_FORMAT_TIF) && picture->IsValid())
                frames.push_back(std::move(picture));
        } catch (const std::exception&) {
            // A damaged page is left out; the others are still written.
        }
    }
    return true;
}

bool SaveItemImage(CxImage* picture, CItemFile* item, const QString& path) {
    if (!item)
        return false;
    if (!picture)
        picture = item->GetFullImage();
    const int formatId = ImageTypeFromPath(path);
    if (!picture || formatId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    // The item is asked for its EXIF record last, after the cheaper tests on the target format and
    // the user's setting.
    if (formatId == CXIMAGE_FORMAT_JPG && GetAppServices()->GetSaveMetadata() && item->ReadExif()) {
        CxExifInfo record;
        if (PrepareExifForSave(item, picture, record))
            return SaveJpegWithExif(picture, path, &record);
    }
    ApplySaveOptions(picture);
    // A picture whose colours cannot be reduced to what the format takes is not written.
    if (!ReduceColorsForFormat(formatId, picture))
        return false;
    try {
        return picture->Save(path, formatId);
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveListAsMultiPageTiff(const QString& path, const QList<CItemFile*>& items) {
    return SaveItemsAsMultiPageTiff(path, items);
}

bool SaveArrayAsMultiPageTiff(const QString& path, const std::vector<CItemFile*>& items) {
    return SaveItemsAsMultiPageTiff(path, items);
}

QString WriteThumbnailTempFile(CxImage* picture, CItemFile* item) {
    if (!picture && item)
        picture = item->GetFullImage();
    // The shrunk copy is owned here; the picture passed in stays with its owner.
    std::unique_ptr<CxImage> thumbnail = ShrinkImageToFit(picture, 160, 120);
    if (!thumbnail || !thumbnail->IsValid())
        return QString();
    // The temporary name is made from the shown title: it holds no raw bytes of the item's name.
    const QString title = item ? DisplayPath(item->GetTitle()) : QString();
    const QString file = QBTempFile(title + QStringLiteral("_thumb.jpg"));
    if (file.isEmpty())
        return QString();
    if (!SaveImagePlain(thumbnail.get(), file)) {
        // An empty name tells the caller that there is nothing to delete, so a partly written file
        // has to go now.
        QFile::remove(file);
        return QString();
    }
    return file;
}

bool CopyExifBlock(CItemFile* item, const QString& path) {
    if (!item || !item->ReadExif())
        return false;
    // The block is copied from the item's file on disk; the record read above serves to tell
    // whether there is one.
    return CopyExifBlockToFile(item->GetTargetPath(), path);
}

bool LosslessTransformWithExif(CItemFile* item, int code) {
    if (!item)
        return false;
    ExifInfo* exif = item->ReadExif();
    // Orientation 1 is normal and 2 to 8 are the turned or mirrored ones. Values outside this
    // range count as nothing to undo.
    const bool oriented = exif && exif->orientation >= 2 && exif->orientation <= 8;
    if (code == 0 && !oriented)
        return false;
    // One safe write turns the pixels and keeps orientation, dimensions and thumbnail consistent;
    // code 0 undoes the orientation and resets it to normal.
    if (!CxImageJPG::LosslessTranforms(item->GetTargetPath(), code, QString()))
        return false;
    // Code 0 gets this far only with an oriented record, so exif is not null here.
    if (code == 0) {
        item->SetMetadataFlags(item->GetMetadataFlags() & ~kOrientedFlag);
        // The record read before the write would otherwise have the next call turn it again.
        exif->orientation = 1;
    }
    return true;
}

bool TransformFileWithExif(int code, CItemFile* item) {
    if (!item)
        return false;
    const QString path = item->GetTargetPath();
    const int format = ImageTypeFromPath(path);
    if (format == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    // Other formats have no orientation step here, so code 0 has nothing to do and succeeds.
    if (format != CXIMAGE_FORMAT_JPG)
        return code == 0 || TransformImageFile(QString(), path, code);
    const ExifInfo* exif = item->ReadExif();
    // The orientation is undone first so that the code acts on the picture as it is seen upright.
    // These are two separate writes: if the second fails, the answer is false but the file is
    // already upright.
    if (exif && exif->orientation >= 2 && exif->orientation <= 8 && !LosslessTransformWithExif(item, 0))
        return false;
    return code == 0 || LosslessTransformWithExif(item, code);
}

double ComputeFitZoom(CItemFile* item, const QSize& client, bool fit, int mode, bool stretch, double zoom) {
    if (!item)
        return zoom;
    const double w = item->GetWidth(), h = item->GetHeight();
    if (w <= 0 || h <= 0)
        return zoom;
    const double cw = client.width(), ch = client.height();
    if (fit) {
        const double rx = cw / w, ry = ch / h;
        // A 4000 x 3000 picture in a 1000 x 600 client has rx 0.25 and ry 0.2: mode 2 gives 0.25,
        // mode 3 and fitting both sides give 0.2. An 800 x 600 picture there would give 1.25 for
        // the width and is capped at 1.
        const double candidate = mode == 2 ? rx : mode == 3 ? ry : qMin(rx, ry);
        return qMin(candidate, 1.0);
    }
    // The same 4000 x 3000 picture stretched over 1000 x 600 gives 600000 / 12000000 = 0.05. This
    // ratio is not capped.
    if (stretch)
        return (cw * ch) / (w * h);
    return zoom;
}

double ComputeFitZoom(CItemFile* item, QWidget* window, bool fit, int mode, bool stretch, double zoom) {
    return ComputeFitZoom(item, ClientSize(window), fit, mode, stretch, zoom);
}

bool PrepareDisplayImage(const QSize& client, CItemFile* item, CxImage* current, bool fit, int mode,
                         bool stretch, ResampleRequests* manager, bool shrink, double zoom) {
    if (!item)
        return false;
    const double w = item->GetWidth(), h = item->GetHeight();
    if (current && current->IsValid()) {
        // Without the item's size nothing tells whether the picture holds too little detail.
        if (w <= 0 || h <= 0)
            return true;
        double z = ComputeFitZoom(item, client, fit, mode, stretch, zoom);
        // A stretched picture needs the linear detail of its larger stretch, not the area ratio.
        if (!fit && stretch)
            z = qMax(client.width() / w, client.height() / h);
        // The share of the file's linear detail that the picture holds, by its poorer side. A 4000
        // x 3000 file held at 1000 x 750 gives 0.25, which serves a zoom of 0.2 but not 0.5. At
        // 1.0 the picture serves any zoom, since the file has no more detail to give.
        const double held = qMin(current->GetWidth() / w, current->GetHeight() / h);
        if (held == 1.0 || z <= held) {
            // Shrinking drops detail for good: a later, larger zoom finds a smaller held share and
            // asks for a new resample. For a stretch, z is the larger ratio, so the shrunk picture
            // covers both sides of the client: 4000 x 3000 for 1000 x 600 becomes 1000 x 750.
            if (shrink && z < 1)
                ShrinkInPlace(current, Rounded(w * z), Rounded(h * z));
            return true;
        }
    }
    // Reached with no valid picture or one too coarse. Without a manager nothing is requested, and
    // the answer is still false.
    if (manager) {
        if (fit)
            manager->ResampleToRect(item, client, mode, shrink);
        else
            manager->ResampleByZoom(item, zoom, shrink);
    }
    return false;
}

bool PrepareDisplayImage(QWidget* window, CItemFile* item, CxImage* current, bool fit, int mode, bool stretch,
                         ResampleRequests* manager, bool shrink, double zoom) {
    return PrepareDisplayImage(ClientSize(window), item, current, fit, mode, stretch, manager, shrink, zoom);
}
