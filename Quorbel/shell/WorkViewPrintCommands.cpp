// Print: the shown picture in image mode, the selected pictures in browse mode, through the
// printing component (platform/PrintLibrary.h), loaded for each job.
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "QBCommon/MessageBoxes.h"
#include "QBCommon/TempFiles.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/PrintLibrary.h"

namespace {

// One message serves the failures of both print paths: no component, a failed start, a failed
// conversion or a failed job.
void ShowPrintError() {
    QBStopMsgBox(GetLangText(QStringLiteral("ID_INIT_WIA"), QStringLiteral("ERR"),
                             QStringLiteral("Failed to initialize the WIA driver.")));
}

// The file the component is handed: the file itself in a format it takes, else the file
// converted into a new temporary PNG, which the caller deletes. Empty when the conversion failed
// (nothing is left behind).
QString PrintableFile(const QString& path, QStringList& temporaries) {
    if (IsBasicImageFormat(path))
        return path;
    // Only the name of the temporary file is settled here; an empty one ends the attempt before
    // anything is added to the caller's list.
    const QString converted = QBTempFile(QStringLiteral("Print.png"));
    if (converted.isEmpty())
        return QString();
    // Listed before the conversion, so that a file left by a failed one is still removed by the
    // caller.
    temporaries << converted;
    return ConvertImageFile(converted, path) ? converted : QString();
}

void RemoveFiles(const QStringList& paths) {
    for (const QString& path : paths)
        QFile::remove(path);
}

} // namespace

void CWorkView::MapPrintCommands() {
    MapCommand(
        57607, [this](UINT) { PrintShownOrSelected(); }, [this](CommandUI& ui) { EnableIfHasImage(ui); });
}

// A picture window takes precedence over the list. With neither, or with no picture paths
// selected, nothing is printed and no message appears.
void CWorkView::PrintShownOrSelected() {
    WaitCursor wait;
    if (CImageWnd* window = ImageTarget()) {
        QString path;
        bool temporary = false;
        if (!window->GetPrintableFile(path, temporary)) {
            ShowPrintError();
            return;
        }
        PrintImage(path);
        // The window's temporary file is ours to delete, but only after PrintImage has returned
        // and is done with it.
        if (temporary)
            QFile::remove(path);
    } else if (CShellListCtrl* list = ListTarget()) {
        QStringList paths;
        if (list->GetSelectedImagePaths(paths))
            PrintFiles(paths);
    }
}

bool CWorkView::PrintImage(const QString& path) {
    // A path that is no existing file ends quietly, before the component is loaded.
    if (!QFileInfo(path).isFile())
        return false;
    std::unique_ptr<PrintLibrary> library = LoadPrintLibrary(&theApp.PrintSettings(), window());
    // A component that could not be loaded counts as a failed start, so one result value covers
    // both.
    int result = library ? library->InitPrint() : kPrintFailed;
    if (result != kPrintFailed) {
        QStringList temporaries;
        const QString file = PrintableFile(path, temporaries);
        result = file.isEmpty() ? kPrintFailed : library->PrintImage(file);
        // The component reads the file during PrintImage, so the temporary copy goes only after
        // that call.
        RemoveFiles(temporaries);
    }
    // The component is released before the error message opens, so it is not held while the user
    // reads it.
    library.reset();
    if (result == kPrintFailed)
        ShowPrintError();
    return result != kPrintFailed;
}

bool CWorkView::PrintFiles(const QStringList& paths) {
    std::unique_ptr<PrintLibrary> library = LoadPrintLibrary(&theApp.PrintSettings(), window());
    int result = library ? library->InitPrint() : kPrintFailed;
    QStringList temporaries;
    // The first failed conversion stops the loop and the whole job. With three paths and the
    // second failing, the third is not tried, StartPrint is skipped, and the temporaries made so
    // far are still removed.
    for (int i = 0; result != kPrintFailed && i < paths.size(); ++i) {
        const QString file = PrintableFile(paths[i], temporaries);
        if (file.isEmpty())
            result = kPrintFailed;
        else
            library->AddImage(file);
    }
    if (result != kPrintFailed)
        result = library->StartPrint();
    // The files were only queued by AddImage, so they must outlast StartPrint.
    RemoveFiles(temporaries);
    library.reset();
    if (result == kPrintFailed)
        ShowPrintError();
    return result != kPrintFailed;
}
