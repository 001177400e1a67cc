// The picture window's saves and its answers to the messages of items and the save worker.
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "ImageWndFileFixture.h"
#include "Quorbel/workers/CSaveManager.h"
#include "platform/MessageBox.h"
#include "platform/shell/SafeFile.h"

using namespace imagewnd;

namespace {

// Drives a picture window through saves in place, Save As, failed writes and the messages that
// items and the save worker send it. ShowJpeg puts a real JPEG into the test folder and opens it
// as the list's item, so the window borrows the item instead of making its own. The tests then
// edit that item, save, and compare the file, the backup, the item's history and what the host and
// services recorded. Bytes serves where nothing may change; FileCentre with Near serves after a
// save, because JPEG does not keep colours exactly.
class ImageWndSaveTest : public ImageWndFileTest {
protected:
    // The window shows the list's item of a JPEG of one colour.
    CItemFile* ShowJpeg(CImageWnd* wnd, const QString& name, QRgb colour) {
        // The file has to be on disk first, because OpenFile decodes it.
        EXPECT_TRUE(WriteJpeg(name, Filled(64, 48, colour)));
        CItemFile* item = FileItem(name);
        // OpenFile asks the host to browse to the path, and this answer selects the item for it to
        // borrow. The lambda holds the item by value and stays set after ShowJpeg returns, so a
        // test that opens another file later has to replace it.
        host.onNavigate = [this, item](const QString&) { host.selectedItem = item; };
        EXPECT_TRUE(wnd->OpenFile(Path(name)));
        EXPECT_EQ(wnd->GetCurrentItem(), item);
        return item;
    }
    QByteArray Bytes(const QString& name) const { return fixtures::ReadFile(Path(name)); }
    QRgb FileCentre(const QString& name) const {
        // Decodes the file on disk, not the window's picture. A file that does not load has no
        // valid pixel, so callers first assert that the save succeeded.
        const QImage image(Path(name));
        return image.pixel(image.width() / 2, image.height() / 2);
    }
};

TEST_F(ImageWndSaveTest, AnUneditedPictureInPlaceWritesNothing) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    // Bytes are compared, not pixels, so a rewrite that merely looks the same can still show up.
    const QByteArray before = Bytes("photo.jpg");
    // False means here that nothing was written, not that a write failed: there is no edit to
    // save, and no Save As dialog takes its place.
    EXPECT_FALSE(wnd->SaveImage(Path("photo.jpg")));
    EXPECT_EQ(Bytes("photo.jpg"), before);
    EXPECT_FALSE(QFile::exists(GetBackupFile(Path("photo.jpg"))));
    EXPECT_EQ(saveAsDialogs, 0);
}

TEST_F(ImageWndSaveTest, TheFirstSaveInPlaceBacksUpMarksAndClearsTheHistory) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    const QByteArray original = Bytes("photo.jpg");
    // Without an edit the save would return false, as in the test before.
    Edit(wnd, item, qRgb(0, 0, 255));
    ASSERT_TRUE(wnd->CanUndo());
    // Emptied so that a title found afterwards can only come from the save.
    host.tabTitle.clear();

    ASSERT_TRUE(wnd->SaveImage(Path("photo.jpg")));
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(Path("photo.jpg"))), original) << "the backup came first";
    EXPECT_TRUE(Near(FileCentre("photo.jpg"), qRgb(0, 0, 255)));
    // The mark goes from 0 to 1 only with a finished save; the failure test below expects it to
    // stay 0.
    EXPECT_EQ(item->GetImageEdited(), 1);
    EXPECT_FALSE(item->CanUndo());
    EXPECT_FALSE(item->CanRedo());
    EXPECT_EQ(item->GetWidth(), 64u);
    EXPECT_EQ(item->GetHeight(), 48u);
    EXPECT_FALSE(host.tabTitle.isEmpty());
    EXPECT_EQ(services.taskPane.codes.size(), 0) << "posted, not yet delivered";
    // The task pane's notice waits in the event queue, so it shows up only after the events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.taskPane.codes.contains(UM_ITEMS_CHANGED));
    EXPECT_EQ(services.GetLastFolder(true), dir.path());

    // A second save keeps the first backup: it holds the file as it was before any edit.
    Edit(wnd, item, qRgb(0, 255, 0));
    // The file now holds the blue picture. A backup taken again at this point would replace the
    // red original with an already edited one.
    ASSERT_TRUE(wnd->SaveImage(Path("photo.jpg")));
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(Path("photo.jpg"))), original);
    EXPECT_TRUE(Near(FileCentre("photo.jpg"), qRgb(0, 255, 0)));
}

