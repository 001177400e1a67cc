#pragma once
// What a file item asks of the picture code that decodes, edits and caches its pictures: the
// item's loaders, the thumbnail file for the EXIF block, fitting and applying image commands, and
// the decoded-picture cache. Unless tests install others, the program's own answer: the loaders,
// the thumbnail file and the cache calls are the item picture functions (ItemImageFiles.h) and
// ImageMemoryCache. Fitting and applying image commands are the real ones (ImageEffects.h) for
// every implementation unless it overrides them.
//
// Threads: called from the user-interface thread and from the thumbnail, processing and saving
// workers at once, so implementations keep no unguarded state. Install before any worker starts.
#include <QSize>
#include <QString>

class CItemFile;
class CxImage;
class ImageCmd;

class ItemPictureServices {
public:
    virtual ~ItemPictureServices() = default;
    // The item's whole picture; a new picture for the caller, or null.
    virtual CxImage* LoadItemImage(CItemFile* item) = 0;
    // Decoded to fit size, recording the picture's own size, bits per pixel and dpi on the item.
    virtual CxImage* LoadItemImageFitted(CItemFile* item, const QSize& size, bool flag1, bool flag2) = 0;
    // Decoded at a zoom factor, recording the same facts.
    virtual CxImage* LoadItemImageScaled(CItemFile* item, double zoom) = 0;
    // A shrunk copy written as a temporary "_thumb.jpg" file named after the item; false when none
    // could be written.
    virtual bool WriteThumbnailTempFile(CxImage* picture, CItemFile* item, QString& path) = 0;
    // Clears the picture's selection and fits the command to the picture (ImageEffects.h); false
    // when it cannot be applied to this picture, which is then unchanged.
    virtual bool ScaleImageCmdToImage(ImageCmd* command, CItemFile* item, CxImage* picture);
    // Applies the command to the picture in place (ImageEffects.h).
    virtual bool ApplyImageEffect(ImageCmd* command, CxImage* picture);
    // ImageMemoryCache::Remove: takes the item's picture out of the cache and clears its flag.
    virtual void RemoveFromImageCache(CItemFile* item) = 0;
    // A cached item's working picture was replaced by picture (null: dropped).
    virtual void ReportWorkImageToCache(CItemFile* item, CxImage* picture) = 0;
};

// The installed services, not owned; null restores the program's own.
void SetItemPictureServices(ItemPictureServices* services);
// Never null.
ItemPictureServices* GetItemPictureServices();
