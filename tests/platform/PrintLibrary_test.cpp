// The printing component printing to PDF files: pages per job, fitting, orientation, the
// cancelled dialog and the files nothing can read.
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/PrintLibrary.h"

namespace {

// Replaces the print dialog with a hook that sends the printer to a PDF in a temporary folder and
// counts how often it was asked. A test sets the answer or the page range before it prints,
// because the hook reads them when the dialog would appear.
class PrintLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("out.pdf");
        SetPrintDialogHook([this](QPrinter& target, QWidget*) {
            ++dialogs;
            target.setOutputFormat(QPrinter::PdfFormat);
            target.setOutputFileName(pdf);
            // Zero means no range was chosen, and the printer keeps its default of printing
            // everything.
            if (fromPage)
                target.setFromTo(fromPage, toPage);
            if (fromPage)
                target.setPrintRange(QPrinter::PageRange);
            return answer;
        });
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { SetPrintDialogHook({}); }

    // The suffix of the name selects the file format that QImage writes.
    QString Picture(const char* name, const QSize& size, Qt::GlobalColor color = Qt::red) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The pages of the PDF written, counted by their page objects.
    int PdfPages() const {
        QFile file(pdf);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // The lookahead leaves out /Pages, the node of the page tree, which would otherwise be
        // counted as one page more. A PDF that cannot be opened gives -1, so it differs from one
        // without pages.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        return int(QString::fromLatin1(file.readAll()).count(page));
    }

    QTemporaryDir dir;
    QString pdf;
    QPrinter printer;
    int dialogs = 0;
    int answer = QDialog::Accepted;
    int fromPage = 0;
    int toPage = 0;
};

} // namespace

TEST_F(PrintLibraryTest, OnePictureIsOnePage) {
    PrintLibrary library(&printer, nullptr);
    ASSERT_NE(library.InitPrint(), kPrintFailed);
    EXPECT_EQ(library.PrintImage(Picture("a.png", {40, 30})), kPrinted);
    // One dialog serves both InitPrint and the PrintImage after it.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPages(), 1);
}

TEST_F(PrintLibraryTest, APictureTurnedByItsExifOrientationPrintsUpright) {
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPG"));
    // One IFD entry: orientation 6 (turned a quarter clockwise), little-endian.
    const char ifd[] = "Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0";
    // The size is given because the data contains zero bytes; the literal's own terminator is left
    // out.
    const QByteArray exif(ifd, sizeof(ifd) - 1);
    QByteArray segment("\xFF\xE1", 2);
    // The segment length is big-endian and counts its own two bytes: 32 bytes of Exif data give
    // 34, written as 00 22.
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    // The segment goes right behind the two-byte start-of-image marker.
    jpeg.insert(2, segment);
    const QString path = dir.filePath("turned.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    PrintLibrary library(&printer, nullptr);
    ASSERT_EQ(library.PrintImage(path), kPrinted);
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray written = out.readAll();
    // The picture was stored 40 wide and 10 high, so an image of 10 by 40 in the PDF shows that
    // the turn was applied.
    EXPECT_TRUE(written.contains("/Width 10") && written.contains("/Height 40"));
}

TEST_F(PrintLibraryTest, QueuedPicturesAreOneJobOfAPageEach) {
    PrintLibrary library(&printer, nullptr);
    library.AddImage(Picture("a.png", {40, 30}));
    library.AddImage(Picture("b.bmp", {10, 50}));
    library.AddImage(Picture("c.jpg", {20, 20}));
    EXPECT_EQ(library.StartPrint(), kPrinted);
    EXPECT_EQ(dialogs, 1);
    // Three files of different formats and shapes share one dialog and one output file.
    EXPECT_EQ(PdfPages(), 3);
}

TEST_F(PrintLibraryTest, ThePageRangeOfTheDialogIsKept) {
    fromPage = 2;
    toPage = 3;
    PrintLibrary library(&printer, nullptr);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        library.AddImage(Picture(name, {8, 8}));
    EXPECT_EQ(library.StartPrint(), kPrinted);
    // Pages 2 and 3 of the four queued pictures are printed.
    EXPECT_EQ(PdfPages(), 2);
}

TEST_F(PrintLibraryTest, ACancelledDialogPrintsNothingAndIsNoFailure) {
    answer = QDialog::Rejected;
    PrintLibrary library(&printer, nullptr);
    // Cancelling has a result of its own, so callers can tell it from a failure and need not
    // report an error.
    EXPECT_EQ(library.PrintImage(Picture("a.png", {4, 4})), kPrintCancelled);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintLibraryTest, AFileNothingReadsFailsBeforeTheDialog) {
    // The name promises a PNG but the contents are text, so the suffix alone must not let it pass.
    QFile text(dir.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString cases[] = {text.fileName(), dir.filePath("gone.png")};
    for (const QString& path : cases) {
        PrintLibrary library(&printer, nullptr);
        // A readable picture is queued first to show that one unreadable file refuses the whole
        // job and not just its own page.
        library.AddImage(Picture("good.png", {4, 4}));
        library.AddImage(path);
        EXPECT_EQ(library.StartPrint(), kPrintFailed) << path.toStdString();
        EXPECT_EQ(library.PrintImage(path), kPrintFailed) << path.toStdString();
    }
    // The files are checked before the user is asked, so neither a dialog nor an output file
    // appears.
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintLibraryTest, TheFactoryLoadsTheComponentUnlessReplaced) {
    EXPECT_NE(LoadPrintLibrary(&printer, nullptr), nullptr);
    // A factory that returns null stands for a component that could not be loaded.
    SetPrintLibraryFactory([](QPrinter*, QWidget*) { return std::unique_ptr<PrintLibrary>(); });
    EXPECT_EQ(LoadPrintLibrary(&printer, nullptr), nullptr);
    // An empty factory restores the built-in one, which later tests in the process rely on.
    SetPrintLibraryFactory({});
    EXPECT_NE(LoadPrintLibrary(&printer, nullptr), nullptr);
}

TEST(PrintFit, PicturesFitTheAreaCentredWithTheirAspect) {
    struct Case {
        QSize picture;
        QRect area;
        QRect fitted;
    };
    // The picture is scaled by the smaller of the two ratios and centred in what remains: 200x100
    // in a square of 100 becomes 100x50 with 25 free above. Small pictures are enlarged, as 10x10
    // grows to 100x100, the area's own offset is kept, and a picture without width gives an empty
    // rectangle.
    const Case cases[] = {
        {{200, 100}, {0, 0, 100, 100}, {0, 25, 100, 50}},
        {{100, 200}, {0, 0, 100, 100}, {25, 0, 50, 100}},
        {{10, 10}, {0, 0, 300, 100}, {100, 0, 100, 100}},
        {{50, 50}, {10, 20, 50, 50}, {10, 20, 50, 50}},
        {{0, 10}, {0, 0, 100, 100}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitIntoArea(c.picture, c.area), c.fitted) << c.picture.width() << "x" << c.picture.height();
}