TEST_F(ImageWndSaveTest, AFailedWriteLeavesTheFileNoBackupAndNoMark) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    const QByteArray original = Bytes("photo.jpg");
    Edit(wnd, item, qRgb(0, 0, 255));
    // Each pair names the step that fails and the system error whose text the message to the user
    // must carry.
    const std::pair<WriteFailure, int> failures[] = {{WriteFailure::Write, ENOSPC},
                                                     {WriteFailure::Rename, EIO}};
    for (const auto& [failure, cause] : failures) {
        // Emptied in each round, so the count of 1 below is this round's message alone.
        services.toldSaveProblems.clear();
        SetWriteFailureForTests(failure);
        EXPECT_FALSE(wnd->SaveImage(Path("photo.jpg")));
        // Switched off before the checks, so the forced failure cannot reach a later write.
        SetWriteFailureForTests(WriteFailure::None);
        EXPECT_EQ(Bytes("photo.jpg"), original);
        // The whole backup folder must be gone, not just the backup in it.
        EXPECT_FALSE(QFileInfo::exists(Path("[QuorbelBackups]")));
        EXPECT_EQ(item->GetImageEdited(), 0);
        EXPECT_TRUE(item->CanUndo()) << "the edits are kept for another try";
        // An assertion that ends the test, because front() on an empty list is undefined.
        ASSERT_EQ(services.toldSaveProblems.size(), 1);
        // Only the start is compared, so the message may go on with more text after the cause.
        EXPECT_TRUE(services.toldSaveProblems.front().text.startsWith(
            QStringLiteral("Cannot save \"%1\": %2.")
                .arg(Path("photo.jpg"), QString::fromLocal8Bit(std::strerror(cause)))));
        EXPECT_EQ(services.toldSaveProblems.front().window, wnd);
    }
}

TEST_F(ImageWndSaveTest, AFullDiskStopsAtTheBackupSaysWhyAndLeavesNoBackupFolder) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    const QByteArray original = Bytes("photo.jpg");
    Edit(wnd, item, qRgb(0, 0, 255));
    // The hook refuses each write whatever its path and size, so the save already stops at the
    // backup, before the picture's own file is touched. The message must then name a full disk as
    // the cause.
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    EXPECT_FALSE(wnd->SaveImage(Path("photo.jpg")));
    // An empty hook lets writes through again.
    SafeFile::SetWriteHook({});
    EXPECT_EQ(Bytes("photo.jpg"), original);
    // Hidden entries are listed too, and filter() matches parts of names, so a leftover such as
    // photo.jpg.tmp would make this list longer than one.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("photo"),
        QStringList{"photo.jpg"});
    EXPECT_FALSE(QFileInfo::exists(Path("[QuorbelBackups]")));
    EXPECT_FALSE(QFileInfo::exists(Path(".hidden")));
    EXPECT_TRUE(item->CanUndo());
    ASSERT_EQ(services.toldSaveProblems.size(), 1);
    // Takes the first line only; what follows the line break is left open.
    EXPECT_EQ(services.toldSaveProblems.front().text.section(u'\n', 0, 0),
              QStringLiteral("Cannot save \"%1\": %2.")
                  .arg(Path("photo.jpg"), QString::fromLocal8Bit(std::strerror(ENOSPC))));
}

