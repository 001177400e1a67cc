// The picture window taking pictures and giving them back: owner slots, image mode, the cache's
// notices, its own items and the save question of a new picture.
#include "ImageWndFileFixture.h"

using namespace imagewnd;

namespace {

// A plain 8-bit RGB Photoshop file of one colour: header, three empty sections, raw planes.
QByteArray Psd(int width, int height, QRgb colour) {
    QByteArray data("8BPS");
    fixtures::Put16(data, 1);
    data.append(6, '\0');
    fixtures::Put16(data, 3);
    // The format puts the height before the width.
    fixtures::Put32(data, quint32(height));
    fixtures::Put32(data, quint32(width));
    fixtures::Put16(data, 8);
    fixtures::Put16(data, 3);
    // An empty section is nothing but its length, a four-byte zero.
    for (int section = 0; section < 3; ++section)
        fixtures::Put32(data, 0);
    // Zero says that the planes are not compressed, so the pixel bytes follow directly.
    fixtures::Put16(data, 0);
    // The colours are stored as whole planes, first all red, then green, then blue. For 16 x 12
    // pixels that is 192 bytes each.
    for (int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
        data.append(width * height, char(channel));
    return data;
}

// Shows list items and new pictures, closes or replaces them, and checks who owns what afterwards.
// A list item's owner slot starts at listOwner, points to the window while the item is shown and
// is put back on close. The host records the messages, so a test can follow the notices to the
// frame and the view.
class ImageWndShowTest : public ImageWndFileTest {
protected:
    // Counts the frame's notices for one item. Kind 0 takes it out of the cache when it is shown,
    // and kind 1 hands its picture to the cache when it is closed. A count, not a yes or no, also
    // reveals a notice sent twice.
    int FrameNotices(CItemFile* item, LPARAM kind) const {
        int count = 0;
        for (const auto& sent : host.frameMessages)
            if (sent.code == UM_IMAGE_MODE_CHANGED && sent.wParam == WPARAM(item) && sent.lParam == kind)
                ++count;
        return count;
    }
    // A list item of a file that holds a display picture of the file's size.
    CItemFile* ListItem(QRgb colour = qRgb(200, 200, 200)) {
        // The number of items so far is part of the name, so each call gets a file of its own.
        const QString name = QStringLiteral("listed%1.jpg").arg(fileItems.size());
        EXPECT_TRUE(WriteJpeg(name, Filled(320, 240, colour)));
        CItemFile* item = FileItem(name);
        item->SetWidth(320);
        item->SetHeight(240);
        // The image mode is 1 only while the picture is put in. It goes back to 0 at the end, so
        // that a test can tell that showing the item is what set it to 1.
        item->SetImageMode(1);
        item->SetWorkImage(Plain(320, 240, colour), true);
        item->SetImageMode(0);
        return item;
    }
};

TEST_F(ImageWndShowTest, ShowingAListItemBorrowsItsOwnerSlotAndImageMode) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem();
    ASSERT_TRUE(wnd->ShowItem(item));
    // The window writes itself over the list in the owner slot, so it has to remember the former
    // owner to give the item back.
    EXPECT_EQ(item->GetOwner(), wnd);
    EXPECT_EQ(item->GetImageMode(), 1);
    // Borrowed, not owned: the list still decides how long the item lives.
    EXPECT_FALSE(wnd->IsItemOwned());
    EXPECT_EQ(host.selections, QList<CItemFile*>{item}) << "the list selects what is shown";
    EXPECT_EQ(host.filmstripRefreshes, 1);
    EXPECT_EQ(FrameNotices(item, 0), 0) << "an item outside the cache is not taken out of it";
    EXPECT_EQ(services.histograms, QList<CItemFile*>{item});
}

TEST_F(ImageWndShowTest, ACachedItemIsTakenOutOfTheCacheWhileShown) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem();
    // The flag is set by hand, as no cache really holds the item. It is what makes the window send
    // the notice, and the test clears it again at the end.
    item->SetCached(1);
    ASSERT_TRUE(wnd->ShowItem(item));
    EXPECT_EQ(FrameNotices(item, 0), 1);
    item->SetCached(0);
}

