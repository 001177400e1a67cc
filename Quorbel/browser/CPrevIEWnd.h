#pragma once
// The web page window of the Preview pane, without a browser engine: HTML in a read-only text
// browser (links are not followed; only local files are served to it, nothing is fetched), a
// saved page in one file (".mht") by its root HTML part with the pictures of its own parts, a PDF
// in a CPdfPageView, and XML or any other file in a text window of its own (CPrevRichEdit). "about:blank"
// empties the window; so do ShowItem with null and the destructor. User-interface thread only; the PDF pages
// render on the page view's worker.
#include <QList>
#include <QPair>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "Quorbel/browser/IPreview.h"
#include "Quorbel/image/MhtDocument.h"

class CPdfPageView;
class CPrevRichEdit;
class QStackedLayout;

// The text browser of the web page window: it serves a document only its own parts (a saved page)
// or local files, and records each request and whether it was served.
class CWebTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit CWebTextBrowser(QWidget* parent = nullptr);

    // A page saved in one file: its parts answer the requests, never the disk.
    void SetParts(QHash<QString, QByteArray> parts) {
        m_parts = std::move(parts);
        m_bSavedPage = true;
    }
    void ClearResources();
    const QList<QPair<QUrl, bool>>& Requests() const { return m_requests; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QVariant ResourceOf(int type, const QByteArray& bytes) const;

    QHash<QString, QByteArray> m_parts;
    bool m_bSavedPage = false;
    QList<QPair<QUrl, bool>> m_requests;
};

class CPrevIEWnd : public QWidget, public IPreview {
    Q_OBJECT
public:
    explicit CPrevIEWnd(QWidget* parent = nullptr);
    ~CPrevIEWnd() override;

    void ShowItem(CItemFile* item) override;
    // Shows the file at the path, or empties the window for "about:blank".
    void Navigate(const QString& address);

    QString GetPath() const { return m_strPath; }
    CWebTextBrowser* GetBrowser() const { return m_pBrowser; }
    CPdfPageView* GetPdfView() const { return m_pPdf; }
    CPrevRichEdit* GetTextView() const { return m_pText; }

private:
    void ShowHtml(const QString& path, bool savedPage);

    QStackedLayout* m_pLayout;
    CWebTextBrowser* m_pBrowser;
    CPdfPageView* m_pPdf;
    CPrevRichEdit* m_pText;       // XML, a page that does not read and any other file
    CItemFile* m_pItem = nullptr; // not owned
    QString m_strPath;
};
