#pragma once
// The thumbnails of picture files, made on a worker's thread or its team: from the cheapest source
// that fits the box. The worker that runs them answers their stop test and lists the pictures in
// work (a decode or a shrink), so that a stop escapes them.
#include "Quorbel/image/WorkerRequests.h"

class CItemFile;
class CxImage;

// The worker side of a thumbnail: its stop and its in-work list. Asked from the worker's threads.
class ThumbnailWork : public StopTest {
public:
    virtual void AddWorkImage(CxImage* picture) = 0;
    virtual void RemoveWorkImage(CxImage* picture) = 0;
};

// Each maker gives a new picture for the caller, or null (none fits, the file cannot be read, or
// the work was stopped). They record what they learn of the picture in the item.
namespace ImageThumbnails {

// The picture's thumbnail within width x height: for a JPEG the EXIF thumbnail, else the fitted
// fast decode, else the TurboJPEG reduced decode; else (and for every other format) the whole
// decode, turned upright. shrink: shrunk to fit the box.
CxImage* MakeImageThumbnail(CItemFile* item, int width, int height, bool shrink, ThumbnailWork& work);
// The EXIF thumbnail upright; refused when smaller than the box both ways.
CxImage* MakeExifThumbnail(CItemFile* item, int width, int height, ThumbnailWork& work);
CxImage* MakeJpegThumbnailFast(CItemFile* item, int width, int height, ThumbnailWork& work);
// The TurboJPEG decode reduced by 1/8, 1/4 or 1/2 as the box allows, upright.
CxImage* MakeJpegThumbnailScaled(CItemFile* item, int width, int height, ThumbnailWork& work);
// Shrinks in place to fit width x height, aspect kept; never enlarges.
void ShrinkThumbnail(CxImage* picture, int width, int height, ThumbnailWork& work);

// Tests: the fast reduced JPEG decode fails, so the chain goes on to the next reader.
void SetFastDecodeFailsForTest(bool fails);

} // namespace ImageThumbnails
