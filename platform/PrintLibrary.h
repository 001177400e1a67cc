#pragma once
// The printing component the programs print picture files with, on a QPrinter their caller
// keeps (its printer, paper and orientation stay between jobs).
//
// A job is one PrintLibrary, loaded by LoadPrintLibrary and unloaded when it goes. InitPrint comes
// first; then either PrintImage with one file, or AddImage for each file and StartPrint for all of
// them (one dialog, a page for each, in order). Each picture is read with its EXIF orientation
// and drawn on a page of its own, fitted into the printable area with its aspect kept, centred.
// A dialog the user cancels is no failure: the job is done and nothing printed.
//
// Tests answer the dialog with SetPrintDialogHook (for example printing to a PDF file) and make
// loading fail, or the entry points answer otherwise, with SetPrintLibraryFactory.
// User-interface thread only.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The results of InitPrint, PrintImage and StartPrint: zero is a failure.
inline constexpr int kPrintFailed = 0;
inline constexpr int kPrinted = 1;
inline constexpr int kPrintCancelled = 2;

class PrintLibrary {
public:
    PrintLibrary(QPrinter* printer, QWidget* parent);
    virtual ~PrintLibrary();
    PrintLibrary(const PrintLibrary&) = delete;
    PrintLibrary& operator=(const PrintLibrary&) = delete;

    // Non-zero when the printer can take a job.
    virtual int InitPrint();
    // The dialog, then the file on one page.
    virtual int PrintImage(const QString& path);
    // Queues a file for StartPrint.
    virtual void AddImage(const QString& path);
    // The dialog, then the queued files, a page each; the queue is emptied.
    virtual int StartPrint();

private:
    int PrintFiles(const QStringList& paths);
    bool RunDialog(int pages);

    QPrinter* m_pPrinter;
    QPointer<QWidget> m_pParent;
    QStringList m_queue;
};

// The print dialog's answer in place of the user: QDialog::Accepted prints. The hook may set the
// printer up (a PDF file, a page range) as the user would in the dialog. An empty hook shows the
// dialog again.
using PrintDialogHook = std::function<int(QPrinter& printer, QWidget* parent)>;
void SetPrintDialogHook(PrintDialogHook hook);

// What loads the library for a job: null when it cannot be loaded. An empty factory loads the
// component above.
using PrintLibraryFactory = std::function<std::unique_ptr<PrintLibrary>(QPrinter* printer, QWidget* parent)>;
void SetPrintLibraryFactory(PrintLibraryFactory factory);
std::unique_ptr<PrintLibrary> LoadPrintLibrary(QPrinter* printer, QWidget* parent);

// A picture of that size fitted into area with its aspect kept, centred; empty for an empty size.
QRect FitIntoArea(const QSize& picture, const QRect& area);
