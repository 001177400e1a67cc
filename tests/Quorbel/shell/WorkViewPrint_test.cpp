// The work view's Print: the selected pictures in one job, the shown picture, the conversion of
// the formats the printing component does not take, and the one error box of every failure.
// Printing goes to a PDF file through the component's dialog hook.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBCommon/TempFiles.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/MessageBox.h"
#include "platform/PrintLibrary.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace {

// Print() routes this id as a command, and Enabled() asks the view for its state.
constexpr UINT kPrint = 57607;

// A library that records what it was handed and can refuse to start.
class RecordingLibrary : public PrintLibrary {
public:
    // The list belongs to the fixture and is only pointed at, so the recorded paths outlast the
    // library object, which the factory gives away in a unique_ptr.
    RecordingLibrary(QPrinter* printer, QStringList* added, bool ready)
        : PrintLibrary(printer, nullptr), m_added(added), m_ready(ready) {}
    // A refusal returns before the base class does anything, which is how the "printer not ready"
    // case is made.
    int InitPrint() override { return m_ready ? PrintLibrary::InitPrint() : kPrintFailed; }
    // PrintImage() and AddImage() note into the same list, so a test need not know by which of
    // them a picture was handed over. The path is noted before the base call and so is there even
    // if that call fails.
    int PrintImage(const QString& path) override {
        *m_added << path;
        return PrintLibrary::PrintImage(path);
    }
    void AddImage(const QString& path) override {
        *m_added << path;
        PrintLibrary::AddImage(path);
    }

private:
    QStringList* m_added;
    bool m_ready;
};

QImage Filled(QRgb colour) {
    QImage image(12, 8, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; the fill gives the saved file a defined content.
    image.fill(colour);
    return image;
}

// A bare view is driven without a frame, and three hooks stand in for the print dialog, the
// printing library and the message boxes, so nothing waits for a user. The hooks read answer,
// loads and ready when they are called, so a test can change these at any time after SetUp().
class WorkViewPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The program paths and the settings file are moved into the temporary folder before the
        // catalogue is initialised and the view is made, so neither starts out on the user's own
        // files.
        theApp.SetUpPaths(dir.filePath("app"), dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        savedSettingsFile = theSettings.m_strSettingFile;
        theSettings.m_strSettingFile = dir.filePath("Setting.ini");
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        folder = dir.filePath("pictures");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(Filled(qRgb(200, 30, 30)).save(Path("a.bmp")));
        // Qt's own image formats do not include PCX, so this file is written through CxImage.
        ASSERT_TRUE(CxImage(Filled(qRgb(30, 200, 30))).Save(Path("b.pcx"), CXIMAGE_FORMAT_PCX));
        QFile notes(Path("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("x");
        notes.close();
        pdf = dir.filePath("out.pdf");
        // Stands for the user in the dialog: it directs the printer to the PDF file and gives the
        // prepared answer. The count tells whether a print got as far as the dialog at all.
        SetPrintDialogHook([this](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return answer;
        });
        // A null result plays a printing library that cannot be loaded.
        SetPrintLibraryFactory([this](QPrinter* printer, QWidget*) -> std::unique_ptr<PrintLibrary> {
            if (!loads)
                return nullptr;
            return std::make_unique<RecordingLibrary>(printer, &added, ready);
        });
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        // The record of shown boxes is global, so whatever an earlier test left in it is dropped.
        ClearShownMessageBoxes();
        view = std::make_unique<CWorkView>(1);
        ASSERT_TRUE(list()->BrowsePath(folder));
    }
    void TearDown() override {
        // The view goes first, while the hooks and the catalogue it may use still stand. The hooks
        // capture this fixture and must be gone before it is.
        view.reset();
        SetMessageBoxHook({});
        SetPrintLibraryFactory({});
        SetPrintDialogHook({});
        // The application's printer goes back to the one a user would have.
        theApp.PrintSettings().setOutputFileName(QString());
        CDBManager2::DeleteInstance();
        theSettings.m_strSettingFile = savedSettingsFile;
    }
    QString Path(const QString& name) const { return QDir(folder).filePath(name); }
    CShellListCtrl* list() const { return view->GetFileList(); }
    // Each name must already be in the list, so a file made after the last BrowsePath() needs
    // another one first. The assertion inside ends this helper only, not the calling test.
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = list()->GetSelectionModel();
        selection->clearSelection();
        for (const QString& name : names) {
            CItemFile* item = list()->FindItemByName(name);
            ASSERT_NE(item, nullptr) << name.toStdString();
            selection->select(selection->model()->index(item->GetPosition(), 0), QItemSelectionModel::Select);
        }
    }
    bool Enabled() {
        CommandUI ui(kPrint);
        view->RouteUpdate(ui);
        return ui.enabled;
    }
    void Print() { ASSERT_TRUE(view->RouteCommand(kPrint)); }
    int PdfPages() const {
        QFile file(pdf);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // Counts the page objects of the PDF; the lookahead leaves out the "/Type /Pages" node
        // that groups them. Reading as Latin-1 maps each byte to one character, so binary data in
        // the file does no harm. A missing file counts as zero pages.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        return int(QString::fromLatin1(file.readAll()).count(page));
    }
    // The temporary print files left in the program's temporary folder.
    static QStringList LeftPrintFiles() {
        // Tests compare this list before and after a print instead of expecting it empty, since
        // other files may match the pattern.
        return QDir(QBTempPath()).entryList({QStringLiteral("Print*.png")}, QDir::Files);
    }
    // A box without the MB_ICONSTOP bit turns the result into -1: one error and one plain notice
    // give size 2 but count 1. Expecting 0 or 1 therefore also rules out such boxes.
    int ErrorBoxes() const {
        int count = 0;
        for (const MessageBoxRequest& box : ShownMessageBoxes())
            count += (box.type & MB_ICONSTOP) != 0;
        return int(ShownMessageBoxes().size()) == count ? count : -1;
    }

    QTemporaryDir dir;
    QString folder;
    QString savedSettingsFile;
    QString pdf;
    std::unique_ptr<CWorkView> view;
    QStringList added;
    int dialogs = 0;
    int answer = QDialog::Accepted;
    bool loads = true;
    bool ready = true;
};

} // namespace

