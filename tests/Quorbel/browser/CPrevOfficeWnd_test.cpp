// The Preview pane's office document window over a stand-in for the office suite's converter (a
// script on PATH): the converter's arguments, the pages of what it writes, the icon and line
// without it, on failure and after a time-out, and no copy or PDF left of a document released.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>
#include <signal.h>

#include "PreviewFixture.h"
#include "QBCommon/TempFiles.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPdfPageView.h"
#include "Quorbel/browser/CPrevOfficeWnd.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/image/OfficeConversion.h"
#include "support/ScopedEnvironment.h"

using namespace preview_fixture;

namespace {

// An upper limit; the waits end as soon as their condition holds.
constexpr int kWaitMs = 20000;
// One line serves a missing program, a failed run and a time-out alike.
const QString kNoOffice = QStringLiteral("No office program is installed to preview this document.");

// Tests put shell scripts into a private bin folder, which is all of PATH, so an office program
// installed on the machine is not found.
class OfficePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        theSettings.Load();
        // Only the stand-in is found; the shell and tools it uses are named by full path.
        environment.Set("PATH", QFile::encodeName(dir.filePath("bin")));
        fixturePdf = dir.filePath("fixture.pdf");
        QPdfWriter writer(fixturePdf);
        // A writer begins with one page and newPage adds another, hence the two pages expected
        // later. The PDF is complete when painter and writer end at the close of SetUp.
        QPainter painter(&writer);
        painter.fillRect(painter.viewport(), Qt::darkBlue);
        writer.newPage();
    }
    void TearDown() override { theSettings.SetSettings(QString(), QString()); }

    // A converter that records its arguments, one a line, then runs body.
    void FakeOffice(const QString& name, const QString& body) {
        // Both files are written before body runs, so they exist even when it fails or hangs. body
        // is appended after arg() has filled in the paths, which leaves its own percent signs
        // alone.
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "for a in \"$@\"; do echo \"$a\"; done > '%1'\n"
                                              "echo $$ > '%2'\n")
                                   .arg(dir.filePath("arguments"), dir.filePath("pid")) +
                               body;
        const QString path = WriteFile(dir, QStringLiteral("bin/") + name, script.toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A converter that writes the fixture PDF under the document's name into --outdir.
    void CopyingOffice() {
        // $7 is the output folder and $8 the document, by the order of the arguments checked
        // below. The expansions turn /x/first.docx into first.docx and then first, which gives
        // first.pdf. cp needs its full path, as PATH holds nothing but the scripts.
        FakeOffice(QStringLiteral("soffice"), QStringLiteral("out=\"$7\"; doc=\"$8\"; base=${doc##*/}\n"
                                                             "/bin/cp '%1' \"$out/${base%.*}.pdf\"\n")
                                                  .arg(fixturePdf));
    }
    // An empty list means that no converter has run; an argument holding a line break would come
    // back as two.
    QStringList Arguments() const {
        QFile file(dir.filePath("arguments"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Runs the event loop, without which the end of the converter process would go unnoticed.
    static bool WaitForPages(CPrevOfficeWnd& office) {
        return QTest::qWaitFor([&] { return office.GetPdfView()->PageCount() > 0; }, kWaitMs);
    }
    static bool WaitForStatus(CPrevOfficeWnd& office) {
        return QTest::qWaitFor([&] { return !office.GetStatusText().isEmpty(); }, kWaitMs);
    }

    QTemporaryDir dir;
    ScopedEnvironment environment;
    QString fixturePdf;
};

TEST_F(OfficePreviewTest, TheArgumentsKeepEachValueWhole) {
    // Spaces and the semicolon sit inside single list entries, so the values need no quoting.
    EXPECT_EQ(COfficeConversion::ConversionArguments(QStringLiteral("file:///tmp/p r"),
                                                     QStringLiteral("/tmp/o u"),
                                                     QStringLiteral("/tmp/a b;c.docx")),
              (QStringList{"--headless", "--norestore", "-env:UserInstallation=file:///tmp/p r",
                           "--convert-to", "pdf", "--outdir", "/tmp/o u", "/tmp/a b;c.docx"}));
}

TEST_F(OfficePreviewTest, TheConvertedPagesShow) {
    CopyingOffice();
    const QByteArray document("a document's bytes");
    CPrevOfficeWnd office;
    office.resize(300, 400);
    office.show();
    // The extension is in upper case to show that the copy's is lowered.
    PathItem item(WriteFile(dir, "Report.DOCX", document));
    office.ShowItem(&item);
    ASSERT_TRUE(WaitForPages(office));
    EXPECT_EQ(office.GetPdfView()->PageCount(), 2);
    EXPECT_FALSE(office.IsShowingIcon());

    const QStringList arguments = Arguments();
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments.mid(0, 2), (QStringList{"--headless", "--norestore"}));
    EXPECT_TRUE(arguments[2].startsWith(QStringLiteral("-env:UserInstallation=file://") + QBTempPath()));
    EXPECT_EQ(arguments.mid(3, 2), (QStringList{"--convert-to", "pdf"}));
    EXPECT_TRUE(arguments[6].startsWith(QBTempPath()));
    // The converter was given the copy, in the private folder, under the lower-case extension.
    EXPECT_EQ(arguments[7], office.GetCopyPath());
    EXPECT_TRUE(office.GetCopyPath().startsWith(QBTempPath()));
    EXPECT_TRUE(office.GetCopyPath().endsWith(QStringLiteral(".docx")));
    // The copy must still be there while its pages show, with the bytes unchanged.
    QFile copy(office.GetCopyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), document);
}

TEST_F(OfficePreviewTest, LibreofficeServesWhereSofficeIsMissing) {
    // The body does not run, as the test searches for the program without starting it.
    FakeOffice(QStringLiteral("libreoffice"), QStringLiteral("exit 1\n"));
    EXPECT_EQ(COfficeConversion::FindOfficeProgram(), dir.filePath("bin/libreoffice"));
}

TEST_F(OfficePreviewTest, WithoutTheSuiteTheIconAndTheLine) {
    CPrevOfficeWnd office;
    PathItem item(WriteFile(dir, "a.xlsx", "cells"));
    office.ShowItem(&item);
    // Read with no wait: the lack of a program is noticed within ShowItem, and no copy is made.
    EXPECT_EQ(office.GetStatusText(), kNoOffice);
    EXPECT_TRUE(office.GetCopyPath().isEmpty());
}

TEST_F(OfficePreviewTest, AFailedConversionShowsTheLine) {
    FakeOffice(QStringLiteral("soffice"), QStringLiteral("exit 3\n"));
    CPrevOfficeWnd office;
    PathItem item(WriteFile(dir, "a.pptx", "slides"));
    office.ShowItem(&item);
    // The conversion runs beside the window, so ShowItem returns before the script ends with its
    // code 3; the line comes later.
    EXPECT_TRUE(office.IsConverting());
    ASSERT_TRUE(WaitForStatus(office));
    EXPECT_EQ(office.GetStatusText(), kNoOffice);
}

TEST_F(OfficePreviewTest, AHangingConverterIsKilledAtTheTimeLimit) {
    FakeOffice(QStringLiteral("soffice"), QStringLiteral("/bin/sleep 60\n"));
    // The limit of 300 ends the conversion long before the 60 seconds of the script.
    CPrevOfficeWnd office(nullptr, 300);
    PathItem item(WriteFile(dir, "a.doc", "words"));
    office.ShowItem(&item);
    // The script must have written its process number before the kill, or there would be nothing
    // to check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath("pid")); }, kWaitMs));
    ASSERT_TRUE(WaitForStatus(office));
    EXPECT_EQ(office.GetStatusText(), kNoOffice);
    EXPECT_FALSE(office.IsConverting());
    QFile pidFile(dir.filePath("pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    // A number that could not be read becomes 0, and kill with 0 would ask about the test's own
    // process group.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and just asks whether the process exists; a failure means it has
    // gone.
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(OfficePreviewTest, TwoDocumentsInTurnLeaveNothingOfTheFirst) {
    CopyingOffice();
    CPrevOfficeWnd office;
    office.resize(300, 400);
    office.show();
    // The contents differ, so a leftover is known by its bytes whatever its name.
    PathItem first(WriteFile(dir, "first.docx", "one"));
    office.ShowItem(&first);
    ASSERT_TRUE(WaitForPages(office));
    const QString firstCopy = office.GetCopyPath();
    const QString firstPdf = office.GetPdfView()->GetPath();
    ASSERT_TRUE(QFileInfo::exists(firstCopy));
    ASSERT_TRUE(QFileInfo::exists(firstPdf));

    PathItem second(WriteFile(dir, "second.docx", "two"));
    office.ShowItem(&second);
    // The copy's name may be taken again, but nothing of the first is left.
    EXPECT_FALSE(QFileInfo::exists(firstCopy) && office.GetCopyPath() != firstCopy);
    // Looks through the whole temporary folder, as a copy could lie there under a name not known
    // here.
    QDirIterator files(QBTempPath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_FALSE(file.open(QIODevice::ReadOnly) && file.readAll() == "one")
            << file.fileName().toStdString();
    }
    // Checked before the second conversion is waited for: releasing the first document takes away
    // its PDF and the folder that held it.
    EXPECT_FALSE(QFileInfo::exists(firstPdf));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(firstPdf).path()));
    ASSERT_TRUE(WaitForPages(office));
    const QString secondCopy = office.GetCopyPath();
    const QString secondPdf = office.GetPdfView()->GetPath();

    office.ShowItem(nullptr);
    EXPECT_FALSE(QFileInfo::exists(secondCopy));
    EXPECT_FALSE(QFileInfo::exists(secondPdf));
}

TEST_F(OfficePreviewTest, AFileGoneSinceItWasListedMakesNoCopy) {
    CopyingOffice();
    // Files already there do not matter, as the same listing is compared at the end.
    const QStringList before = QDir(QBTempPath()).entryList(QDir::Files);
    CPrevOfficeWnd office;
    PathItem item(dir.filePath("deleted.docx"));
    office.ShowItem(&item);
    EXPECT_TRUE(office.GetCopyPath().isEmpty());
    // A converter is at hand, so it is the deleted file that stops the work and not the lack of a
    // program.
    EXPECT_FALSE(office.IsConverting());
    EXPECT_FALSE(office.IsShowingIcon());
    EXPECT_EQ(QDir(QBTempPath()).entryList(QDir::Files), before);
}

TEST_F(OfficePreviewTest, TheWindowGoesWithItsCopyAndAStopsConversion) {
    FakeOffice(QStringLiteral("soffice"), QStringLiteral("/bin/sleep 60\n"));
    QString copy;
    {
        CPreviewWnd host;
        host.ShowItem(new PathItem(WriteFile(dir, "a.docx", "words")));
        // The host has made the office window for the .docx by itself.
        auto* office = qobject_cast<CPrevOfficeWnd*>(host.KindWindowIfMade(kPreviewOffice));
        ASSERT_NE(office, nullptr);
        EXPECT_TRUE(office->IsConverting());
        copy = office->GetCopyPath();
        ASSERT_TRUE(QFileInfo::exists(copy));
        // Another kind releases the document.
        host.OnKindCommand(kPreviewHex);
        EXPECT_FALSE(office->IsConverting());
        EXPECT_FALSE(QFileInfo::exists(copy));
        // Coming back starts over with a copy, and the host is then destroyed while the script
        // still sleeps.
        host.OnKindCommand(kPreviewOffice);
        copy = office->GetCopyPath();
        ASSERT_TRUE(QFileInfo::exists(copy));
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace
