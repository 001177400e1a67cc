// What a file item tells its owner window and the main frame's panes after its picture changed.
// Workers call these too: every call that touches a window or pane runs on the user-interface
// thread (the owner's queries by the hand-over rule of ItemOwner.h, the main frame's through
// RunOnUiThread), and redraws are posted, so a worker never waits for one.
#include "Quorbel/catalogue/CItemFile.h"

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/catalogue/UiThread.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/image/CxImage.h"

namespace {

bool IsListOwner(const QPointer<QObject>& owner) {
    ItemOwner* receiver = AsItemOwner(owner);
    return receiver && receiver->IsListControl();
}

constexpr quint32 kPictureWindowMask = UPDATE_VIEWS_FILM_STRIP | UPDATE_VIEWS_STATUS | UPDATE_VIEWS_HISTOGRAM;

} // namespace

bool CItemFile::IsHiddenStackMember() {
    return IsStackItemType() && GetItemType() != 3;
}

quint32 CItemFile::ListUpdateMask(int flag) {
    if (IsFocusedInOwner(m_owner, m_position) && !IsHiddenStackMember())
        return flag ? (UPDATE_VIEWS_STATUS | UPDATE_VIEWS_HISTOGRAM | UPDATE_VIEWS_PREVIEW)
                    : (UPDATE_VIEWS_STATUS | UPDATE_VIEWS_HISTOGRAM);
    return UPDATE_VIEWS_STATUS;
}

QObject* CItemFile::GetOwnerList(int commandCode) {
    if (IsListOwner(m_owner))
        return m_owner.data();
    if (commandCode != IMAGE_CMD_ADD_TEXT)
        return nullptr;
    // The processing worker asks this for every item it edits; the text panel is a widget.
    QObject* buffer = nullptr;
    RunOnUiThread([&] { buffer = GetAppServices()->EmptyTextPanel(); });
    return buffer;
}

void CItemFile::RefreshPanes() {
    RunOnUiThread([this] {
        AppServices* services = GetAppServices();
        services->UpdatePreviewPane(this);
        services->UpdateHistogramPane(this);
        if (QObject* pane = services->GetVisibleTaskPaneWindow(); pane && services->IsSizePanelActive())
            PostMessage(pane, UM_ITEMS_CHANGED);
    });
}

void CItemFile::NotifyImageChanged() {
    if (IsListOwner(m_owner)) {
        if (!GetCurrentImage())
            return;
        RebuildThumbnail(true);
    } else {
        RebuildThumbnail(false);
        PostToOwner(m_owner, UM_ITEM_UPDATED, 0);
    }
    if (IsFocusedInOwner(m_owner, m_position) && !IsHiddenStackMember())
        RefreshPanes();
}

void CItemFile::RebuildThumbnail(bool notify) {
    if (!m_workImage)
        return;
    QSize size(160, 120);
    SendToOwner(m_owner, UM_GET_THUMB_SIZE, WPARAM(&size));
    std::unique_ptr<CxImage> thumbnail = ShrinkImageToFit(m_workImage, size.width(), size.height());
    ClearDimensionTextShort();
    PutThumbnail(thumbnail.release(), notify);
}

void CItemFile::OnEditApplied(int flag) {
    PostToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
    if (m_imageMode != 0) {
        RebuildThumbnail(true);
        PostToOwner(m_owner, UM_UPDATE_VIEWS, kPictureWindowMask, LPARAM(this));
        return;
    }
    if (m_cached)
        GetItemPictureServices()->RemoveFromImageCache(this);
    SetWorkImage(nullptr, true);
    if (IsListOwner(m_owner))
        PostToOwner(m_owner, UM_UPDATE_VIEWS, ListUpdateMask(flag), LPARAM(this));
}

void CItemFile::OnEditFinished(int flag) {
    RebuildThumbnail(true);
    if (m_imageMode != 0) {
        PostToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
        PostToOwner(m_owner, UM_UPDATE_VIEWS, kPictureWindowMask, LPARAM(this));
        return;
    }
    if (IsListOwner(m_owner))
        PostToOwner(m_owner, UM_UPDATE_VIEWS, ListUpdateMask(flag), LPARAM(this));
}
