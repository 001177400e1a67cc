#include "Quorbel/catalogue/ItemPictureServices.h"

#include <QFile>

#include <atomic>

#include "QBCommon/TempFiles.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageEffects.h"
#include "Quorbel/image/ImageFiles.h"

namespace {

void RecordFacts(CItemFile* item, const CxImage* picture, int fullWidth, int fullHeight) {
    item->SetWidth(quint32(fullWidth));
    item->SetHeight(quint32(fullHeight));
    item->SetBpp(quint16(picture->GetBpp()));
    item->SetXDpi(picture->GetXDPI());
    item->SetYDpi(picture->GetYDPI());
}

class StandInServices final : public ItemPictureServices {
public:
    CxImage* LoadItemImage(CItemFile* item) override {
        return LoadImageFile(item->GetTargetPath()).release();
    }

    CxImage* LoadItemImageFitted(CItemFile* item, const QSize& size, bool, bool) override {
        int fullWidth = 0, fullHeight = 0;
        auto picture =
            LoadImageFileFitted(item->GetTargetPath(), size.width(), size.height(), &fullWidth, &fullHeight);
        if (picture)
            RecordFacts(item, picture.get(), fullWidth, fullHeight);
        return picture.release();
    }

    CxImage* LoadItemImageScaled(CItemFile* item, double zoom) override {
        int fullWidth = 0, fullHeight = 0;
        auto picture = LoadImageFileScaled(item->GetTargetPath(), zoom, &fullWidth, &fullHeight);
        if (picture)
            RecordFacts(item, picture.get(), fullWidth, fullHeight);
        return picture.release();
    }

    bool WriteThumbnailTempFile(CxImage* picture, QString& path) override {
        auto thumbnail = ShrinkImageToFit(picture, 160, 120);
        if (!thumbnail || !thumbnail->IsValid())
            return false;
        const QString file = QBTempFile(QStringLiteral("_thumb.jpg"));
        if (file.isEmpty())
            return false;
        if (!thumbnail->Save(file, CXIMAGE_FORMAT_JPG)) {
            QFile::remove(file);
            return false;
        }
        path = file;
        return true;
    }

    void RemoveFromImageCache(CItemFile* item) override { item->SetCached(0); }
};

StandInServices g_standIn;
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
    ItemPictureServices* services = g_services.load();
    return services ? services : &g_standIn;
}
