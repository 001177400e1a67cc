// The Preview pane's web page window: local pictures served and remote ones refused, links not
// followed, saved pages by their own parts, PDF pages rendered at the pane's width, and the window
// emptied when another kind takes over.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "PreviewFixture.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPdfPageView.h"
#include "Quorbel/browser/CPrevIEWnd.h"
#include "Quorbel/browser/CPrevRichEdit.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "support/ImageFixtures.h"

using namespace preview_fixture;

namespace {

// Upper limit in milliseconds for waits on PDF work. qWaitFor returns as soon as its condition
// holds, so only a failing test takes this long.
constexpr int kWaitMs = 20000;

// Points the settings at a file in a temporary folder, which also holds the pages, pictures and
// PDF files that the tests write.
class WebPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        theSettings.Load();
    }
    // Lets go of the settings file while its folder still exists: dir is a member and is removed
    // only after TearDown.
    void TearDown() override { theSettings.SetSettings(QString(), QString()); }

    // Two A6 pages: the first black in its top-left quarter, the second red all over.
    QString TwoPagePdf(const QString& name) {
        const QString path = dir.filePath(name);
        QPdfWriter writer(path);
        // Page size, margins and resolution are set before the painter starts, because they fix
        // the first page. Without margins the viewport covers the whole sheet, and at 72 dots per
        // inch one unit is one point.
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        // Declared after the writer, so it is destroyed first. That ends the painting and
        // completes the file before the caller gets to open it.
        QPainter painter(&writer);
        const QRect page = painter.viewport();
        painter.fillRect(QRect(0, 0, page.width() / 2, page.height() / 2), Qt::black);
        writer.newPage();
        painter.fillRect(page, Qt::red);
        return path;
    }
    static bool WaitForPage(CPdfPageView* view, int page) {
        // Asks for a repaint, then runs the event loop until the page has an image. A page not yet
        // rendered gives a null image.
        view->viewport()->update();
        return QTest::qWaitFor([&] { return !view->PageImage(page).isNull(); }, kWaitMs);
    }

    QTemporaryDir dir;
};

TEST_F(WebPreviewTest, AnHtmlPageGetsItsLocalPictureButNothingRemote) {
    fixtures::Gradient(20, 10).save(dir.filePath("local.png"));
    const QString page = WriteFile(dir, "page.html",
                                   "<html><body><p>Hello</p><img src=\"local.png\">"
                                   "<img src=\"http://127.0.0.1:9/remote.png\"></body></html>");
    CPrevIEWnd web;
    web.resize(400, 300);
    web.show();
    PathItem item(page);
    web.ShowItem(&item);
    web.GetBrowser()->document()->documentLayout()->documentSize(); // lays out, asking for the pictures
    QList<QPair<QUrl, bool>> requests = web.GetBrowser()->Requests();
    ASSERT_FALSE(requests.isEmpty());
    bool local = false, remote = false;
    for (const auto& [url, served] : requests) {
        // Holds the outcome of the last request for this picture, should the layout ask more than
        // once.
        if (url == QUrl::fromLocalFile(dir.filePath("local.png")))
            local = served;
        if (url.scheme() == QLatin1String("http")) {
            // Records that the remote picture was asked for at all. Without this the check for
            // refusal could pass simply because it never ran.
            remote = true;
            EXPECT_FALSE(served) << url.toString().toStdString();
        }
    }
    EXPECT_TRUE(local);
    EXPECT_TRUE(remote);
    EXPECT_TRUE(web.GetBrowser()->toPlainText().contains(QStringLiteral("Hello")));
}

TEST_F(WebPreviewTest, APageByItsCharsetElseUtf8WhenValidElseLatin1) {
    struct Case {
        const char* bytes;
        QString text;
    };
    // The bytes C3 A9 are valid UTF-8 for é. A lone E9 before the tag is not, so it is read as
    // Latin-1, where it is é too. In the third page the declared charset must win: A4 is the euro
    // sign in ISO 8859-15 but the currency sign in Latin-1.
    const Case cases[] = {
        {"<p>caf\xC3\xA9</p>", QStringLiteral("caf\u00E9")},
        {"<p>caf\xE9</p>", QStringLiteral("caf\u00E9")},
        {"<meta charset=\"iso-8859-15\"><p>\xA4</p>", QStringLiteral("\u20AC")},
    };
    CPrevIEWnd web;
    // One window shows all three pages in turn, so each text must also fully replace the one
    // before.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        PathItem item(WriteFile(dir, QStringLiteral("p%1.html").arg(i), cases[i].bytes));
        web.ShowItem(&item);
        EXPECT_EQ(web.GetBrowser()->toPlainText(), cases[i].text) << i;
    }
}

