// The edit history of a file item: pushes, undo and redo, and the pictures each step restores.
#include <gtest/gtest.h>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "tests/Quorbel/catalogue/ItemPictureFixtures.h"

using namespace itemtest;

namespace {

// Gives up ownership of the built command. The tests pass the result straight to SetCommand or
// SetHistoryEntry and never delete it.
ImageCmd* Command(qint32 code) {
    return BuildPlainCmd(code).release();
}

// The picture a list shows (image mode 0): the thumbnail.
int ShownTag(CItemFile& item) {
    return TagOf(item.GetCurrentImage());
}

// Three states pushed, then an edit that makes picture 4 current with command 12.
void PushThreeAndEdit(CItemFile& item) {
    // Leaves entries 0, 1 and 2 with pictures 1, 2 and 3, none with a command, and the position at
    // 3. Each pushed picture must outlive the current one, which the next round replaces.
    for (int tag = 1; tag <= 3; ++tag) {
        item.SetCurrentImage(Picture(8, 8, tag), true);
        item.PushEditState(item.GetCurrentImage(), 0);
    }
    item.SetCurrentImage(Picture(8, 8, 4), true);
    item.SetCommand(Command(IMAGE_CMD_BRIGHTNESS_CONTRAST));
}

} // namespace

TEST(ItemHistoryTest, UndoRestoresTheLastPushAndRedoTheEdit) {
    CItemFile item;
    PushThreeAndEdit(item);
    EXPECT_EQ(item.GetHistoryPosition(), 3);
    EXPECT_TRUE(item.CanUndo());
    EXPECT_TRUE(item.IsModified());
    EXPECT_FALSE(item.CanRedo());

    // Undo moves the position from 3 to 2 and shows entry 2, picture 3. It also puts picture 4 and
    // its command aside, which is what Redo brings back below.
    ASSERT_TRUE(item.Undo());
    EXPECT_EQ(ShownTag(item), 3);
    EXPECT_EQ(item.GetCommand(), nullptr) << "the third push was taken with no command";
    EXPECT_TRUE(item.CanRedo());
    EXPECT_EQ(item.GetHistoryPosition(), 2);

    ASSERT_TRUE(item.Redo());
    EXPECT_EQ(ShownTag(item), 4);
    ASSERT_NE(item.GetCommand(), nullptr);
    EXPECT_EQ(item.GetCommand()->code, IMAGE_CMD_BRIGHTNESS_CONTRAST);
    EXPECT_FALSE(item.CanRedo());
    EXPECT_FALSE(item.Redo());

    // The redo returned to the state before the first undo, so three steps back are possible
    // again: 3, 2, 1. The fourth fails at the start.
    for (int tag = 3; tag >= 1; --tag) {
        ASSERT_TRUE(item.Undo());
        EXPECT_EQ(ShownTag(item), tag);
    }
    EXPECT_FALSE(item.Undo());
    EXPECT_FALSE(item.CanUndo());
    // The position is back at the start, but the states kept for redo still count as history.
    EXPECT_TRUE(item.HasEditHistory());
}

TEST(ItemHistoryTest, APushAfterUndoDropsTheRedoStates) {
    CItemFile item;
    PushThreeAndEdit(item);
    ASSERT_TRUE(item.Undo());
    ASSERT_TRUE(item.Undo());
    // Two undos went from position 3 to 1 and show picture 2. The push fills entry 1 and moves to
    // position 2; entry 2 belonged to the redo states and must be gone, not merely unreachable.
    item.PushEditState(item.GetCurrentImage(), 0);
    EXPECT_FALSE(item.CanRedo());
    EXPECT_EQ(item.GetHistoryPosition(), 2);
    EXPECT_EQ(item.GetHistoryImage(2, false), nullptr);
}

TEST(ItemHistoryTest, AnInvalidPictureDropsRedoStatesButAddsNothing) {
    CItemFile item;
    PushThreeAndEdit(item);
    ASSERT_TRUE(item.Undo());
    CxImage empty;
    // The undo left position 2 with one state to redo. A picture without content must not become
    // an entry, so the position stays, but the redo state is dropped as for a real push.
    item.PushEditState(&empty, 0);
    EXPECT_EQ(item.GetHistoryPosition(), 2);
    EXPECT_FALSE(item.CanRedo());
    item.PushEditState(nullptr, 0);
    EXPECT_EQ(item.GetHistoryPosition(), 2);
}

