// The export panel on a browse tab of real pictures in a temporary folder; the overwrite question,
// the message boxes and the folder picker are answered by hooks.
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include "QBCommon/SizeTypes.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/browser/OperationProgress.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CDlgExport.h"
#include "Quorbel/taskpane/CDlgOverwrite.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CTaskButton.h"
#include "platform/MessageBox.h"
#include "platform/image/SafeFileWrite.h"
#include "platform/shell/FolderPicker.h"
#include "platform/shell/SafeFile.h"
#include "support/ScopedLanguage.h"

namespace {

// Rows of the format combo, where row 0 keeps the original format; they are not CXIMAGE_FORMAT
// numbers.
constexpr int kEntryJpg = 3;
constexpr int kEntryPng = 4;
// Rows of the size combo, which also index g_sizeTypes.
constexpr int kSizeHalf = 9;
constexpr int kSize640 = 3;

// Short texts in place of the real messages, so that a test can tell from a box's text alone which
// check raised it. The %s receives the path.
const QByteArray kLanguage = "[ERR]\n"
                             "ID_LOCATION_NOT_EXIST=NOWHERE\n"
                             "ID_RENAME_EMTPYNAME=EMPTY\n"
                             "ID_RENAME_CHAR=CHAR\n"
                             "ID_SAVE_IMAGE=FAILED %s\n";

QByteArray Bytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file, so compare
    // against contents known not to be empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Names(const QString& folder) {
    // Hidden and system entries are included so that a temporary file left behind by a write would
    // show up in the comparison. Folders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A flat 8-bit RGB picture in the layered editor's format, with no layers.
void WritePsd(const QString& path, int width, int height) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QDataStream writes big-endian by default, which is the byte order of this format. The
    // signature goes out raw because the stream would put a length before a string.
    QDataStream out(&file);
    out.writeRawData("8BPS", 4);
    out << quint16(1);
    out.writeRawData("\0\0\0\0\0\0", 6);
    // Three channels, then height before width, 8 bits per channel and colour mode 3, which is
    // RGB.
    out << quint16(3) << quint32(height) << quint32(width) << quint16(8) << quint16(3);
    // Three empty sections, for colour mode data, resources and layers, followed by compression 0
    // for raw samples.
    out << quint32(0) << quint32(0) << quint32(0) << quint16(0);
    // The samples are stored plane by plane, not pixel by pixel: all of red at 0, then green at
    // 100, then blue at 200.
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < width * height; ++i)
            out << quint8(channel * 100);
}

// A tag list ("tag:<path>|<path>...") holding the files named, wherever they are.
class TagSource : public CItemFolder {
public:
    TagSource(const QString& path, QObject* owner) : CItemFolder(owner) { m_strPath = path; }
    // Empty because the files may come from several folders; the panel then has no single location
    // to show.
    QString GetFolderPath() override { return QString(); }
    QString GetTitle() override { return QStringLiteral("tag"); }
    int GetKind() override { return kTag; }
    bool Load(quint32, const QString*) override {
        // mid(4) cuts off "tag:", so "tag:/x/a.png|/y/b.png" yields two items. They are created
        // with the list's owner, as the source itself is.
        for (const QString& file : m_strPath.mid(4).split('|'))
            AddItem(CItemFileFromPath(file, m_owner));
        return true;
    }
};

class TagFactory : public ListSourceFactory {
public:
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        // The new source is stored in the caller's pointer before the old one is deleted, so the
        // pointer never refers to a deleted object. Every path is accepted.
        delete std::exchange(source, new TagSource(path, owner));
        return 1;
    }
};

// A one-pixel GIF, which Qt cannot write.
void WriteGif(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("47494638396101000100800000000000ffffff2c00000000010001000002024401003b"));
}

