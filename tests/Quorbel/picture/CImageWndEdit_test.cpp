// The picture window's steps through the edits, its compare views, the commit and the marks.
#include <QDir>

#include "ImageWndFileFixture.h"

using namespace imagewnd;

namespace {

// Works on real JPEG files in the fixture's folder and follows them through undo, redo, the
// compare views, refresh, commit and the marks. ShowJpeg opens a file in the window, the tests
// then add edits or a backup, and the middle pixel of a grab tells which picture is on view.
// Answers to prompts and message boxes are set before the call that asks, because the question is
// answered within that call. The fixtures record the boxes, the pauses of the folder watch and the
// pickers for the checks.
class ImageWndEditTest : public ImageWndFileTest {
protected:
    CItemFile* ShowJpeg(CImageWnd* wnd, const QString& name, QRgb colour) {
        // EXPECT and not ASSERT, since an ASSERT returns without a value and would not compile in
        // a function that returns a pointer.
        EXPECT_TRUE(WriteJpeg(name, Filled(64, 48, colour)));
        CItemFile* item = FileItem(name);
        // Plays the part of the list that selects the item when the host navigates, so it has to
        // be in place before OpenFile runs.
        host.onNavigate = [this, item](const QString&) { host.selectedItem = item; };
        EXPECT_TRUE(wnd->OpenFile(Path(name)));
        return item;
    }
    QRgb Painted(CImageWnd* wnd) const {
        return wnd->grab().toImage().pixel(wnd->width() / 2, wnd->height() / 2);
    }
    // A backup copy of the file, of one colour.
    void WriteBackup(const QString& name, QRgb colour) {
        // The backup may belong in a folder that does not exist yet, and writing the file would
        // then fail.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(GetBackupFile(Path(name))).path()));
        ASSERT_TRUE(
            fixtures::WriteFile(GetBackupFile(Path(name)), fixtures::EncodeJpeg(Filled(64, 48, colour))));
    }
};

TEST_F(ImageWndEditTest, UndoAndRedoStepThroughTheEditsAndRepaint) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    EXPECT_FALSE(wnd->CanUndo());
    // The history now runs from the red original over blue to green. Two undos lead back to the
    // original and a third is refused, then two redos lead to green again and a third is refused.
    Edit(wnd, item, qRgb(0, 0, 255));
    Edit(wnd, item, qRgb(0, 255, 0));
    EXPECT_EQ(Painted(wnd), qRgb(0, 255, 0));
    ASSERT_TRUE(wnd->CanUndo());
    EXPECT_FALSE(wnd->CanRedo());

    ASSERT_TRUE(wnd->Undo());
    EXPECT_EQ(Painted(wnd), qRgb(0, 0, 255));
    EXPECT_TRUE(wnd->CanRedo());
    ASSERT_TRUE(wnd->Undo());
    // The original went through JPEG, which shifts colours a little, so it is compared with a
    // tolerance. The edits were never encoded and must match exactly.
    EXPECT_TRUE(Near(Painted(wnd), qRgb(200, 40, 40)));
    EXPECT_FALSE(wnd->CanUndo());
    EXPECT_FALSE(wnd->Undo());
    ASSERT_TRUE(wnd->Redo());
    ASSERT_TRUE(wnd->Redo());
    EXPECT_EQ(Painted(wnd), qRgb(0, 255, 0));
    EXPECT_FALSE(wnd->Redo());
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.taskPane.codes.contains(UM_ITEMS_CHANGED));
}

TEST_F(ImageWndEditTest, TheUneditedPictureIsShownWithoutLeavingTheHistory) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    Edit(wnd, item, qRgb(0, 0, 255));
    Edit(wnd, item, qRgb(0, 255, 0));
    ASSERT_TRUE(wnd->ShowUneditedImage());
    EXPECT_TRUE(Near(Painted(wnd), qRgb(200, 40, 40)));
    // Two edits give position 2. The compare view only changes what is painted, so undo and redo
    // continue from the same place afterwards.
    EXPECT_EQ(item->GetHistoryPosition(), 2);
    ASSERT_TRUE(wnd->ShowCurrentImage());
    EXPECT_EQ(Painted(wnd), qRgb(0, 255, 0));
}