TEST_F(ImageWndShowTest, ClosingGivesTheOwnerBackAndHandsThePictureToTheCache) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem();
    ASSERT_TRUE(wnd->ShowItem(item));
    ASSERT_TRUE(wnd->CloseImage(true));
    EXPECT_EQ(item->GetOwner(), &listOwner);
    // The image mode goes back along with the owner; both were borrowed.
    EXPECT_EQ(item->GetImageMode(), 0);
    EXPECT_EQ(FrameNotices(item, 1), 1);
    EXPECT_EQ(wnd->GetCurrentItem(), nullptr);
    EXPECT_EQ(wnd->GetShownImage(), nullptr);
    EXPECT_TRUE(wnd->GetImagePath().isEmpty());
}

TEST_F(ImageWndShowTest, TheDestroyHandlerGivesNoOwnerBack) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem();
    ASSERT_TRUE(wnd->ShowItem(item));
    // Destroying the window is not the same as closing the picture: the slot becomes null instead
    // of going back to the list. The image mode and the notice to the cache are still dealt with.
    window.reset();
    EXPECT_NE(item->GetOwner(), &listOwner);
    EXPECT_EQ(item->GetOwner(), nullptr) << "the window that went is no owner";
    EXPECT_EQ(item->GetImageMode(), 0);
    EXPECT_EQ(FrameNotices(item, 1), 1);
}

TEST_F(ImageWndShowTest, ShowingAnotherItemGivesTheFirstBack) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* first = ListItem();
    CItemFile* second = ListItem(qRgb(0, 0, 255));
    ASSERT_TRUE(wnd->ShowItem(first));
    // Showing the second item closes the first, with nothing for the caller to do in between.
    ASSERT_TRUE(wnd->ShowItem(second));
    EXPECT_EQ(first->GetOwner(), &listOwner);
    EXPECT_EQ(first->GetImageMode(), 0);
    EXPECT_EQ(second->GetOwner(), wnd);
    // The window draws the item's own picture and not a copy, so it depends on the item for as
    // long as it is shown.
    EXPECT_EQ(wnd->GetShownImage(), second->GetCurrentImage());
}

TEST_F(ImageWndShowTest, ANewPictureIsTheWindowsOwnAndTitledUntitled) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CxImage* picture = Plain(200, 100, qRgb(10, 200, 10));
    // The window takes over the pointer; the picture it shows is this same object, and the caller
    // must not delete it.
    ASSERT_TRUE(wnd->ShowNewImage(picture));
    EXPECT_TRUE(wnd->IsItemOwned());
    EXPECT_TRUE(wnd->IsNewUnsavedImage());
    EXPECT_EQ(wnd->GetShownImage(), picture);
    // For a new picture this returns the title, not the path of a file.
    EXPECT_EQ(wnd->GetImagePath(), "Untitled 1");
    EXPECT_EQ(wnd->GetCurrentItem()->GetDisplayName(), "Untitled 1");
    EXPECT_TRUE(host.tabTitle.contains("Untitled 1")) << host.tabTitle.toStdString();
    // Closed without a question, the window's item goes (ASan reports a leak otherwise).
    EXPECT_TRUE(wnd->CloseImage(false));
    EXPECT_EQ(prompts, 0);
}

TEST_F(ImageWndShowTest, NoPictureOrAnInvalidOneIsNotShown) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    EXPECT_FALSE(wnd->ShowNewImage(nullptr));
    // A picture without pixels. The test does not delete it, so ShowNewImage has to free even a
    // picture it refuses.
    EXPECT_FALSE(wnd->ShowNewImage(new CxImage));
    EXPECT_EQ(wnd->GetCurrentItem(), nullptr);
}

