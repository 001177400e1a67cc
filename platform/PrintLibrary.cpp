/*
 * Prints picture files one to a page on the caller's printer, after a dialog or the hook that
 * answers for it. PrintImage and StartPrint both end in PrintFiles, which checks that the files
 * look readable, asks the user, then draws the wanted pages with one painter. LoadPrintLibrary
 * hands out this component unless a factory is set. Hook and factory are process-wide and stay
 * until replaced.
 */
#include "platform/PrintLibrary.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace {

PrintDialogHook& DialogHook() {
    static PrintDialogHook hook;
    return hook;
}

PrintLibraryFactory& Factory() {
    static PrintLibraryFactory factory;
    return factory;
}

// The arrow over a wait cursor of the caller while the user answers the dialog.
class ArrowCursor {
public:
    ArrowCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~ArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;
};

QImage ReadUpright(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// Whether page n (from 1) is among those the dialog left to print.
bool IsPageWanted(const QPrinter& printer, int page) {
    // A first page of 0 means no range was set. Pages count from 1 in the order of the files: with
    // a range of 2 to 3, four files print only the second and third.
    if (printer.printRange() != QPrinter::PageRange || printer.fromPage() == 0)
        return true;
    return page >= printer.fromPage() && page <= printer.toPage();
}

} // namespace

PrintLibrary::PrintLibrary(QPrinter* printer, QWidget* parent) : m_pPrinter(printer), m_pParent(parent) {}

PrintLibrary::~PrintLibrary() = default;

int PrintLibrary::InitPrint() {
    return m_pPrinter && m_pPrinter->isValid() ? kPrinted : kPrintFailed;
}

int PrintLibrary::PrintImage(const QString& path) {
    return PrintFiles({path});
}

void PrintLibrary::AddImage(const QString& path) {
    m_queue << path;
}

int PrintLibrary::StartPrint() {
    // Emptied before the job starts, so a cancelled or failed job leaves no files behind for the
    // next one.
    const QStringList files = std::exchange(m_queue, {});
    return PrintFiles(files);
}

bool PrintLibrary::RunDialog(int pages) {
    // The printer outlives the job, so a page range chosen last time is cleared before the dialog
    // or the hook sees it.
    m_pPrinter->setFromTo(0, 0);
    m_pPrinter->setPrintRange(QPrinter::AllPages);
    // Lasts until this function returns, so the caller's own cursor is back while the pages are
    // drawn.
    ArrowCursor arrow;
    if (const PrintDialogHook& hook = DialogHook())
        return hook(*m_pPrinter, m_pParent) == QDialog::Accepted;
    QPrintDialog dialog(m_pPrinter, m_pParent);
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pages > 1);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

int PrintLibrary::PrintFiles(const QStringList& paths) {
    if (!m_pPrinter || paths.isEmpty())
        return kPrintFailed;
    // A file nothing can read fails the job before the user is asked anything.
    for (const QString& path : paths)
        if (!QImageReader(path).canRead())
            return kPrintFailed;
    if (!RunDialog(int(paths.size())))
        return kPrintCancelled;
    QPainter painter;
    bool pageOpen = false;
    for (int i = 0; i < paths.size(); ++i) {
        if (!IsPageWanted(*m_pPrinter, i + 1))
            continue;
        const QImage picture = ReadUpright(paths[i]);
        // canRead does not decode the whole picture, so a file that passed the earlier check can
        // still fail here.
        if (picture.isNull())
            return kPrintFailed;
        // The first wanted page is opened by begin, later ones by newPage. With pages 2 to 3, the
        // first file is skipped, the second begins the job and the third adds a page.
        if (pageOpen ? !m_pPrinter->newPage() : !painter.begin(m_pPrinter))
            return kPrintFailed;
        pageOpen = true;
        // Only the size is taken, as the painter's origin already lies at the corner of the
        // printable area.
        const QRect area(QPoint(0, 0),
                         m_pPrinter->pageLayout().paintRectPixels(m_pPrinter->resolution()).size());
        painter.drawImage(FitIntoArea(picture.size(), area), picture);
    }
    // A range that leaves no page never starts the painter and still counts as printed.
    return !pageOpen || painter.end() ? kPrinted : kPrintFailed;
}

void SetPrintDialogHook(PrintDialogHook hook) {
    DialogHook() = std::move(hook);
}

void SetPrintLibraryFactory(PrintLibraryFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<PrintLibrary> LoadPrintLibrary(QPrinter* printer, QWidget* parent) {
    if (const PrintLibraryFactory& factory = Factory())
        return factory(printer, parent);
    return std::make_unique<PrintLibrary>(printer, parent);
}

// Small pictures are enlarged too: 400 by 200 in a 1000 by 1000 area becomes 1000 by 500, placed
// 250 below its top.
QRect FitIntoArea(const QSize& picture, const QRect& area) {
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.x() + (area.width() - fitted.width()) / 2,
                 area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}