// Most tests run a panel of their own in a plain host window, next to a real frame whose active
// tab supplies the selection. The usual order is to make the files, call Open, set the fields,
// call Export, and then compare the folder's names, the boxes and the questions asked.
class DlgExportTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ClearShownMessageBoxes();
        // Notes the bare file name and takes the next prepared answer. Once the answers run out it
        // cancels, so an unexpected question ends the export and shows up in asked.
        SetOverwriteHook([this](const QString& path) {
            asked << path.section('/', -1);
            return answers.isEmpty() ? int(kChoiceCancel) : answers.takeFirst();
        });
        MakeDir("p");
    }
    void TearDown() override {
        // The panel works on the frame's list, so it goes before the base teardown closes the tab.
        panel.reset();
        SetOverwriteHook({});
        SetMessageBoxHook({});
        SetFolderPickerHook({});
        // The hooks and test switches are global, so anything left set here would reach the next
        // test.
        SetWriteFailureForTests(WriteFailure::None);
        SafeFile::SetRenameHook({});
        OperationProgress::SetShowDelayForTests(-1);
        TabFixture::TearDown();
    }

    // Without a format, Qt goes by the file's extension. The failure check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    QString Picture(const QString& relative, int width = 40, int height = 30, const char* format = nullptr) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x + y) % 256));
        EXPECT_TRUE(image.save(Path(relative), format));
        return Path(relative);
    }
    // Opens the folder in the tab, selects every file and makes the panel.
    void Open(const QString& folder = QStringLiteral("p")) {
        ASSERT_TRUE(frame->OpenFolderPath(Path(folder), true, 0, 0));
        list = frame->GetActiveWorkView()->GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        // Each row is selected, whatever it is; telling pictures from other files is left to the
        // panel.
        for (int row = 0; row < list->GetItemCount(); ++row)
            selection->select(selection->model()->index(row, 0), QItemSelectionModel::Select);
        panel = std::make_unique<CDlgExport>();
        ASSERT_TRUE(panel->Create(panel->TemplateId(), &host));
        host.resize(260, 500);
        panel->show();
        host.show();
        // The panel reads the selection only here, so a test that changes the selection later has
        // to call this again.
        panel->UpdateFromSelection();
    }
    void TypeLocation(const QString& location) {
        // Setting the text unchecks the original location box as a side effect. That is why the
        // location passed must differ from the list's own folder, which would check the box again.
        panel->LocationEdit()->setText(location);
        EXPECT_FALSE(panel->OriginalLocationCheck()->isChecked());
    }
    void TypeName(const QString& name) {
        // Works like the location: a name equal to the single picture's title would keep the box
        // checked and fail the next line.
        panel->NameEdit()->setText(name);
        EXPECT_FALSE(panel->OriginalNamesCheck()->isChecked());
    }
    void Choose(int format, int size) {
        panel->FormatCombo()->setCurrentIndex(format);
        panel->SizeCombo()->setCurrentIndex(size);
    }
    QStringList Boxes() const {
        QStringList texts;
        for (const MessageBoxRequest& box : ShownMessageBoxes())
            texts << box.text;
        return texts;
    }

    QWidget host;
    // Declared after host, so it is destroyed first should TearDown not have done so: a panel must
    // not outlive its parent window.
    std::unique_ptr<CDlgExport> panel;
    CShellListCtrl* list = nullptr;
    // Used from the front, one for each question.
    QList<int> answers;
    QStringList asked;
};

// --- What the panel offers ---

TEST_F(DlgExportTest, TheCombosListTheOriginalEntryTheWritableFormatsAndThePresetSizes) {
    Picture("p/a.png");
    Open();
    QComboBox* formats = panel->FormatCombo();
    // The original entry and 17 formats, so the last valid row is 17.
    ASSERT_EQ(formats->count(), 18);
    EXPECT_EQ(formats->itemText(0), "Original Format");
    EXPECT_EQ(formats->itemText(1), "BMP - Windows Bitmap (*.bmp)");
    EXPECT_EQ(formats->itemText(kEntryJpg), "JPG - JPEG (*.jpg;*.jpeg)");
    EXPECT_EQ(formats->itemText(17), "SKA - SKA (*.ska)");
    QComboBox* sizes = panel->SizeCombo();
    const QStringList expected{"Original Size", "Screen Size", "100 x 75",   "640 x 480",
                               "800 x 600",     "1024 x 768",  "1200 x 900", "1280 x 1024",
                               "1600 x 1200",   "50%",         "150%",       "200%"};
    ASSERT_EQ(sizes->count(), expected.size());
    for (int i = 0; i < sizes->count(); ++i)
        EXPECT_EQ(sizes->itemText(i), expected[i]);
    EXPECT_EQ(formats->currentIndex(), 0);
    EXPECT_EQ(sizes->currentIndex(), 0);
    EXPECT_EQ(panel->OkButton()->text(), "OK");
    EXPECT_TRUE(panel->OriginalLocationCheck()->isChecked());
    EXPECT_TRUE(panel->OriginalNamesCheck()->isChecked());
}