TEST_F(ImageWndSaveTest, AFailedSaveAsOverAnExistingFileLeavesItIntact) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    Edit(wnd, item, qRgb(0, 0, 255));
    // Size and colour differ from the shown picture, so an overwritten file could not pass for the
    // old one.
    ASSERT_TRUE(WriteJpeg("other.jpg", Filled(32, 32, qRgb(1, 250, 1))));
    const QByteArray other = Bytes("other.jpg");
    // The path the Save As dialog will answer with; an empty one means the dialog was cancelled.
    saveAsPath = Path("other.jpg");
    // The rename is the step that would put the new file in the target's place, so failing there
    // shows that the target is not changed earlier.
    SetWriteFailureForTests(WriteFailure::Rename);
    EXPECT_FALSE(wnd->SaveImageAs());
    SetWriteFailureForTests(WriteFailure::None);
    EXPECT_EQ(saveAsDialogs, 1);
    EXPECT_EQ(Bytes("other.jpg"), other);
    EXPECT_FALSE(QFile::exists(GetBackupFile(Path("other.jpg"))));
}

TEST_F(ImageWndSaveTest, SaveAsBesideTheShownFileHandsItToTheList) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    Edit(wnd, item, qRgb(0, 0, 255));
    // The list must show the folder saved into; only then is the new file handed to it.
    host.listFolder = dir.path();
    saveAsPath = Path("copy.png");
    ASSERT_TRUE(wnd->SaveImageAs());
    EXPECT_TRUE(Near(FileCentre("copy.png"), qRgb(0, 0, 255)));
    EXPECT_EQ(host.addedFiles, QStringList{saveAsPath});
    EXPECT_EQ(wnd->GetCurrentItem(), item) << "the edited picture stays shown";
    // Saving a copy leaves photo.jpg unsaved, so its history stays, whereas a save in place clears
    // it.
    EXPECT_TRUE(item->CanUndo());
}

// --- Messages -------------------------------------------------------------------------------

TEST_F(ImageWndSaveTest, TheThumbSizeRequestFollowsTheZoomMode) {
    // An answer has two forms: mode 0 carries the client size and a zoom of 0, mode 1 carries a
    // zoom and a size of 0. The expected values are in the order mode, width, height, zoom.
    const struct {
        const char* name;
        int zoomMode;
        double zoom; // set by hand, 0: none
        ThumbSizeRequest expected;
    } cases[] = {
        {"FitGivesTheClientSize", CImageWnd::kZoomFit, 0, {0, 640, 480, 0}},
        {"FitWidthGivesTheClientSize", CImageWnd::kZoomFitWidth, 0, {0, 640, 480, 0}},
        {"FixedGivesTheZoom", CImageWnd::kZoomFixed, 0.5, {1, 0, 0, 0.5}},
        {"AManualZoomEndsTheFit", CImageWnd::kZoomFit, 2, {1, 0, 0, 2}},
        {"ActualSizeGivesZoomOne", CImageWnd::kZoomActual, 0, {1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        // The window is set up anew for each case, because a zoom set by hand ends the fit and
        // would reach into the next case.
        CImageWnd* wnd = Window(640, 480, c.zoomMode);
        ASSERT_TRUE(wnd->ShowItem(FullItem(100, 100)));
        // With 0 the zoom is left as the mode chose it, which for the actual size must come out as
        // 1.
        if (c.zoom > 0)
            wnd->SetZoom(c.zoom);
        ThumbSizeRequest request;
        // The address of a local is enough: SendMessage returns only after the handler has filled
        // in the request.
        SendMessage(wnd, UM_GET_THUMB_SIZE_EX, WPARAM(&request));
        EXPECT_EQ(request.mode, c.expected.mode) << c.name;
        EXPECT_EQ(request.width, c.expected.width) << c.name;
        EXPECT_EQ(request.height, c.expected.height) << c.name;
        EXPECT_DOUBLE_EQ(request.zoom, c.expected.zoom) << c.name;
    }
}

TEST_F(ImageWndSaveTest, TheListsThumbnailSizeIsGivenOnlyWithAList) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    // A size the window would not come up with, so it shows whether the handler left the caller's
    // value alone.
    QSize size(160, 120);
    SendMessage(wnd, UM_GET_THUMB_SIZE, WPARAM(&size));
    EXPECT_EQ(size, QSize(160, 120));
    host.hasList = true;
    host.listThumbSize = QSize(256, 192);
    SendMessage(wnd, UM_GET_THUMB_SIZE, WPARAM(&size));
    EXPECT_EQ(size, QSize(256, 192));
}

TEST_F(ImageWndSaveTest, PicturesHandedToTheShownItem) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = FullItem(200, 100);
    ASSERT_TRUE(wnd->ShowItem(item));
    CxImage* list = Plain(200, 100, qRgb(5, 5, 5));
    // This message names no item, so the picture goes to the shown one. The item keeps the very
    // pointer it is given, not a copy, and the test must not delete it.
    SendMessage(wnd, UM_SET_ITEM_THUMB, 0, LPARAM(list));
    EXPECT_EQ(item->GetCurrentImage(), list);
    EXPECT_EQ(wnd->GetShownImage(), list) << "the replaced picture is no longer drawn";
    // Painting between the two messages would touch the replaced picture if the window still held
    // a pointer to it.
    wnd->repaint();
    CxImage* full = Plain(200, 100);
    SendMessage(wnd, UM_SET_ITEM_IMAGE, 0, LPARAM(full));
    // The full picture is kept apart from the one set before: it is read with GetImageIfLoaded,
    // the other with GetCurrentImage.
    EXPECT_EQ(item->GetImageIfLoaded(), full);

    CItemFile* other = FullItem(10, 10);
    CxImage* otherFull = Plain(10, 10);
    // This form names its item in wParam and so reaches an item that is not shown.
    SendMessage(wnd, UM_SET_ITEM_IMAGE_PTR, WPARAM(other), LPARAM(otherFull));
    EXPECT_EQ(other->GetImageIfLoaded(), otherFull);
    SendMessage(wnd, UM_ITEM_UPDATED);
    EXPECT_FALSE(wnd->IsLoading());
    // The update names no item and means the shown one, not the item that received a picture last.
    EXPECT_EQ(services.histograms.last(), item);
}

