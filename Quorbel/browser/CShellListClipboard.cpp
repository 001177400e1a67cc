// The file list's clipboard: Cut and Copy of the selected files for other programs and other tabs,
// Paste of files, pictures, text, links and bare folder trees into the folder shown, and the texts
// of the selection (names, paths, column cells, a text file's content).
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QTextStream>
#include <algorithm>
#include <memory>

#include "QBCommon/Clipboard.h"
#include "QBCommon/TempFiles.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CMonitor.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListDisplayText.h"
#include "Quorbel/browser/ShellListWalk.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CCopyCutDataSource.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/FileConflicts.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"
#include "platform/image/PictureFile.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/ShellFolder.h"

namespace {

// Space after the longest cell of a copied column.
constexpr int kColumnGap = 8;

QString WithoutExtension(const QString& path) {
    // The dot counts only inside the last part and not as its first character: "/a.b/c" and
    // "/d/.profile" stay whole, while "/d/x.tar.gz" becomes "/d/x.tar".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.left(dot) : path;
}

QString FileNameWithoutExtension(const QString& name) {
    // A leading dot is part of the name, so ".profile" is kept and "x.txt" becomes "x".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The columns whose cells are copied; the others copy empty cells.
bool IsCopiedColumn(int key) {
    return (key >= 1 && key <= 5) || (key >= 1003 && key <= 1005);
}

} // namespace

// --- Cut and Copy ---

QMimeData* CShellListCtrl::MakeDropFilesSource(const QPoint&) const {
    // Null when no path is selected; CopyToClipboard then returns false and leaves the clipboard's
    // content alone. Otherwise the caller owns the data.
    QStringList paths;
    if (!GetSelectedPaths(paths))
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kUriListFormat), MakeFileUrlList(paths));
    return data;
}

QMimeData* CShellListCtrl::FillDataSource() const {
    return MakeDropFilesSource(QPoint(0, 0));
}

bool CShellListCtrl::CopyToClipboard(bool cut) {
    WaitCursor wait;
    QClipboard* clipboard = ApplicationClipboard();
    // Needed only for its list of URLs: the clipboard gets a new object that also carries the cut
    // mark, and this one is deleted on return.
    std::unique_ptr<QMimeData> selection(FillDataSource());
    if (!clipboard || !selection)
        return false;
    // The clipboard takes the new object over, so it must not be deleted here.
    clipboard->setMimeData(new CCopyCutDataSource(selection->data(QLatin1String(kUriListFormat)), cut));
    // In mode 2 a cut also moves on to the neighbour picture at once, although nothing has been
    // moved on disk yet.
    if (cut && WorkViewMode() == 2) {
        CItemFile* neighbour = GetNeighbourPicture();
        ShowNeighbourAfterMove(neighbour);
    }
    return true;
}

bool CShellListCtrl::CanTransferSelected(quint32 capability) const {
    // Both bits are required, so an item that allows the operation but is no file system object
    // does not count.
    const quint32 wanted = SFGAO_FILESYSTEM | capability;
    // The first that can stops the walk: the window's command states ask this many times a second.
    return WalkSelectedItems(*this, StackWalk::AsOne, [wanted](CItemFile* item) {
        // An item without a location or a parent folder counts as unable, and the walk goes on to
        // the next.
        const ShellLocation* location = item->CreatePidl();
        return !(location && location->parentFolder &&
                 (location->parentFolder->GetAttributesOf(location->relative, wanted) & wanted) == wanted);
    });
}

bool CShellListCtrl::CanCut() const {
    return CanTransferSelected(SFGAO_CANMOVE);
}

bool CShellListCtrl::CanCopy() const {
    return CanTransferSelected(SFGAO_CANCOPY);
}

bool CShellListCtrl::CanDelete() const {
    return CanTransferSelected(SFGAO_CANDELETE);
}

// --- Paste ---

void CShellListCtrl::SelectCreatedPaths(const QStringList& paths) {
    // The common end of pasting a picture, text, links or a folder tree: the paths are turned into
    // items, which are then selected once the count has been set again.
    StopThumbnails();
    QList<CItemFile*> items;
    ItemsFromPaths(paths, items);
    ResetItemCountAndSelect(items, true, false);
}