TEST_F(DlgExportTest, EachFormatEntryWritesTheFirstExtensionOfItsPattern) {
    // The first entry has no extension of its own, since the original format keeps each file's.
    // Row 18 is one past the end and must give an empty text too.
    const struct {
        int entry;
        const char* extension;
    } cases[] = {{0, ""},      {1, ".bmp"},  {kEntryJpg, ".jpg"}, {5, ".mng"}, {7, ".tif"},
                 {12, ".j2k"}, {13, ".j2c"}, {16, ".pnm"},        {18, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgExport::FormatExtension(c.entry), c.extension) << c.entry;
}

TEST_F(DlgExportTest, SizeRowsGiveTheirTargetSizes) {
    // Percentages cut off the fraction: half of 1001 x 751 is 500.5 x 375.5 and gives 500 x 375,
    // and 150% gives 1501 x 1126 from 1501.5 x 1126.5. Fixed rows ignore the source's proportions,
    // and the original size is reported as 0 x 0.
    const struct {
        int row;
        QSize size;
    } cases[] = {{0, {0, 0}},       {2, {100, 75}},          {kSize640, {640, 480}},
                 {8, {1600, 1200}}, {kSizeHalf, {500, 375}}, {10, {1501, 1126}},
                 {11, {2002, 1502}}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgExport::TargetSize(g_sizeTypes[c.row], 1001, 751), c.size) << c.row;
    // The screen size depends on the machine running the test, so only its sign can be checked.
    const QSize screen = CDlgExport::TargetSize(g_sizeTypes[1], 1001, 751);
    EXPECT_GT(screen.width(), 0);
    EXPECT_GT(screen.height(), 0);
}

TEST_F(DlgExportTest, OptionsIsOfferedForGifJpegPngAndTiffAndForTheOriginalOnlyWithSuchAFirstPicture) {
    // A BMP has no options page, so the original format entry starts out disabled here.
    Picture("p/a.bmp", 8, 8, "BMP");
    Open();
    const struct {
        int entry;
        bool enabled;
    } cases[] = {{0, false}, {1, false}, {2, true}, {kEntryJpg, true}, {kEntryPng, true},
                 {5, false}, {6, false}, {7, true}, {8, false}};
    for (const auto& c : cases) {
        panel->FormatCombo()->setCurrentIndex(c.entry);
        EXPECT_EQ(panel->OptionsButton()->isEnabled(), c.enabled) << c.entry;
    }
    for (const char* name : {"q/a.jpg", "q/a.png", "q/a.gif", "q/a.tif"}) {
        // Dropped before its folder is deleted and made again. The new panel starts on the
        // original format, so the button depends only on the one picture in q.
        panel.reset();
        QDir(Path("q")).removeRecursively();
        MakeDir("q");
        if (QString(name).endsWith(".gif"))
            WriteGif(Path(name));
        else
            Picture(name, 8, 8);
        Open("q");
        EXPECT_TRUE(panel->OptionsButton()->isEnabled()) << name;
    }
    EXPECT_EQ(CDlgExport::OptionsPageOf(CXIMAGE_FORMAT_JPG), 10);
    EXPECT_EQ(CDlgExport::OptionsPageOf(CXIMAGE_FORMAT_TIF), 11);
    EXPECT_EQ(CDlgExport::OptionsPageOf(CXIMAGE_FORMAT_GIF), 12);
    EXPECT_EQ(CDlgExport::OptionsPageOf(CXIMAGE_FORMAT_PNG), 13);
    EXPECT_EQ(CDlgExport::OptionsPageOf(CXIMAGE_FORMAT_BMP), -1);
}

// --- Refresh ---

TEST_F(DlgExportTest, TwoTitlesShowMultipleValuesAndFocusingTheNameEmptiesItAndUnchecksTheBox) {
    Picture("p/a.png");
    Picture("p/b.png");
    Open();
    EXPECT_EQ(panel->SelectionText()->text(), "2 picture(s) selected");
    EXPECT_EQ(panel->LocationEdit()->text(), list->GetFolderPath());
    EXPECT_EQ(panel->NameEdit()->text(), "Multiple Values");
    EXPECT_TRUE(panel->OriginalNamesCheck()->isChecked());
    // The focus event does the work here, and it arrives only while the host window is active; the
    // assertion below separates a missing focus from a wrong reaction.
    panel->NameEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(panel->NameEdit()->hasFocus());
    EXPECT_EQ(panel->NameEdit()->text(), "");
    EXPECT_FALSE(panel->OriginalNamesCheck()->isChecked());
    // Checking the box again shows the several titles again.
    panel->OriginalNamesCheck()->click();
    // Emptying the field was not final: the box brings back the text that stands for the selected
    // titles.
    EXPECT_EQ(panel->NameEdit()->text(), "Multiple Values");
    // One picture: its title, and the typed title that equals it checks the box.
    panel->OriginalLocationCheck()->click();
    EXPECT_FALSE(panel->OriginalLocationCheck()->isChecked());
    // A trailing slash still names the same folder, so the box checks itself again.
    panel->LocationEdit()->setText(list->GetFolderPath() + "/");
    EXPECT_TRUE(panel->OriginalLocationCheck()->isChecked());
}

TEST_F(DlgExportTest, ATagListOverTwoFoldersShowsMultipleLocationsAndEachPictureGoesHome) {
    MakeDir("q");
    Picture("p/a.png");
    Picture("q/b.png");
    TagFactory factory;
    // The factory lives on this test's stack, so it is uninstalled right after the one call that
    // needs it and before an assertion can leave the test.
    ListSourceFactory::Install(&factory);
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    list = frame->GetActiveWorkView()->GetFileList();
    const bool opened = list->BrowsePath("tag:" + Path("p/a.png") + "|" + Path("q/b.png"));
    ListSourceFactory::Install(nullptr);
    ASSERT_TRUE(opened);
    ASSERT_EQ(list->GetItemCount(), 2);
    for (int row = 0; row < 2; ++row)
        list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(row, 0),
                                          QItemSelectionModel::Select);
    // Built by hand because Open would browse to a real folder and lose the tag list.
    panel = std::make_unique<CDlgExport>();
    ASSERT_TRUE(panel->Create(panel->TemplateId(), &host));
    panel->UpdateFromSelection();
    EXPECT_EQ(panel->LocationEdit()->text(), "Multiple Locations");
    EXPECT_EQ(panel->NameEdit()->text(), "Multiple Values");
    Choose(kEntryJpg, 0);
    panel->Export();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
    // With the original location checked, each JPEG lands next to its own source and not in one
    // common folder.
    EXPECT_EQ(Names(Path("p")), QStringList({"a.jpg", "a.png"}));
    EXPECT_EQ(Names(Path("q")), QStringList({"b.jpg", "b.png"}));
}

