// How a file item hands pictures to its owner window and asks its windows and panes to refresh.
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "tests/Quorbel/catalogue/ItemPictureFixtures.h"

using namespace itemtest;

// The item already shows picture 1, and that is what sends the worker through the owner; with no
// thumbnail it stores directly, as the next test shows. The flag given to FakeOwner makes it a
// list (true) or a picture window (false).
TEST(ItemHandOverTest, AWorkerHandsAThumbnailToTheOwnerAndWaitsUntilItIsStored) {
    FakeOwner list(true);
    CItemFile item;
    item.SetOwner(&list);
    item.SetPosition(4);
    item.SetThumbnail(Picture(8, 8, 1), true);
    bool storedBeforeReturn = false;
    RunOnWorker([&] {
        item.PutThumbnail(Picture(8, 8, 2), true);
        // Read on the worker straight after PutThumbnail returns. Checked after the worker's end
        // instead, the flag would also pass for a hand-over that does not wait.
        storedBeforeReturn = list.stored.load();
    });
    EXPECT_TRUE(storedBeforeReturn);
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 2);
    const QList<Message> handed = list.Received(UM_SET_ITEM_THUMB_PTR);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].thread, QThread::currentThread());
    // Unlike the hand-over, the redraw may still be queued when the worker ends, so the queue is
    // run before looking for it. Its wParam is the position set above, 4.
    DeliverPosted();
    const QList<Message> redraws = list.Received(UM_ITEM_UPDATED);
    ASSERT_EQ(redraws.size(), 1);
    EXPECT_EQ(redraws[0].wParam, WPARAM(4));
    EXPECT_EQ(redraws[0].thread, QThread::currentThread());
}

TEST(ItemHandOverTest, WithoutAThumbnailTheWorkerStoresDirectly) {
    FakeOwner list(true);
    CItemFile item;
    item.SetOwner(&list);
    RunOnWorker([&] { item.PutThumbnail(Picture(8, 8, 3), false); });
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 3);
    EXPECT_TRUE(list.Received(UM_SET_ITEM_THUMB_PTR).isEmpty());
}

// The list is deleted while the item still refers to it. The item must forget it by itself,
// because nobody calls SetOwner(nullptr) here.
TEST(ItemHandOverTest, ADestroyedOwnerGetsNothing) {
    auto* list = new FakeOwner(true);
    CItemFile item;
    item.SetOwner(list);
    item.SetThumbnail(Picture(8, 8, 1), true);
    delete list;
    EXPECT_EQ(item.GetOwner(), nullptr);
    // A thumbnail exists, so a live owner would get this picture by message. With the owner gone
    // the worker has to store it itself rather than wait for an answer that cannot come.
    RunOnWorker([&] { item.PutThumbnail(Picture(8, 8, 2), true); });
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 2);
    item.PutImage(Picture(8, 8, 6), true);
    EXPECT_EQ(TagOf(item.GetImageIfLoaded()), 6);
    item.OnEditApplied(1);
    DeliverPosted();
}

// Same setup as the worker case, but called on the owner's own thread. Waiting there for a queued
// message would never end, since the waiting thread is the one that has to handle it.
TEST(ItemHandOverTest, OnTheOwnersThreadTheCallIsDirect) {
    FakeOwner list(true);
    CItemFile item;
    item.SetOwner(&list);
    item.SetThumbnail(Picture(8, 8, 1), true);
    item.PutThumbnail(Picture(8, 8, 2), true);
    // Both the hand-over and the redraw ran before the call returned, with no event processed.
    EXPECT_TRUE(list.stored.load());
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 2);
    EXPECT_EQ(list.Received(UM_ITEM_UPDATED).size(), 1);
}

TEST(ItemHandOverTest, APictureWindowTakesTheWorkPicture) {
    FakeOwner window(false);
    CItemFile item;
    item.SetOwner(&window);
    item.SetImageMode(1);
    item.SetWorkImage(Picture(8, 8, 1), true);
    // In image mode 1 the current picture is the work picture, so picture 2 lands there, yet it
    // travels by the same message as a thumbnail.
    RunOnWorker([&] { item.PutCurrentImage(Picture(8, 8, 2), false); });
    EXPECT_EQ(TagOf(item.GetWorkImage()), 2);
    EXPECT_EQ(window.Received(UM_SET_ITEM_THUMB_PTR).size(), 1);

    RunOnWorker([&] { item.PutWorkImage(Picture(8, 8, 3), true); });
    EXPECT_EQ(TagOf(item.GetWorkImage()), 3);
    EXPECT_EQ(window.Received(UM_SET_ITEM_WORK_IMAGE).size(), 1);
    // A thumbnail replaced while a picture window shows the item is not drawn by it.
    RunOnWorker([&] { item.PutThumbnail(Picture(8, 8, 4), false); });
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 4);
    // Still 1, from the hand-over of picture 2: the fake keeps its messages from the start, so a
    // second hand-over would make this 2.
    EXPECT_EQ(window.Received(UM_SET_ITEM_THUMB_PTR).size(), 1);
}

