// The user-interface thread paints the pictures of items in picture windows while the processing
// worker rotates, resamples, crops and blurs them, the save worker writes them over their files and
// the preview worker makes the effect previews of one: the workers only ever read what is painted
// and hand their results over through the windows. Run under ThreadSanitizer as ProcessWorkersTsan.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CSaveManager.h"
#include "WorkerFixtures.h"
#include "platform/image/CxImage.h"

using namespace workertest;

namespace {

// Paints what the items' windows show until the frame has heard the end of jobs jobs.
int PaintUntil(RecordingAppServices& frame, int jobs, const std::vector<std::unique_ptr<CItemFile>>& items) {
    QImage canvas(300, 300, QImage::Format_RGB32);
    int frames = 0;
    // The end of a job is recorded as the value 101, so counting its entries tells how many jobs
    // have finished.
    while (frame.progress.count(101) < jobs) {
        QPainter painter(&canvas);
        // Pictures are fetched anew in each round, because the events run below may have replaced
        // them since; an item without one is skipped.
        for (const auto& item : items)
            if (const CxImage* shown = item->GetWorkImage())
                painter.drawImage(0, 0, shown->GetQImage());
        // Painting ends before events run: a message delivered there can make a window swap an
        // item's picture for a new one.
        painter.end();
        ++frames;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Delivers what was still queued when the last end was heard, so that the caller checks final
    // pictures.
    DeliverPosted();
    return frames;
}

// Four jobs over the same four items, queued back to back while the pictures are painted. Each
// works on the result of the one before, so the final size and history show that all ran, in
// order.
TEST(ProcessWorkerThreads, PaintingWhileRotateResampleCropAndEffectJobsRun) {
    SizedPictureServices pictures;
    RecordingAppServices frame;
    // Declared before the items, so the windows outlive the items that hold raw pointers to them.
    std::vector<std::unique_ptr<RecordingOwner>> windows;
    std::vector<std::unique_ptr<CItemFile>> items;
    for (int i = 0; i < 4; ++i) {
        windows.push_back(std::make_unique<RecordingOwner>());
        items.emplace_back(CItemFileFromFolderAndName("/pictures", QStringLiteral("w%1.png").arg(i)));
        CItemFile* item = items.back().get();
        item->SetWidth(240);
        item->SetHeight(160);
        item->SetOwner(windows.back().get());
        item->SetImageMode(1);
        item->SetWorkImage(Pattern(240, 160, i), true);
    }
    // Builds a new heap list for each job, since the test neither keeps nor deletes what it posts.
    auto targets = [&] {
        auto* list = new ItemPtrArray;
        for (const auto& item : items)
            list->append(item.get());
        return list;
    };
    CProcessManager manager;
    ASSERT_TRUE(manager.PostJob(UM_PROCESS_ROTATE, targets(), BuildRotateCmd(30, -1).release()));
    ASSERT_TRUE(manager.PostJob(UM_PROCESS_RESHAPE, targets(),
                                BuildResampleCmd(CmdResample::SIZE_PIXELS, 150, 100, 0, false, 6).release()));
    ASSERT_TRUE(
        manager.PostJob(UM_PROCESS_RESHAPE, targets(), BuildCropCmd(QBRect{10, 10, 90, 70}, 0).release()));
    ASSERT_TRUE(manager.PostJob(UM_PROCESS_EFFECT, targets(), BuildPlainCmd(41).release()));

    EXPECT_GT(PaintUntil(frame, 4, items), 0);
    for (const auto& item : items) {
        ASSERT_NE(item->GetWorkImage(), nullptr);
        // The resample fixes the size at 150 by 100 whatever the rotation gave; the crop then
        // leaves 90 - 10 = 80 by 70 - 10 = 60, which the effect keeps.
        EXPECT_EQ(item->GetWorkImage()->GetWidth(), 80);
        EXPECT_EQ(item->GetWorkImage()->GetHeight(), 60);
        EXPECT_EQ(item->GetHistoryPosition(), 4);
        item->SetOwner(nullptr);
    }
}

TEST(SaveWorkerThreads, PaintingWhileEditedPicturesAreSavedAndPreviewed) {
    QTemporaryDir dir;
    RecordingAppServices frame;
    std::vector<std::unique_ptr<RecordingOwner>> windows;
    std::vector<std::unique_ptr<CItemFile>> items;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("s%1.gif").arg(i);
        CxImage file(QImage(64, 48, QImage::Format_RGB32));
        // GIF holds at most 256 colours, so the 32-bit picture is reduced before it is saved.
        ASSERT_TRUE(ReduceColorsForFormat(CXIMAGE_FORMAT_GIF, &file));
        ASSERT_TRUE(file.Save(dir.filePath(name), CXIMAGE_FORMAT_GIF));
        windows.push_back(std::make_unique<RecordingOwner>());
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        CItemFile* item = items.back().get();
        item->RefreshFileStatus();
        item->SetWidth(64);
        item->SetHeight(48);
        item->SetOwner(windows.back().get());
        item->SetImageMode(1);
        // The same picture object becomes both the edit state and the work image that is painted.
        CxImage* edited = Pattern(64, 48, i);
        item->PushEditState(edited, 1);
        item->SetFullSizeEdit(1);
        item->SetWorkImage(edited, true);
    }
    std::vector<std::unique_ptr<PreviewButton>> owned;
    QList<EffectPreviewTarget*> buttons;
    for (UINT id : {33210u, 33257u, 33284u}) {
        owned.push_back(std::make_unique<PreviewButton>(id));
        buttons.append(owned.back().get());
    }
    // The manager gets the address of the list, so list and buttons are declared first and outlive
    // it.
    CEffectsManager previews(&buttons);
    CSaveManager saver;
    auto* targets = new ItemPtrArray;
    for (const auto& item : items)
        targets->append(item.get());
    // One job covers the three items, hence a single end to wait for below.
    ASSERT_TRUE(saver.SaveItems(targets));
    // The first item is now painted, saved and previewed at once.
    previews.RequestPreviews(items[0].get());
    EXPECT_GT(PaintUntil(frame, 1, items), 0);
    saver.WaitIdle();
    // The end of the save says nothing about the previews, so that worker is awaited too; what
    // both have posted is then delivered.
    WaitForWorkerIdle(previews.GetThread()->Ready());
    DeliverPosted();
    for (const auto& item : items) {
        // The edited picture was made with 32 bits per pixel; 8 shows that the colour-reduced one
        // has reached the window.
        EXPECT_EQ(item->GetWorkImage()->GetBpp(), 8);
        item->SetOwner(nullptr);
    }
    for (const auto& button : owned)
        EXPECT_NE(button->GetPreviewImage(), nullptr);
}

} // namespace
