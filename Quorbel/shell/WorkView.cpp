#include "Quorbel/shell/WorkView.h"

#include <QFileInfo>
#include <QStackedLayout>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/CImageWnd.h"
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
    : QWidget(parent), m_pList(list ? list : new CShellListCtrl), m_pImageWnd(new CImageWnd),
      m_pPages(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("WorkView"));
    m_pPages->addWidget(m_pList);
    m_pPages->addWidget(m_pImageWnd);
    SetMode(mode);
}

CWorkView::~CWorkView() {
    // The picture window gives the item back (and stops its worker) before the item goes.
    m_pImageWnd->CloseImage(false);
}

void CWorkView::SetMode(int mode) {
    m_nMode = mode;
    m_pPages->setCurrentWidget(mode == 2 ? static_cast<QWidget*>(m_pImageWnd) : m_pList);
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
    return ShowPicture(path);
}

bool CWorkView::OnOpenEdit(int, const QString& path) {
    m_bEditing = true;
    return ShowPicture(path);
}

bool CWorkView::ShowPathInImageWindow(const QString& path) {
    return ShowPicture(path);
}

bool CWorkView::OpenImageFile(const QString& path) {
    return ShowPicture(path);
}

bool CWorkView::ShowImageObject(std::unique_ptr<CxImage> picture) {
    if (!picture)
        return false;
    SetMode(2);
    m_strImagePath.clear();
    return ShowOwnItem(CreateItemFromImage(picture.release()));
}

bool CWorkView::ShowPicture(const QString& path) {
    SetMode(2);
    m_strImagePath = path;
    return ShowOwnItem(CreateItemFromPath(path));
}

bool CWorkView::ShowOwnItem(CItemFile* item) {
    std::unique_ptr<CItemFile> shown(item);
    if (!shown || !m_pImageWnd->ShowItem(shown.get()))
        return false;
    m_pItem = std::move(shown);
    return true;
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
