/*
 * Chooses one of three stacked views by the file's extension and shows the file there. Each
 * navigation first empties all three views, then fills one. HTML goes through the text browser,
 * whose loadResource answers the page's requests either from the parts of a saved page or from
 * local files. The parts and the base address must therefore be in place before setHtml.
 */
#include "Quorbel/browser/CPrevIEWnd.h"

#include <QBuffer>
#include <QImageReader>
#include <QStackedLayout>
#include <QStringDecoder>

#include "QBCommon/Paths.h"
#include "Quorbel/browser/CPdfPageView.h"
#include "Quorbel/browser/CPrevRichEdit.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/PreviewTextFile.h"
#include "platform/shell/PathEncoding.h"

namespace {

const QString kBlank = QStringLiteral("about:blank");
// The most a local picture or style sheet of a page may take.
constexpr qint64 kResourceLimit = qint64(64) << 20;

QString HtmlText(const QByteArray& bytes, bool cut) {
    // The page's own charset (its mark or meta tag) when Qt knows it. Qt answers UTF-8 also for a
    // page that names none, which may be Latin-1: that is told by the text preview's rule.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    // Another charset named by the page is taken at its word. A UTF-8 answer proves nothing, so it
    // falls through to the text rule.
    if (decoder.isValid() && qstrcmp(decoder.name(), "UTF-8") != 0)
        return decoder.decode(bytes);
    return DecodePreviewText(bytes, cut);
}

} // namespace

// --- CWebTextBrowser ----------------------------------------------------------------------------

CWebTextBrowser::CWebTextBrowser(QWidget* parent) : QTextBrowser(parent) {
    // A click on a link changes nothing: a preview only shows the file.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
}

// The saved-page mark goes with the parts: left set, the next plain HTML file would look for its
// pictures among parts and never on disk.
void CWebTextBrowser::ClearResources() {
    m_parts.clear();
    m_bSavedPage = false;
    m_requests.clear();
}

QVariant CWebTextBrowser::ResourceOf(int type, const QByteArray& bytes) const {
    if (type == QTextDocument::ImageResource) {
        // QImageReader opens the buffer itself, so no open call is needed here.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes);
    // Other resource types, and pictures that do not decode, give an invalid value, which
    // loadResource records as not served.
    return QVariant();
}

QVariant CWebTextBrowser::loadResource(int type, const QUrl& name) {
    // Relative names are resolved first, because both the parts' keys and the local-file test need
    // the full address.
    const QUrl url = document()->baseUrl().resolved(name);
    QVariant resource;
    // A saved page never falls back to the disk, even when a part is missing.
    if (m_bSavedPage) {
        const auto part = m_parts.constFind(url.toString());
        if (part != m_parts.cend())
            resource = ResourceOf(type, *part);
    } else if (url.isLocalFile()) {
        PreviewBytes file;
        // A resource over the limit is refused whole rather than used cut off.
        if (ReadPreviewBytes(PathOfFileUrl(url), kResourceLimit, file) == PreviewReadResult::kRead &&
            file.notShown == 0)
            resource = ResourceOf(type, file.bytes);
    }
    m_requests.append({url, resource.isValid()});
    return resource;
}

// --- CPrevIEWnd ---------------------------------------------------------------------------------

CPrevIEWnd::CPrevIEWnd(QWidget* parent)
    : QWidget(parent), m_pLayout(new QStackedLayout(this)), m_pBrowser(new CWebTextBrowser),
      m_pPdf(new CPdfPageView) {
    m_pBrowser->setProperty("controlId", 1);
    m_pLayout->addWidget(m_pBrowser);
    m_pLayout->addWidget(m_pPdf);
    m_pText = new CPrevRichEdit;
    m_pLayout->addWidget(m_pText);
}

CPrevIEWnd::~CPrevIEWnd() {
    // The child views still exist here; QWidget deletes them only after this body, so emptying
    // them is still possible.
    Navigate(kBlank);
}

void CPrevIEWnd::ShowItem(CItemFile* item) {
    m_pItem = item;
    Navigate(item ? item->GetPath() : kBlank);
}

void CPrevIEWnd::Navigate(const QString& address) {
    m_pBrowser->ClearResources();
    m_pBrowser->document()->setBaseUrl(QUrl());
    m_pBrowser->clear();
    m_pPdf->Clear();
    m_pText->Clear();
    // The browser, now empty, is the view in front until another is chosen, so a blank address or
    // an HTML file that cannot be read shows an empty page.
    m_pLayout->setCurrentWidget(m_pBrowser);
    m_strPath = address == kBlank ? QString() : address;
    if (m_strPath.isEmpty())
        return;
    // Lower case, so that "PDF" and "pdf" choose the same view.
    const QString extension = _GetExtName(m_strPath).toLower();
    if (extension == QLatin1String("pdf")) {
        m_pLayout->setCurrentWidget(m_pPdf);
        m_pPdf->Load(m_strPath);
    } else if (extension == QLatin1String("htm") || extension == QLatin1String("html")) {
        ShowHtml(m_strPath, false);
    } else if (extension == QLatin1String("mht") || extension == QLatin1String("mhtml")) {
        ShowHtml(m_strPath, true);
    } else {
        m_pLayout->setCurrentWidget(m_pText);
        m_pText->ShowFile(m_strPath);
    }
}

void CPrevIEWnd::ShowHtml(const QString& path, bool savedPage) {
    WaitCursor wait;
    PreviewBytes file;
    if (ReadPreviewBytes(path, kPreviewTextLimit, file) != PreviewReadResult::kRead)
        return;
    if (savedPage) {
        MhtDocument page;
        // A file that does not parse as a saved page is still shown, as plain text.
        if (!ReadMhtDocument(file.bytes, page)) {
            m_pLayout->setCurrentWidget(m_pText);
            m_pText->ShowFile(path);
            return;
        }
        // The parts go in before setHtml, since the browser may ask for pictures as soon as it has
        // the page.
        m_pBrowser->SetParts(std::move(page.parts));
        m_pBrowser->document()->setBaseUrl(QUrl(page.location));
        m_pBrowser->setHtml(page.html);
        return;
    }
    // The file's own address is the base, so a picture named "a.png" is looked for beside the
    // page.
    m_pBrowser->document()->setBaseUrl(FileUrl(path));
    m_pBrowser->setHtml(HtmlText(file.bytes, file.notShown > 0));
}
