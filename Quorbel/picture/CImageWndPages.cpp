// The pages of a multi-page picture (TIFF and the like): the window decodes the page asked for and
// the item takes it as its picture.
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

bool CImageWnd::ShowFrame(int code) {
    if (!IsValidPicture(m_pImage) || !m_pItem || m_strPath.isEmpty())
        return false;
    const int count = m_pImage->GetNumFrames();
    if (count <= 1)
        return false;
    const int current = m_pImage->GetFrame();
    int index = -1;
    switch (code) {
    case 1:
        index = current - 1;
        break;
    case 2:
        index = current + 1;
        break;
    case 3:
        index = 0;
        break;
    case 4:
        index = count - 1;
        break;
    default:
        return false;
    }
    if (index < 0 || index >= count)
        return false;
    // Decoded aside: a page that cannot be read leaves the one shown.
    auto page = std::make_unique<CxImage>();
    page->SetFrame(index);
    if (!page->Load(m_strPath, m_pImage->GetType()) || !page->IsValid())
        return false;
    m_pImage = page.get();
    m_pItem->SetCurrentImage(page.release(), true);
    m_pItem->SetImageInfoFromImage(m_pImage);
    RecalcLayout(true, false, false);
    UpdateZoomControls(kPageIndicator);
    UpdateStatusBar();
    if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(pane, UM_ITEMS_CHANGED);
    return true;
}