TEST_F(ImageWndEditTest, TheBackupIsShownForAnEditedFile) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    // Without the edited mark the call still succeeds but shows the item's own picture.
    ASSERT_TRUE(wnd->ShowBackupOriginal());
    EXPECT_TRUE(Near(Painted(wnd), qRgb(200, 40, 40))) << "no mark: the picture stays";
    // The blue backup cannot be confused with the red file, so the pixel shows which of the two
    // was read.
    WriteBackup("photo.jpg", qRgb(20, 20, 230));
    item->SetImageEdited(1);
    ASSERT_TRUE(wnd->ShowBackupOriginal());
    EXPECT_TRUE(Near(Painted(wnd), qRgb(20, 20, 230)));
    ASSERT_TRUE(wnd->ShowCurrentImage());
    EXPECT_TRUE(Near(Painted(wnd), qRgb(200, 40, 40)));
}

TEST_F(ImageWndEditTest, RefreshAfterDiscardPutsTheFirstPictureBack) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    Edit(wnd, item, qRgb(0, 0, 255));
    Edit(wnd, item, qRgb(0, 255, 0));
    // As the processing worker leaves it: the list's thumbnail shows the edit.
    item->RebuildThumbnail(false);
    AlwaysAsk();
    // Cancel makes Refresh return false with the edits still there. Only the discard answer below
    // lets it go on.
    promptAnswer = CImageWnd::kAnswerCancel;
    EXPECT_FALSE(wnd->Refresh());
    EXPECT_TRUE(item->CanUndo());
    promptAnswer = CImageWnd::kAnswerDiscard;
    ASSERT_TRUE(wnd->Refresh());
    EXPECT_FALSE(item->CanUndo());
    EXPECT_FALSE(item->CanRedo());
    // Discarding clears the whole state of the edits: both directions of the history and the
    // item's command.
    EXPECT_EQ(item->GetCommand(), nullptr);
    EXPECT_EQ(wnd->GetCurrentItem(), item);
    EXPECT_TRUE(Near(Painted(wnd), qRgb(200, 40, 40)));
    ASSERT_NE(item->GetThumbnailImage(), nullptr);
    EXPECT_TRUE(Near(Centre(item->GetThumbnailImage()), qRgb(200, 40, 40)))
        << "the thumbnail drops the edit too";
    // The window must own the item again after the reload.
    EXPECT_EQ(item->GetOwner(), wnd);
}

TEST_F(ImageWndEditTest, RefreshWithoutEditsShowsTheItemAgain) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    ASSERT_TRUE(wnd->Refresh());
    // With no edits to lose, the user is not asked.
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(wnd->GetCurrentItem(), item);
    EXPECT_EQ(item->GetOwner(), wnd);
}

// --- Commit ---

TEST_F(ImageWndEditTest, CommitWithoutTheMarkDeletesNothing) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    WriteBackup("photo.jpg", qRgb(0, 0, 0));
    EXPECT_EQ(wnd->CommitChanges(), 0);
    // The question appears even though the item has no mark. The backup on disk survives because
    // the mark, not the file's presence, decides what a commit deletes.
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_TRUE(ShownMessageBoxes()[0].text.startsWith("Committing changes will remove original files"));
    EXPECT_TRUE(QFile::exists(GetBackupFile(Path("photo.jpg"))));
}

TEST_F(ImageWndEditTest, CommitDeletesTheBackupAndClearsTheMark) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    WriteBackup("photo.jpg", qRgb(0, 0, 0));
    item->SetImageEdited(1);
    boxAnswer = IDCANCEL;
    wnd->CommitChanges();
    EXPECT_TRUE(QFile::exists(GetBackupFile(Path("photo.jpg")))) << "Cancel keeps everything";
    EXPECT_EQ(item->GetImageEdited(), 1);
    boxAnswer = IDOK;
    wnd->CommitChanges();
    EXPECT_FALSE(QFile::exists(GetBackupFile(Path("photo.jpg"))));
    EXPECT_EQ(item->GetImageEdited(), 0);
    // The list covers both commits, so a single pause and resume also shows that the cancelled one
    // never touched the watch.
    EXPECT_EQ(host.watch, (QList<bool>{false, true})) << "the folder watch pauses around it";
}

