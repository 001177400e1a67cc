#include "QuorbelEye/PhotoViewerDoc.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/ui/ModalDialog.h"
#include "QuorbelEye/MainFrame.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "platform/image/CxImage.h"

namespace QuorbelEye {

namespace {

// File names are taken into buffers of this many characters.
constexpr int kNameBufferSize = 520;

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

CPhotoViewerDoc::CPhotoViewerDoc(CPhotoViewerApp& app) : m_app(app), m_strTitle(app.GetNewDocTitle()) {
    MapCommand(
        ID_FILE_SAVE_AS, [this](UINT) { OnFileSaveAs(); }, [this](CommandUI& ui) { ui.Enable(m_current); });
}

CPhotoViewerDoc::~CPhotoViewerDoc() {
    OnCloseDocument();
    // The cache lists items of this list: they go with it.
    if (m_folder) {
        for (int position = 0; position < m_folder->GetCount(); ++position)
            ImageMemoryCache::GetInstance()->Remove(m_folder->GetMadeItemAt(position));
    }
}

CommandTarget* CPhotoViewerDoc::NextCommandTarget() const {
    return &m_app;
}

bool CPhotoViewerDoc::OnOpenDocument(const QString& path) {
    m_strPath = path;
    m_strTitle = path.isEmpty() ? m_app.GetNewDocTitle() : QFileInfo(path).fileName();
    return true;
}

void CPhotoViewerDoc::OnCloseDocument() {
    StopThumbWorker();
    m_current = nullptr;
    m_strPath.clear();
}

void CPhotoViewerDoc::SetFilmStrip(QObject* strip, std::function<void()> stopWorker,
                                   std::function<void(PhotoFolder*, int)> showList) {
    m_strip = strip;
    m_stopWorker = std::move(stopWorker);
    m_showList = std::move(showList);
}

void CPhotoViewerDoc::StopThumbWorker() {
    if (m_stopWorker)
        m_stopWorker();
}

bool CPhotoViewerDoc::UpdateFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString folder = FolderOf(path);
    // Folders are compared exactly: "a" and "A" are two folders here.
    // The worker reads the list: it stops before the list changes or goes.
    StopThumbWorker();
    if (!m_folder || m_folder->GetFolderPath() != folder) {
        m_current = nullptr;
        // The cache forgets the old list's items; their pictures go with the items.
        for (int position = 0; m_folder && position < m_folder->GetCount(); ++position)
            ImageMemoryCache::GetInstance()->Remove(m_folder->GetMadeItemAt(position));
        m_folder = std::make_unique<PhotoFolder>(folder, m_strip);
        m_folder->Scan();
    }
    m_current = m_folder->FindOrAdd(QFileInfo(path).fileName());
    if (m_current && m_showList)
        m_showList(m_folder.get(), m_current->GetPosition());
    return true;
}

bool CPhotoViewerDoc::RemoveItem(PhotoItem* item) {
    if (!m_folder || !item || m_folder->GetMadeItemAt(item->GetPosition()) != item)
        return false;
    // The worker reads the list by position: it stops before the item goes.
    StopThumbWorker();
    ImageMemoryCache::GetInstance()->Remove(item);
    const int position = item->GetPosition();
    m_folder->Remove(item);
    if (m_current == item)
        m_current = m_folder->GetItemAt(qMin(position, m_folder->GetCount() - 1));
    if (m_showList)
        m_showList(m_folder.get(), m_current ? m_current->GetPosition() : -1);
    return true;
}

bool CPhotoViewerDoc::OnFileSaveAs() {
    if (!m_current)
        return false;
    QString folder = m_app.GetLastFolder(true);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A new user may have no documents folder yet: the dialog would open wherever it was started.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    DelLastBackslash(folder);
    QString name = StripExtension(folder + QLatin1Char('/') + m_current->GetFileName());
    int format = m_app.GetLastSaveFormat();
    if (format == 0 && m_current->GetWorkImage())
        format = m_current->GetWorkImage()->GetType();
    if (!DoSavePictureDialog(name, &format, m_app.GetMainFrame()))
        return false;
    bool saved;
    {
        WaitCursor wait;
        saved = SaveToPath(name);
    }
    // The writers put a file in place whole or not at all: a failure leaves what was there.
    if (!saved)
        return false;
    m_app.WriteLastFolder(true, FolderOf(name));
    m_app.SetDocType(format);
    return true;
}

bool CPhotoViewerDoc::DoSavePictureDialog(QString& name, int* format, QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QStringList filters = GetImageNameFilters(false);
    dialog.setNameFilters(filters);
    const QFileInfo info(name);
    if (!name.isEmpty()) {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    const int position = SaveFilterPositionOfFormat(format && *format ? *format : CXIMAGE_FORMAT_BMP);
    dialog.selectNameFilter(filters.value(qMax(position, 1) - 1));
    const auto takeSuffix = [&dialog, filters](const QString& filter) {
        dialog.setDefaultSuffix(
            DefaultSaveExtension(FormatAtSaveFilterPosition(int(filters.indexOf(filter)) + 1)));
    };
    takeSuffix(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
    if (RunModalDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    name = dialog.selectedFiles().first().left(kNameBufferSize - 1);
    if (format)
        *format = FormatAtSaveFilterPosition(int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}

bool CPhotoViewerDoc::SaveToPath(const QString& path) {
    if (!m_current)
        return false;
    // A reduced decode is no picture to save: the file is decoded whole for it. The conversion
    // reduces the colours of a copy where the format needs it, so the shown picture keeps its own.
    CxImage* picture = m_current->IsWorkImageFullSize() ? m_current->GetWorkImage() : nullptr;
    return ConvertImageFileWithPicture(path, m_current->GetTargetPath(), picture);
}

} // namespace QuorbelEye