TEST_F(DlgExportTest, OneTitleShowsItAndATypedEqualTitleChecksTheBox) {
    Picture("p/a.png");
    Open();
    EXPECT_EQ(panel->NameEdit()->text(), "a");
    // Unchecks the box first, so that the equal title has something to change.
    TypeName("b");
    panel->NameEdit()->setText("a");
    EXPECT_TRUE(panel->OriginalNamesCheck()->isChecked());
    // Only the case differs, and that already counts as another name.
    panel->NameEdit()->setText("A");
    EXPECT_FALSE(panel->OriginalNamesCheck()->isChecked());
}

TEST_F(DlgExportTest, WithoutPicturesTheControlsAreDisabled) {
    // The text file is selected but is no picture, so the count stays at zero.
    MakeFile("p/notes.txt");
    Open();
    EXPECT_EQ(panel->SelectionText()->text(), "0 picture(s) selected");
    // The casts give the list one element type, without which the loop could not deduce it.
    for (QWidget* control :
         {static_cast<QWidget*>(panel->OkButton()), static_cast<QWidget*>(panel->NameEdit()),
          static_cast<QWidget*>(panel->LocationEdit()), static_cast<QWidget*>(panel->BrowseButton()),
          static_cast<QWidget*>(panel->RenameButton()), static_cast<QWidget*>(panel->ResizeButton())})
        EXPECT_FALSE(control->isEnabled());
}

