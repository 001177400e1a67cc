// The file list's clipboard over real folders: Cut and Copy read back as a file manager reads
// them, pastes of the program's own and of hand-made lists, pictures and text made into files, and
// the texts of the selection.
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <sys/stat.h>
#include <utility>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/shell/CDlgOption.h"
#include "Quorbel/ui/ModalDialog.h"

namespace {

// Drives a file list's Copy, Cut and Paste over temporary folders and checks the result on three
// sides: the process clipboard, the folder contents and the list's selection. The fixture gives
// the name templates fixed texts, counts pictures handed to the frame and plays the save prompt
// from a preset path. A test first fills the folders and browses the list, because a paste goes
// into the folder the list shows, and then puts data on the clipboard by a copy or by hand. The
// clipboard outlives a test, so the fixture empties it on both sides.
class ClipboardServices : public RecordingServices {
public:
    // Answering true tells the list that the picture was taken. The count lets a test tell this
    // route from the one that writes a picture file.
    bool OnImageFromClipboard() override {
        ++clipboardPictures;
        return true;
    }
    int clipboardPictures = 0;
};

QClipboard* Clipboard() {
    return QGuiApplication::clipboard();
}

// Counts the folder watch's notices.
class WatchedList : public TestList {
public:
    // The notice is counted and still passed on, so the list reacts to a change as it would
    // without the counter.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_FOLDER_CHANGED)
            ++notices;
        return TestList::OnMessage(code, wParam, lParam);
    }
    int notices = 0;
};

// The condition is asked once more after the loop, so one that comes true in the last round still
// counts. A condition that is always false turns the call into a fixed wait of ms milliseconds
// during which events are handled, and the tests below use it that way too.
bool RunEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class ShellListClipboard : public FileOperationsTest {
public:
    void SetUp() override {
        FileOperationsTest::SetUp();
        // The tests compare file names and titles built from these texts, such as "Clip Text
        // (2).txt", "Link to a.jpg" and "Save Clip", so a change here must be made in the
        // expectations as well.
        clipLanguage = std::make_unique<ScopedLanguage>(
            "[QUORBEL]\nID_NEW_FOLDERNAME=New Folder\nID_NEW_CLIPBOARDTEXT=Clip Text\n"
            "ID_NEW_CLIPBOARDIMAGE=Clip Image\n[LIST]\nID_SAVE_CLIPIMAGE_TITLE=Save Clip\n"
            "ID_SHORTCUT_NAME=Link to %s\nID_SHORTCUT_NAME2=Link (%d) to %s\n");
        ASSERT_TRUE(clipLanguage->Ok());
        SetAppServices(&clipServices);
        // Stands in for the user at each dialog. A dialog that is no CDlgOption is rejected. For
        // the save prompt the title is noted before the path is looked at, so a cancelled prompt
        // is recorded too; an empty saveAsPath means Cancel, and otherwise that path is selected
        // and accepted.
        SetDialogAnswerer([this](QDialog* dialog) {
            auto* saveAs = qobject_cast<CDlgOption*>(dialog);
            if (!saveAs)
                return int(QDialog::Rejected);
            saveAsTitles << saveAs->windowTitle();
            if (saveAsPath.isEmpty())
                return int(QDialog::Rejected);
            saveAs->selectFile(saveAsPath);
            return int(QDialog::Accepted);
        });
        // Clipboard data or path sets left by an earlier test would otherwise be read as this
        // test's own.
        Clipboard()->clear();
        g_pathSets.clear();
        // The second folder must not lie inside the list's folder, because FilesOf(folder) is
        // compared as a whole and would show it.
        other = QDir(dir.path()).filePath("other");
        ASSERT_TRUE(QDir().mkpath(other));
    }
    void TearDown() override {
        // The answerer holds a pointer to this fixture, so it is taken out before the fixture goes
        // away.
        SetDialogAnswerer({});
        Clipboard()->clear();
        clipLanguage.reset();
        FileOperationsTest::TearDown();
    }
    QString In(const QString& folderPath, const QString& name) const {
        return QDir(folderPath).filePath(name);
    }
    // Writes a picture that can really be decoded, for tests that need its width and height. The
    // format is fixed to JPEG whatever the extension of path.
    void Picture(const QString& path, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path, "JPG"));
    }
    // Folders are listed beside files, hidden names are not. The order goes by character code,
    // which the expected lists must follow: "Clip Text (2).txt" comes before "Clip Text.txt"
    // because a space sorts before a dot, and "Link to album" before "album" because capitals sort
    // before small letters.
    static QStringList FilesOf(const QString& folderPath) {
        return QDir(folderPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Offers one format and nothing else, so a paste can't fall back on another. The clipboard
    // takes ownership of the data object, which is why it isn't deleted here.
    static void PutFiles(const QByteArray& format, const QByteArray& block) {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(format), block);
        Clipboard()->setMimeData(data);
    }

    std::unique_ptr<ScopedLanguage> clipLanguage;
    ClipboardServices clipServices;
    // A member rather than a local, because Install takes its address and the list browses through
    // it afterwards.
    PathFactory tagFactory;
    QString other;
    QString saveAsPath;
    QStringList saveAsTitles;
};

