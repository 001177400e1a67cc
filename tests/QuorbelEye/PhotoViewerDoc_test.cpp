/*
 * Runs the document's Save As and its change of folder against real files. SaveAsTest names a
 * saving folder in saving.ini, opens a picture, and answers the file dialog through a hook that
 * records the offer before changing it; the tests then look at the written files and at what
 * saving.ini remembers. FolderStepTest calls UpdateFolder directly and watches, through callbacks,
 * when the film strip's worker stops and when items and cached pictures are kept or dropped.
 */
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/ui/ModalDialog.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "platform/ProfileFile.h"
#include "platform/image/CxImage.h"
#include "support/FullDisk.h"
#include "support/ImageFixtures.h"
#include "tests/QuorbelEye/ViewerFixture.h"

using namespace viewerfixtures;
using QuorbelEye::CPhotoViewerDoc;
using QuorbelEye::PhotoItem;

namespace {

// A file that cannot be opened gives an empty array, so compare the result with contents known not
// to be empty.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// What the save dialog offered, and the answer to give it.
struct Answer {
    QString folder; // "" keeps the dialog's
    QString name;   // "" keeps the proposed one
    int format = 0; // 0 keeps the offered one
    bool accept = true;
    // Seen:
    QString offeredFolder;
    QString offeredName;
    int offeredFormat = -1;
    bool asked = false;
};

class SaveAsTest : public ::testing::Test {
protected:
    // Has to run before Open, since the saving folder must be on disk when the app starts.
    void SetUp() override {
        WriteText(install.SettingsFolder() + "saving.ini",
                  QString("[General]\nSave=%1\n").arg(Out()).toUtf8());
        QDir().mkpath(Out());
    }
    // The hook refers to an Answer on the test's stack, so it must not outlive the test.
    void TearDown() override { SetDialogAnswerer({}); }
    QString Out() const { return install.Path("out"); }
    void Open(const QString& name) {
        app = install.Start({install.Path(name)});
        ASSERT_TRUE(install.started);
        ASSERT_TRUE(Item());
    }
    CPhotoViewerDoc* Doc() const { return app->GetDocument(); }
    PhotoItem* Item() const { return Doc()->GetCurrentItem(); }
    bool SaveAs(Answer& answer) {
        // The hook runs inside OnFileSaveAs below, while the caller's Answer is still alive. It
        // reads the offered folder, name and format first, because the selections that follow
        // overwrite them in the dialog.
        SetDialogAnswerer([&answer](QDialog* dialog) {
            auto* save = static_cast<QFileDialog*>(dialog);
            answer.asked = true;
            answer.offeredFolder = save->directory().absolutePath();
            answer.offeredName = QFileInfo(save->selectedFiles().value(0)).fileName();
            const QStringList filters = save->nameFilters();
            // Filter positions count from one and list indexes from zero: the first filter has
            // index 0 and position 1. The reverse lookup below therefore subtracts one.
            answer.offeredFormat =
                FormatAtSaveFilterPosition(int(filters.indexOf(save->selectedNameFilter())) + 1);
            if (!answer.folder.isEmpty())
                save->setDirectory(answer.folder);
            // The name is set before the filter, so code that reacts to the filter change finds
            // the chosen name already in place.
            if (!answer.name.isEmpty())
                save->selectFile(answer.name);
            if (answer.format) {
                const QString filter = filters.value(SaveFilterPositionOfFormat(answer.format) - 1);
                save->selectNameFilter(filter);
                // QFileDialog emits this signal when a user picks a filter, not when code selects
                // one. Without it the extension would not follow the format, and "a.png" would not
                // turn into "a.gif".
                emit save->filterSelected(filter);
            }
            return int(answer.accept ? QDialog::Accepted : QDialog::Rejected);
        });
        return Doc()->OnFileSaveAs();
    }