TEST_F(ImageWndShowTest, AnOwnItemHandsItsEditsToTheListItemOfItsNameOnClose) {
    ASSERT_TRUE(WriteJpeg("photo.jpg", Filled(64, 48, qRgb(200, 40, 40))));
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    // No list holds the file: the window keeps an item of its own for it.
    ASSERT_TRUE(wnd->OpenFile(Path("photo.jpg")));
    ASSERT_TRUE(wnd->IsItemOwned());
    // Must hold before the first entry is read below.
    ASSERT_EQ(host.viewMessages.size(), 1);
    EXPECT_EQ(host.viewMessages[0].code, UINT(0x191B)) << "the view browses to the file";
    EXPECT_EQ(host.viewMessages[0].text, Path("photo.jpg"));
    CItemFile* own = wnd->GetCurrentItem();
    Edit(wnd, own, qRgb(0, 0, 255));
    Edit(wnd, own, qRgb(0, 255, 0));
    ASSERT_EQ(own->GetHistoryPosition(), 2);

    CItemFile* home = FileItem("photo.jpg");
    // The list is filled only now, after the file was opened. The other item comes first, so the
    // right one has to be found by its name and not by its place.
    host.listItems = {FileItem("other.jpg"), home};
    ASSERT_TRUE(wnd->CloseImage(true));
    EXPECT_EQ(prompts, 0) << "edits of an existing file are kept, not asked about";
    // Both steps of the history move over, not just the final picture, so they can still be undone
    // from the list's item.
    EXPECT_EQ(home->GetHistoryPosition(), 2);
    EXPECT_TRUE(home->CanUndo());
    EXPECT_EQ(wnd->GetCurrentItem(), nullptr);
}

TEST_F(ImageWndShowTest, OpenFileBorrowsTheListItemTheViewSelected) {
    ASSERT_TRUE(WriteJpeg("photo.jpg", Filled(64, 48, qRgb(200, 40, 40))));
    CItemFile* listed = FileItem("photo.jpg");
    // Selecting an item during the navigation is what makes OpenFile borrow it; without one the
    // window makes an item of its own, as in the test before.
    host.onNavigate = [&](const QString&) { host.selectedItem = listed; };
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->OpenFile(Path("photo.jpg")));
    EXPECT_FALSE(wnd->IsItemOwned());
    EXPECT_EQ(wnd->GetCurrentItem(), listed);
    EXPECT_EQ(listed->GetOwner(), wnd);
    // The test gives this item no size, so it must come from the opened file.
    EXPECT_EQ(listed->GetWidth(), 64u);
    EXPECT_EQ(listed->GetHeight(), 48u);
    EXPECT_EQ(wnd->GetShownImage(), listed->GetCurrentImage());
    EXPECT_TRUE(Near(Centre(wnd->GetShownImage()), qRgb(200, 40, 40)));
    ASSERT_TRUE(wnd->CloseImage(true));
    EXPECT_EQ(listed->GetOwner(), &listOwner);
}

TEST_F(ImageWndShowTest, OpenFileOfAMissingOrDamagedFileLeavesTheWindowAsItWas) {
    // The first bytes are those of a JPEG, so the damage shows only once the file is decoded.
    ASSERT_TRUE(fixtures::WriteFile(Path("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not a picture")));
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem();
    ASSERT_TRUE(wnd->ShowItem(item));
    // A missing file is noticed before the shown item is closed, so that item stays. The damaged
    // one is noticed after the close, when the old item has already gone back to its list.
    EXPECT_FALSE(wnd->OpenFile(Path("missing.jpg")));
    EXPECT_EQ(wnd->GetCurrentItem(), item);
    EXPECT_FALSE(wnd->OpenFile(Path("broken.jpg")));
    EXPECT_EQ(item->GetOwner(), &listOwner) << "the close before the decode gave it back";
}

// --- The save question of a new picture ---

