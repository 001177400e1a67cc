#include <QImage>

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "platform/image/CxImage.h"

namespace {

// A picture counted as megabytes MB: its size is measured as a 24-bit bitmap, and 342 rows of
// 1024 such pixels are a little above one megabyte.
CxImage* PictureOf(int megabytes) {
    QImage image(1024, 342 * megabytes, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return new CxImage(image);
}

class ImageMemoryCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImageMemoryCache::DeleteInstance();
        cache = ImageMemoryCache::GetInstance();
    }
    void TearDown() override {
        items.clear(); // items take themselves out of the cache as they go
        ImageMemoryCache::DeleteInstance();
    }

    CItemFile* Viewed(int megabytes) {
        items.push_back(std::unique_ptr<CItemFile>(CItemFileFromFolderAndName("/pictures", "p.jpg")));
        items.back()->SetWorkImage(PictureOf(megabytes), true);
        return items.back().get();
    }

    // The total must be what the cached items' pictures hold, and only they carry the flag.
    void ExpectConsistent() {
        qint64 sum = 0;
        const QList<CItemFile*> cached = cache->GetItems();
        for (CItemFile* item : cached)
            sum += GetImageMemorySize(item->GetWorkImage());
        EXPECT_EQ(cache->GetSize(), sum);
        EXPECT_EQ(cache->GetCount(), cached.size());
        for (const auto& item : items)
            EXPECT_EQ(item->IsCached() != 0, cached.contains(item.get()));
    }

    ImageMemoryCache* cache = nullptr;
    std::vector<std::unique_ptr<CItemFile>> items;
};

TEST_F(ImageMemoryCacheTest, TwelvePicturesKeepTheSecondToTheEleventh) {
    std::vector<CItemFile*> viewed;
    for (int i = 0; i < 12; ++i)
        viewed.push_back(Viewed(1));
    // The picture window leaves each one as it shows the next: the twelfth is still shown.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(cache->OnImageModeChanged(WPARAM(viewed[size_t(i)]), 1), 1);
        ExpectConsistent();
    }
    EXPECT_EQ(cache->GetCount(), 10);
    EXPECT_EQ(viewed[0]->GetWorkImage(), nullptr);
    EXPECT_FALSE(viewed[0]->IsCached());
    for (int i = 1; i < 11; ++i)
        EXPECT_NE(viewed[size_t(i)]->GetWorkImage(), nullptr) << i;
    EXPECT_EQ(cache->GetItems().front(), viewed[1]);
}

TEST_F(ImageMemoryCacheTest, APictureAboveTheSizeLimitStaysAloneUntilTheNextAdd) {
    // As 250 MB against the default 200, at a small part of the memory.
    cache->SetLimits(10, 2);
    CItemFile* small = Viewed(1);
    cache->Add(small);
    CItemFile* large = Viewed(3);
    cache->Add(large);
    EXPECT_EQ(cache->GetItems(), QList<CItemFile*>{large});
    EXPECT_EQ(small->GetWorkImage(), nullptr);
    ExpectConsistent();
    CItemFile* next = Viewed(1);
    cache->Add(next);
    EXPECT_EQ(cache->GetItems(), QList<CItemFile*>{next});
    EXPECT_EQ(large->GetWorkImage(), nullptr);
    ExpectConsistent();
}

TEST_F(ImageMemoryCacheTest, LimitsAreInclusiveAndACountBelowOneSwitchesTheCacheOff) {
    cache->SetLimits(2, 4);
    CItemFile* a = Viewed(2);
    CItemFile* b = Viewed(2);
    cache->Add(a);
    cache->Add(b);
    EXPECT_EQ(cache->GetCount(), 2) << "two pictures of 4 MB in all are within both limits";
    for (int off : {0, -1}) {
        cache->SetLimits(off, 200);
        CItemFile* c = Viewed(1);
        cache->Add(c);
        EXPECT_FALSE(c->IsCached());
        EXPECT_NE(a->GetWorkImage(), nullptr) << "a switched-off cache frees nothing";
    }
}

TEST_F(ImageMemoryCacheTest, AddWithoutPictureAndRemoveOfAnUncachedItemOnlyTouchTheFlag) {
    CItemFile* empty = Viewed(1);
    empty->SetWorkImage(nullptr, true);
    cache->Add(empty);
    EXPECT_EQ(cache->GetCount(), 0);
    CItemFile* stray = Viewed(1);
    stray->SetCached(1);
    cache->OnImageModeChanged(WPARAM(stray), 0);
    EXPECT_FALSE(stray->IsCached());
    cache->Remove(nullptr);
    cache->Add(nullptr);
    ExpectConsistent();
}

TEST_F(ImageMemoryCacheTest, ASecondAddMovesTheItemToTheTail) {
    CItemFile* a = Viewed(1);
    CItemFile* b = Viewed(2);
    cache->Add(a);
    cache->Add(b);
    cache->Add(a);
    EXPECT_EQ(cache->GetItems(), (QList<CItemFile*>{b, a}));
    ExpectConsistent();
    cache->Remove(a);
    EXPECT_EQ(cache->GetItems(), QList<CItemFile*>{b});
    ExpectConsistent();
}

TEST_F(ImageMemoryCacheTest, PicturesReplacedOrDroppedWhileCachedKeepTheTotal) {
    CItemFile* a = Viewed(2);
    CItemFile* b = Viewed(2);
    cache->Add(a);
    cache->Add(b);
    a->FreePictures(false, false); // a changed file in the pass drops the working picture
    ExpectConsistent();
    b->SetWorkImage(PictureOf(3), true);
    ExpectConsistent();
    EXPECT_EQ(cache->GetSize(), 3);
    cache->Remove(b);
    EXPECT_EQ(cache->GetSize(), 0);
    // Destroyed while cached: the cache must forget it.
    CItemFile* c = Viewed(1);
    cache->Add(c);
    items.pop_back();
    EXPECT_EQ(cache->GetCount(), 1);
    ExpectConsistent();
}

// Worker threads take the items they edit out of the cache and drop their pictures while the
// user-interface thread adds others and drops pictures of its own.
TEST_F(ImageMemoryCacheTest, WorkerRemovalsAgainstUiAdds) {
    cache->SetLimits(6, 8);
    std::vector<CItemFile*> edited;
    for (int i = 0; i < 4; ++i) {
        edited.push_back(Viewed(1));
        cache->Add(edited.back());
    }
    std::vector<CItemFile*> shown;
    for (int i = 0; i < 24; ++i)
        shown.push_back(Viewed(1 + i % 2));
    std::thread worker([&] {
        for (CItemFile* item : edited) {
            cache->Remove(item);
            item->SetWorkImage(nullptr, true);
        }
    });
    for (size_t i = 0; i < shown.size(); ++i) {
        cache->Add(shown[i]);
        if (i % 5 == 4)
            shown[i]->FreePictures(false, false);
    }
    worker.join();
    for (CItemFile* item : edited)
        EXPECT_FALSE(cache->GetItems().contains(item));
    ExpectConsistent();
}

} // namespace
