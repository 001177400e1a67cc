#pragma once
// Loading, reducing, saving and paging the picture of one file item, for the picture window, the
// preview, the thumbnail worker, the processing and save workers and the items themselves.
//
// The loaders choose the reduced JPEG decodes where they apply, record the picture's true facts
// on the item while they have them (the file's full size, not the reduced decode's), and shrink
// to what the window needs, never enlarging. A loader returns a new picture for the caller, or
// null for an unsupported format, a missing file or a failed decode.
//
// Fit modes (a picture window's zoom mode): 2 fits the width, 3 the height, 6 stretches to exactly
// the target (LoadItemImageFitted only), any other value fits both sides.
//
// Threads: any; an item's pictures are used by one thread at a time, which the callers see to.
// Every file is written beside its target and renamed over it once complete.
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CItemFile;
class ResampleRequests;
class CxImage;
class QWidget;

// The format id of the item's target path; 0 for a null item.
int GetItemImageType(CItemFile* item);
// The whole picture; a JPEG comes out upright.
CxImage* LoadItemImage(CItemFile* item);
// Decoded reduced to fit target in the fit mode; record writes the picture's facts on the item.
// A target or a picture of 0 x 0 leaves the decode unreduced.
CxImage* LoadItemImageFitted(CItemFile* item, const QSize& target, int mode, bool record);
// Decoded at a zoom factor (a JPEG at the smallest reduction that still holds it), facts recorded.
CxImage* LoadItemImageScaled(CItemFile* item, double zoom);
// Decodes the item's file into decoder (made for the item's format when null) and returns it.
// The decoder is consumed: deleted on failure.
CxImage* DecodeItemImageByType(CItemFile* item, CxImage* decoder);
// The thumbnail worker's fit and zoom resamples: decode into decoder, which the worker has listed
// so that a stop escapes it; facts always recorded; shrunk only with shrink set. The decoder is
// consumed: it is the result, or handed to release (deleted when none is given), which lets the
// worker take it off its list before it goes.
using DecoderRelease = std::function<void(CxImage*)>;
CxImage* ResampleItemImageToRect(CxImage* decoder, CItemFile* item, const QSize& target, int mode,
                                 bool shrink, const DecoderRelease& release = {});
CxImage* ResampleItemImageByZoom(CxImage* decoder, CItemFile* item, bool shrink, double zoom,
                                 const DecoderRelease& release = {});

// Appends the item's pages: the picture it holds (or loads), then, for a TIFF, every other page of
// the file. True when a picture was appended.
bool CollectItemFrames(CItemFile* item, std::vector<std::unique_ptr<CxImage>>& frames);
// Saves an edited picture (null: the item's full picture) to path. A JPEG keeps the item's EXIF
// block when the user keeps metadata, upright and with a thumbnail made from the picture; the
// item's file itself is not touched.
bool SaveItemImage(CxImage* picture, CItemFile* item, const QString& path);
// One multi-page TIFF of every page of the items, in order. False with no page, leaving the file.
bool SaveListAsMultiPageTiff(const QString& path, const QList<CItemFile*>& items);
bool SaveArrayAsMultiPageTiff(const QString& path, const std::vector<CItemFile*>& items);
// A JPEG of at most 160 x 120 of the picture (null: the item's full picture) in the temporary
// folder, named after the item's title with "_thumb.jpg"; empty on failure. The caller deletes it.
QString WriteThumbnailTempFile(CxImage* picture, CItemFile* item);

// Puts the item's EXIF block into the JPEG file at path, keeping the rest of that file.
bool CopyExifBlock(CItemFile* item, const QString& path);
// Lossless JPEG transform of the item's file by code 1..7, keeping its EXIF block consistent; code
// 0 turns it upright by its EXIF orientation (false when it has none to undo).
bool LosslessTransformWithExif(CItemFile* item, int code);
// Transform code 0..7 of the item's file in place: a JPEG is first turned upright by its EXIF
// orientation (which becomes 1), then transformed losslessly, its EXIF block kept consistent; other
// formats are decoded, transformed and saved over themselves. Code 0 only turns upright, and
// succeeds writing nothing on a file that is upright already.
bool TransformFileWithExif(int code, CItemFile* item);

// The zoom at which a window shows the item: fitted (capped at 1, never enlarging), stretched (the
// ratio of the areas, as the zoom text shows it), else the given zoom. A picture size of 0 gives
// the given zoom.
double ComputeFitZoom(CItemFile* item, const QSize& client, bool fit, int mode, bool stretch, double zoom);
double ComputeFitZoom(CItemFile* item, QWidget* window, bool fit, int mode, bool stretch, double zoom);
// Whether the window's current picture serves for showing the item (shrunk in place to the zoom
// when shrink is set). Otherwise asks the manager for a background resample and answers false;
// the picture then arrives through the item.
bool PrepareDisplayImage(QWidget* window, CItemFile* item, CxImage* current, bool fit, int mode, bool stretch,
                         ResampleRequests* manager, bool shrink, double zoom);
bool PrepareDisplayImage(const QSize& client, CItemFile* item, CxImage* current, bool fit, int mode,
                         bool stretch, ResampleRequests* manager, bool shrink, double zoom);