TEST(ItemHistoryTest, PopAtTheStartDoesNothing) {
    CItemFile item;
    item.PopEditState();
    EXPECT_EQ(item.GetHistoryPosition(), 0);
    PushThreeAndEdit(item);
    // Goes from 3 to 2 like an undo, but the state left behind is discarded, so there is nothing
    // to redo.
    item.PopEditState();
    EXPECT_EQ(item.GetHistoryPosition(), 2);
    EXPECT_FALSE(item.CanRedo());
}

TEST(ItemHistoryTest, APictureWindowEntryUndoneInListModeRestoresTheWorkPicture) {
    FakeOwner list(true);
    CItemFile item;
    item.SetOwner(&list);
    item.SetThumbnail(Picture(8, 8, 9), true);
    item.SetWorkImage(Picture(64, 48, 1), true);
    // The 1 marks the entry as made in a picture window. The item itself stays in image mode 0,
    // where the current picture is the thumbnail, so undo has to go by the entry's mark and not by
    // the item's mode.
    item.PushEditState(item.GetWorkImage(), 1);
    item.SetWorkImage(Picture(64, 48, 2), true);

    ASSERT_TRUE(item.Undo());
    EXPECT_EQ(TagOf(item.GetWorkImage()), 1);
    // The refresh of a finished edit: the thumbnail is rebuilt from the work picture and the list
    // is told to refresh its views.
    ASSERT_NE(item.GetThumbnailImage(), nullptr);
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 1);
    DeliverPosted();
    EXPECT_EQ(list.Received(UM_UPDATE_VIEWS).size(), 1);

    ASSERT_TRUE(item.Redo());
    EXPECT_EQ(TagOf(item.GetWorkImage()), 2);
    item.SetOwner(nullptr);
}

TEST(ItemHistoryTest, AThumbnailReplacedBetweenUndoAndRedoIsNotLeftDangling) {
    CItemFile item;
    item.SetThumbnail(Picture(8, 8, 1), true);
    item.PushEditState(item.GetCurrentImage(), 0);
    item.SetThumbnail(Picture(8, 8, 2), true);

    ASSERT_TRUE(item.Undo());
    EXPECT_EQ(ShownTag(item), 1);
    // The thumbnail worker stores a new thumbnail and deletes the one shown.
    item.SetThumbnail(Picture(8, 8, 5), true);
    // Picture 1, shown by the undo, was deleted when 5 replaced it. Redo must therefore put aside
    // the thumbnail held now, 5, and not a pointer remembered from the undo; the last undo then
    // shows 5.
    ASSERT_TRUE(item.Redo());
    EXPECT_EQ(ShownTag(item), 2);
    ASSERT_TRUE(item.Undo());
    EXPECT_EQ(ShownTag(item), 5);
}

TEST(ItemHistoryTest, DetachingAHistoryPictureHandsItOver) {
    CItemFile item;
    PushThreeAndEdit(item);
    std::unique_ptr<CxImage> first(item.GetHistoryImage(0, true));
    EXPECT_EQ(TagOf(first.get()), 1);
    // The emptied entry keeps its place. If the later ones moved up, index 0 would give picture 2
    // instead of null.
    EXPECT_EQ(item.GetHistoryImage(0, false), nullptr);
    EXPECT_EQ(item.GetHistoryImage(-1, false), nullptr);
    EXPECT_EQ(item.GetHistoryImage(99, false), nullptr);
    item.SetHistoryEntry(0, Picture(8, 8, 6), Command(IMAGE_CMD_GAMMA));
    EXPECT_EQ(TagOf(item.GetHistoryImage(0, false)), 6);
}

TEST(ItemHistoryTest, AnEntryWrittenIntoAnEmptyHistoryIsKept) {
    // A fresh item and a cleared one hold no list: an entry set within the history's size makes it.
    for (const bool cleared : {false, true}) {
        CItemFile item;
        if (cleared) {
            PushThreeAndEdit(item);
            item.ClearEditHistory();
        }
        // Index 3 lies beyond anything pushed. The gap before it reads as null, and the position
        // does not move, so Undo still finds nothing to go back to.
        item.SetHistoryEntry(3, Picture(8, 8, 7), Command(IMAGE_CMD_GAMMA));
        EXPECT_EQ(TagOf(item.GetHistoryImage(3, false)), 7) << cleared;
        EXPECT_EQ(item.GetHistoryImage(2, false), nullptr) << cleared;
        EXPECT_FALSE(item.Undo()) << cleared;
    }
}

