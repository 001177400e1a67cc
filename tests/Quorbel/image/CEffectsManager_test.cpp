/*
 * Drives a manager that makes effect previews for toolbox buttons on a worker thread. A request
 * names an item; the worker applies one effect per known button identifier to a 32 by 32 copy of
 * the item's picture, and posted messages carry the results back to the buttons. The tests
 * therefore wait for the worker first and deliver the messages second, before they look at a
 * button. The buttons, items and picture services belong to the fixture, so they outlive the
 * manager, which is a local of each test.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/CEffectsManager.h"
#include "Quorbel/taskpane/CToolBoxButton.h"
#include "WorkerFixtures.h"
#include "platform/image/CxImage.h"

using namespace workertest;

namespace {

constexpr UINT kPreviewIds[] = {33210, 33211, 33213, 33214, 33257, 33259, 33260, 33261, 33263, 33265, 33267,
                                33268, 33269, 33270, 33271, 33273, 33284, 33285, 33288, 33300, 33301, 33439};

// A button that counts the previews handed to it.
class ButtonOnCue : public CToolBoxButton {
public:
    using CToolBoxButton::CToolBoxButton;
    // Counts a call even when the picture is null, so a button can be handed something and still
    // show no preview.
    void SetPreviewImage(CxImage* picture) override {
        CToolBoxButton::SetPreviewImage(picture);
        ++handed;
    }
    int handed = 0;
};

// Runs a cue on the worker while it applies the effect of one preview.
class CuedPictureServices : public SizedPictureServices {
public:
    // Runs on the worker, hence the atomic counter. The cue fires before the effect of that
    // preview is applied, and since counting starts at 1, a cueAt of 0 never fires.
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
        // The order matters: messages posted after a delivery would stay undelivered, so the
        // worker has to be idle first.
        WaitForWorkerIdle(manager.GetThread()->Ready());
        DeliverPosted();
    }
    void SetUp() override {
        for (UINT id : kPreviewIds)
            AddButton(id);
    }
    // The position in owned follows kPreviewIds, so owned[0] is the button for 33210 and owned[4]
    // the one for 33257. The list given to the manager holds plain pointers to the same buttons.
    ButtonOnCue* AddButton(UINT id) {
        owned.push_back(std::make_unique<ButtonOnCue>(id, int(owned.size()), &toolBox));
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
    RecordingOwner toolBox;
    std::vector<std::unique_ptr<ButtonOnCue>> owned;
    QList<CToolBoxButton*> buttons;
    std::vector<std::unique_ptr<CItemFile>> items;
};

// Identifier 0 is skipped entirely, while 33212 gets a message without a picture. That makes 22
// previews but 23 messages. A 3000 by 1000 picture still gives square previews, so its proportions
// are not kept.
TEST_F(EffectPreviews, TwentyTwoIdentifiersGiveTwentyTwoSquarePreviews) {
    ButtonOnCue* none = AddButton(0);
    ButtonOnCue* unknown = AddButton(33212);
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
    EXPECT_EQ(unknown->handed, 1);
    EXPECT_EQ(toolBox.Count(UM_TOOLBOX_PREVIEW), 23);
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
    // The pointer alone could match by chance if a new image reused the address, so the count of 1
    // is checked as well.
    const CxImage* kept = owned[4]->GetPreviewImage();
    ASSERT_NE(kept, nullptr);
    manager.RequestPreviews(Item(20, 20));
    WaitForPreviews(manager);
    EXPECT_EQ(owned[4]->GetPreviewImage(), kept);
    EXPECT_EQ(owned[4]->handed, 1);
}

TEST_F(EffectPreviews, ANewRequestStopsTheOldJobAfterItsCurrentButton) {
    CEffectsManager manager(&buttons);
    // The next request's cancel arrives while the third preview is made.
    pictures.cueAt = 3;
    // The cancel is set before the third effect is applied, yet that preview is still finished and
    // handed over, which gives exactly 3. The next request has to clear the cancel itself, or it
    // would not reach 22.
    pictures.cue = [&] { manager.GetThread()->SetCancel(true); };
    manager.RequestPreviews(Item(64, 64));
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 3);
    // Changed only while the worker is idle, because the worker reads the cue without a lock.
    pictures.cue = nullptr;
    manager.RequestPreviews(Item(64, 48));
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 22);
    EXPECT_EQ(owned[2]->handed, 2);
}

TEST_F(EffectPreviews, AnItemWithoutAPictureHasItsFileDecodedToFit) {
    items.emplace_back(CItemFileFromFolderAndName("/pictures", "d.png"));
    items.back()->SetWidth(90);
    items.back()->SetHeight(60);
    CEffectsManager manager(&buttons);
    manager.RequestPreviews(items.back().get());
    WaitForPreviews(manager);
    EXPECT_EQ(Previews(), 22);
    // One decode has to serve all 22 previews.
    EXPECT_EQ(pictures.decodes.load(), 1);
}

TEST_F(EffectPreviews, AManagerWithoutAWorkerNeverHangs) {
    // The switch is shared by all job threads, so it is on only while the constructor tries to
    // start its worker. Left on, it would make later tests fail to start theirs.
    JobThread::SetStartFailsForTest(true);
    CEffectsManager manager(&buttons);
    JobThread::SetStartFailsForTest(false);
    manager.RequestPreviews(Item(64, 64));
    manager.RequestPreviews(Item(64, 64));
    manager.WaitIdle();
    EXPECT_EQ(Previews(), 0);
}

} // namespace
