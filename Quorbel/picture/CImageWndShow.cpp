// The picture window taking a picture to show and giving it back.
//
// A list item is borrowed: the window takes its owner slot (keeping the previous owner) and its
// image mode, and gives both back when it lets go, so the list finds the item as it left it. Only
// the window's own items (new pictures, files the list does not hold, copies of vanished files)
// are deleted here, after handing their edit history to the list item of the same name.
#include <QApplication>
#include <QFileInfo>

#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxImage.h"

namespace {

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void UpdateHistogram(CItemFile* item) {
    GetAppServices()->UpdateHistogramPane(item);
}

} // namespace

bool CImageWnd::IsNewUnsavedImage() const {
    if (!IsValidPicture(m_pImage))
        return false;
    // A new picture's path is its title ("Untitled 1"): never taken relative to the working folder.
    const QFileInfo file(m_strPath);
    return m_strPath.isEmpty() || !file.isAbsolute() || !file.exists();
}

void CImageWnd::BorrowItem(CItemFile* item) {
    m_pItem = item;
    m_pPrevOwner = item->SetOwner(this);
    item->SetImageMode(1);
}

void CImageWnd::ShowTakenPicture(bool useItemSize) {
    StartAnimation();
    ResetZoomForNewPicture();
    RecalcLayout(true, useItemSize, false);
    UpdateStatusBar();
    UpdateTabTitle();
    UpdateFrameTitle();
}

bool CImageWnd::ShowItem(CItemFile* item) {
    if (!item || !CloseImage(true))
        return false;
    WaitCursor wait;
    m_bItemOwned = false;
    m_strPath = item->GetTargetPath();
    BorrowItem(item);
    // Read before the request: once asked, the worker may store a picture the item did not hold.
    CxImage* current = item->GetCurrentImage();
    m_pImage = current;
    if (!IsDisplayImageSufficient(item)) {
        m_bLoading = true;
        RequestDisplayImage();
        // Meanwhile the reduced picture the item holds, else its thumbnail.
        if (!IsValidPicture(current))
            m_pImage = item->GetThumbnailImage();
    }
    ShowTakenPicture(true);
    ImageWndHost* host = GetImageWndHost();
    host->SelectListItem(this, item);
    RefreshImagePanels();
    host->RefreshViewAndFilmstrip(this);
    if (!m_bLoading)
        UpdateHistogram(item);
    // The cache lets go of the item while the window shows it.
    if (item->IsCached())
        host->SendToMainFrame(UM_IMAGE_MODE_CHANGED, WPARAM(item), 0);
    return true;
}

bool CImageWnd::OpenFile(const QString& path) {
    if (!QFileInfo(path).isFile() || !CloseImage(true))
        return false;
    WaitCursor wait;
    int fullWidth = 0, fullHeight = 0;
    std::unique_ptr<CxImage> picture =
        IsFitMode() ? LoadImageFileFitted(path, width(), height(), &fullWidth, &fullHeight)
                    : LoadImageFileScaled(path, m_dZoom, &fullWidth, &fullHeight);
    if (!IsValidPicture(picture.get()))
        return false;
    ImageWndHost* host = GetImageWndHost();
    // The view browses to the file's folder and selects it; the window borrows that item.
    QString navigated = path;
    host->SendToWorkView(this, UM_NAVIGATE_PATH, WorkViewOpen::kPath, LPARAM(&navigated));
    CItemFile* item = host->GetSelectedListItem(this);
    m_bItemOwned = !item || item->GetTargetPath() != path;
    // Without a list that holds the file the window keeps an item of its own for it.
    if (m_bItemOwned)
        item = CreateItemFromPath(path);
    if (!item)
        return false;
    m_strPath = path;
    BorrowItem(item);
    const quint16 bpp = quint16(picture->GetBpp());
    m_pImage = picture.get();
    item->SetCurrentImage(picture.release(), true);
    item->SetWidth(quint32(fullWidth));
    item->SetHeight(quint32(fullHeight));
    item->SetBpp(bpp);
    ShowTakenPicture(true);
    RefreshImagePanels();
    host->RefreshViewAndFilmstrip(this);
    UpdateHistogram(item);
    if (item->IsCached())
        host->SendToMainFrame(UM_IMAGE_MODE_CHANGED, WPARAM(item), 0);
    return true;
}

bool CImageWnd::ShowNewImage(CxImage* picture) {
    std::unique_ptr<CxImage> taken(picture);
    if (!IsValidPicture(picture))
        return false;
    if (IsNewUnsavedImage() && PromptSaveChanges() == kAnswerCancel)
        return false;
    CloseImage(false);
    WaitCursor wait;
    CItemFile* item = CreateItemFromImage(taken.release());
    m_bItemOwned = true;
    BorrowItem(item);
    m_pImage = item->GetCurrentImage();
    m_strPath = GetAppServices()->GetNewDocTitle();
    item->SetDisplayName(m_strPath);
    ShowTakenPicture(true);
    RefreshImagePanels();
    UpdateHistogram(item);
    return true;
}

