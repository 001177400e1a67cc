#include "Quorbel/browser/CPdfPageView.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <memory>
#include <poppler-qt6.h>

#include "platform/image/PictureFile.h"

// The view's worker: it owns the document and renders on its thread.
class PdfRenderWorker : public QObject {
    Q_OBJECT
public:
    PdfRenderWorker(const std::atomic<int>* open, const std::atomic<int>* render)
        : m_pOpen(open), m_pRender(render) {}

    // Opens the document and, with a width, renders its first page at once: the view shows it
    // before every page's size is known. Until then each page counts as large as the first. The
    // document shown before goes only then, and reading the sizes stops once another is asked for.
    void Open(const QString& path, int open, int firstWidth, int render) {
        std::unique_ptr<QFile> previousFile = std::move(m_pFile);
        std::unique_ptr<Poppler::Document> previous = std::move(m_pDocument);
        // Opened by the guard (a regular file, its name by its own bytes), read by Poppler
        // through the device while the document lives.
        auto file = std::make_unique<QFile>();
        QString error;
        if (OpenPictureFile(path, *file, error)) {
            m_pDocument = Poppler::Document::load(file.get());
            m_pFile = std::move(file);
        }
        if (!m_pDocument || m_pDocument->isLocked() || m_pDocument->numPages() <= 0) {
            Close();
            emit opened(open, {});
            return;
        }
        m_pDocument->setRenderHint(Poppler::Document::Antialiasing);
        m_pDocument->setRenderHint(Poppler::Document::TextAntialiasing);
        const int count = m_pDocument->numPages();
        emit opened(open, QList<QSizeF>(count, PageSize(0)));
        if (firstWidth > 0)
            Render(0, firstWidth, render);
        previous.reset();
        QList<QSizeF> sizes;
        for (int i = 0; i < count; ++i) {
            if (open != m_pOpen->load())
                return;
            sizes << PageSize(i);
        }
        emit sized(open, sizes);
    }

    void Render(int page, int width, int render) {
        if (!m_pDocument || render != m_pRender->load())
            return;
        std::unique_ptr<Poppler::Page> pdfPage(m_pDocument->page(page));
        if (!pdfPage || pdfPage->pageSizeF().width() <= 0)
            return;
        m_nRendering = render;
        const double resolution = width * 72.0 / pdfPage->pageSizeF().width();
        QImage image = pdfPage->renderToImage(resolution, resolution, -1, -1, -1, -1, Poppler::Page::Rotate0,
                                              nullptr, nullptr, &PdfRenderWorker::ShouldAbort,
                                              QVariant::fromValue(static_cast<void*>(this)));
        if (render == m_pRender->load() && !image.isNull())
            emit rendered(render, page, image);
    }

    void Close() {
        m_pDocument.reset();
        m_pFile.reset();
    }

signals:
    void opened(int open, const QList<QSizeF>& pageSizes);
    void sized(int open, const QList<QSizeF>& pageSizes);
    void rendered(int render, int page, const QImage& image);

private:
    QSizeF PageSize(int index) const {
        std::unique_ptr<Poppler::Page> page(m_pDocument->page(index));
        return page ? page->pageSizeF() : QSizeF();
    }

    static bool ShouldAbort(const QVariant& closure) {
        auto* worker = static_cast<PdfRenderWorker*>(closure.value<void*>());
        return worker->m_nRendering != worker->m_pRender->load();
    }

    const std::atomic<int>* m_pOpen;
    const std::atomic<int>* m_pRender;
    int m_nRendering = 0;
    std::unique_ptr<QFile> m_pFile;
    std::unique_ptr<Poppler::Document> m_pDocument; // reads m_pFile
};

CPdfPageView::CPdfPageView(QWidget* parent)
    : QAbstractScrollArea(parent), m_pWorker(new PdfRenderWorker(&m_nOpen, &m_nRender)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there: a bar that came and went with each document would change the pages' width
    // and drop the first page's render asked for with the opening.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    m_pWorker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(m_pWorker, &PdfRenderWorker::opened, this, &CPdfPageView::OnOpened);
    connect(m_pWorker, &PdfRenderWorker::sized, this, [this](int open, const QList<QSizeF>& pageSizes) {
        if (open != m_nOpen.load() || pageSizes == m_pageSizes)
            return;
        m_pageSizes = pageSizes;
        UpdateScrollBar();
        viewport()->update();
    });
    connect(m_pWorker, &PdfRenderWorker::rendered, this, &CPdfPageView::OnRendered);
    m_thread.setObjectName(QStringLiteral("PdfPageView"));
    m_thread.start();
}

