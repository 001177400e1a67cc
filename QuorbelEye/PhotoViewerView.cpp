#include "QuorbelEye/PhotoViewerView.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QWheelEvent>

#include "QBCommon/Backups.h"
#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Process.h"
#include "QBCommon/TempFiles.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CCopyCutDataSource.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/DesktopWallpaper.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/ui/FileConflicts.h"
#include "QuorbelEye/MainFrame.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoWnd.h"
#include "platform/PrintLibrary.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/ShellVerbs.h"

namespace QuorbelEye {

namespace {

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The keys of accelerator table 128, by command.
struct Accelerator {
    UINT id;
    QList<QKeySequence> keys;
};

const QList<Accelerator>& Accelerators() {
    static const QList<Accelerator> table = {
        {ID_EDIT_COPY, {QKeySequence(Qt::CTRL | Qt::Key_C)}},
        {ID_EDIT_CUT, {QKeySequence(Qt::CTRL | Qt::Key_X)}},
        {ID_EDIT_PASTE, {QKeySequence(Qt::CTRL | Qt::Key_V)}},
        {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_PRINT, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {ID_FILE_SAVE_AS, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_IMAGE_DELETE, {QKeySequence(Qt::Key_Delete)}},
        {ID_VIEW_FIRST, {QKeySequence(Qt::Key_Home)}},
        {ID_VIEW_LAST, {QKeySequence(Qt::Key_End)}},
        {ID_VIEW_NEXT, {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Right)}},
        {ID_VIEW_PREVIOUS, {QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Left)}},
        {ID_VIEW_ZOOMIN, {QKeySequence(Qt::Key_Up)}},
        {ID_VIEW_ZOOMOUT, {QKeySequence(Qt::Key_Down)}},
        {ID_VIEW_ZOOM100, {QKeySequence(Qt::Key_Slash)}},
        {ID_VIEW_FULLSCREEN, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
        {ID_VIEW_SLIDESHOW, {QKeySequence(Qt::Key_F6)}},
        {ID_IMAGE_EDIT, {QKeySequence(Qt::CTRL | Qt::Key_E)}},
        {ID_IMAGE_BROWSE, {QKeySequence(Qt::CTRL | Qt::Key_M)}},
        {ID_IMAGE_ROTATE_LEFT, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}},
        {ID_IMAGE_ROTATE_RIGHT, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}},
        {ID_IMAGE_EXPLORER, {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)}},
        {ID_IMAGE_PROPERTIES,
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return),
          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)}},
        {ID_WALLPAPER_CENTER, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_W)}},
        {ID_WALLPAPER_CENTER + 1, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)}},
        {ID_WALLPAPER_CENTER + 2, {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)}},
        {ID_NO_HANDLER, {QKeySequence(Qt::ALT | Qt::Key_Asterisk)}},
    };
    return table;
}

void ShowPrintError() {
    QBStopMsgBox(GetLangText(QStringLiteral("ID_INIT_WIA"), QStringLiteral("ERR"),
                             QStringLiteral("Failed to initialize the WIA driver.")));
}

// The file the printing component is handed and whether it is a temporary one: the file itself in
// a format it takes, else a new temporary PNG of it. Empty when the conversion failed (nothing is
// left behind).
QString PrintableFile(const QString& path, bool* temporary) {
    *temporary = !IsBasicImageFormat(path);
    if (!*temporary)
        return path;
    const QString converted = QBTempFile(QStringLiteral("Print.png"));
    if (!converted.isEmpty() && ConvertImageFile(converted, path))
        return converted;
    if (!converted.isEmpty())
        QFile::remove(converted);
    return QString();
}

} // namespace