void CImageWnd::ReleaseItem(bool giveOwnerBack) {
    // A display picture still in work belongs to the item that is given back.
    if (m_pThumbManager)
        m_pThumbManager->StopJob();
    CItemFile* item = std::exchange(m_pItem, nullptr);
    if (!item)
        return;
    ImageWndHost* host = GetImageWndHost();
    if (m_bItemOwned) {
        if (CItemFile* home = host->FindListItemByName(this, FileNameOf(item->GetTargetPath())))
            home->TakeEditHistory(item);
        // A worker left to finish on its own may still decode for it.
        CThumbManager::ReleaseAfterLeftWorkers(std::unique_ptr<CItemFile>(item));
        return;
    }
    if (giveOwnerBack)
        item->SetOwner(m_pPrevOwner.data());
    // The cache takes the item with its working picture.
    host->SendToMainFrame(UM_IMAGE_MODE_CHANGED, WPARAM(item), 1);
    item->SetImageMode(0);
}

void CImageWnd::ResetState() {
    StopAnimation(true);
    m_pItem = nullptr;
    m_pImage = nullptr;
    m_strPath.clear();
    m_bItemOwned = false;
    m_bLoading = false;
    m_bLoadFailed = false;
    m_strLoadFailure.clear();
    m_pPrevOwner = nullptr;
    // The selection empties; the panel's aspect ratio stays for the next picture.
    const double aspect = m_selection.m_dAspect;
    m_selection = CDrawRect();
    m_selection.m_pOwner = this;
    m_selection.m_dAspect = aspect;
    m_selectionList.clear();
    m_zoomAnchor.reset();
    m_bCentreOnSelection = false;
    m_bManualZoom = false;
    m_bKeepCentre = true;
    m_scaled.Clear();
}

bool CImageWnd::CloseImage(bool prompt) {
    // Edits of existing files stay in their items; only a picture no file holds asks.
    if (prompt && IsNewUnsavedImage() && PromptSaveChanges() == kAnswerCancel)
        return false;
    ReleaseItem(true);
    ResetState();
    return true;
}

bool CImageWnd::Clear() {
    if (!CloseImage(true))
        return false;
    RecalcLayout(true, true, false);
    UpdateStatusBar();
    UpdateTabTitle();
    UpdateFrameTitle();
    RefreshImagePanels();
    return true;
}

bool CImageWnd::CanClose() {
    return !IsNewUnsavedImage() || PromptSaveChanges() != kAnswerCancel;
}

bool CImageWnd::ReturnToBrowser() {
    WaitCursor wait;
    ImageWndHost* host = GetImageWndHost();
    if (m_pItem && !IsNewUnsavedImage()) {
        // An own item goes when the view leaves image mode, before it looks at what it was sent:
        // it is named by its path.
        QString path = m_pItem->GetTargetPath();
        if (m_bItemOwned)
            host->SendToWorkView(this, UM_BACK_TO_BROWSER, WorkViewOpen::kPath, LPARAM(&path));
        else
            host->SendToWorkView(this, UM_BACK_TO_BROWSER, WorkViewOpen::kItem, LPARAM(m_pItem));
    } else if (IsNewUnsavedImage()) {
        const int answer = PromptSaveChanges();
        if (answer == kAnswerCancel)
            return false;
        // A picture saved under a new name is shown from its file by now.
        QString path = m_strPath;
        if (answer == kAnswerSaveAs && !IsNewUnsavedImage())
            host->SendToWorkView(this, UM_BACK_TO_BROWSER, WorkViewOpen::kPath, LPARAM(&path));
        else
            host->SendToWorkView(this, UM_BACK_TO_BROWSER, WorkViewOpen::kNothing, 0);
    } else if (QString path = m_strPath; !path.isEmpty() && _IsFileExist(path)) {
        host->SendToWorkView(this, UM_BACK_TO_BROWSER, WorkViewOpen::kPath, LPARAM(&path));
    } else {
        host->SendToWorkView(this, UM_BACK_TO_BROWSER, WorkViewOpen::kNothing, 0);
    }
    CloseImage(false);
    return true;
}

CItemFile* CImageWnd::CloneCurrentItem() {
    if (!m_pItem)
        return nullptr;
    CItemFile* copy = CItemFileCopy(*m_pItem);
    // The copy does not take the pictures: it starts from the one shown.
    if (!IsValidPicture(copy->GetCurrentImage()) && IsValidPicture(m_pImage)) {
        copy->SetImageMode(1);
        copy->SetCurrentImage(new CxImage(*m_pImage), true);
    }
    // The list keeps its item, as it was found; the copy is the window's from now on.
    const bool wasOwned = m_bItemOwned;
    CItemFile* original = m_pItem;
    m_pItem = nullptr;
    if (wasOwned) {
        CThumbManager::ReleaseAfterLeftWorkers(std::unique_ptr<CItemFile>(original));
    } else {
        original->SetOwner(m_pPrevOwner.data());
        original->SetImageMode(0);
    }
    m_bItemOwned = true;
    BorrowItem(copy);
    m_strPath = copy->GetTargetPath();
    m_pImage = copy->GetCurrentImage();
    return copy;
}

void CImageWnd::OnDestroy() {
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // The worker may still be preparing a picture for the item: it must not reach it once the
    // item is released.
    // (Stopping it also ends its decode; the shown picture itself is the item's and is not told
    // to give up, as later work on it would stop too.)
    m_pThumbManager.reset();
    m_slideTimer.stop();
    m_bSlideShow = false;
    m_pPrevOwner = nullptr;
    ReleaseItem(false);
    ResetState();
}
