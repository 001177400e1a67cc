/*
 * Gives picture windows something to call even where no frame stands behind them. The optional
 * queries answer null, empty, false or zero and the optional actions do nothing, while the save
 * format and last save folder go to the application services and so need no frame. Two static
 * pointers decide which host is in use, and the installed one goes before the default.
 */
#include "Quorbel/picture/ImageWndHost.h"

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/image/CxImage.h"

namespace {
ImageWndHost* s_host = nullptr;
ImageWndHost* s_default = nullptr;
} // namespace

// Without a frame's answer a picture is neither saved nor asked about, and nothing opens.
int ImageWndHost::AskSaveChanges(QWidget*) {
    return CImageWnd::kAnswerCancel;
}
// The path and format stay as the caller passed them; only the result tells that nothing was
// chosen.
bool ImageWndHost::DoSaveAsDialog(QString&, int&, QWidget*) {
    return false;
}
int ImageWndHost::GetSaveFormat() {
    return GetAppServices()->DocType();
}
void ImageWndHost::SetSaveFormat(int format) {
    GetAppServices()->SetDocType(format);
}
QString ImageWndHost::GetLastSaveFolder() {
    return GetAppServices()->GetLastFolder(true);
}
void ImageWndHost::SetLastSaveFolder(const QString& folder) {
    GetAppServices()->WriteLastFolder(true, folder);
}

CItemFile* ImageWndHost::FindListItemByName(QWidget*, const QString&) {
    return nullptr;
}
CItemFile* ImageWndHost::GetSelectedListItem(QWidget*) {
    return nullptr;
}
void ImageWndHost::SelectListItem(QWidget*, CItemFile*) {}
QString ImageWndHost::GetListFolder(QWidget*) {
    return QString();
}
CItemFile* ImageWndHost::AddFilesToList(QWidget*, const QStringList&) {
    return nullptr;
}
bool ImageWndHost::GetListThumbSize(QWidget*, QSize&) {
    return false;
}
void ImageWndHost::StopListFolderWatch(QWidget*) {}
void ImageWndHost::StartListFolderWatch(QWidget*) {}
LRESULT ImageWndHost::SendToWorkView(QWidget*, UINT, WPARAM, LPARAM) {
    return 0;
}
void ImageWndHost::RefreshViewAndFilmstrip(QWidget*) {}
void ImageWndHost::ApplyLosslessTransform(QWidget*, int) {}
LRESULT ImageWndHost::SendToMainFrame(UINT, WPARAM, LPARAM) {
    return 0;
}
void ImageWndHost::AddToFilmstrip(CItemFile*) {}
bool ImageWndHost::ShowFilmstripItem(QWidget*, int) {
    return false;
}
void ImageWndHost::ToggleFullScreen() {}
void ImageWndHost::ShowMarkPicker(CImageWnd*, bool, QPoint) {}

bool ImageWndHost::ApplyCrop(QWidget*, const QBRect&) {
    return false;
}
// The picture is passed by value, so it is destroyed with this call: after a false answer the
// caller no longer has it.
bool ImageWndHost::OpenImageObject(std::unique_ptr<CxImage>) {
    return false;
}
// The task pane has no crop page yet: nobody takes the rectangle.
void ImageWndHost::SetCropPanelSelection(QWidget*, const QBRect&, const QBRect&) {}
// The task pane has no text panel yet.
bool ImageWndHost::GetTextPanelSettings(TextPanelSettings&) {
    return false;
}

// Null while neither pointer is set.
ImageWndHost* GetImageWndHost() {
    return s_host ? s_host : s_default;
}

// Nothing is deleted or copied here. A host must be uninstalled before it is destroyed, or
// GetImageWndHost would return a dangling pointer.
void SetImageWndHost(ImageWndHost* host) {
    s_host = host;
}

void SetDefaultImageWndHost(ImageWndHost* host) {
    s_default = host;
}