TEST_F(WorkViewPrintTest, ABmpAndAPcxAreOneJobOfTwoPagesWithOnlyThePcxConverted) {
    const QStringList before = LeftPrintFiles();
    Select({"a.bmp", "b.pcx"});
    ASSERT_TRUE(Enabled());
    Print();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPages(), 2);
    ASSERT_EQ(added.size(), 2);
    // The BMP is handed over under its own path, the PCX as a temporary PNG, which must be gone
    // once the command returns.
    EXPECT_EQ(added[0], Path("a.bmp"));
    EXPECT_TRUE(added[1].startsWith(QBTempPath())) << added[1].toStdString();
    EXPECT_TRUE(added[1].endsWith(".png"));
    EXPECT_FALSE(QFile::exists(added[1]));
    EXPECT_EQ(LeftPrintFiles(), before);
    EXPECT_EQ(ErrorBoxes(), 0);
}

TEST_F(WorkViewPrintTest, PrintIsOfferedForSelectedPicturesOnly) {
    const struct {
        QStringList selected;
        // One picture among the selected files is enough; no selection or a text file alone is
        // not.
        bool enabled;
    } cases[] = {{{}, false}, {{"notes.txt"}, false}, {{"notes.txt", "b.pcx"}, true}, {{"a.bmp"}, true}};
    for (const auto& c : cases) {
        Select(c.selected);
        EXPECT_EQ(Enabled(), c.enabled) << c.selected.join(',').toStdString();
    }
}

TEST_F(WorkViewPrintTest, TheShownPictureIsPrintedOnOnePage) {
    // The PCX is opened so that printing the shown picture also goes through the conversion;
    // added[0] is then the temporary PNG, not the user's file.
    ASSERT_TRUE(view->OnOpenView(2, Path("b.pcx")));
    ASSERT_TRUE(Enabled());
    Print();
    EXPECT_EQ(PdfPages(), 1);
    ASSERT_EQ(added.size(), 1);
    EXPECT_FALSE(QFile::exists(added[0]));
    EXPECT_EQ(ErrorBoxes(), 0);
}

TEST_F(WorkViewPrintTest, AShownPictureGoneFromDiskPrintsNothingAndSaysNothing) {
    ASSERT_TRUE(view->OnOpenView(2, Path("a.bmp")));
    // The view still shows the picture when its file goes, so the command has to notice the loss
    // itself, before any dialog.
    ASSERT_TRUE(QFile::remove(Path("a.bmp")));
    Print();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(WorkViewPrintTest, EveryFailureShowsTheErrorOnceAndLeavesNoTemporaryFile) {
    QFile damaged(Path("c.pcx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no picture here");
    damaged.close();
    // The folder is read again so that c.pcx is in the list; Select() would fail on it otherwise.
    ASSERT_TRUE(list()->BrowsePath(folder));
    const QStringList before = LeftPrintFiles();
    // Each row breaks a different step: the factory gives null, InitPrint() refuses, or a picture
    // cannot be converted. All three must fail before the dialog opens.
    const struct {
        const char* name;
        bool loads;
        bool ready;
        QStringList selected;
    } cases[] = {
        {"library not loaded", false, true, {"a.bmp", "b.pcx"}},
        {"printer not ready", true, false, {"a.bmp", "b.pcx"}},
        {"conversion failed", true, true, {"c.pcx", "a.bmp"}},
    };
    for (const auto& c : cases) {
        loads = c.loads;
        ready = c.ready;
        ClearShownMessageBoxes();
        Select(c.selected);
        Print();
        EXPECT_EQ(ErrorBoxes(), 1) << c.name;
        EXPECT_EQ(dialogs, 0) << c.name;
        EXPECT_EQ(LeftPrintFiles(), before) << c.name;
        // The shown picture fails the same way (a damaged one is not shown at all).
        if (c.selected.first() == "c.pcx")
            continue;
        ASSERT_TRUE(view->OnOpenView(2, Path("b.pcx")));
        // The box from printing the selection is already on record, so the count starts anew for
        // the shown picture.
        ClearShownMessageBoxes();
        Print();
        EXPECT_EQ(ErrorBoxes(), 1) << c.name;
        EXPECT_EQ(LeftPrintFiles(), before) << c.name;
        // Back to browse mode, so that the next row prints the list's selection again.
        ASSERT_TRUE(view->SetMode(1));
    }
}

TEST_F(WorkViewPrintTest, ACancelledDialogShowsNoBox) {
    answer = QDialog::Rejected;
    const QStringList before = LeftPrintFiles();
    Select({"a.bmp", "b.pcx"});
    Print();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(ShownMessageBoxes().empty());
    // Cancelling is not a failure and shows no box, yet a file converted for the job must be
    // removed here too.
    EXPECT_EQ(LeftPrintFiles(), before);
}