TEST_F(WebPreviewTest, AClickOnALinkChangesNothing) {
    const QString page = WriteFile(dir, "links.html", "<p><a href=\"other.html\">a link to follow</a></p>");
    // The target of the link exists, so following it would visibly change the text.
    WriteFile(dir, "other.html", "<p>the other page</p>");
    CPrevIEWnd web;
    web.resize(400, 300);
    web.show();
    PathItem item(page);
    web.ShowItem(&item);
    CWebTextBrowser* browser = web.GetBrowser();
    QTextCursor cursor(browser->document());
    // Position 3 falls inside the word "link", and the rectangle of the cursor there is in
    // viewport coordinates, as the click needs.
    cursor.setPosition(3);
    const QPoint onLink = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, onLink);
    // Gives a navigation that was only queued the chance to happen before the text is compared.
    QTest::qWait(10);
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("a link to follow"));
    EXPECT_TRUE(browser->source().isEmpty());
}

// The %1 takes the picture in base64. In the quoted-printable part =C3=A9 is é, =3D is an equals
// sign, and the = at the end of a line joins it to the next. The relative picture name, resolved
// against the first part's Content-Location, gives the location of the second part, which is how
// the page finds its picture. Each delimiter line is the boundary with two dashes in front, and
// the last has two more behind.
const char kSavedPage[] =
    "From: <Saved by a browser>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related;\r\n"
    "\ttype=\"text/html\";\r\n"
    "\tboundary=\"----=_Part_1\"\r\n"
    "\r\n"
    "------=_Part_1\r\n"
    "Content-Type: text/html; charset=\"utf-8\"\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "Content-Location: http://example.com/dir/page.html\r\n"
    "\r\n"
    "<html><body><p>Caf=C3=A9 on a =\r\nsaved page</p><img src=3D\"pic.png\"></body></html>\r\n"
    "------=_Part_1\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Location: http://example.com/dir/pic.png\r\n"
    "\r\n"
    "%1\r\n"
    "------=_Part_1--\r\n";

TEST_F(WebPreviewTest, ASavedPageShowsItsTextAndItsOwnPicture) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        fixtures::Gradient(12, 8).save(&buffer, "PNG");
    }
    // Everything in the page is ASCII, escapes and base64 included, so the way through QString and
    // Latin-1 loses nothing.
    const QByteArray bytes =
        QString::fromLatin1(kSavedPage).arg(QString::fromLatin1(png.toBase64())).toLatin1();
    CPrevIEWnd web;
    web.resize(400, 300);
    web.show();
    PathItem item(WriteFile(dir, "saved.mht", bytes));
    web.ShowItem(&item);
    web.GetBrowser()->document()->documentLayout()->documentSize();
    EXPECT_TRUE(web.GetBrowser()->toPlainText().contains(QStringLiteral("Caf\u00E9 on a saved page")));
    bool picture = false;
    // The address is a remote one, yet it has to be served here, since the file itself carries
    // that picture.
    for (const auto& [url, served] : web.GetBrowser()->Requests())
        picture |= url == QUrl(QStringLiteral("http://example.com/dir/pic.png")) && served;
    EXPECT_TRUE(picture);
}

TEST_F(WebPreviewTest, ABrokenSavedPageAndXmlShowAsPlainText) {
    CPrevIEWnd web;
    // The header announces several parts but names no boundary, so there are none to find and the
    // whole source appears, headers and tags included. Its CRLF line ends come back as single
    // newlines.
    PathItem broken(WriteFile(dir, "broken.mht", "Content-Type: multipart/related\r\n\r\n<b>no parts</b>"));
    web.ShowItem(&broken);
    EXPECT_EQ(web.GetTextView()->toPlainText(),
              QStringLiteral("Content-Type: multipart/related\n\n<b>no parts</b>"));
    // Here too the tags must appear as written and not be taken as markup.
    PathItem xml(WriteFile(dir, "a.xml", "<root><b>bold?</b></root>"));
    web.ShowItem(&xml);
    EXPECT_EQ(web.GetTextView()->toPlainText(), QStringLiteral("<root><b>bold?</b></root>"));
    // A page after them leaves the text window empty.
    PathItem page(WriteFile(dir, "a.html", "<p>page</p>"));
    web.ShowItem(&page);
    EXPECT_TRUE(web.GetTextView()->toPlainText().isEmpty());
}