CPhotoViewerView::CPhotoViewerView(CMainFrame& frame, CPhotoViewerDoc& document, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_document(document), m_photoWnd(new CPhotoWnd(frame, this)),
      m_actions(new CommandActions([this] { return static_cast<CommandTarget*>(&m_frame); }, this)) {
    setObjectName(QStringLiteral("PhotoViewerView"));
    m_actions->SetCommandRunner([this](UINT id) { return RunCommand(id); });
    MapCommands();
    AddAccelerators();
}

CPhotoViewerView::~CPhotoViewerView() = default;

void CPhotoViewerView::MapCommands() {
    const auto always = [](CommandUI& ui) { ui.Enable(); };
    const auto withItem = [this](CommandUI& ui) { ui.Enable(HasItem()); };
    MapCommand(
        ID_VIEW_NEXT, [this](UINT) { OnNextImage(); }, always);
    MapCommand(
        ID_VIEW_PREVIOUS, [this](UINT) { OnPrevImage(); }, always);
    MapCommand(
        ID_VIEW_FIRST, [this](UINT) { OnFirstImage(); }, always);
    MapCommand(
        ID_VIEW_LAST, [this](UINT) { OnLastImage(); }, always);
    MapCommand(
        ID_VIEW_ZOOMIN, [this](UINT) { m_photoWnd->ZoomBy(1, false, QPoint()); }, always);
    MapCommand(
        ID_VIEW_ZOOMOUT, [this](UINT) { m_photoWnd->ZoomBy(-1, false, QPoint()); }, always);
    MapCommand(
        ID_VIEW_ZOOM100, [this](UINT) { m_photoWnd->ToggleActualSize(); }, always);
    MapCommandRange(
        ID_IMAGE_ROTATE_LEFT, ID_IMAGE_ROTATE_RIGHT, [this](UINT id) { OnRotate(id); }, always);
    MapCommand(
        ID_IMAGE_DELETE, [this](UINT) { OnDeleteImage(); }, withItem);
    MapCommand(
        ID_IMAGE_BROWSE, [this](UINT id) { OnStartMainProgram(id); }, withItem);
    MapCommand(
        ID_IMAGE_EDIT, [this](UINT id) { OnStartMainProgram(id); }, withItem);
    MapCommand(
        ID_IMAGE_EXPLORER, [this](UINT) { ShowItems({m_document.GetCurrentItem()->GetTargetPath()}); },
        withItem);
    MapCommand(
        ID_IMAGE_PROPERTIES,
        [this](UINT) { ShowItemProperties({m_document.GetCurrentItem()->GetTargetPath()}); }, withItem);
    MapCommandRange(
        ID_WALLPAPER_CENTER, ID_WALLPAPER_RESTORE, [this](UINT id) { OnWallpaper(id); }, withItem);
    MapCommand(
        ID_FILE_PRINT, [this](UINT) { OnPrint(); }, withItem);
    MapCommand(ID_FILE_PRINT_DIRECT, [this](UINT) { OnPrint(); });
    MapCommand(
        ID_EDIT_COPY, [this](UINT) { OnEditCopy(); }, withItem);
    MapCommand(
        ID_EDIT_PASTE, [this](UINT) { OnEditPaste(); }, [this](CommandUI& ui) { ui.Enable(CanPaste()); });
    MapCommand(
        ID_VIEW_ZOOMLOCK, [](UINT) { theSettings.SetPhotoViewLock(theSettings.m_nPhotoViewLock ? 0 : 1); },
        [](CommandUI& ui) { ui.SetCheck(theSettings.m_nPhotoViewLock != 0); });
    MapCommand(
        ID_VIEW_SLIDESHOW, [this](UINT) { OnSlideShow(); }, withItem);
    MapCommandRange(
        ID_WHEEL_ZOOM, ID_WHEEL_NAVIGATE,
        [](UINT id) { theSettings.SetPhotoViewMouseWheelOpt(int(id - ID_WHEEL_ZOOM)); },
        [](CommandUI& ui) {
            ui.SetCheck(theSettings.m_nPhotoViewMouseWheelOpt == int(ui.id - ID_WHEEL_ZOOM));
        });
}

void CPhotoViewerView::AddAccelerators() {
    for (const Accelerator& accelerator : Accelerators()) {
        auto* action = new QAction(this);
        action->setShortcuts(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        m_actions->Bind(action, accelerator.id);
        addAction(action);
    }
}

bool CPhotoViewerView::RunCommand(UINT id) {
    CommandUI ui(id);
    if (!m_actions->RouteUpdate(ui) || !ui.enabled)
        return false;
    return m_actions->Route(id);
}

CommandTarget* CPhotoViewerView::NextCommandTarget() const {
    return &m_document;
}

bool CPhotoViewerView::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

void CPhotoViewerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_photoWnd->setGeometry(rect());
}

void CPhotoViewerView::wheelEvent(QWheelEvent* event) {
    if (m_photoWnd->isVisible())
        QCoreApplication::sendEvent(m_photoWnd, event);
    else
        QWidget::wheelEvent(event);
}

void CPhotoViewerView::OnInitialUpdate() {
    m_photoWnd->OpenPath(m_document.GetPathName(), false);
}

LRESULT CPhotoViewerView::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == WM_COMMAND)
        return RunCommand(UINT(wParam & 0xFFFF)) ? 1 : 0;
    if (code == UM_STRIP_SHOW_ITEM) {
        ShowStripItem(lParam);
        return 1;
    }
    if (code != UM_IMAGE_MODE_CHANGED)
        return 0;
    // Only an item of the list still held reaches the cache: a posted one may have gone with its list.
    PhotoFolder* folder = m_document.GetFolder();
    for (int position = 0; folder && position < folder->GetCount(); ++position) {
        if (WPARAM(folder->GetMadeItemAt(position)) == wParam)
            return ImageMemoryCache::GetInstance()->OnImageModeChanged(wParam, lParam);
    }
    return 0;
}