void CShellListCtrl::Paste() {
    WaitCursor wait;
    CMonitor guard(this);
    const QMimeData* data = ApplicationClipboardData();
    if (!data)
        return;
    // The picture is tested first, so a clipboard that holds both a picture and files is pasted as
    // a picture.
    if (data->hasImage()) {
        if (WorkViewMode() == 2) {
            GetAppServices()->OnImageFromClipboard();
            return;
        }
        PasteClipboardImage();
        return;
    }
    // The cut mark is read before the files are pasted, from the same clipboard data. A failed
    // paste returns below without clearing the clipboard, so cut files can be pasted again.
    const bool move = ReadClipboardCut(data);
    if (!PasteDroppedFiles(ReadClipboardFiles(data), move))
        return;
    // Cut files are pasted once: what moved is gone from where the clipboard names it.
    if (move)
        if (QClipboard* clipboard = ApplicationClipboard())
            clipboard->clear();
    m_pastedSources.clear();
    m_pastedTargets.clear();
    if (WorkViewMode() == 2) {
        // The picture window and filmstrip follow the selection as it stands after the paste, and
        // show its first picture.
        QList<CItemFile*> pictures;
        CWorkView* view = GetWorkView();
        if (view && GetSelectedImages(pictures)) {
            if (CImageWnd* window = view->GetImageWnd())
                window->ShowItem(pictures.first());
            view->RefreshViewAndFilmstrip(pictures.first());
        }
    }
    NotifyFolderTree();
}

void CShellListCtrl::PasteClipboardImage() {
    QString name;
    if (!MakeClipboardImageName(m_strPath, name))
        return;
    // The extension is left to the format chosen in the dialog. A dot in the folder's name does no
    // harm, because only the last part is cut.
    QString path = WithoutExtension(name);
    // Goes into the dialog as the last used format and comes back as the user's choice.
    int format = theApp.DocType();
    if (!theApp.DoSaveAsDialog(
            path, format, this,
            GetLangText(QStringLiteral("ID_SAVE_CLIPIMAGE_TITLE"), QStringLiteral("LIST"))))
        return;
    // Remembered as soon as the dialog is accepted, so the choice stays even if the picture cannot
    // be saved.
    theApp.SetDocType(format);
    // Read after the prompt: the user may have copied something else while it was open.
    const QMimeData* data = ApplicationClipboardData();
    const QImage image = data ? qvariant_cast<QImage>(data->imageData()) : QImage();
    // Also covers a clipboard that no longer holds a picture: the cast then gives a null image.
    if (image.isNull())
        return;
    CxImage picture(image);
    if (!picture.IsValid() || !SaveImageWithOptions(path, &picture))
        return;
    SelectCreatedPaths({path});
}

bool CShellListCtrl::MakeClipboardTextName(const QString& folder, QString& name) const {
    name =
        FreeNumberedName(folder, GetLangText(QStringLiteral("ID_NEW_CLIPBOARDTEXT")), QStringLiteral(".txt"));
    return !name.isEmpty();
}

bool CShellListCtrl::MakeClipboardImageName(const QString& folder, QString& name) const {
    // No extension here, unlike the text name, because the picture's format is not known until the
    // dialog closes.
    name = FreeNumberedName(folder, GetLangText(QStringLiteral("ID_NEW_CLIPBOARDIMAGE")), QString());
    return !name.isEmpty();
}