TEST_F(DlgExportTest, BrowseTakesTheChosenFolderAndRenameAndResizeSwitchThePage) {
    Picture("p/a.png");
    MakeDir("chosen");
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    list = frame->GetActiveWorkView()->GetFileList();
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(0, 0),
                                      QItemSelectionModel::Select);
    // The frame's own pane is used instead of a panel in the host window, because the Rename and
    // Resize buttons switch pages in that pane.
    CTaskPane* pane = frame->GetTaskPane();
    ASSERT_NE(pane, nullptr);
    pane->ShowPanel(TASK_PANEL_EXPORT, true);
    auto* export_ = static_cast<CDlgExport*>(pane->GetPanel(TASK_PANEL_EXPORT));
    ASSERT_TRUE(export_->HasWindow());
    const QString before = export_->LocationEdit()->text();
    EXPECT_EQ(before, QDir::cleanPath(Path("p")));
    QString started;
    SetFolderPickerHook([&](const FolderPickerRequest& request) {
        started = request.initialFolder;
        return Path("chosen");
    });
    export_->BrowseButton()->click();
    // The picker opens at the location that the field showed before the click.
    EXPECT_EQ(started, before);
    EXPECT_EQ(QDir::cleanPath(export_->LocationEdit()->text()), QDir::cleanPath(Path("chosen")));
    EXPECT_FALSE(export_->OriginalLocationCheck()->isChecked());
    export_->RenameButton()->click();
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_RENAME);
    // The previous button left the Export page, so it is brought back before the next one is
    // tried.
    pane->ShowPanel(TASK_PANEL_EXPORT, true);
    export_->ResizeButton()->click();
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_RESIZE);
}

// --- Exporting ---

TEST_F(DlgExportTest, TheOriginalFormatAtItsSizeGoesIntoANewNestedFolderPixelForPixel) {
    Picture("p/a.png");
    Picture("p/b.png", 31, 17);
    Open();
    // None of the three levels exists, so the export has to create the whole chain.
    TypeLocation(Path("out/x/y"));
    panel->Export();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('\n').toStdString();
    ASSERT_EQ(Names(Path("out/x/y")), QStringList({"a.png", "b.png"}));
    // Both sides are converted to one pixel format, so only the colours are compared and not how
    // each file happened to be decoded.
    for (const char* name : {"a.png", "b.png"})
        EXPECT_EQ(QImage(Path("out/x/y/") + name).convertToFormat(QImage::Format_RGB32),
                  QImage(Path("p/") + name).convertToFormat(QImage::Format_RGB32))
            << name;
}

TEST_F(DlgExportTest, JpegAtHalfSizeOfAnOddPngIsHalfItsSizeRoundedDown) {
    // Odd in both directions, so halving must drop a fraction: 500.5 x 375.5 becomes 500 x 375.
    Picture("p/big.png", 1001, 751);
    Open();
    TypeLocation(Path("out"));
    Choose(kEntryJpg, kSizeHalf);
    panel->Export();
    ASSERT_EQ(Names(Path("out")), QStringList({"big.jpg"}));
    EXPECT_EQ(QImage(Path("out/big.jpg")).size(), QSize(500, 375));
    // The picture's own item keeps no decoded picture of the export.
    EXPECT_FALSE(list->FindItemByName("big.png")->IsCurrentImageFullSize());
}