TEST_F(ImageWndShowTest, ShowingAnotherPictureWhileAPasteIsShownAsksAndCancelKeepsThePaste) {
    AlwaysAsk();
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CxImage* paste = Plain(100, 100, qRgb(1, 2, 3));
    ASSERT_TRUE(wnd->ShowNewImage(paste));
    CItemFile* item = ListItem();
    // The answer that the next save question will get.
    promptAnswer = CImageWnd::kAnswerCancel;
    // The question comes before anything changes: after a cancel the paste is still shown and the
    // new item still has its list as owner.
    EXPECT_FALSE(wnd->ShowItem(item));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(wnd->GetShownImage(), paste);
    EXPECT_TRUE(wnd->IsItemOwned());
    EXPECT_EQ(item->GetOwner(), &listOwner);

    promptAnswer = CImageWnd::kAnswerDiscard;
    EXPECT_TRUE(wnd->ShowItem(item));
    // The count runs on from the first try, so 2 means one question for each ShowItem.
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(wnd->GetCurrentItem(), item);
}

TEST_F(ImageWndShowTest, ANewPictureOverAPasteAsksFirst) {
    AlwaysAsk();
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CxImage* paste = Plain(100, 100);
    ASSERT_TRUE(wnd->ShowNewImage(paste));
    promptAnswer = CImageWnd::kAnswerCancel;
    // The refused picture is not deleted here; like the invalid one above, it is left to the
    // window.
    EXPECT_FALSE(wnd->ShowNewImage(Plain(50, 50)));
    EXPECT_EQ(wnd->GetShownImage(), paste);
    // CanClose asks the same question, so its result follows the answer: false for cancel, true
    // for discard.
    EXPECT_FALSE(wnd->CanClose());
    promptAnswer = CImageWnd::kAnswerDiscard;
    EXPECT_TRUE(wnd->CanClose());
}

TEST_F(ImageWndShowTest, WithoutThePromptTheRememberedAnswerApplies) {
    // A remembered answer is used without asking, so the paste is dropped and both dialog counts
    // stay 0.
    Remember(CImageWnd::kAnswerDiscard);
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowNewImage(Plain(100, 100)));
    EXPECT_TRUE(wnd->ShowItem(ListItem()));
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(saveAsDialogs, 0);
}

TEST_F(ImageWndShowTest, SaveOnAFormatWithoutAWriterBecomesSaveAs) {
    ASSERT_TRUE(fixtures::WriteFile(Path("layers.psd"), Psd(16, 12, qRgb(90, 60, 30))));
    CItemFile* item = FileItem("layers.psd");
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    host.onNavigate = [&](const QString&) { host.selectedItem = item; };
    ASSERT_TRUE(wnd->OpenFile(Path("layers.psd")));
    EXPECT_TRUE(Near(Centre(wnd->GetShownImage()), qRgb(90, 60, 30)));
    // The edit gives the picture something to save; the file itself can be read but not written in
    // its own format.
    Edit(wnd, item, qRgb(255, 0, 0));
    Remember(CImageWnd::kAnswerSave);
    EXPECT_TRUE(wnd->CannotSaveInPlace());
    saveAsPath.clear();
    // The remembered Save turns into Save As, and the empty path cancels that. The result has to
    // be Cancel, since any other answer would let the caller go on and lose the edits.
    EXPECT_EQ(wnd->PromptSaveChanges(), CImageWnd::kAnswerCancel) << "the Save As was cancelled";
    EXPECT_EQ(saveAsDialogs, 1);
    EXPECT_EQ(prompts, 0);
}

TEST_F(ImageWndShowTest, ANewPictureAnsweredSaveIsSavedAs) {
    Remember(CImageWnd::kAnswerSave);
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowNewImage(Plain(80, 60, qRgb(0, 0, 250))));
    ASSERT_TRUE(wnd->CannotSaveInPlace());
    saveAsPath = Path("pasted.png");
    // The result names what was really done: Save was remembered, but the picture had no file, so
    // a Save As took place.
    EXPECT_EQ(wnd->PromptSaveChanges(), CImageWnd::kAnswerSaveAs) << "no file to save over";
    EXPECT_EQ(saveAsDialogs, 1);
    ASSERT_TRUE(QFile::exists(saveAsPath));
    // The picture is that file now: it asks nothing more.
    EXPECT_FALSE(wnd->IsNewUnsavedImage());
    EXPECT_EQ(wnd->GetImagePath(), saveAsPath);
    EXPECT_TRUE(wnd->CanClose());
}