    // Declared before app, so the app is destroyed first, while its installation still exists.
    ViewerInstallation install;
    std::unique_ptr<TestViewerApp> app;
};

TEST_F(SaveAsTest, TheFirstSaveProposesTheShownFormatAndTheNextTheSavedOne) {
    install.Picture("pics/a.png", 30, 20);
    Open("pics/a.png");
    // Declining shows the offer without saving. SetUp wrote a folder but no DocType, so the format
    // has to come from the shown picture.
    Answer first;
    first.accept = false;
    EXPECT_FALSE(SaveAs(first));
    EXPECT_EQ(first.offeredFormat, CXIMAGE_FORMAT_PNG) << "no format saved yet: the shown one";
    EXPECT_EQ(first.offeredFolder, Out());
    EXPECT_EQ(first.offeredName, "a.png") << "the proposed name takes the filter's extension";

    Answer gif;
    gif.format = CXIMAGE_FORMAT_GIF;
    ASSERT_TRUE(SaveAs(gif));
    EXPECT_TRUE(QFileInfo::exists(Out() + "/a.gif"));
    EXPECT_EQ(GetPrivateProfileInt("General", "DocType", 0, app->SavingFile()), CXIMAGE_FORMAT_GIF);
    EXPECT_EQ(GetPrivateProfileString("General", "Save", "", app->SavingFile()), Out());

    Answer next;
    next.accept = false;
    SaveAs(next);
    EXPECT_EQ(next.offeredFormat, CXIMAGE_FORMAT_GIF);
    EXPECT_EQ(next.offeredFolder, Out());
    EXPECT_EQ(next.offeredName, "a.gif");
}

TEST_F(SaveAsTest, AReducedDecodeIsSavedAtTheFullSize) {
    install.Picture("pics/big.png", 400, 300);
    Open("pics/big.png");
    // Stands in for a picture decoded at a quarter of its width and height: 400 by 300 becomes 100
    // by 75. Saving these pixels as they are would give a small file, so the save has to get the
    // full picture without replacing the shown one. The item is handed the pointer and the test
    // does not delete it.
    auto* reduced = new CxImage(*Item()->GetWorkImage());
    ASSERT_TRUE(reduced->Resample(100, 75));
    Item()->SetWorkImage(reduced, true);
    ASSERT_FALSE(Item()->IsWorkImageFullSize());
    Answer answer;
    answer.format = CXIMAGE_FORMAT_BMP;
    ASSERT_TRUE(SaveAs(answer));
    EXPECT_EQ(QImage(Out() + "/big.bmp").size(), QSize(400, 300));
    EXPECT_EQ(Item()->GetWorkImage(), reduced) << "the shown picture stays";
}

TEST_F(SaveAsTest, ThePngOfAPngIsItsCopyEvenOntoItself) {
    install.Picture("pics/a.png", 30, 20);
    // Comparing bytes rather than pixels proves a plain copy, as encoding again could change the
    // file without changing the picture. The second save targets the source itself, which must not
    // be emptied before it is read.
    const QByteArray original = Bytes(install.Path("pics/a.png"));
    Open("pics/a.png");
    Answer copy;
    copy.format = CXIMAGE_FORMAT_PNG;
    ASSERT_TRUE(SaveAs(copy));
    EXPECT_EQ(Bytes(Out() + "/a.png"), original);
    Answer itself;
    itself.folder = install.Path("pics");
    itself.name = "a.png";
    ASSERT_TRUE(SaveAs(itself));
    EXPECT_EQ(Bytes(install.Path("pics/a.png")), original);
}

TEST_F(SaveAsTest, AGifOfAThirtyTwoBitPictureIsEightBitAndTheShownOneKeepsItsColours) {
    install.Picture("pics/alpha.png", 30, 20, QImage::Format_ARGB32);
    Open("pics/alpha.png");
    // Colour and alpha: thirty-two bits a pixel.
    ASSERT_TRUE(Item()->GetWorkImage()->AlphaIsValid());
    // CxImage keeps alpha in a layer of its own, so 24 bits of colour and 8 of alpha report 24
    // here.
    ASSERT_EQ(Item()->GetWorkImage()->GetBpp(), 24);
    Answer gif;
    gif.format = CXIMAGE_FORMAT_GIF;
    ASSERT_TRUE(SaveAs(gif));
    CxImage saved;
    ASSERT_TRUE(saved.Load(Out() + "/alpha.gif", CXIMAGE_FORMAT_GIF));
    EXPECT_LE(saved.GetBpp(), 8) << "a palette picture";
    // The reduction to a palette must happen on a copy; the item's own picture would otherwise
    // lose colours and alpha on screen.
    EXPECT_EQ(Item()->GetWorkImage()->GetBpp(), 24);
    EXPECT_TRUE(Item()->GetWorkImage()->AlphaIsValid());
}

TEST_F(SaveAsTest, EveryPageOfATiffIsSaved) {
    QDir().mkpath(install.Path("pics"));
    ASSERT_TRUE(
        fixtures::WriteFile(install.Path("pics/three.tif"),
                            fixtures::MultiPageTiff({fixtures::Gradient(8, 8), fixtures::Gradient(8, 8),
                                                     fixtures::Gradient(8, 8)})));
    Open("pics/three.tif");
    Answer png;
    png.format = CXIMAGE_FORMAT_PNG;
    ASSERT_TRUE(SaveAs(png));
    // A PNG takes one page, so three pages become three files: the first has the plain name, the
    // others a number from 1. That makes "three-3.png" one too many.
    for (const char* name : {"three.png", "three-1.png", "three-2.png"})
        EXPECT_TRUE(QFileInfo::exists(Out() + "/" + name)) << name;
    EXPECT_FALSE(QFileInfo::exists(Out() + "/three-3.png"));
}

TEST_F(SaveAsTest, AFailedWriteLeavesTheTargetAsItWas) {
    install.Picture("pics/a.png", 300, 200);
    Open("pics/a.png");
    WriteText(Out() + "/a.bmp", "what was there");
    Answer bmp;
    bmp.format = CXIMAGE_FORMAT_BMP;
    {
        // The block ends the shortage before the target is read back and saving.ini is checked.
        fixtures::FullDisk full(64);
        EXPECT_FALSE(SaveAs(bmp));
    }
    EXPECT_EQ(Bytes(Out() + "/a.bmp"), "what was there") << "nothing deleted";
    // The 0 is the default passed in: a failed save must not be remembered as the last format.
    EXPECT_EQ(GetPrivateProfileInt("General", "DocType", 0, app->SavingFile()), 0);
}

TEST_F(SaveAsTest, AWbmpTakesItsWholeExtension) {
    install.Picture("pics/a.png", 16, 16);
    Open("pics/a.png");
    Answer wbmp;
    wbmp.format = CXIMAGE_FORMAT_WBMP;
    ASSERT_TRUE(SaveAs(wbmp));
    EXPECT_TRUE(QFileInfo::exists(Out() + "/a.wbmp"));
}

TEST_F(SaveAsTest, NothingIsOfferedWithoutAPicture) {
    app = install.Start({});
    Answer answer;
    EXPECT_FALSE(SaveAs(answer));
    // The refusal comes before the dialog opens, and the command is also disabled in the
    // interface.
    EXPECT_FALSE(answer.asked);
    CommandUI ui(QuorbelEye::ID_FILE_SAVE_AS);
    EXPECT_TRUE(app->GetMainFrame()->RouteUpdate(ui));
    EXPECT_FALSE(ui.enabled);
}

class FolderStepTest : public ::testing::Test {
protected:
    ViewerInstallation install;
};

TEST_F(FolderStepTest, TheSameFolderKeepsItsItemsAndAnotherStopsTheWorkerFirst) {
    install.Picture("one/a.png", 8, 8);
    install.Picture("one/b.png", 8, 8);
    install.Picture("two/c.png", 8, 8);
    QStringList events; // outlives the document, which stops the worker as it goes
    auto app = install.Start({});
    CPhotoViewerDoc* doc = app->GetDocument();
    doc->SetFilmStrip(
        nullptr,
        [&] {
            // The count is taken at the moment of the stop and so names the folder still loaded:
            // -1 before the first, then 2 for "one", even when the step leads to "two". A stop
            // after the change would report 1 there.
            events << QString("stop, %1 items").arg(doc->GetFolder() ? doc->GetFolder()->GetCount() : -1);
        },
        [&](QuorbelEye::PhotoFolder* folder, int position) {
            events << QString("show %1 of %2").arg(position).arg(folder->GetCount());
        });
    // An empty path is refused without stopping or showing anything, so the expected events begin
    // with the next call.
    EXPECT_FALSE(doc->UpdateFolder(""));
    ASSERT_TRUE(doc->UpdateFolder(install.Path("one/a.png")));
    PhotoItem* a = doc->GetCurrentItem();
    ASSERT_TRUE(a && a->DecodeWhole());
    CxImage* picture = a->GetWorkImage();
    ImageMemoryCache::GetInstance()->Add(a);
    ASSERT_TRUE(doc->UpdateFolder(install.Path("one/b.png")));
    EXPECT_EQ(doc->GetFolder()->GetItemAt(0), a) << "the same folder keeps its items";
    EXPECT_EQ(a->GetWorkImage(), picture);
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 1);