TEST_F(DlgExportTest, OneTypedNameIsNumberedAndNeverReplacesAFile) {
    Picture("p/a.png");
    Picture("p/b.png");
    Picture("p/c.png");
    Open();
    TypeLocation(Path("out"));
    TypeName("name");
    Choose(kEntryJpg, kSize640);
    panel->Export();
    // The first picture gets the plain name and the others the next free numbers. In the listing
    // the space sorts before the dot, which puts name.jpg last.
    EXPECT_EQ(Names(Path("out")), QStringList({"name (1).jpg", "name (2).jpg", "name.jpg"}));
    EXPECT_EQ(QImage(Path("out/name (2).jpg")).size(), QSize(640, 480));

    MakeDir("again");
    // Takes the plain name beforehand, so the same three pictures now have to start at (1) and end
    // at (3).
    QFile::copy(Path("p/a.png"), Path("again/name.jpg"));
    const QByteArray before = Bytes(Path("again/name.jpg"));
    TypeLocation(Path("again"));
    panel->Export();
    EXPECT_EQ(Names(Path("again")),
              QStringList({"name (1).jpg", "name (2).jpg", "name (3).jpg", "name.jpg"}));
    EXPECT_EQ(Bytes(Path("again/name.jpg")), before);
    // A typed name is moved on to a free one, so there is never anything to ask.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(DlgExportTest, OwnFilesAreReplacedOnlyAsTheQuestionAnswers) {
    // Replace-all is asked once and covers the rest, while cancel at b.jpg ends the run, so c.jpg
    // is neither asked about nor touched.
    const struct {
        QList<int> answers;
        QStringList asked;
        QList<bool> replaced;
    } cases[] = {
        {{kChoiceSkip, kChoiceSkip, kChoiceSkip}, {"a.jpg", "b.jpg", "c.jpg"}, {false, false, false}},
        {{kChoiceReplace, kChoiceSkip, kChoiceReplace}, {"a.jpg", "b.jpg", "c.jpg"}, {true, false, true}},
        {{kChoiceReplaceAll}, {"a.jpg"}, {true, true, true}},
        {{kChoiceSkip, kChoiceCancel}, {"a.jpg", "b.jpg"}, {false, false, false}},
    };
    const QStringList names{"a.jpg", "b.jpg", "c.jpg"};
    for (const auto& c : cases) {
        panel.reset();
        QDir(Path("p")).removeRecursively();
        MakeDir("p");
        QList<QByteArray> before;
        for (const QString& name : names) {
            // Exporting a JPEG onto itself encodes it again and so changes its bytes, which is how
            // a replaced file is told from a skipped one.
            Picture("p/" + name, 16, 12, "JPEG");
            before << Bytes(Path("p/" + name));
        }
        Open();
        ASSERT_EQ(panel->NameEdit()->text(), "Multiple Values");
        answers = c.answers;
        asked.clear();
        panel->Export();
        EXPECT_EQ(asked, c.asked);
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(Bytes(Path("p/" + names[i])) != before[i], c.replaced[i]) << names[i].toStdString();
        EXPECT_EQ(Names(Path("p")), names);
    }
}

TEST_F(DlgExportTest, CancelInTheQuestionKeepsWhatWasWrittenListsItAndTheWatcherRunsAgain) {
    Picture("p/a.jpg", 16, 12, "JPEG");
    Picture("p/b.jpg", 16, 12, "JPEG");
    Picture("p/c.jpg", 16, 12, "JPEG");
    // The PNG that stands in the way: a.jpg becomes a.png without a question, b.jpg meets this
    // file, and c.jpg is never reached.
    Picture("p/b.png");
    const QByteArray before = Bytes(Path("p/b.png"));
    Open();
    // The existing PNG is not among the pictures selected.
    QItemSelectionModel* selection = list->GetSelectionModel();
    // Open selected all four files. Were the PNG left in, it would be exported as well and raise
    // questions of its own.
    selection->select(selection->model()->index(list->FindItemByName("b.png")->GetPosition(), 0),
                      QItemSelectionModel::Deselect);
    panel->UpdateFromSelection();
    ASSERT_EQ(panel->SelectionText()->text(), "3 picture(s) selected");
    ASSERT_TRUE(list->HasFolderWatchThread());
    Choose(kEntryPng, 0);
    answers = {kChoiceCancel};
    panel->Export();
    EXPECT_EQ(asked, QStringList({"b.png"}));
    EXPECT_EQ(Names(Path("p")), QStringList({"a.jpg", "a.png", "b.jpg", "b.png", "c.jpg"}));
    EXPECT_EQ(Bytes(Path("p/b.png")), before);
    // The list has to show the new file even though the export was cancelled after writing it.
    EXPECT_NE(list->FindItemByName("a.png"), nullptr);
    EXPECT_TRUE(list->HasFolderWatchThread());
}