TEST_F(ImageWndSaveTest, TheUpdateMaskRefreshesEachViewItNames) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = FullItem(200, 100);
    ASSERT_TRUE(wnd->ShowItem(item));
    services.filmStrip.show();
    // Showing the item has already asked for a histogram. Clearing the records leaves just what
    // the mask causes.
    services.histograms.clear();
    host.caption.clear();
    // The views are chosen by bits in wParam and the item is in lParam. Five bits go out in one
    // message, and the five checks below each look for one view's refresh.
    SendMessage(wnd, UM_UPDATE_VIEWS, 0x01 | 0x02 | 0x04 | 0x40 | 0x80, LPARAM(item));
    // Needed for the task pane, whose notice is posted and not sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.taskPane.codes.contains(UM_ITEMS_CHANGED));
    EXPECT_EQ(services.previews, QList<CItemFile*>{item});
    EXPECT_EQ(services.histograms, QList<CItemFile*>{item});
    EXPECT_FALSE(host.caption.isEmpty());
    EXPECT_EQ(services.filmStrip.codes, QList<UINT>{UM_ITEM_UPDATED});

    services.filmStrip.hide();
    services.filmStrip.codes.clear();
    services.previews.clear();
    SendMessage(wnd, UM_UPDATE_VIEWS, 0x80, LPARAM(item));
    EXPECT_TRUE(services.filmStrip.codes.isEmpty()) << "a hidden film strip is not told";
    EXPECT_TRUE(services.previews.isEmpty());
}

TEST_F(ImageWndSaveTest, TheWorkersNameRequestShowsTheSaveAsDialog) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    // The string works both ways: the worker's proposal goes in and the chosen path comes out.
    QString text = Path("proposal");
    saveAsPath = Path("chosen.png");
    EXPECT_EQ(SendMessage(wnd, UM_SAVE_ASK_FILENAME, WPARAM(&text)), 1);
    EXPECT_EQ(text, saveAsPath);
    saveAsPath.clear();
    text = Path("proposal");
    // A cancelled dialog answers 0 and must leave the proposal as it was, so the caller has to
    // look at the result and not at the text.
    EXPECT_EQ(SendMessage(wnd, UM_SAVE_ASK_FILENAME, WPARAM(&text)), 0);
    EXPECT_EQ(text, Path("proposal"));
}

