#pragma once
// A PDF shown page under page at the width of the view, scrolling vertically. Pages are rendered
// by Poppler on one worker thread of the view's own, each as it scrolls into sight (and dropped
// again once far out of it); a new document, Clear or a new width stops the work not done yet, a
// page being rendered included. A file Poppler cannot open shows nothing.
//
// Threads: the view on the user-interface thread; its worker holds the document and renders on
// its own thread, handing each page back by a queued call. The destructor stops the worker and
// waits for it.
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QThread>

#include <atomic>

class PdfRenderWorker;

class CPdfPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kMargin = 8; // around and between the pages

    explicit CPdfPageView(QWidget* parent = nullptr);
    ~CPdfPageView() override;

    // Starts opening the file; loaded tells how it went.
    void Load(const QString& path);
    void Clear();

    int PageCount() const { return int(m_pageSizes.size()); }
    // The width the pages are rendered at, and a page's place in content coordinates.
    int PageWidth() const;
    QRect PageRect(int page) const;
    // The rendered picture of a page at the current width; null while it is not in.
    QImage PageImage(int page) const;
    QString GetPath() const { return m_strPath; }

signals:
    void loaded(bool ok);
    void pageRendered(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnOpened(int open, const QList<QSizeF>& pageSizes);
    void OnRendered(int render, int page, const QImage& image);
    void UpdateScrollBar();
    // Asks for the pages in sight and drops those far from it.
    void RequestVisiblePages();
    void StopRendering();
    // Forgets the document on this side; the worker still holds it.
    void Reset();

    QThread m_thread;
    PdfRenderWorker* m_pWorker; // lives on m_thread
    // Raised on each new document and on Clear: an answer for an older one is dropped, and the
    // worker stops reading its page sizes.
    std::atomic<int> m_nOpen{0};
    // Raised whenever the pages asked for are no longer wanted; the worker skips (or aborts) a
    // page asked for under an older value.
    std::atomic<int> m_nRender{0};
    QString m_strPath;
    QList<QSizeF> m_pageSizes; // in points
    QHash<int, QImage> m_images;
    QSet<int> m_requested;
    int m_nRenderedWidth = 0;
};