bool CPhotoViewerView::HasItem() const {
    return m_document.GetCurrentItem() != nullptr;
}

bool CPhotoViewerView::CanPaste() const {
    const QMimeData* data = ApplicationClipboardData();
    return HasItem() && data && (data->hasImage() || HasClipboardFiles(data));
}

void CPhotoViewerView::Show(PhotoItem* item) {
    m_document.SetCurrentItem(item);
    m_photoWnd->ShowItem(item);
    m_frame.UpdateTitle();
}

void CPhotoViewerView::ShowStripItem(LPARAM lParam) {
    PhotoFolder* folder = m_document.GetFolder();
    for (int position = 0; folder && position < folder->GetCount(); ++position) {
        if (PhotoItem* item = folder->GetMadeItemAt(position); item && LPARAM(item) == lParam) {
            Show(item);
            return;
        }
    }
}

// --- Navigation -------------------------------------------------------------------------------------

bool CPhotoViewerView::CanNavigate() const {
    const PhotoFolder* folder = m_document.GetFolder();
    return !m_photoWnd->IsSlideShow() && folder && folder->GetCount() >= 2;
}

void CPhotoViewerView::Step(int step) {
    if (!CanNavigate())
        return;
    PhotoFolder* folder = m_document.GetFolder();
    PhotoItem* item = m_document.GetCurrentItem();
    const int end = step > 0 ? folder->GetCount() - 1 : 0;
    if (!item || item->GetPosition() != end) {
        m_photoWnd->StopEndNotice();
        Show(item ? folder->GetItemAt(item->GetPosition() + step) : nullptr);
    } else if (m_photoWnd->IsEndNoticeShown()) {
        m_photoWnd->StopEndNotice();
        ShowPosition(folder->GetCount() - 1 - end);
    } else {
        m_photoWnd->ShowEndNotice(step > 0);
    }
}

void CPhotoViewerView::OnNextImage() {
    Step(1);
}

void CPhotoViewerView::OnPrevImage() {
    Step(-1);
}

void CPhotoViewerView::ShowPosition(int position) {
    PhotoItem* item = m_document.GetCurrentItem();
    if (!item) {
        Show(nullptr);
        return;
    }
    if (item->GetPosition() != position)
        Show(m_document.GetFolder()->GetItemAt(position));
}

void CPhotoViewerView::OnFirstImage() {
    if (CanNavigate())
        ShowPosition(0);
}

void CPhotoViewerView::OnLastImage() {
    if (CanNavigate())
        ShowPosition(m_document.GetFolder()->GetCount() - 1);
}

// --- Rotate ----------------------------------------------------------------------------------------

void CPhotoViewerView::OnRotate(UINT id) {
    PhotoItem* item = m_document.GetCurrentItem();
    // A file this user may not write is left alone (the writers replace a file by renaming onto it,
    // which its own permissions do not stop).
    if (!item || !_IsFileExist(item->GetTargetPath(), true))
        return;
    const int code = id == ID_IMAGE_ROTATE_LEFT ? TRANSFORM_ROTATE_LEFT : TRANSFORM_ROTATE_RIGHT;
    WaitCursor wait;
    if (item->GetFormat() != CXIMAGE_FORMAT_JPG) {
        RotateInMemory(item, code);
        return;
    }
    // Upright by its EXIF orientation first, then turned; both without re-encoding.
    if (!TransformFileWithExif(code, item))
        return;
    m_photoWnd->DropItem();
    item->SetWorkImage(nullptr, true);
    item->ClearInfo();
    m_photoWnd->ShowItem(item);
    item->MakeStripThumbnail();
}