TEST_F(ShellListClipboard, CutFromAFolderOffersTheUrlListTheCopiedFilesCutAndTheCutMarks) {
    Touch("a b.jpg");
    Touch("c.jpg");
    Touch("d.jpg");
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({"a b.jpg", "d.jpg"});
    ASSERT_TRUE(list->CopyToClipboard(true));
    const QMimeData* data = Clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QStringList expected{In(folder, "a b.jpg"), In(folder, "d.jpg")};
    // Read back as a file manager reads them.
    QStringList listed;
    // Trimming takes off the carriage return that ends a line of a URI list and drops the empty
    // piece after the last line. The space in "a b.jpg" shows whether names are encoded on the way
    // out and decoded on the way back.
    for (const QByteArray& line : data->data(kUriListFormat).split('\n'))
        if (!line.trimmed().isEmpty())
            listed << QUrl::fromEncoded(line.trimmed()).toLocalFile();
    EXPECT_EQ(listed, expected);
    const QList<QByteArray> copied = data->data(kGnomeCopiedFilesFormat).split('\n');
    // Three pieces are the mark and two addresses. A line break after the last address would give
    // a fourth, empty piece and fail here.
    ASSERT_EQ(copied.size(), 3);
    EXPECT_EQ(copied[0], "cut");
    EXPECT_EQ(QUrl::fromEncoded(copied[2]).toLocalFile(), In(folder, "d.jpg"));
    EXPECT_EQ(data->data(kKdeCutSelectionFormat), "1");
    EXPECT_TRUE(ReadClipboardCut(data));
}

TEST_F(ShellListClipboard, CopyFromATagListOffersTheSelectedFilesWithTheStackMembers) {
    Touch("a.jpg");
    Touch("b.jpg");
    Touch("b.raw");
    Touch("c.jpg", other);
    // Each inner list is one item: its first path is the file shown, further ones are its stack
    // members. Selecting b.jpg must therefore bring b.raw along, while a.jpg stays out. The set
    // has to be in place before the list browses its name.
    g_pathSets.insert(
        "TagId:\\3",
        {{In(folder, "a.jpg")}, {In(folder, "b.jpg"), In(folder, "b.raw")}, {In(other, "c.jpg")}});
    ListSourceFactory::Install(&tagFactory);
    ASSERT_TRUE(list->BrowsePath("TagId:\\3"));
    Select({"b.jpg", "c.jpg"});
    Clipboard()->setText("kept");
    ASSERT_TRUE(list->CopyToClipboard(false));
    EXPECT_EQ(ReadClipboardFiles(Clipboard()->mimeData()),
              (QStringList{In(folder, "b.jpg"), In(folder, "b.raw"), In(other, "c.jpg")}));
    EXPECT_FALSE(ReadClipboardCut(Clipboard()->mimeData()));

    // With nothing selected the copy answers false and must leave the clipboard alone, which the
    // text put there beforehand proves.
    list->ClearSelection();
    Clipboard()->setText("kept");
    EXPECT_FALSE(list->CopyToClipboard(false));
    EXPECT_EQ(Clipboard()->text(), "kept");
}