    ASSERT_TRUE(doc->UpdateFolder(install.Path("two/c.png")));
    // Every step stops the worker first: a file opened by name may join the list it reads.
    EXPECT_EQ(events, (QStringList{"stop, -1 items", "show 0 of 2", "stop, 2 items", "show 1 of 2",
                                   "stop, 2 items", "show 0 of 1"}));
    // The cache holds pointers to the items of the folder just left, so it must be emptied along
    // with them.
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 0);
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetSize(), 0);
    EXPECT_EQ(doc->GetCurrentItem()->GetFileName(), "c.png");
    app->ExitInstance();
}

TEST_F(FolderStepTest, FoldersDifferingInCaseAreTwo) {
    install.Picture("Pics/a.png", 8, 8);
    install.Picture("pics/a.png", 8, 8);
    auto app = install.Start({});
    CPhotoViewerDoc* doc = app->GetDocument();
    ASSERT_TRUE(doc->UpdateFolder(install.Path("Pics/a.png")));
    QuorbelEye::PhotoFolder* first = doc->GetFolder();
    // Comparing paths without regard to case would keep the first folder here and list the wrong
    // directory.
    ASSERT_TRUE(doc->UpdateFolder(install.Path("pics/a.png")));
    EXPECT_NE(doc->GetFolder(), first);
    EXPECT_EQ(doc->GetFolder()->GetFolderPath(), install.Path("pics"));
    app->ExitInstance();
}

} // namespace