TEST_F(ImageWndSaveTest, SaveDoneOfTheShownPathOnlyRefreshesTheTexts) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    host.listFolder = dir.path();
    host.tabTitle.clear();
    // The list of paths is allocated here and never deleted by the test: whoever handles the
    // message has to free it.
    EXPECT_EQ(SendMessage(wnd, UM_SAVE_DONE, WPARAM(new QStringList{Path("photo.jpg")})), 1);
    EXPECT_FALSE(host.tabTitle.isEmpty());
    // The file lies in the listed folder, but as the shown path it must not be added a second
    // time.
    EXPECT_TRUE(host.addedFiles.isEmpty());
}

TEST_F(ImageWndSaveTest, SaveDoneOfANewFileInTheFolderGoesToTheListAndTheFilmStrip) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    ASSERT_TRUE(WriteJpeg("new.jpg", Filled(8, 8, qRgb(0, 0, 0))));
    host.listFolder = dir.path();
    // The item the host will return for the added file; the film strip must receive this same
    // item.
    host.addedItem = FileItem("new.jpg");
    EXPECT_EQ(SendMessage(wnd, UM_SAVE_DONE, WPARAM(new QStringList{Path("new.jpg")})), 1);
    EXPECT_EQ(host.addedFiles, QStringList{Path("new.jpg")});
    EXPECT_EQ(host.stripItems, QList<CItemFile*>{host.addedItem});
    EXPECT_EQ(wnd->GetImagePath(), Path("photo.jpg"));

    // Elsewhere, or more than one: nothing for the list.
    host.addedFiles.clear();
    // The first path lies in another folder. The next message has two paths in the listed folder,
    // so there the count alone keeps them from the list.
    SendMessage(wnd, UM_SAVE_DONE, WPARAM(new QStringList{QDir::tempPath() + "/elsewhere.jpg"}));
    SendMessage(wnd, UM_SAVE_DONE, WPARAM(new QStringList{Path("a.jpg"), Path("b.jpg")}));
    EXPECT_TRUE(host.addedFiles.isEmpty());
}

TEST_F(ImageWndSaveTest, SaveDoneWithNoFolderShownOpensTheSavedFile) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* shown = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    ASSERT_TRUE(WriteJpeg("saved.jpg", Filled(8, 8, qRgb(0, 0, 250))));
    // Otherwise ShowJpeg's answer would still select the item of photo.jpg when saved.jpg is
    // opened. No list folder is set either, which leads the window to open the file.
    host.onNavigate = {};
    host.selectedItem = nullptr;
    EXPECT_EQ(SendMessage(wnd, UM_SAVE_DONE, WPARAM(new QStringList{Path("saved.jpg")})), 1);
    EXPECT_EQ(wnd->GetImagePath(), Path("saved.jpg"));
    // Opening the saved file closes the one shown, so its item goes back to the list.
    EXPECT_EQ(shown->GetOwner(), &listOwner);
    EXPECT_TRUE(Near(Centre(wnd->GetShownImage()), qRgb(0, 0, 250)));
}

TEST_F(ImageWndSaveTest, APrintableFileIsTheFileOrAPngOfTheEdits) {
    CImageWnd* wnd = Window(640, 480, CImageWnd::kZoomFit);
    CItemFile* item = ShowJpeg(wnd, "photo.jpg", qRgb(200, 40, 40));
    QString path;
    // Starts as true, so the false below must have been written by the call.
    bool temporary = true;
    ASSERT_TRUE(wnd->GetPrintableFile(path, temporary));
    // Without edits the user's own file is returned, and the flag tells the caller not to delete
    // it.
    EXPECT_EQ(path, Path("photo.jpg"));
    EXPECT_FALSE(temporary);

    Edit(wnd, item, qRgb(0, 0, 255));
    ASSERT_TRUE(wnd->GetPrintableFile(path, temporary));
    EXPECT_TRUE(temporary);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Print")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".png"));
    const QImage printed(path);
    // PNG keeps colours exactly, so no tolerance is needed; (32, 24) is the middle of 64 x 48.
    EXPECT_EQ(printed.pixel(32, 24), qRgb(0, 0, 255));
    QString second;
    // The first file still exists at this point, so its name is taken.
    ASSERT_TRUE(wnd->GetPrintableFile(second, temporary));
    EXPECT_NE(second, path) << "a free name each time";
    // Files marked temporary are left to the caller to delete.
    QFile::remove(path);
    QFile::remove(second);
}

} // namespace