TEST_F(ShellListClipboard, PasteOfTheProgramsOwnCutInAnotherTabMovesAndEmptiesTheClipboard) {
    Touch("a.jpg");
    Touch("b.jpg");
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({"a.jpg"});
    ASSERT_TRUE(list->CopyToClipboard(true));

    // A second list shares nothing with the first but the clipboard, so the move has to be
    // recognised from the clipboard data alone.
    TestList second;
    ASSERT_TRUE(second.BrowsePath(other));
    second.Paste();
    EXPECT_EQ(FilesOf(other), QStringList{"a.jpg"});
    EXPECT_EQ(FilesOf(folder), QStringList{"b.jpg"});
    EXPECT_EQ(second.SelectedName(), "a.jpg");
    EXPECT_TRUE(second.GetPastedTargets().isEmpty());
    EXPECT_FALSE(HasClipboardFiles(Clipboard()->mimeData()));
    // Nothing is left to paste twice.
    second.Paste();
    EXPECT_EQ(FilesOf(other), QStringList{"a.jpg"});
}

struct HandMadeCase {
    const char* name;
    QByteArray mark;
    bool moves;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// bytes of the struct.
void PrintTo(const HandMadeCase& c, std::ostream* os) {
    *os << c.name;
}

class HandMadeLists : public ShellListClipboard, public ::testing::WithParamInterface<HandMadeCase> {};

TEST_P(HandMadeLists, ACopiedFilesListMovesOrCopiesByItsMarkAndTakesOnlyLocalFiles) {
    Touch("a b.jpg", other);
    Touch(QString::fromUtf8("é.jpg"), other);
    ASSERT_TRUE(list->BrowsePath(folder));
    const QByteArray otherUrl = QUrl::fromLocalFile(other).toEncoded();
    // Four addresses are offered and two may arrive. "%20" must become a space and "%C3%A9" the
    // letter é, while the sftp address and the relative line have to be dropped without stopping
    // the paste.
    PutFiles(kGnomeCopiedFilesFormat, GetParam().mark + "\n" + otherUrl + "/a%20b.jpg\n" + otherUrl +
                                          "/%C3%A9.jpg\nsftp://host" + other.toUtf8() +
                                          "/x.jpg\nrelative/a.jpg\n");
    list->Paste();
    EXPECT_EQ(FilesOf(folder), (QStringList{"a b.jpg", QString::fromUtf8("é.jpg")}));
    // Both checks follow the mark. After "cut" the source folder is empty and the clipboard has no
    // files left; after "copy" both files remain in the source and the list can be pasted again.
    EXPECT_EQ(FilesOf(other).isEmpty(), GetParam().moves);
    EXPECT_EQ(HasClipboardFiles(Clipboard()->mimeData()), !GetParam().moves);
    QStringList selected = SelectedNames();
    selected.sort();
    EXPECT_EQ(selected, (QStringList{"a b.jpg", QString::fromUtf8("é.jpg")}));
}

INSTANTIATE_TEST_SUITE_P(Marks, HandMadeLists,
                         ::testing::Values(HandMadeCase{"Cut", "cut", true},
                                           HandMadeCase{"Copy", "copy", false}));

TEST_F(ShellListClipboard, APictureBesideFilesPastesAPictureFileOfTheConfirmedName) {
    Touch("a.jpg", other);
    ASSERT_TRUE(list->BrowsePath(folder));
    auto* data = new QMimeData;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data->setImageData(image);
    // The clipboard offers a file as well, yet the picture wins: a.jpg must not turn up in the
    // folder.
    data->setData(kUriListFormat, MakeFileUrlList({In(other, "a.jpg")}));
    Clipboard()->setMimeData(data);
    saveAsPath = In(folder, "pasted.png");
    list->Paste();
    EXPECT_EQ(saveAsTitles, QStringList{"Save Clip"});
    EXPECT_EQ(FilesOf(folder), QStringList{"pasted.png"});
    EXPECT_EQ(QImage(In(folder, "pasted.png")).size(), QSize(8, 6));
    EXPECT_EQ(list->SelectedName(), "pasted.png");
    EXPECT_EQ(clipServices.clipboardPictures, 0);

    // A cancelled prompt writes nothing.
    saveAsPath.clear();
    list->Paste();
    EXPECT_EQ(FilesOf(folder), QStringList{"pasted.png"});
}

TEST_F(ShellListClipboard, InImageModeAClipboardPictureGoesToTheFrameAndWritesNoFile) {
    ASSERT_TRUE(list->BrowsePath(folder));
    // The one difference from the picture paste above that matters is the mode. With 2 the picture
    // goes to OnImageFromClipboard, and neither prompt nor file may appear.
    list->workViewMode = 2;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    Clipboard()->setImage(image);
    list->Paste();
    EXPECT_EQ(clipServices.clipboardPictures, 1);
    EXPECT_TRUE(saveAsTitles.isEmpty());
    EXPECT_TRUE(FilesOf(folder).isEmpty());
}

TEST_F(ShellListClipboard, PasteTextAsFileTwiceNumbersTheSecondBeforeItsExtension) {
    ASSERT_TRUE(list->BrowsePath(folder));
    Clipboard()->setText(QString::fromUtf8("first line\nzweite Zeile é"));
    list->PasteTextAsFile();
    list->PasteTextAsFile();
    // The first paste takes the plain name, the second finds it in use and gets " (2)" before
    // ".txt". The selection must be on the newer file.
    EXPECT_EQ(FilesOf(folder), (QStringList{"Clip Text (2).txt", "Clip Text.txt"}));
    EXPECT_EQ(Contents("Clip Text (2).txt"), QString::fromUtf8("first line\nzweite Zeile é"));
    EXPECT_EQ(list->SelectedName(), "Clip Text (2).txt");
    QString name;
    // The proposed picture name is a full path without an extension, and here it carries no
    // number.
    EXPECT_TRUE(list->MakeClipboardImageName(folder, name));
    EXPECT_EQ(name, In(folder, "Clip Image"));
}

TEST_F(ShellListClipboard, PasteLinkAndPasteFolderStructureMakeLinksAndBareTrees) {
    Touch("a.jpg", other);
    ASSERT_TRUE(QDir().mkpath(In(other, "album/2024/june")));
    Touch("b.jpg", In(other, "album/2024"));
    ASSERT_TRUE(list->BrowsePath(folder));
    PutFiles(kUriListFormat, MakeFileUrlList({In(other, "a.jpg"), In(other, "album")}));
    // Of the two entries offered, the plain file a.jpg is passed over and album comes over as
    // folders alone, so b.jpg inside it is missing.
    list->PasteFolderStructure();
    EXPECT_TRUE(QFileInfo(In(folder, "album/2024/june")).isDir());
    EXPECT_FALSE(QFileInfo::exists(In(folder, "album/2024/b.jpg")));
    EXPECT_EQ(FilesOf(folder), QStringList{"album"});
    EXPECT_EQ(list->SelectedName(), "album");

    // The clipboard still holds the same two entries, as the paste before was no move. Links are
    // made for the file and the folder alike, beside the album made above.
    list->PasteLink();
    EXPECT_EQ(FilesOf(folder), (QStringList{"Link to a.jpg", "Link to album", "album"}));
    EXPECT_EQ(QFileInfo(In(folder, "Link to a.jpg")).symLinkTarget(), In(other, "a.jpg"));
    EXPECT_EQ(SelectedNames().size(), 2);
}

TEST_F(ShellListClipboard, CopyColumnsPadsEveryCellToTheLongestOfItsColumnPlusEight) {
    Picture(In(folder, "wide.jpg"), 40, 30);
    Touch("notes.txt");
    const QString profile = dir.filePath("columns.ini");
    {
        // The inner block closes the file, so its contents are on disk before the list reads the
        // profile.
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Columns]\nColumnCount=2\nColumn0=1\nColumn1=1004\n");
    }
    list->SetColumnProfile(profile);
    ASSERT_TRUE(list->BrowsePath(folder));
    ASSERT_TRUE(list->LoadColumns());
    // The facts the thumbnail pass reads.
    ASSERT_TRUE(list->FindItemByName("wide.jpg")->EnsureImageSize());
    Select({"notes.txt", "wide.jpg"});
    list->CopyColumnsToClipboard();
    int nameWidth = 0;
    for (int position = 0; position < list->GetItemCount(); ++position)
        nameWidth = qMax(nameWidth, int(list->GetItemAt(position)->GetDisplayName().size()));
    // A non-picture's empty cell is padded all the same.
    QString expected;
    // Rows follow the list's order, not the order of selection. The longest size text, "40 x 30",
    // has 7 characters, so that column is 15 wide and the row of notes.txt ends in 15 spaces
    // before its line break.
    for (int position = 0; position < list->GetItemCount(); ++position) {
        CItemFile* item = list->GetItemAt(position);
        const QString size = item->GetFileName() == "wide.jpg" ? QString("40 x 30") : QString();
        expected += item->GetDisplayName().leftJustified(nameWidth + 8) + size.leftJustified(7 + 8) + "\r\n";
    }
    EXPECT_EQ(Clipboard()->text(), expected);
}