TEST_F(DlgExportTest, TheListsWatcherWaitsWhileTheExportHoldsItsItemsAndRunsAgainAfter) {
    Picture("p/a.png");
    Picture("p/b.png");
    MakeDir("out");
    // Makes the export stop and ask about its first picture, which gives the hook below a moment
    // in the middle of the run to look at the watcher.
    Picture("out/a.png");
    Open();
    ASSERT_TRUE(list->HasFolderWatchThread());
    TypeLocation(Path("out"));
    // Starts as true, so the test also fails if the question is never asked.
    bool watching = true;
    SetOverwriteHook([&](const QString&) {
        watching = list->HasFolderWatchThread();
        return int(kChoiceSkip);
    });
    panel->Export();
    EXPECT_FALSE(watching);
    EXPECT_TRUE(list->HasFolderWatchThread());
    EXPECT_EQ(Names(Path("out")), QStringList({"a.png", "b.png"}));
}

TEST_F(DlgExportTest, TheProgressWindowsCancelStopsAfterThePictureInHand) {
    for (const char* name : {"p/a.png", "p/b.png", "p/c.png"})
        Picture(name);
    Open();
    TypeLocation(Path("out"));
    // No delay, because three small pictures would otherwise be done before the window appeared.
    OperationProgress::SetShowDelayForTests(0);
    bool seen = false;
    // Queued now but run only when the export processes events. By then the progress window exists
    // and can be found by its class among the top-level windows.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window)) {
                seen = progress->windowTitle() == "Exporting";
                progress->cancel();
            }
    });
    panel->Export();
    EXPECT_TRUE(seen);
    // The first picture is finished and kept whole; the cancel takes effect before the second.
    EXPECT_EQ(Names(Path("out")), QStringList({"a.png"}));
}

TEST_F(DlgExportTest, TwentyPicturesExportWhileATimerKeepsFiring) {
    for (int i = 0; i < 20; ++i)
        Picture(QStringLiteral("p/%1.png").arg(i, 2, 10, QLatin1Char('0')), 64, 48);
    Open();
    TypeLocation(Path("out"));
    Choose(kEntryJpg, 0);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A zero interval fires whenever the event loop gets a turn, so the ticks count how often the
    // export lets events through.
    timer.start(0);
    panel->Export();
    timer.stop();
    EXPECT_EQ(Names(Path("out")).size(), 20);
    // Twenty pictures have 19 gaps between them, so this asks for at least one turn per gap.
    EXPECT_GE(ticks, 19);
}

// --- Errors ---

TEST_F(DlgExportTest, ALocationThatCannotBeMadeOrATypedNameThatNamesNoFileStopsBeforeAnythingIsWritten) {
    ScopedLanguage language(kLanguage);
    ASSERT_TRUE(language.Ok());
    Picture("p/a.png");
    // A plain file, in which no subfolder can be created.
    MakeFile("blocker");
    MakeDir("out");
    // Cases with a null name must stay first: once TypeName has run, the typed name remains in the
    // panel for all later cases.
    const struct {
        QString location;
        QString name; // null: the original names
        const char* box;
    } cases[] = {
        {Path("blocker/sub"), QString(), "NOWHERE"},
        {QStringLiteral("relative/folder"), QString(), "NOWHERE"},
        {Path("out"), QStringLiteral(""), "EMPTY"},
        {Path("out"), QStringLiteral(".hidden"), "EMPTY"},
        {Path("out"), QStringLiteral("a/b"), "CHAR"},
        {Path("out"), QStringLiteral(" lead"), "CHAR"},
        {Path("new"), QStringLiteral("a:b"), "CHAR"},
    };
    Open();
    for (const auto& c : cases) {
        ClearShownMessageBoxes();
        TypeLocation(c.location);
        if (!c.name.isNull())
            TypeName(c.name);
        panel->Export();
        EXPECT_EQ(Boxes(), QStringList({c.box})) << c.location.toStdString() << " " << c.name.toStdString();
    }
    EXPECT_TRUE(Names(Path("out")).isEmpty());
    // The name is refused before the location is created, so a bad name leaves no empty folder
    // behind.
    EXPECT_FALSE(QFileInfo::exists(Path("new")));
}