void CShellListCtrl::PasteTextAsFile() {
    const QMimeData* data = ApplicationClipboardData();
    if (!HasClipboardText(data))
        return;
    // An older copy goes first, so that the temporary file keeps its own name.
    const QString folder = QBTempPath();
    if (folder.isEmpty())
        return;
    QFile::remove(folder + QStringLiteral("Clipboard.txt"));
    const QString temporary = QBTempFile(QStringLiteral("Clipboard.txt"));
    QFile file(temporary);
    if (temporary.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QString text = data->text();
    // The text ends at its first null character: "abc", a null and "xyz" are written as "abc".
    if (const qsizetype end = text.indexOf(QChar(0)); end >= 0)
        text.truncate(end);
    // QFile buffers what it is given, so a full disk may show only when the buffer is flushed;
    // both results must be good.
    const bool written = file.write(text.toUtf8()) >= 0 && file.flush();
    // Closed before the copy starts, so that the operation finds a complete file.
    file.close();
    if (!written)
        return;
    WaitCursor wait;
    CMonitor guard(this);
    QString target;
    MakeClipboardTextName(m_strPath, target);
    // The calls belong together in this order, and the end call runs whatever the result was.
    // FO_COPY leaves the temporary file where it is; the next paste removes it.
    g_oShellHelper.InitFileOperation(1);
    g_oShellHelper.PrepareFileOperation(temporary);
    const int result = g_oShellHelper.DoFileOperation(target, FO_COPY, this, false, false, false);
    g_oShellHelper.EndFileOperation();
    // Zero means success; after any other result the list is left as it was.
    if (result == 0)
        SelectCreatedPaths({target});
}

void CShellListCtrl::PasteLink() {
    WaitCursor wait;
    CMonitor guard(this);
    QStringList links;
    for (const QString& file : ReadClipboardFiles(ApplicationClipboardData())) {
        QString link;
        // A file whose link cannot be made is skipped, and the links that were made are still
        // shown and selected.
        if (CShellHelper::CreateShortcut(file, m_strPath, &link, nullptr))
            links << link;
    }
    if (!links.isEmpty())
        SelectCreatedPaths(links);
}

void CShellListCtrl::PasteFolderStructure() {
    WaitCursor wait;
    CMonitor guard(this);
    QStringList folders;
    for (const QString& entry : ReadClipboardFiles(ApplicationClipboardData())) {
        QString created;
        // Plain files are passed over. The root is refused because its tree contains the
        // destination folder itself.
        if (QFileInfo(entry).isDir() && entry != QLatin1String("/") &&
            CopyFolderStructure(m_strPath, entry, created))
            folders << created;
    }
    if (folders.isEmpty())
        return;
    SelectCreatedPaths(folders);
    // The folder tree must learn of the new folders; PasteLink makes only links and does not
    // notify it.
    NotifyFolderTree();
}

// --- Texts of the selection ---

void CShellListCtrl::CopyNamesToClipboard(bool fullPaths, bool withExtension) {
    QList<CItemFile*> items;
    GetSelectedItems(items);
    QStringList names;
    for (CItemFile* item : items) {
        QString name = fullPaths ? item->GetPath() : item->GetFileName();
        // A full path needs the variant that looks at the last slash: with the other one "/a.b/c"
        // would be cut to "/a".
        if (!withExtension)
            name = fullPaths ? WithoutExtension(name) : FileNameWithoutExtension(name);
        names << name;
    }
    // Line ends stand only between the names, so a single name is copied without one.
    // CopyColumnsToClipboard ends every line with one.
    SetClipString(names.join(QStringLiteral("\r\n")));
}

void CShellListCtrl::CopyColumnsToClipboard() {
    QList<CItemFile*> items;
    GetSelectedItems(items);
    // The header's display order, when it shows the column set; else the order the set records.
    QList<int> columns;
    const QHeaderView* header = m_pReport->header();
    if (header->count() == m_columns.size()) {
        // Goes through the places from left to right and takes the column shown at each, so moved
        // columns are copied in the order seen.
        for (int visual = 0; visual < header->count(); ++visual)
            columns << header->logicalIndex(visual);
    } else {
        for (int i = 0; i < m_columns.size(); ++i)
            columns << i;
        // Columns with the same recorded order keep their place in the set.
        std::stable_sort(columns.begin(), columns.end(),
                         [this](int a, int b) { return m_columns[a]->order < m_columns[b]->order; });
    }
    // One line for each item, which grows by one padded cell with every column.
    QStringList lines(items.size());
    for (int column : columns) {
        const int key = GetColumnKey(column);
        QStringList cells;
        qsizetype longest = 0;
        for (CItemFile* item : items) {
            // A column that is not copied still takes up room: its longest cell is 0, so it adds 8
            // spaces to each line.
            cells << (IsCopiedColumn(key) ? ItemDisplayText(item, key) : QString());
            longest = std::max(longest, cells.last().size());
        }
        for (qsizetype i = 0; i < items.size(); ++i)
            lines[i] += cells[i].leftJustified(longest + kColumnGap);
    }
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    SetClipString(text);
}

void CShellListCtrl::CopyContentToClipboard() {
    CItemFile* item = GetSelectedItem();
    if (!item || !item->IsTextFile())
        return;
    // The user-interface thread: a FIFO or a file of /proc named ".txt" must not hold it.
    QFile file;
    QString error;
    if (!OpenPictureFile(item->GetPath(), file, error))
        return;
    QString text;
    // A read error ends the reading; what was read still goes.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // An empty result alone is no reason to stop; only together with an error does it end the
        // loop, which might otherwise never reach the end of the file.
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        // Decoding line by line cannot split a character, since in UTF-8 a line feed byte never
        // occurs inside a longer sequence.
        QString decoded = QString::fromUtf8(line);
        // Strips all line ends at the end of the line, so "a\n" and "a\r\n" both come out as
        // "a\r\n". A last line without one gets one too.
        while (decoded.endsWith(QLatin1Char('\n')) || decoded.endsWith(QLatin1Char('\r')))
            decoded.chop(1);
        text += decoded + QStringLiteral("\r\n");
    }
    SetClipString(text);
}