TEST(ItemHistoryTest, TakeEditHistoryMovesTheEntriesAndTheFullPicture) {
    CItemFile source;
    PushThreeAndEdit(source);
    source.SetImage(Picture(8, 8, 8));
    CItemFile target;
    // Entries, position and full picture move rather than being copied: the source ends at
    // position 0 with no history and no full picture.
    target.TakeEditHistory(&source);
    EXPECT_EQ(target.GetHistoryPosition(), 3);
    EXPECT_EQ(source.GetHistoryPosition(), 0);
    EXPECT_FALSE(source.HasEditHistory());
    EXPECT_EQ(TagOf(target.GetImageIfLoaded()), 8);
    EXPECT_EQ(source.GetImageIfLoaded(), nullptr);
    EXPECT_EQ(TagOf(target.GetHistoryImage(2, false)), 3);
}

TEST(ItemHistoryTest, RebaseReplaysEveryCommandOnTheNewBase) {
    FakePictureServices services;
    CItemFile item;
    // Entry 0 as loaded, entries 1 and 2 each made by one command; one edit current; one redo.
    item.SetCurrentImage(Picture(8, 8, 1), true);
    // The loaded picture is pushed without a command, so a replay has nothing to apply for entry 0
    // and can put the new base there.
    item.PushEditState(item.GetCurrentImage(), 0);
    for (int tag = 2; tag <= 4; ++tag) {
        item.SetCommand(Command(IMAGE_CMD_GAMMA));
        item.SetCurrentImage(Picture(8, 8, tag), true);
        item.PushEditState(item.GetCurrentImage(), 0);
    }
    item.SetCommand(Command(IMAGE_CMD_GAMMA));
    item.SetCurrentImage(Picture(8, 8, 5), true);
    // Four pushes and an undo leave position 3: entries 0 to 2 lie before the current picture 4,
    // and picture 5 waits for redo.
    ASSERT_TRUE(item.Undo());
    ASSERT_EQ(item.GetHistoryPosition(), 3);

    std::unique_ptr<CxImage> base(Picture(16, 16, 100));
    // The fake services add 1 to the tag for each command applied. From base 100 the entries
    // become 100, 101 and 102, and the base itself is changed in place to 103, so the returned
    // pointer is the one passed in. The second picture, 102, is the state just before the current
    // command.
    EXPECT_EQ(item.RebaseEditHistory(base.get(), 1), base.get());
    EXPECT_EQ(TagOf(item.GetHistoryImage(0, false)), 100);
    EXPECT_EQ(TagOf(item.GetHistoryImage(1, false)), 101);
    EXPECT_EQ(TagOf(item.GetHistoryImage(2, false)), 102);
    EXPECT_EQ(TagOf(base.get()), 103) << "the current command applied last";
    EXPECT_EQ(TagOf(item.GetSecondImage()), 102);
    EXPECT_EQ(TagOf(item.GetHistoryImage(3, false)), 104) << "the redo state follows the current one";
    EXPECT_EQ(item.RebaseEditHistory(nullptr, 1), nullptr);

    std::unique_ptr<CxImage> again(Picture(16, 16, 10));
    // Applies the commands of entries 1 and 2 and the current one, 10 + 3 = 13; the redo command
    // is left out.
    EXPECT_EQ(item.ReapplyEdits(again.get()), 1);
    EXPECT_EQ(TagOf(again.get()), 13);
    EXPECT_EQ(item.ReapplyEdits(nullptr), 0);
}

TEST(ItemHistoryTest, ACopyOfTheItemHasItsOwnHistory) {
    auto* item = new CItemFile;
    PushThreeAndEdit(*item);
    std::unique_ptr<CItemFile> copy(CItemFileCopy(*item));
    // The source is deleted before the copy is read, so any picture or entry shared between the
    // two would be gone by now.
    delete item;
    EXPECT_EQ(copy->GetHistoryPosition(), 3);
    EXPECT_EQ(ShownTag(*copy), 4);
    ASSERT_TRUE(copy->Undo());
    EXPECT_EQ(ShownTag(*copy), 3);
}