CPdfPageView::~CPdfPageView() {
    StopRendering();
    m_thread.quit();
    m_thread.wait();
}

void CPdfPageView::StopRendering() {
    ++m_nRender;
    m_requested.clear();
}

void CPdfPageView::Load(const QString& path) {
    // The worker lets the old document go itself, after the new one's first page.
    Reset();
    m_strPath = path;
    const int open = m_nOpen.load();
    // The first page is asked for with the opening, at the width the view has now.
    const int width = PageWidth();
    const int render = m_nRender.load();
    m_nRenderedWidth = width;
    m_requested.insert(0);
    QMetaObject::invokeMethod(m_pWorker, [worker = m_pWorker, path, open, width, render] {
        worker->Open(path, open, width, render);
    });
}

void CPdfPageView::Clear() {
    Reset();
    QMetaObject::invokeMethod(m_pWorker, [worker = m_pWorker] { worker->Close(); });
}

void CPdfPageView::Reset() {
    ++m_nOpen;
    StopRendering();
    m_strPath.clear();
    m_pageSizes.clear();
    m_images.clear();
    UpdateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void CPdfPageView::OnOpened(int open, const QList<QSizeF>& pageSizes) {
    if (open != m_nOpen.load())
        return;
    m_pageSizes = pageSizes;
    UpdateScrollBar();
    viewport()->update();
    emit loaded(!pageSizes.isEmpty());
}

void CPdfPageView::OnRendered(int render, int page, const QImage& image) {
    if (render != m_nRender.load())
        return;
    m_images.insert(page, image);
    viewport()->update();
    emit pageRendered(page);
}

int CPdfPageView::PageWidth() const {
    return qMax(16, viewport()->width() - 2 * kMargin);
}

QRect CPdfPageView::PageRect(int page) const {
    const int width = PageWidth();
    int y = kMargin;
    for (int i = 0; i <= page && i < PageCount(); ++i) {
        const QSizeF size = m_pageSizes[i];
        const int height = size.width() > 0 ? int(width * size.height() / size.width() + 0.5) : width;
        if (i == page)
            return QRect(kMargin, y, width, height);
        y += height + kMargin;
    }
    return QRect();
}

QImage CPdfPageView::PageImage(int page) const {
    const QImage image = m_images.value(page);
    return image.width() == PageWidth() ? image : QImage();
}

void CPdfPageView::UpdateScrollBar() {
    const int content = PageCount() ? PageRect(PageCount() - 1).bottom() + 1 + kMargin : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, qMax(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(qMax(1, viewport()->height() / 10));
}

bool CPdfPageView::viewportEvent(QEvent* event) {
    // The viewport's size changes with the view's and when the scroll bar comes or goes.
    if (event->type() == QEvent::Resize)
        UpdateScrollBar();
    return QAbstractScrollArea::viewportEvent(event);
}

void CPdfPageView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CPdfPageView::RequestVisiblePages() {
    const int width = PageWidth();
    if (width != m_nRenderedWidth) {
        StopRendering(); // what was asked for at the old width is not needed any more
        m_nRenderedWidth = width;
    }
    const int top = verticalScrollBar()->value();
    const QRect sight(0, top, viewport()->width(), viewport()->height());
    // Pages kept beyond sight, so that a short scroll back finds them.
    const QRect kept = sight.adjusted(0, -2 * sight.height(), 0, 2 * sight.height());
    const int render = m_nRender.load();
    for (int page = 0; page < PageCount(); ++page) {
        const QRect rect = PageRect(page);
        if (!rect.intersects(kept)) {
            m_images.remove(page);
            m_requested.remove(page);
            continue;
        }
        if (!rect.intersects(sight) || m_requested.contains(page) || !PageImage(page).isNull())
            continue;
        m_requested.insert(page);
        QMetaObject::invokeMethod(
            m_pWorker, [worker = m_pWorker, page, width, render] { worker->Render(page, width, render); });
    }
}

void CPdfPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    RequestVisiblePages();
    const int top = verticalScrollBar()->value();
    for (int page = 0; page < PageCount(); ++page) {
        const QRect rect = PageRect(page).translated(0, -top);
        if (!rect.intersects(event->rect()))
            continue;
        const QImage image = m_images.value(page);
        if (image.isNull())
            painter.fillRect(rect, Qt::white);
        else
            painter.drawImage(rect, image); // one of another width is drawn scaled until the new one is in
    }
}

#include "CPdfPageView.moc"
