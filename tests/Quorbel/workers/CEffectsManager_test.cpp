/*
 * Exercises the job that fills effect buttons with small previews of the current item.
 * RequestPreviews() starts work on a worker thread, and the finished pictures reach the buttons
 * through events posted to the test's thread, so a test waits for the worker and then delivers
 * those events before it looks at a button. Cancelling, destruction during a job and a worker that
 * failed to start are covered too. The byte test calls BuildEffectPreview() directly, without a
 * manager.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

#include <QThread>
#include <QTimer>
#include <atomic>
#include <omp.h>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "WorkerFixtures.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

using namespace workertest;

namespace {

// The order matters: SetUp() makes owned[i] from entry i, and the byte test pairs entry i with
// expected[i].
constexpr UINT kPreviewIds[] = {33210, 33211, 33213, 33214, 33257, 33259, 33260, 33261, 33263, 33265, 33267,
                                33268, 33269, 33270, 33271, 33273, 33284, 33285, 33288, 33300, 33301, 33439};

// Runs a cue on the worker while it applies the effect of one preview.
class CuedPictureServices : public SizedPictureServices {
public:
    // The count is 1 at the first effect, so cueAt = 0 does not fire, and the cue runs before the
    // effect is applied. It runs on the worker; cue and cueAt are plain members and have to be set
    // while no job is running.
    bool ApplyImageEffect(ImageCmd* command, CxImage* picture) override {
        if (++applied == cueAt && cue)
            cue();
        return ItemPictureServices::ApplyImageEffect(command, picture);
    }
    std::atomic<int> applied{0};
    int cueAt = 0;
    std::function<void()> cue;
};

class EffectPreviews : public ::testing::Test {
protected:
    // Until the job has handed over its last preview, without cancelling it as WaitIdle would.
    static void WaitForPreviews(CEffectsManager& manager) {
        // Both steps are needed: Ready() tells that the worker is done, but the last preview may
        // still sit in this thread's event queue until DeliverPosted().
        WaitForWorkerIdle(manager.GetThread()->Ready());
        DeliverPosted();
    }
    void SetUp() override {
        for (UINT id : kPreviewIds)
            AddButton(id);
    }
    PreviewButton* AddButton(UINT id) {
        owned.push_back(std::make_unique<PreviewButton>(id));
        buttons.append(owned.back().get());
        return owned.back().get();
    }
    // A browse-mode item whose thumbnail is its current picture.
    CItemFile* Item(int width, int height) {
        items.emplace_back(CItemFileFromFolderAndName("/pictures", "e.png"));
        items.back()->SetThumbnail(Pattern(width, height, 11), true);
        return items.back().get();
    }
    int Previews() const {
        int count = 0;
        for (const auto& button : owned)
            count += button->GetPreviewImage() != nullptr;
        return count;
    }

    CuedPictureServices pictures;
    std::vector<std::unique_ptr<PreviewButton>> owned;
    QList<EffectPreviewTarget*> buttons;
    std::vector<std::unique_ptr<CItemFile>> items;
};

TEST_F(EffectPreviews, TwentyTwoIdentifiersGiveTwentyTwoSquarePreviews) {
    PreviewButton* none = AddButton(0);
    PreviewButton* unknown = AddButton(33212);
    CEffectsManager manager(&buttons);
    manager.RequestPreviews(Item(3000, 1000));
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 22);
    for (const auto& button : owned) {
        if (const CxImage* preview = button->GetPreviewImage()) {
            EXPECT_EQ(preview->GetWidth(), 32);
            EXPECT_EQ(preview->GetHeight(), 32);
        }
    }
    EXPECT_EQ(none->handed, 0);
    // The button with id 0 is passed over, while the one with an unknown id is called once but
    // adds no preview: 22 and 1 make the 23 below.
    EXPECT_EQ(unknown->handed, 1);
    int handed = 0;
    for (const auto& button : owned)
        handed += button->handed;
    EXPECT_EQ(handed, 23);
    // The negative of the squeezed picture differs from it.
    CxImage squeezed;
    ASSERT_TRUE(items[0]->GetCurrentImage()->QIShrink(32, 32, &squeezed));
    EXPECT_FALSE(SamePixels(owned[0]->GetPreviewImage(), &squeezed));
    EXPECT_EQ(manager.GetItem(), items[0].get());
}

TEST_F(EffectPreviews, APictureSmallerThanThePreviewGivesNoneAndKeepsTheOldOnes) {
    CEffectsManager manager(&buttons);
    manager.RequestPreviews(Item(100, 80));
    WaitForPreviews(manager);
    const CxImage* kept = owned[4]->GetPreviewImage();
    ASSERT_NE(kept, nullptr);
    // 20x20 is below the 32x32 of a preview. The button is then not called at all, so the old
    // picture keeps its address and handed stays at 1.
    manager.RequestPreviews(Item(20, 20));
    WaitForPreviews(manager);
    EXPECT_EQ(owned[4]->GetPreviewImage(), kept);
    EXPECT_EQ(owned[4]->handed, 1);
}

TEST_F(EffectPreviews, ANewRequestStopsTheOldJobAfterItsCurrentButton) {
    CEffectsManager manager(&buttons);
    // The next request's cancel arrives while the third preview is made.
    pictures.cueAt = 3;
    // The flag is raised from inside the third effect: that preview is still finished and handed
    // over, and the fourth is not begun. The next request has to clear the flag, or its 22
    // previews would not come.
    pictures.cue = [&] { manager.GetThread()->SetCancel(true); };
    manager.RequestPreviews(Item(64, 64));
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 3);
    pictures.cue = nullptr;
    manager.RequestPreviews(Item(64, 48));
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 22);
    EXPECT_EQ(owned[2]->handed, 2);
}

TEST_F(EffectPreviews, GoingAwayDuringAJobRunsNoOtherEvent) {
    std::atomic<bool> started{false};
    pictures.cueAt = 1;
    pictures.cue = [&started] {
        started = true;
        QThread::msleep(100);
    };
    auto manager = std::make_unique<CEffectsManager>(&buttons);
    manager->RequestPreviews(Item(64, 64));
    while (!started)
        QThread::msleep(1);
    QObject receiver;
    int delivered = 0;
    // The timer is due in this thread at once. Destroying the manager has to wait for the worker
    // without running the event loop, so the timer must not fire until DeliverPosted().
    QTimer::singleShot(0, &receiver, [&delivered] { ++delivered; });
    manager.reset();
    EXPECT_EQ(delivered, 0);
    DeliverPosted();
    EXPECT_EQ(delivered, 1);
}

TEST_F(EffectPreviews, AnItemWithoutAPictureHasItsFileDecodedToFit) {
    items.emplace_back(CItemFileFromFolderAndName("/pictures", "d.png"));
    // Only the size is known and there is no thumbnail, so the job has to decode the file, once
    // for all 22 buttons.
    items.back()->SetWidth(90);
    items.back()->SetHeight(60);
    CEffectsManager manager(&buttons);
    manager.RequestPreviews(items.back().get());
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 22);
    EXPECT_EQ(pictures.decodes.load(), 1);
}

// A pattern with a hashed ripple in every channel, so that the windows' filters see every kind of
// neighbour; with alpha, its alpha varies too.
QImage Rippled(int width, int height, bool alpha) {
    std::unique_ptr<CxImage> pattern(Pattern(width, height, 11));
    QImage image = pattern->GetQImage().convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The remainder runs from 0 to 60, so n runs from -30 to 30; x = 1, y = 0 gives 7919 %
            // 61 = 50 and n = 20. Unsigned factors let large products wrap without undefined
            // behaviour.
            const int n = int((quint32(x) * 7919u + quint32(y) * 104729u) % 61u) - 30;
            const QRgb c = image.pixel(x, y);
            image.setPixel(x, y,
                           qRgba(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) - n, 0, 255),
                                 std::clamp(qBlue(c) + n / 2, 0, 255), alpha ? (x * 5 + y * 3) & 0xFF : 255));
        }
    return image;
}

// Each button's effect keeps the bytes it gave before its small pictures' shortcuts, at every size
// (a single pixel, pictures narrower than a window, the preview's, one of more than one thread's
// worth), opaque and with alpha, on one thread and on five.
TEST_F(EffectPreviews, EveryEffectKeepsItsBytesAtEverySize) {
    const quint64 expected[] = {
        0xd1a2ea194afd2bc6ull, 0xae7a16db4fe51945ull, 0x18cb222f2be516cdull, 0x268f840f128bbd2aull,
        0x29911d5ffcbc9ee2ull, 0xcff1fdcec78c03aeull, 0xdf61f8042e2ab042ull, 0x1085c9bc5bc202e2ull,
        0xf5bbee42ad7050e6ull, 0x58e2b55e5b476252ull, 0xaa2b17b01083ec76ull, 0xfc617503483f3de6ull,
        0x33ab6d70b9d675baull, 0x61a68ee723c9c8f6ull, 0x7379d946d62bda02ull, 0x00f0aaa5cbe04322ull,
        0x4b89783666ba60b2ull, 0xf35e1c55a47f6d66ull, 0xcd089c8e9fc1c32aull, 0x2f0b37d1ba1eca8aull,
        0x23592beb9070bc26ull, 0x2bc33416ca239efeull,
    };
    std::vector<CxImage> sources;
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(32, 32), QSize(33, 17), QSize(640, 480)})
        for (const bool alpha : {false, true})
            sources.emplace_back(Rippled(size.width(), size.height(), alpha));
    const int threads = omp_get_max_threads();
    for (const int team : {1, 5}) {
        omp_set_num_threads(team);
        for (size_t i = 0; i < std::size(kPreviewIds); ++i) {
            // One hash runs through all ten sources, five sizes with and without alpha, so adding
            // or reordering a source changes the expected values. Both team sizes are held to the
            // same value: the split into threads must not show in the pixels.
            quint64 hash = 14695981039346656037ull;
            for (const CxImage& source : sources) {
                std::unique_ptr<CxImage> preview(BuildEffectPreview(&source, kPreviewIds[i]));
                ASSERT_NE(preview, nullptr);
                hash = fixtures::PixelHash(preview->GetQImage().convertToFormat(QImage::Format_ARGB32), hash);
            }
            EXPECT_EQ(hash, expected[i])
                << kPreviewIds[i] << " on " << team << " threads: 0x" << std::hex << hash;
        }
    }
    omp_set_num_threads(threads);
}

TEST_F(EffectPreviews, AManagerWithoutAWorkerNeverHangs) {
    // The switch is on only while the manager is made, so this manager has no worker and later
    // ones start normally.
    JobThread::SetStartFailsForTest(true);
    CEffectsManager manager(&buttons);
    JobThread::SetStartFailsForTest(false);
    manager.RequestPreviews(Item(64, 64));
    manager.RequestPreviews(Item(64, 64));
    manager.WaitIdle();
    EXPECT_EQ(Previews(), 0);
}

} // namespace
