// The work view's picture navigation commands beyond the film strip's moves: the typed picture
// number, the pages of a multi-page picture, the way back to the browser, the slide-show steps and
// options, and the slide show in the viewer program.
#include <QLineEdit>
#include <algorithm>

#include "QBCommon/Formatting.h"
#include "QBCommon/Process.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace {

constexpr UINT kIndexBox = 32994;
constexpr UINT kBackToBrowser = 32916;
constexpr UINT kNextImage = 33417;
constexpr UINT kPreviousImage = 33418;
constexpr UINT kSlideOptions = 33420;
constexpr UINT kViewerSlideShow = 33705;
constexpr UINT kSlideStartStop = 33419;
constexpr UINT kSlideToggle = 33186;
// The options sheet's slide-show page.
constexpr int kSlidePage = 9;

// Whether the picture shows pages: several frames, and no GIF (whose frames are an animation).
bool HasPages(const CImageWnd* window) {
    const CxImage* picture = window ? window->GetShownImage() : nullptr;
    return picture && picture->IsValid() && !window->GetImagePath().isEmpty() &&
           picture->GetNumFrames() > 1 && picture->GetType() != CXIMAGE_FORMAT_GIF;
}

CItemFile* FocusedSelectedItem(const CShellListCtrl* list) {
    const int position = list->GetFocusedSelectedPosition();
    return position >= 0 ? list->GetItemAt(position) : nullptr;
}

// The list's first picture item, a stack standing for its top item.
CItemFile* FirstPicture(const CShellListCtrl* list) {
    for (int position = 0; position < list->GetItemCount(); ++position) {
        CItemFile* item = list->GetItemAt(position);
        if (item && item->IsStack())
            item = item->GetTopMember();
        if (item && item->IsImage())
            return item;
    }
    return nullptr;
}

int PictureCount(const CShellListCtrl* list) {
    int count = 0;
    for (int position = 0; position < list->GetItemCount() && count < 2; ++position)
        if (CItemFile* item = list->GetItemAt(position); item && item->IsImage())
            ++count;
    return count;
}

// The first selected position of the list, -1 for none.
int FirstSelected(const CShellListCtrl* list) {
    const QList<int> selected = list->GetSelectedPositions();
    return selected.isEmpty() ? -1 : *std::min_element(selected.begin(), selected.end());
}

} // namespace

bool CWorkView::ShowTypedPicture() {
    CFilmstripListCtrl* strip = FrameFilmstrip();
    const QLineEdit* box = FilmstripIndexBox();
    if (!strip || !box || m_nMode != 2)
        return false;
    const int number = LeadingNumber(box->text());
    const int count = strip->GetItemCount();
    if (number == 0 || count == 0)
        return false;
    CItemFile* shown = strip->GetItemAt(strip->GetSelectedIndex());
    strip->SelectItem(strip->GetItemAt(qBound(1, number, count) - 1));
    if (ShowFilmstripItem(CFilmstripListCtrl::kMoveCurrent))
        return true;
    // Kept: the strip goes back to the picture still shown.
    if (shown)
        strip->SelectItem(shown);
    return false;
}

void CWorkView::MapNavigateCommands() {
    MapCommand(
        kIndexBox, [this](UINT) { ShowTypedPicture(); },
        [this](CommandUI& ui) {
            const CFilmstripListCtrl* strip = m_nMode == 2 ? FrameFilmstrip() : nullptr;
            ui.Enable(strip && strip->GetItemCount() > 0);
        });
    // The page commands: first, previous, next and last, in the menu and the status bar.
    const struct {
        UINT id;
        int code;
        bool towardsEnd;
    } pages[] = {
        {33172, CFilmstripListCtrl::kMoveFirst, false},    {33171, CFilmstripListCtrl::kMovePrevious, false},
        {33323, CFilmstripListCtrl::kMovePrevious, false}, {33170, CFilmstripListCtrl::kMoveNext, true},
        {33322, CFilmstripListCtrl::kMoveNext, true},      {33173, CFilmstripListCtrl::kMoveLast, true}};
    for (const auto& page : pages)
        MapCommand(
            page.id,
            [this, code = page.code](UINT) {
                if (CImageWnd* window = ImageTarget(); HasPages(window))
                    window->ShowFrame(code);
            },
            [this, towardsEnd = page.towardsEnd](CommandUI& ui) {
                const CImageWnd* window = ImageTarget();
                if (!HasPages(window)) {
                    ui.Enable(false);
                    return;
                }
                const CxImage* picture = window->GetShownImage();
                ui.Enable(towardsEnd ? picture->GetFrame() < picture->GetNumFrames() - 1
                                     : picture->GetFrame() > 0);
            });
    auto imageMode = [this](CommandUI& ui) { ui.Enable(m_nMode == 2); };
    MapCommand(
        kBackToBrowser,
        [this](UINT) {
            if (CImageWnd* window = ImageTarget())
                window->ReturnToBrowser();
        },
        imageMode);
    MapCommand(
        kSlideOptions, [](UINT) { theApp.ShowOptions(kSlidePage); }, imageMode);
    // The slide-show steps follow the tab's list, not the film strip.
    MapCommand(
        kNextImage, [this](UINT) { ShowFilmstripItem(CFilmstripListCtrl::kMoveNext); },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = m_nMode == 2 ? GetFileList() : nullptr;
            const int count = list ? list->GetItemCount() : 0;
            ui.Enable(count > 0 && FirstSelected(list) != count - 1);
        });
    MapCommand(
        kPreviousImage, [this](UINT) { ShowFilmstripItem(CFilmstripListCtrl::kMovePrevious); },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = m_nMode == 2 ? GetFileList() : nullptr;
            ui.Enable(list && list->GetItemCount() > 0 && FirstSelected(list) != 0);
        });
    MapCommand(
        kSlideStartStop, [this](UINT) { ToggleSlideShow(); },
        [this](CommandUI& ui) {
            const CImageWnd* window = ImageTarget();
            ui.Enable(window != nullptr);
            ui.SetCheck(window && window->IsSlideShowRunning());
        });
    MapCommand(
        kSlideToggle, [this](UINT) { ToggleSlideShow(); },
        [this](CommandUI& ui) {
            ui.Enable(m_nMode == 2);
            if (const CImageWnd* window = ImageTarget())
                ui.SetCheck(window->IsSlideShowRunning());
        });
    MapCommand(
        kViewerSlideShow, [this](UINT) { StartViewerSlideShow(); },
        [this](CommandUI& ui) {
            // Without a list the entry is left as it is.
            if (const CShellListCtrl* list = GetFileList())
                ui.Enable(PictureCount(list) >= 2);
        });
}

bool CWorkView::StartViewerSlideShow() {
    const CShellListCtrl* list = GetFileList();
    if (!list)
        return false;
    CItemFile* item = FocusedSelectedItem(list);
    if (!item)
        item = FirstPicture(list);
    // The path is one argument: blanks in it need no quotes.
    return item && _CreateProcess(theApp.ViewerProgram(), {QStringLiteral("/ss"), item->GetTargetPath()});
}

void CWorkView::ToggleSlideShow() {
    CImageWnd* window = ImageTarget();
    if (!window)
        return;
    window->SetSlideShow(!window->IsSlideShowRunning());
}