TEST_F(ShellListClipboard, CopyNamesAndContentGiveTheSelectionsTexts) {
    Touch("archive.tar.gz");
    Touch("b.jpg");
    {
        QFile file(In(folder, "notes.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\r\nthree");
    }
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({"archive.tar.gz"});
    // The first flag asks for the whole path, the second for the extension. Without the extension
    // just the last part goes: "archive.tar.gz" gives "archive.tar".
    list->CopyNamesToClipboard(false, false);
    EXPECT_EQ(Clipboard()->text(), "archive.tar");
    list->CopyNamesToClipboard(true, true);
    EXPECT_EQ(Clipboard()->text(), In(folder, "archive.tar.gz"));
    Select({"archive.tar.gz", "b.jpg"});
    list->CopyNamesToClipboard(false, true);
    // Names are joined by line breaks with none at the end, since that would add an empty piece to
    // the split. Sorting keeps the list's own order out of the comparison.
    QStringList names = Clipboard()->text().split("\r\n");
    names.sort();
    EXPECT_EQ(names, (QStringList{"archive.tar.gz", "b.jpg"}));

    Select({"b.jpg"});
    Clipboard()->setText("kept");
    list->CopyContentToClipboard();
    EXPECT_EQ(Clipboard()->text(), "kept");
    Select({"notes.txt"});
    list->CopyContentToClipboard();
    // Mixed line ends come out alike, and the last line gets one although the file has none.
    EXPECT_EQ(Clipboard()->text(), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(ShellListClipboard, CutIsOfferedWhenOneSelectedItemMayBeMoved) {
    // A file gone from the disk has no shell identity: nothing may be done with it.
    Touch("b.jpg");
    g_pathSets.insert("TagId:\\4", {{In(other, "gone.jpg")}, {In(folder, "b.jpg")}});
    ListSourceFactory::Install(&tagFactory);
    ASSERT_TRUE(list->BrowsePath("TagId:\\4"));
    // Nothing is selected yet, so all three commands are off. Next the missing file alone keeps
    // cut and copy off, and adding b.jpg turns them on: one usable item is enough.
    EXPECT_FALSE(list->CanCut());
    EXPECT_FALSE(list->CanCopy());
    EXPECT_FALSE(list->CanDelete());
    Select({"gone.jpg"});
    EXPECT_FALSE(list->CanCut());
    EXPECT_FALSE(list->CanCopy());
    Select({"gone.jpg", "b.jpg"});
    EXPECT_TRUE(list->CanCut());
    EXPECT_TRUE(list->CanCopy());
    EXPECT_TRUE(list->CanDelete());
}

TEST_F(ShellListClipboard, APasteIntoTheWatchedFolderIsNotReadBackAndTheWatchGoesOn) {
    Touch("a.jpg", other);
    WatchedList pasting;
    WatchedList second;
    ASSERT_TRUE(pasting.BrowsePath(folder));
    ASSERT_TRUE(second.BrowsePath(folder));
    ASSERT_TRUE(RunEventsUntil(
        [&] { return pasting.HasFolderWatchThread() && second.HasFolderWatchThread(); }, 5000));
    // A fixed wait, which gives both watches time to settle before the paste changes the folder.
    RunEventsUntil([] { return false; }, 100);
    PutFiles(kUriListFormat, MakeFileUrlList({In(other, "a.jpg")}));
    pasting.Paste();
    ASSERT_EQ(FilesOf(folder), QStringList{"a.jpg"});
    // Waits past the settling time of the watcher, so that a late notice would still be counted.
    RunEventsUntil([] { return false; }, CFolderWatcher::kSettleMs + 400);
    EXPECT_EQ(pasting.notices, 0);
    // The second list proves that the paste was reported at all. Without it, a zero in the pasting
    // list could also mean that the watch had missed the change.
    EXPECT_EQ(second.notices, 1);
    EXPECT_EQ(pasting.GetWatchedFolder(), folder);
    ASSERT_TRUE(RunEventsUntil([&] { return pasting.HasFolderWatchThread(); }, 5000));
    RunEventsUntil([] { return false; }, 100);
    // A file written past the list must still be reported, which shows that ignoring its own paste
    // did not end the watch.
    Touch("theirs.jpg");
    EXPECT_TRUE(RunEventsUntil([&] { return pasting.notices == 1; }, 5000));
}

} // namespace
