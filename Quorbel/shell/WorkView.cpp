#include "Quorbel/shell/WorkView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QStackedLayout>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "platform/image/CxImage.h"

namespace {

LPITEMIDLIST ListOfPath(const QString& path) {
    LPITEMIDLIST list = nullptr;
    if (path.isEmpty() || FAILED(g_oShellHelper.GetIDListFromPath(path, list)))
        return nullptr;
    return list;
}

} // namespace

CWorkView::CWorkView(int mode, CShellListCtrl* list, QWidget* parent)
    : QWidget(parent), m_pList(list ? list : new CShellListCtrl), m_pPicture(new QLabel),
      m_pPages(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("WorkView"));
    m_pPicture->setAlignment(Qt::AlignCenter);
    m_pPicture->setMinimumSize(1, 1);
    m_pPages->addWidget(m_pList);
    m_pPages->addWidget(m_pPicture);
    SetMode(mode);
}

CWorkView::~CWorkView() = default;

void CWorkView::SetMode(int mode) {
    m_nMode = mode;
    m_pPages->setCurrentWidget(mode == 2 ? static_cast<QWidget*>(m_pPicture) : m_pList);
}

void CWorkView::SetViewModeAndRefresh(int viewMode) {
    m_pList->SetViewMode(viewMode);
}

void CWorkView::SetThumbnailSize(int width, int height) {
    m_pList->SetThumbnailSize(width, height);
}

bool CWorkView::OpenPidl(LPCITEMIDLIST pidl, bool deferred) {
    SetMode(1);
    if (!deferred)
        return m_pList->BrowsePidl(pidl);
    m_pList->SetPidlDeferred(pidl);
    return true;
}

bool CWorkView::OpenPath(const QString& path, bool deferred) {
    SetMode(1);
    if (!deferred)
        return m_pList->BrowsePath(path);
    m_pList->SetPathDeferred(path);
    return true;
}

bool CWorkView::IsLoadPending() const {
    return m_pList->IsLoadPending();
}

void CWorkView::Refresh() {
    if (!m_pList->LoadPending() && m_nMode == 1)
        m_pList->BrowsePath(m_pList->GetCurrentPath());
}

void CWorkView::SwitchToFilestrip() {
    m_pList->SetViewMode(CShellListCtrl::kFilestrip);
}

void CWorkView::SwitchToSingleList() {
    m_pList->SetViewMode(CShellListCtrl::kThumbnails);
}

bool CWorkView::OnOpenView(int, const QString& path) {
    m_bEditing = false;
    ShowPicture(path);
    return true;
}

bool CWorkView::OnOpenEdit(int, const QString& path) {
    m_bEditing = true;
    ShowPicture(path);
    return true;
}

bool CWorkView::ShowPathInImageWindow(const QString& path) {
    ShowPicture(path);
    return true;
}

bool CWorkView::OpenImageFile(const QString& path) {
    ShowPicture(path);
    return true;
}

bool CWorkView::ShowImageObject(std::unique_ptr<CxImage> picture) {
    if (!picture)
        return false;
    SetMode(2);
    m_strImagePath.clear();
    m_pImage = std::move(picture);
    ScalePicture();
    return true;
}

void CWorkView::ShowPicture(const QString& path) {
    SetMode(2);
    m_strImagePath = path;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    m_pImage = std::make_unique<CxImage>(reader.read());
    ScalePicture();
}

void CWorkView::ScalePicture() {
    if (!m_pImage || m_pImage->GetQImage().isNull()) {
        m_pPicture->clear();
        return;
    }
    const QImage& image = m_pImage->GetQImage();
    const QSize room = m_pPicture->size();
    m_pPicture->setPixmap(
        QPixmap::fromImage(image.width() > room.width() || image.height() > room.height()
                               ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : image));
}

void CWorkView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_nMode == 2)
        ScalePicture();
}

LPITEMIDLIST CWorkView::GetCurrentFolderPidl() const {
    if (m_nMode != 2)
        return m_pList->GetCurrentPidl();
    return m_strImagePath.isEmpty() ? nullptr : ListOfPath(QFileInfo(m_strImagePath).absolutePath());
}

LPITEMIDLIST CWorkView::GetCurrentPidl() const {
    return m_nMode == 2 ? ListOfPath(m_strImagePath) : m_pList->GetCurrentPidl();
}

QString CWorkView::GetCurrentPath() const {
    return m_nMode == 2 ? m_strImagePath : m_pList->GetCurrentPath();
}
