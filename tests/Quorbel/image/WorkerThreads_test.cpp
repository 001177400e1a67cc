// The user-interface thread paints the pictures of items in picture windows while the processing
// worker rotates, resamples, crops and blurs them: the worker only ever reads what is painted and
// hands its results over through the windows. Run under ThreadSanitizer as ProcessWorkersTsan.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/CProcessManager.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "WorkerFixtures.h"
#include "platform/image/CxImage.h"

using namespace workertest;

namespace {

// Posts four jobs over the same four items, then paints those items until the jobs are done. Each
// job works on the result of the one before, so the final size and history position show that all
// four ran, in order.
TEST(ProcessWorkerThreads, PaintingWhileRotateResampleCropAndEffectJobsRun) {
    SizedPictureServices pictures;
    RecordingAppServices frame;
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
    // Builds a fresh list for every call, because each job is handed its list and its command as
    // raw pointers to keep.
    auto targets = [&] {
        auto* list = new ItemPtrArray;
        for (const auto& item : items)
            list->append(item.get());
        return list;
    };
    // Declared after the windows and items, so it is destroyed before them.
    CProcessManager manager;
    ASSERT_TRUE(manager.PostJob(UM_PROCESS_ROTATE, targets(), BuildRotateCmd(30, -1).release()));
    ASSERT_TRUE(manager.PostJob(UM_PROCESS_RESHAPE, targets(),
                                BuildResampleCmd(CmdResample::SIZE_PIXELS, 150, 100, 0, false, 0).release()));
    // The crop settles the final size: 90 - 10 = 80 wide and 70 - 10 = 60 high, as checked at the
    // end.
    ASSERT_TRUE(
        manager.PostJob(UM_PROCESS_RESHAPE, targets(), BuildCropCmd(QBRect{10, 10, 90, 70}, 0).release()));
    ASSERT_TRUE(manager.PostJob(UM_PROCESS_EFFECT, targets(), BuildPlainCmd(41).release()));

    QImage canvas(300, 300, QImage::Format_RGB32);
    int frames = 0;
    // One 101 is awaited for each of the four jobs.
    while (frame.progress.count(101) < 4) {
        QPainter painter(&canvas);
        // The picture is fetched anew for every frame, since a finished job replaces it.
        for (const auto& item : items)
            if (const CxImage* shown = item->GetWorkImage())
                painter.drawImage(0, 0, shown->GetQImage());
        painter.end();
        ++frames;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Results may still be queued after the last progress report, so they are delivered before the
    // items are checked.
    DeliverPosted();
    EXPECT_GT(frames, 0);
    for (const auto& item : items) {
        ASSERT_NE(item->GetWorkImage(), nullptr);
        EXPECT_EQ(item->GetWorkImage()->GetWidth(), 80);
        EXPECT_EQ(item->GetWorkImage()->GetHeight(), 60);
        EXPECT_EQ(item->GetHistoryPosition(), 4);
        item->SetOwner(nullptr);
    }
}

} // namespace