TEST_F(WebPreviewTest, PdfPagesRenderAtThePanesWidth) {
    CPrevIEWnd web;
    web.resize(300, 400);
    web.show();
    PathItem item(TwoPagePdf("two.pdf"));
    web.ShowItem(&item);
    CPdfPageView* pdf = web.GetPdfView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdf->PageCount() == 2; }, kWaitMs));
    ASSERT_TRUE(WaitForPage(pdf, 0));
    const QImage first = pdf->PageImage(0);
    // The image fills the viewport's width less a margin on either side, and the next line wants
    // the page's rectangle to be just as wide, so the image is shown unscaled.
    EXPECT_EQ(first.width(), pdf->viewport()->width() - 2 * CPdfPageView::kMargin);
    EXPECT_EQ(first.width(), pdf->PageRect(0).width());
    // The first page is black only in its top-left quarter. A quarter of the way in is the middle
    // of that block, three quarters is the middle of the white one opposite, and the limits leave
    // room for rendering differences.
    EXPECT_LT(qGray(first.pixel(first.width() / 4, first.height() / 4)), 40);
    EXPECT_GT(qGray(first.pixel(first.width() * 3 / 4, first.height() * 3 / 4)), 215);
    // The second page renders once it scrolls into sight.
    pdf->verticalScrollBar()->setValue(pdf->PageRect(1).top());
    ASSERT_TRUE(WaitForPage(pdf, 1));
    const QRgb second = pdf->PageImage(1).pixel(10, 10);
    EXPECT_GT(qRed(second), 200);
    EXPECT_LT(qGreen(second), 60);
}

TEST_F(WebPreviewTest, ADamagedOrTruncatedPdfShowsNothing) {
    QFile whole(TwoPagePdf("whole.pdf"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The first 120 bytes keep the start of the file but lose the cross-reference table and
    // trailer, which a PDF has at its end.
    const QByteArray cut = whole.read(120);
    const QString paths[] = {WriteFile(dir, "damaged.pdf", "%PDF-1.4\nthis is no document\n%%EOF\n"),
                             WriteFile(dir, "cut.pdf", cut)};
    for (const QString& path : paths) {
        CPrevIEWnd web;
        web.resize(300, 400);
        web.show();
        // The value ok starts as true, so it can only turn false through a signal that reports
        // failure. The connection is made before ShowItem, so a signal sent during that call is
        // caught as well.
        bool done = false, ok = true;
        QObject::connect(web.GetPdfView(), &CPdfPageView::loaded, [&](bool loaded) {
            done = true;
            ok = loaded;
        });
        PathItem item(path);
        web.ShowItem(&item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs)) << path.toStdString();
        EXPECT_FALSE(ok);
        EXPECT_EQ(web.GetPdfView()->PageCount(), 0);
    }
}

TEST_F(WebPreviewTest, AnotherKindEmptiesTheWindow) {
    CPreviewWnd host;
    host.resize(300, 400);
    host.show();
    // Items for the host are made with new and not freed here, unlike those given straight to a
    // CPrevIEWnd, which live on the stack.
    host.ShowItem(new PathItem(WriteFile(dir, "a.html", "<p>shown</p>")));
    // The same pointer is used to the end of the test: changing the kind hides and empties this
    // window but does not replace it.
    auto* web = qobject_cast<CPrevIEWnd*>(host.KindWindowIfMade(kPreviewWeb));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetBrowser()->toPlainText(), QStringLiteral("shown"));
    // The checks follow without a wait, so hiding and emptying must be finished when the command
    // returns. The same holds for the page count after the change to text.
    host.OnKindCommand(kPreviewHex);
    EXPECT_TRUE(web->isHidden());
    EXPECT_TRUE(web->GetBrowser()->toPlainText().isEmpty());
    EXPECT_TRUE(web->GetPath().isEmpty());

    host.OnKindCommand(kPreviewWeb);
    host.ShowItem(new PathItem(TwoPagePdf("b.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->GetPdfView()->PageCount() == 2; }, kWaitMs));
    host.OnKindCommand(kPreviewText);
    EXPECT_EQ(web->GetPdfView()->PageCount(), 0);

    // The kind commands of the web window's own text window reach the host too.
    host.ShowItem(new PathItem(WriteFile(dir, "c.xml", "<x/>")));
    host.OnKindCommand(kPreviewWeb);
    EXPECT_EQ(web->GetTextView()->toPlainText(), QStringLiteral("<x/>"));
    // The command is given to the inner text view, yet it ends with the web window hidden and the
    // hex window in sight, so it must have travelled up to the host. The hex window can be asked
    // for directly because it was made earlier in this test.
    ASSERT_TRUE(web->GetTextView()->RouteCommand(33312));
    EXPECT_TRUE(web->isHidden());
    EXPECT_FALSE(host.KindWindowIfMade(kPreviewHex)->isHidden());
}

} // namespace