TEST_F(DlgExportTest, APictureThatCannotBeReadOrWrittenIsNamedAndTheNextIsWritten) {
    ScopedLanguage language(kLanguage);
    // This picture can be read, but its own format cannot be written, so its box names the target
    // path. The broken JPEG after it fails on reading, and its box names the source.
    WritePsd(Path("p/a.psd"), 6, 4);
    QFile bad(Path("p/b.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Starts with a JPEG's first bytes so that it is taken for one, then holds nothing that can be
    // decoded.
    bad.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(64, 'x'));
    bad.close();
    Picture("p/c.png");
    Open();
    TypeLocation(Path("out"));
    panel->Export();
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2) << boxes.join('\n').toStdString();
    EXPECT_EQ(boxes[0], "FAILED " + Path("out/a.psd")) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "FAILED " + Path("p/b.jpg"));
    // The mask keeps only the icon bits of the box type and leaves out its buttons.
    EXPECT_EQ(ShownMessageBoxes()[1].type & 0xF0u, UINT(MB_ICONSTOP));
    EXPECT_EQ(Names(Path("out")), QStringList({"c.png"}));
}

TEST_F(DlgExportTest, AWriteThatFailsHalfWayLeavesNoFile) {
    ScopedLanguage language(kLanguage);
    Picture("p/a.png");
    Open();
    TypeLocation(Path("out"));
    TypeName("copy");
    // Set only now, so that it hits the export and not the making of the source picture.
    SetWriteFailureForTests(WriteFailure::Write);
    panel->Export();
    SetWriteFailureForTests(WriteFailure::None);
    EXPECT_EQ(Boxes(), QStringList({"FAILED " + Path("out/copy.png")}));
    // Hidden files are listed too, so this also rules out a temporary file left in the folder.
    EXPECT_TRUE(Names(Path("out")).isEmpty());
}

TEST_F(DlgExportTest, AFileAppearingAtAFreeNameBeforeTheWriteIsNotReplaced) {
    Picture("p/a.png");
    Open();
    TypeLocation(Path("out"));
    TypeName("copy");
    bool appeared = false;
    // Runs when the finished picture is about to be renamed to its target, after the name was
    // found free. The first call puts a file there, and later calls leave the retry alone.
    SafeFile::SetRenameHook([&](const QString&, const QString& target) {
        if (!appeared) {
            appeared = true;
            QFile other(target);
            EXPECT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("someone else's");
        }
        return true;
    });
    panel->Export();
    // The hook refers to a local variable, so it is taken out as soon as the export is done.
    SafeFile::SetRenameHook({});
    EXPECT_TRUE(appeared);
    // The export must notice the newcomer and go on to the next number without a question or an
    // error.
    EXPECT_EQ(Names(Path("out")), QStringList({"copy (1).png", "copy.png"}));
    EXPECT_EQ(Bytes(Path("out/copy.png")), "someone else's");
    EXPECT_FALSE(QImage(Path("out/copy (1).png")).isNull());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(DlgExportTest, AFreeNameIsTheFirstNumberNothingHolds) {
    MakeDir("f");
    MakeFile("f/n.jpg");
    // A folder holds a name just as a file does, so "n (1).jpg" is taken as well and the search
    // moves on to 2.
    MakeDir("f/n (1).jpg");
    const QString folder = Path("f") + "/";
    EXPECT_EQ(CDlgExport::MakeFreeName(folder, "m", ".jpg"), folder + "m.jpg");
    EXPECT_EQ(CDlgExport::MakeFreeName(folder, "n", ".jpg"), folder + "n (2).jpg");
    // A link to nothing counts as missing in an ordinary existence check, yet its name is in use;
    // the search has to pass over it to 3.
    ASSERT_EQ(::symlink("nowhere", (folder + "n (2).jpg").toLocal8Bit().constData()), 0);
    EXPECT_EQ(CDlgExport::MakeFreeName(folder, "n", ".jpg"), folder + "n (3).jpg");
}

} // namespace