bool CPhotoViewerView::RotateInMemory(PhotoItem* item, int code) {
    if (!item->IsWorkImageFullSize() && !item->DecodeWhole())
        return false;
    CxImage* picture = item->GetWorkImage();
    // Writing one turned page over a file of several pages or frames would lose the others.
    if (!picture || picture->GetNumFrames() > 1)
        return false;
    const QString path = item->GetTargetPath();
    if (!_IsFileExist(GetBackupFile(path), false) && !BackupFile(path))
        return false;
    if (!ApplyTransform(picture, code))
        return false;
    item->ClearInfo();
    item->SetWidth(quint32(picture->GetWidth()));
    item->SetHeight(quint32(picture->GetHeight()));
    item->SetBpp(quint16(picture->GetBpp()));
    m_photoWnd->ShowItem(item);
    item->MakeStripThumbnail();
    // A failed save leaves the turned picture shown and the file as it was (the backup stays).
    return SaveImagePlain(picture, path);
}

// --- Delete, the main program, wallpaper -------------------------------------------------------------

void CPhotoViewerView::OnDeleteImage() {
    PhotoItem* item = m_document.GetCurrentItem();
    if (!item)
        return;
    g_oShellHelper.InitFileOperation(1);
    g_oShellHelper.PrepareFileOperation(item->GetTargetPath());
    if (g_oShellHelper.DoFileOperation(QString(), FO_DELETE, &m_frame, true, false, true) != 0)
        return;
    // The item goes with the list: the window forgets it without offering it to the cache.
    m_photoWnd->DropItem();
    m_document.RemoveItem(item);
    PhotoItem* next = m_document.GetCurrentItem();
    if (!next)
        m_document.OnOpenDocument(QString());
    Show(next);
}

void CPhotoViewerView::OnStartMainProgram(UINT id) {
    const QString path = m_document.GetCurrentItem()->GetTargetPath();
    CPhotoViewerApp* app = ThePhotoViewerApp();
    // Each argument reaches the main program whole, blanks and all.
    if (app)
        _CreateProcess(app->MainProgram(),
                       {id == ID_IMAGE_BROWSE ? QStringLiteral("/b") : QStringLiteral("/e"), path});
}

void CPhotoViewerView::OnWallpaper(UINT id) {
    SetDesktopWallpaper(m_document.GetCurrentItem(), int(id - ID_WALLPAPER_CENTER));
}

// --- Print -----------------------------------------------------------------------------------------

void CPhotoViewerView::OnPrint() {
    PhotoItem* item = m_document.GetCurrentItem();
    const QString path = item ? item->GetTargetPath() : QString();
    if (!QFileInfo(path).isFile())
        return;
    WaitCursor wait;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    std::unique_ptr<PrintLibrary> library = LoadPrintLibrary(m_printer.get(), window());
    int result = library ? library->InitPrint() : kPrintFailed;
    if (result != kPrintFailed) {
        bool temporary = false;
        const QString file = PrintableFile(path, &temporary);
        result = file.isEmpty() ? kPrintFailed : library->PrintImage(file);
        if (temporary && !file.isEmpty())
            QFile::remove(file);
    }
    library.reset();
    if (result == kPrintFailed)
        ShowPrintError();
}

// --- Copy and paste --------------------------------------------------------------------------------

void CPhotoViewerView::OnEditCopy() {
    PhotoItem* item = m_document.GetCurrentItem();
    QClipboard* clipboard = ApplicationClipboard();
    if (!item || !clipboard)
        return;
    WaitCursor wait;
    // The clipboard owns the data from here on.
    clipboard->setMimeData(new CCopyCutDataSource(MakeFileUrlList({item->GetTargetPath()}), false));
}