TEST_F(ImageWndShowTest, AFailedSaveTurnsTheAnswerIntoCancel) {
    Remember(CImageWnd::kAnswerSaveAs);
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowNewImage(Plain(80, 60)));
    saveAsPath = Path("pasted.png");
    SetWriteFailureForTests(WriteFailure::Write);
    // A caller only looks at the answer, so a failed write has to come back as Cancel.
    EXPECT_EQ(wnd->PromptSaveChanges(), CImageWnd::kAnswerCancel);
    EXPECT_FALSE(QFile::exists(saveAsPath));
    EXPECT_TRUE(wnd->IsNewUnsavedImage());
    // The forced failure is still set. ShowItem applies the remembered Save As again, fails again
    // and therefore keeps the picture.
    EXPECT_FALSE(wnd->ShowItem(ListItem())) << "so the picture is not left";
}

TEST_F(ImageWndShowTest, ReturnToTheBrowserTellsTheViewWhatWasShown) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem();
    ASSERT_TRUE(wnd->ShowItem(item));
    ASSERT_TRUE(wnd->ReturnToBrowser());
    ASSERT_FALSE(host.viewMessages.isEmpty());
    EXPECT_EQ(host.viewMessages.last().code, UINT(0x1919));
    // This value tells the view how to read the rest: with 0 lParam is the list's item, with 2 the
    // text is a path, and with 4 a new picture was shown that has neither.
    EXPECT_EQ(host.viewMessages.last().wParam, WPARAM(0));
    // The pointer stays valid after the close because the list, not the window, owns the item.
    EXPECT_EQ(host.viewMessages.last().lParam, LPARAM(item));
    EXPECT_EQ(item->GetOwner(), &listOwner);

    // A file no list holds is the window's own item: the view is given its path.
    ASSERT_TRUE(WriteJpeg("alone.jpg", Filled(40, 30, qRgb(5, 5, 200))));
    ASSERT_TRUE(wnd->OpenFile(Path("alone.jpg")));
    ASSERT_TRUE(wnd->IsItemOwned());
    ASSERT_TRUE(wnd->ReturnToBrowser());
    EXPECT_EQ(host.viewMessages.last().code, UINT(0x1919));
    EXPECT_EQ(host.viewMessages.last().wParam, WPARAM(2));
    EXPECT_EQ(host.viewMessages.last().text, Path("alone.jpg"));

    // Set only now, for the new picture; the two returns above have nothing to ask about.
    AlwaysAsk();
    ASSERT_TRUE(wnd->ShowNewImage(Plain(20, 20)));
    promptAnswer = CImageWnd::kAnswerCancel;
    // A cancel keeps the window on the picture, and the caller learns it from the false.
    EXPECT_FALSE(wnd->ReturnToBrowser());
    promptAnswer = CImageWnd::kAnswerDiscard;
    EXPECT_TRUE(wnd->ReturnToBrowser());
    EXPECT_EQ(host.viewMessages.last().wParam, WPARAM(4));
    EXPECT_EQ(wnd->GetCurrentItem(), nullptr);
}

TEST_F(ImageWndShowTest, ACloneReplacesTheItemAndTheListKeepsItsOwn) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ListItem(qRgb(9, 99, 199));
    ASSERT_TRUE(wnd->ShowItem(item));
    // The window changes over to the copy and owns it, while the original goes back to the list at
    // once.
    CItemFile* copy = wnd->CloneCurrentItem();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_EQ(wnd->GetCurrentItem(), copy);
    EXPECT_EQ(item->GetOwner(), &listOwner);
    EXPECT_EQ(item->GetImageMode(), 0);
    // Compared exactly: the colour comes from the picture in memory and has not been through a
    // JPEG file.
    EXPECT_EQ(Centre(wnd->GetShownImage()), qRgb(9, 99, 199));
    // The list may now drop its item; the copy goes with the window (ASan).
    fileItems.clear();
    // The original item is gone by now, so this paint works only if the window draws the copy's
    // own pixels.
    wnd->repaint();
    EXPECT_TRUE(wnd->CloseImage(false));
}

} // namespace