TEST(ItemHandOverTest, PutWorkImageWithoutOwnerStoresDirectly) {
    CItemFile item;
    item.SetImageMode(1);
    item.PutWorkImage(Picture(8, 8, 5), true);
    EXPECT_EQ(TagOf(item.GetWorkImage()), 5);
}

TEST(ItemHandOverTest, UpdateViewsMasks) {
    struct Case {
        const char* name;
        bool list;
        bool focused;
        int itemType;
        int imageMode;
        int flag;
        WPARAM mask;
    };
    // Read the masks as bits. 0x10 is in every row; a focused list item adds 0x04, and the flag
    // adds 0x02 only together with that: 0x10 + 0x04 + 0x02 = 0x16. Item type 2 gets 0x10 alone
    // despite focus and flag. The picture window has 0x80 + 0x10 + 0x04 = 0x94, without 0x02
    // although its flag is 1.
    const Case cases[] = {
        {"list, not focused", true, false, 0, 0, 1, 0x10},
        {"list, focused", true, true, 0, 0, 0, 0x14},
        {"list, focused, flag", true, true, 0, 0, 1, 0x16},
        {"list, focused, top of a stack", true, true, 3, 0, 1, 0x16},
        {"list, focused, hidden stack member", true, true, 2, 0, 1, 0x10},
        {"picture window", false, true, 0, 1, 1, 0x94},
    };
    for (const Case& c : cases) {
        FakeOwner owner(c.list);
        owner.focused = c.focused;
        CItemFile item;
        item.SetOwner(&owner);
        item.SetItemType(c.itemType);
        item.SetImageMode(c.imageMode);
        item.OnEditApplied(c.flag);
        // The message carries the item's address in lParam, so it is delivered within the round,
        // while item and owner still exist.
        DeliverPosted();
        const QList<Message> updates = owner.Received(UM_UPDATE_VIEWS);
        ASSERT_EQ(updates.size(), 1) << c.name;
        EXPECT_EQ(updates[0].wParam, c.mask) << c.name;
        EXPECT_EQ(updates[0].lParam, LPARAM(&item)) << c.name;
        item.SetOwner(nullptr);
    }
}

TEST(ItemHandOverTest, AnEditAppliedInListModeDropsTheWorkPictureAndTheCacheFlag) {
    FakePictureServices services;
    FakeOwner list(true);
    CItemFile item;
    item.SetOwner(&list);
    item.SetCached(1);
    item.SetWorkImage(Picture(8, 8, 1), true);
    // Both effects are on the item itself and are done when the call returns, so no queue has to
    // be run before the checks.
    item.OnEditApplied(0);
    EXPECT_EQ(item.GetWorkImage(), nullptr);
    EXPECT_EQ(item.IsCached(), 0);
}

TEST(ItemHandOverTest, AnEditFinishedInAPictureWindowRebuildsTheThumbnail) {
    FakeOwner window(false);
    // 400x300 and 40x30 have the same proportions, so the scaled thumbnail fills the asked size
    // exactly and both sides can be compared.
    window.thumbSize = QSize(40, 30);
    CItemFile item;
    item.SetOwner(&window);
    item.SetImageMode(1);
    item.SetWorkImage(Picture(400, 300, 1), true);
    item.OnEditFinished(0);
    ASSERT_NE(item.GetThumbnailImage(), nullptr);
    EXPECT_EQ(item.GetThumbnailImage()->GetWidth(), 40);
    EXPECT_EQ(item.GetThumbnailImage()->GetHeight(), 30);
    DeliverPosted();
    EXPECT_EQ(window.Received(UM_UPDATE_VIEWS).size(), 1);
    EXPECT_EQ(window.Received(UM_ITEM_UPDATED).size(), 1);
}