void CPhotoViewerView::OnEditPaste() {
    PhotoItem* item = m_document.GetCurrentItem();
    const QMimeData* data = ApplicationClipboardData();
    if (!item || !data)
        return;
    WaitCursor wait;
    const QString folder = item->GetFolderPath();
    if (data->hasImage())
        PastePicture(folder);
    else if (HasClipboardFiles(data))
        PasteFiles(folder);
}

void CPhotoViewerView::PastePicture(const QString& folder) {
    QString name = FreeNumberedName(
        folder,
        GetLangText(QStringLiteral("ID_NEW_CLIPBOARDIMAGE"), QString(), QStringLiteral("Clipboard Image")),
        QString());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > name.lastIndexOf(QLatin1Char('/')))
        name.truncate(dot);
    CPhotoViewerApp* app = ThePhotoViewerApp();
    int format = app ? app->GetLastSaveFormat() : 0;
    if (!CPhotoViewerDoc::DoSavePictureDialog(name, &format, window()))
        return;
    // The clipboard is read once the name is chosen: it may have changed while the dialog was open.
    const QMimeData* data = ApplicationClipboardData();
    const QImage image = data ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (image.isNull())
        return;
    CxImage picture(image);
    if (SaveImageWithOptions(name, &picture))
        ShowPastedFile(name);
}

void CPhotoViewerView::PasteFiles(const QString& folder) {
    QClipboard* clipboard = ApplicationClipboard();
    const QMimeData* data = ApplicationClipboardData();
    const QStringList files = ReadClipboardFiles(data);
    const bool move = ReadClipboardCut(data);
    m_pastedPaths.clear();
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.isDir() || info.isRoot())
            continue;
        QString pasted;
        if (PasteFile(file, folder, move, &pasted) && QFileInfo::exists(pasted))
            m_pastedPaths << pasted;
    }
    // Moved files are no longer where the clipboard says.
    if (move && clipboard)
        clipboard->clear();
    for (const QString& pasted : std::as_const(m_pastedPaths)) {
        if (ImageTypeFromPath(pasted) != 0) {
            ShowPastedFile(pasted);
            return;
        }
    }
}

bool CPhotoViewerView::PasteFile(const QString& source, const QString& folder, bool move, QString* newPath) {
    QString target = folder;
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    g_oShellHelper.InitFileOperation(1);
    g_oShellHelper.PrepareFileOperation(source);
    // Folders are compared exactly: "a" and "A" are two folders here.
    if (FolderOf(source) == target) {
        // A file is not moved onto itself; a copy beside it takes a free name.
        if (move)
            return false;
        if (g_oShellHelper.DoFileOperation(target, FO_COPY, &m_frame, false, true, false) != 0)
            return false;
        return g_oShellHelper.GetOperatedTarget(0, *newPath);
    }
    QString destination = target + QLatin1Char('/') + QFileInfo(source).fileName();
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
        destination = RenameNewName(destination);
    if (destination.isEmpty() || !CheckTargetLength(destination))
        return false;
    if (g_oShellHelper.DoFileOperation(destination, move ? FO_MOVE : FO_COPY, &m_frame, false, false,
                                       false) != 0)
        return false;
    *newPath = destination;
    return true;
}

void CPhotoViewerView::ShowPastedFile(const QString& path) {
    PhotoFolder* folder = m_document.GetFolder();
    if (!folder)
        return;
    StopStrip();
    PhotoItem* item = folder->FindOrAdd(QFileInfo(path).fileName());
    if (!item)
        return;
    Show(item);
    RefreshStrip(folder, item->GetPosition());
}

// --- Slide show ------------------------------------------------------------------------------------

void CPhotoViewerView::OnSlideShow() {
    // Full screen with every popup hidden; PhotoView/FullScreen is not written.
    m_frame.SetFullScreen(true, true);
    m_photoWnd->StartSlideShow();
}

// --- The film strip around changes of the list ------------------------------------------------------

void CPhotoViewerView::StopStrip() {
    if (CPhotoListWnd* strip = m_frame.GetFilmStrip())
        strip->StopWorker();
}

void CPhotoViewerView::RefreshStrip(PhotoFolder* folder, int position) {
    if (CPhotoListWnd* strip = m_frame.GetFilmStrip())
        strip->SetFolder(folder, position);
}

} // namespace QuorbelEye