TEST_F(ImageWndEditTest, AMissingBackupCountsAsDeleted) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    // The mark is set but no backup was written. The commit has nothing to delete, and the mark
    // must still go without an error box.
    item->SetImageEdited(1);
    wnd->CommitChanges();
    EXPECT_EQ(item->GetImageEdited(), 0);
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << "only the question";
}

TEST_F(ImageWndEditTest, ABackupThatCannotBeDeletedKeepsTheMarkAndTellsTheUser) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    // A folder with content in the backup's place cannot be removed as a file, also by root.
    const QString backup = GetBackupFile(Path("photo.jpg"));
    ASSERT_TRUE(QDir().mkpath(backup));
    ASSERT_TRUE(fixtures::WriteFile(backup + "/inside", "x"));
    item->SetImageEdited(1);
    wnd->CommitChanges();
    EXPECT_EQ(item->GetImageEdited(), 1);
    EXPECT_TRUE(QFileInfo(backup).isDir());
    // First the question, then the error that names the backup which stayed.
    ASSERT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_TRUE(ShownMessageBoxes()[1].text.contains(backup));
    // The watch is switched on again after a failed deletion too. Otherwise the folder would no
    // longer be followed.
    EXPECT_EQ(host.watch, (QList<bool>{false, true}));
}

TEST_F(ImageWndEditTest, RotatingTheFileAsksFirst) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    boxAnswer = IDCANCEL;
    wnd->ConfirmRotateFile();
    EXPECT_TRUE(host.transforms.isEmpty());
    boxAnswer = IDOK;
    wnd->ConfirmRotateFile();
    // The single entry comes from the confirmed call. The cancelled one asked its question but
    // sent the host nothing.
    EXPECT_EQ(host.transforms, QList<int>{0});
    ASSERT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_TRUE(ShownMessageBoxes()[0].text.startsWith("Rotate image file permanently?"));
    EXPECT_EQ(ShownMessageBoxes()[0].type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
}

// --- Marks and queries ---

TEST_F(ImageWndEditTest, MarksNeedAnItem) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    // With no item shown, the marks return 0 and the popup is refused before the host is asked for
    // a picker.
    EXPECT_EQ(wnd->ToggleTagged(), 0);
    EXPECT_EQ(wnd->SetRating(3), 0);
    EXPECT_EQ(wnd->SetColorLabel(2), 0);
    EXPECT_FALSE(wnd->ShowRatingPopup());
    EXPECT_TRUE(host.pickers.isEmpty());
}

TEST_F(ImageWndEditTest, ThePickersOpenBesideTheMouse) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    host.bar.move(0, 0);
    // Read before the pickers open, because their place is worked out from it: 8 pixels to the
    // right and 8 up.
    const QPoint mouse = QCursor::pos();
    ASSERT_TRUE(wnd->ShowRatingPopup());
    ASSERT_TRUE(wnd->ShowColorPopup());
    ASSERT_EQ(host.pickers.size(), 2);
    // The flag tells the two pickers apart: false for the rating, true for the colour.
    EXPECT_FALSE(host.pickers[0].first);
    EXPECT_TRUE(host.pickers[1].first);
    EXPECT_EQ(host.pickers[0].second, mouse + QPoint(8, -8));
}

TEST_F(ImageWndEditTest, TheQueriesOfTheViewAndTheList) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    EXPECT_FALSE(wnd->HasImage());
    EXPECT_TRUE(wnd->GetCurrentPath().isEmpty());
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    EXPECT_TRUE(wnd->HasImage());
    EXPECT_EQ(wnd->GetCurrentPath(), Path("photo.jpg"));
    EXPECT_TRUE(wnd->CanTransformFile());
    Edit(wnd, item, qRgb(0, 0, 255));
    EXPECT_FALSE(wnd->CanTransformFile()) << "an edit to undo comes first";
}

} // namespace
