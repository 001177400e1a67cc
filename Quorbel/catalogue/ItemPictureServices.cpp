/*
 * Routes the picture work of file items either to installed services or to the program's own ones.
 * GetItemPictureServices answers with the pointer kept in g_services and falls back to g_program
 * while that is null. ProgramServices hands each call on to a global picture function or to the
 * ImageMemoryCache instance. The two command methods have bodies in the base class, so an
 * implementation that leaves them alone still runs the real effects.
 */
#include "Quorbel/catalogue/ItemPictureServices.h"

#include <atomic>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageEffects.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/image/ItemImageFiles.h"

namespace {

class ProgramServices final : public ItemPictureServices {
public:
    // The leading "::" picks the global function; without it the name would mean this method.
    CxImage* LoadItemImage(CItemFile* item) override { return ::LoadItemImage(item); }

    // Both flags set: fit both sides and record the facts.
    CxImage* LoadItemImageFitted(CItemFile* item, const QSize& size, bool fitBoth, bool record) override {
        return ::LoadItemImageFitted(item, size, fitBoth ? 1 : 0, record);
    }

    CxImage* LoadItemImageScaled(CItemFile* item, double zoom) override {
        return ::LoadItemImageScaled(item, zoom);
    }

    bool WriteThumbnailTempFile(CxImage* picture, CItemFile* item, QString& path) override {
        // Without a picture the caller's path is left as it was.
        if (!picture)
            return false;
        path = ::WriteThumbnailTempFile(picture, item);
        return !path.isEmpty();
    }

    void RemoveFromImageCache(CItemFile* item) override { ImageMemoryCache::GetInstance()->Remove(item); }

    void ReportWorkImageToCache(CItemFile* item, CxImage* picture) override {
        ImageMemoryCache::GetInstance()->ReportWorkImageSize(item, GetImageMemorySize(picture));
    }
};

ProgramServices g_program;
std::atomic<ItemPictureServices*> g_services{nullptr};

} // namespace

bool ItemPictureServices::ScaleImageCmdToImage(ImageCmd* command, CItemFile* item, CxImage* picture) {
    return ::ScaleImageCmdToImage(command, item, picture);
}

bool ItemPictureServices::ApplyImageEffect(ImageCmd* command, CxImage* picture) {
    return ::ApplyImageEffect(command, picture);
}

void SetItemPictureServices(ItemPictureServices* services) {
    g_services.store(services);
}

ItemPictureServices* GetItemPictureServices() {
    // Loaded once, so a change from another thread cannot slip a null in between the test and the
    // return.
    ItemPictureServices* services = g_services.load();
    return services ? services : &g_program;
}