TEST(ItemHandOverTest, AddTextEmptiesTheTextPanelOnTheInterfaceThread) {
    FakeAppServices app;
    FakeOwner window(false);
    CItemFile item;
    item.SetOwner(&window);
    QObject* result = nullptr;
    // The call comes from a worker, but the panel must be emptied on the thread that runs the
    // test; the fake records which thread that was.
    RunOnWorker([&] { result = item.GetOwnerList(IMAGE_CMD_ADD_TEXT); });
    EXPECT_EQ(result, &app.textBuffer);
    EXPECT_EQ(app.textPanelThread, QThread::currentThread());
    // Another command gets no target from a picture window and must not touch the panel, so the
    // count stays at 1.
    EXPECT_EQ(item.GetOwnerList(IMAGE_CMD_BRIGHTNESS_CONTRAST), nullptr);
    EXPECT_EQ(app.textPanelEmptied, 1);

    // With a list as owner the same command yields the list itself, and the panel is left alone.
    // This list is destroyed before the item, which forgets a destroyed owner.
    FakeOwner list(true);
    item.SetOwner(&list);
    EXPECT_EQ(item.GetOwnerList(IMAGE_CMD_ADD_TEXT), &list);
    EXPECT_EQ(app.textPanelEmptied, 1);
}

TEST(ItemHandOverTest, AChangedPictureOfTheFocusedItemRefreshesThePanes) {
    FakeAppServices app;
    FakeOwner list(true);
    list.focused = true;
    CItemFile item;
    item.SetOwner(&list);
    // The item has focus but no picture yet, which separates this condition from the focus
    // condition tested at the end.
    item.NotifyImageChanged();
    EXPECT_EQ(app.previewUpdates, 0) << "nothing without a current picture";
    item.SetThumbnail(Picture(8, 8, 1), true);
    RunOnWorker([&] { item.NotifyImageChanged(); });
    EXPECT_EQ(app.previewUpdates, 1);
    EXPECT_EQ(app.histogramUpdates, 1);
    list.focused = false;
    item.NotifyImageChanged();
    EXPECT_EQ(app.previewUpdates, 1);
}

TEST(ItemHandOverTest, LoadWorkImageAsksTheOwnerForTheSize) {
    FakePictureServices services;
    services.size = QSize(20, 10);
    CItemFile item;
    EXPECT_EQ(item.LoadWorkImage(), nullptr) << "no owner";
    FakeOwner window(false);
    item.SetOwner(&window);
    // The caller owns the returned picture, hence the unique_ptr.
    std::unique_ptr<CxImage> fitted(item.LoadWorkImage());
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(window.Received(UM_GET_THUMB_SIZE_EX).size(), 1);
    // Owner and services are unchanged; mode 2 in the window's size request is enough to make the
    // load give null.
    window.sizeRequest.mode = 2;
    EXPECT_EQ(item.LoadWorkImage(), nullptr);
}

TEST(ItemHandOverTest, TheFilmStripRedrawsItsPositionWithoutTheWorkerWaiting) {
    FakeAppServices app;
    FakeOwner strip(false);
    app.filmStrip = &strip;
    FakeOwner list(true);
    CItemFile item;
    item.SetOwner(&list);
    item.SetStripPosition(2);
    // The item has no thumbnail, so the list gets no hand-over, but the strip is still told. It is
    // found through the application services, not as the owner, and is sent the strip position, 2,
    // instead of the list position, which is still -1.
    RunOnWorker([&] { item.PutThumbnail(Picture(8, 8, 1), true); });
    DeliverPosted();
    const QList<Message> redraws = strip.Received(UM_ITEM_UPDATED);
    ASSERT_EQ(redraws.size(), 1);
    EXPECT_EQ(redraws[0].wParam, WPARAM(2));
    EXPECT_EQ(redraws[0].thread, QThread::currentThread());
}

TEST(ItemHandOverTest, TheVisibleTaskPaneHearsOfAChangeOnlyWithASizePanel) {
    FakeAppServices app;
    FakeOwner pane(false);
    app.taskPane = &pane;
    FakeOwner list(true);
    list.focused = true;
    CItemFile item;
    item.SetOwner(&list);
    // Focus and a thumbnail are both in place, because without them a change refreshes no pane and
    // the empty result below would prove nothing about the size panel.
    item.SetThumbnail(Picture(8, 8, 1), true);
    item.NotifyImageChanged();
    DeliverPosted();
    EXPECT_TRUE(pane.Received(UM_ITEMS_CHANGED).isEmpty());
    app.sizePanelActive = true;
    item.NotifyImageChanged();
    DeliverPosted();
    EXPECT_EQ(pane.Received(UM_ITEMS_CHANGED).size(), 1);
}
