// The picture window's texts around it: the image status bar, the zoom controls, the main
// caption and the tab.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolBar>

#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"

namespace {

// The image status bar's elements.
constexpr UINT ID_NAME = 32989;
constexpr UINT ID_SIZE = 32990;
constexpr UINT ID_PROPERTIES = 32991;
constexpr UINT ID_INDEX = 32994;
constexpr UINT ID_ZOOM_TEXT = 32996;
constexpr UINT ID_ZOOM_SLIDER = 32997;
constexpr UINT ID_MODIFIED = 32998;
constexpr UINT ID_EDITED_ICON = 127;
constexpr UINT ID_MODIFIED_ICON = 129;
constexpr UINT ID_PAGE = 112;
constexpr UINT ID_MARK_EDITED = 158;
constexpr UINT ID_MARK_TAGS = 159;
constexpr UINT ID_MARK_CATEGORIES = 160;
constexpr UINT ID_MARK_ORIENTATION = 161;
constexpr UINT ID_MARK_GPS = 162;
constexpr UINT ID_MARKS_GROUP = 157;
// The cells of the status strip (459) that the marks group shows.
constexpr int kRatingCell = 3;
constexpr int kColorCell = 10;
constexpr int kMetadataOrientation = 64;
constexpr int kMetadataGps = 16;
constexpr int kGifType = 2;

// The main frame's viewer bar names the catalogue marks, the marks group and the page buttons
// by their commands; an element missing under its own id is looked for under those.
UINT FrameAlias(UINT id) {
    // Zero means the id has no second name, and Find then skips the second lookup.
    switch (id) {
    case ID_PAGE:
        return 33323;
    case ID_MARK_EDITED:
        return 33721;
    case ID_MARK_TAGS:
        return 33719;
    case ID_MARK_CATEGORIES:
        return 33718;
    case ID_MARK_ORIENTATION:
        return 33720;
    case ID_MARK_GPS:
        return 33722;
    case ID_MARKS_GROUP:
        return 33716;
    default:
        return 0;
    }
}

// Wraps the host's element lookup so that a missing element is simply skipped: every setter here
// tests what Find returns. It only keeps the host pointer, so each update builds its own on the
// stack.
class StatusElements {
public:
    explicit StatusElements(ImageWndHost* host) : m_host(host) {}

    // The element's own id wins over the alias. The result is null when neither id is present.
    QWidget* Find(UINT id) const {
        if (QWidget* element = m_host->FindStatusElement(id))
            return element;
        const UINT alias = FrameAlias(id);
        return alias ? m_host->FindStatusElement(alias) : nullptr;
    }
    // The widget's class decides where the text goes: a label or line edit shows it, while any
    // other element, such as an icon, gets it as its tooltip.
    void SetText(UINT id, const QString& text) const {
        QWidget* element = Find(id);
        if (auto* label = qobject_cast<QLabel*>(element))
            label->setText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(element))
            edit->setText(text);
        else if (element)
            element->setToolTip(text);
    }
    void Show(UINT id, bool show) const {
        if (QWidget* element = Find(id))
            element->setVisible(show);
    }
    // The icon of a group's action (or of a label) from the status strip.
    void SetCell(UINT id, int action, int cell) const {
        QWidget* element = Find(id);
        const QPixmap picture = ResourceManager::StripCell(ResourceManager::LoadBitmap(459), cell);
        if (auto* label = qobject_cast<QLabel*>(element)) {
            label->setPixmap(picture);
        } else if (auto* group = qobject_cast<QToolBar*>(element)) {
            // The action number is a position among the group's ribbon buttons. The plain tool bar
            // actions are used only when the group has no such button, and a number past the end
            // changes nothing.
            const QList<CQBRibbonButton*> buttons = group->findChildren<CQBRibbonButton*>();
            const QList<QAction*> actions = group->actions();
            if (action < buttons.size())
                buttons[action]->SetPicture(QIcon(picture));
            else if (buttons.isEmpty() && action < actions.size())
                actions[action]->setIcon(QIcon(picture));
        }
    }
    void SetSlider(UINT id, int position) const {
        if (auto* slider = qobject_cast<CQBMFCRibbonSlider*>(Find(id)))
            slider->SetPos(position);
    }
    void Redraw() const { m_host->RelayoutStatusBar(); }

private:
    ImageWndHost* m_host;
};

// A GIF with several frames counts as having no pages, so it gets no page indicator.
bool ShowsPages(const CxImage* picture) {
    return picture && picture->IsValid() && picture->GetNumFrames() > 1 && picture->GetType() != kGifType;
}

// The dimensions of the picture as shown: the file's, and after edits those of the edited picture,
// scaled back to the file's size when the edits work on a smaller copy (so a rotation swaps them).
QString DimensionText(CItemFile* item) {
    // Without an undoable edit this stays null, and the item's own dimension text is used below.
    const CxImage* edited = item->CanUndo() ? item->GetCurrentImage() : nullptr;
    // The first history picture serves as the reference for the scale. Measuring the edited
    // picture instead would hide a crop, since its longer side would be stretched back to the
    // file's.
    const CxImage* loaded = edited ? item->GetHistoryImage(0, false) : nullptr;
    const int fileSide = int(qMax(item->GetWidth(), item->GetHeight()));
    if (!edited || !edited->IsValid() || !loaded || !loaded->IsValid() || fileSide == 0)
        return item->GetDimensionText();
    // For a 6000 x 4000 file worked on as 1500 x 1000 the scale is 4. Rotated to 1000 x 1500 it
    // reads 4000 x 6000, and cropped to 750 x 500 it reads 3000 x 2000. Comparing the longer sides
    // keeps the scale independent of orientation.
    const double scale = double(fileSide) / double(qMax(loaded->GetWidth(), loaded->GetHeight()));
    return QStringLiteral("%1 x %2 x %3")
        .arg(qRound(edited->GetWidth() * scale))
        .arg(qRound(edited->GetHeight() * scale))
        .arg(edited->GetBpp());
}

QString NoImagesText() {
    return GetLangText(QStringLiteral("ID_NO_IMAGES"), QStringLiteral("IMAGE"), QString());
}

} // namespace

// Fills the bar from the current item and leaves the page indicator and the rating, colour and tag
// cells to UpdateZoomControls. The zoom text and slider are not touched here, so a zoom change
// needs its own call with kZoomText.
void CImageWnd::UpdateStatusBar() {
    const StatusElements bar(GetImageWndHost());
    CItemFile* item = m_pItem;
    // Both a valid picture and an item are needed: the texts and marks below are read from the
    // item without further tests.
    const bool shown = m_pImage && m_pImage->IsValid() && item;
    const QList<UINT> icons = {ID_EDITED_ICON,      ID_MODIFIED_ICON, ID_PAGE,
                               ID_MARK_EDITED,      ID_MARK_TAGS,     ID_MARK_CATEGORIES,
                               ID_MARK_ORIENTATION, ID_MARK_GPS};
    if (!shown) {
        for (UINT id : {ID_NAME, ID_SIZE, ID_MODIFIED, ID_PROPERTIES})
            bar.SetText(id, QString());
        for (UINT id : icons)
            bar.Show(id, false);
        bar.Redraw();
        return;
    }
    bar.SetText(ID_NAME, item->GetDisplayName());
    bar.SetText(ID_SIZE, item->GetSizeText());
    bar.SetText(ID_MODIFIED, item->GetModifiedText());
    bar.SetText(ID_PROPERTIES, DimensionText(item));
    const QString camera = item->GetCameraText();
    bar.SetText(ID_INDEX, camera);
    bar.Show(ID_INDEX, !camera.isEmpty());
    bar.Show(ID_EDITED_ICON, item->GetImageEdited() != 0);
    bar.Show(ID_MODIFIED_ICON, item->CanUndo());
    UpdateZoomControls(kPageIndicator);
    const int flags = item->GetMetadataFlags();
    bar.Show(ID_MARK_EDITED, item->GetImageEdited() != 0);
    bar.Show(ID_MARK_TAGS, !item->GetTagText().isEmpty());
    bar.Show(ID_MARK_CATEGORIES, !item->GetCategoryText().isEmpty());
    bar.Show(ID_MARK_ORIENTATION, (flags & kMetadataOrientation) != 0);
    bar.Show(ID_MARK_GPS, (flags & kMetadataGps) != 0);
    UpdateZoomControls(kTaggedIcon | kRatingIcon | kColorIcon);
    // Laid out again last, once the texts and visibilities that decide the elements' widths are
    // set.
    bar.Redraw();
}

// Updates just the parts whose bits are set in the mask, so a zoom step need not rebuild the whole
// bar.
void CImageWnd::UpdateZoomControls(UINT mask) {
    const StatusElements bar(GetImageWndHost());
    if (mask & kZoomText) {
        // Adding 0.5 before the cut to int rounds to the nearest per cent: a zoom of 0.667 shows
        // 67%.
        bar.SetText(ID_ZOOM_TEXT, QString::asprintf("%d%%", int(m_dZoom * 100 + 0.5)));
        // One slider step is two per cent of zoom, so a zoom of 1.0 sits at position 50.
        bar.SetSlider(ID_ZOOM_SLIDER, int(m_dZoom / 0.02 + 0.5));
    }
    if (mask & kPageIndicator) {
        // The frame number counts from zero, so frame 0 of 5 reads "1 / 5". The item test comes
        // first, and the element is hidden when there are no pages.
        const bool pages = m_pItem && ShowsPages(m_pImage);
        if (pages)
            bar.SetText(ID_PAGE,
                        QString::asprintf("%d / %d", m_pImage->GetFrame() + 1, m_pImage->GetNumFrames()));
        bar.Show(ID_PAGE, pages);
    }
    // The cells below read the item; the zoom and page parts above also work without one.
    if (!m_pItem)
        return;
    // The rating is an offset into the strip: a rating of 2 picks cell 5. The colour works alike
    // from its own first cell, so colour 2 picks cell 12.
    if (mask & kRatingIcon)
        bar.SetCell(ID_MARKS_GROUP, 0, m_pItem->GetRating() + kRatingCell);
    if (mask & kColorIcon)
        bar.SetCell(ID_MARKS_GROUP, 1, m_pItem->GetColor() + kColorCell);
    if (mask & kTaggedIcon)
        bar.SetCell(ID_MARKS_GROUP, 2, m_pItem->GetTagged() ? 1 : 0);
}

// The caption takes the first text that is not empty: the item's display name, the file name from
// the path, then the "no images" text.
void CImageWnd::UpdateFrameTitle() {
    ImageWndHost* host = GetImageWndHost();
    QString text;
    if (m_pItem)
        text = m_pItem->GetDisplayName();
    if (text.isEmpty() && !m_strPath.isEmpty())
        text = QFileInfo(m_strPath).fileName();
    if (text.isEmpty())
        text = NoImagesText();
    const QString application = host->ApplicationName();
    // Both texts go into one arg call, which replaces them in a single pass, so a file name
    // containing "%1" or "%2" stays as it is.
    host->SetFrameCaption(text.isEmpty() ? application : QString("%1 - [ %2 ]").arg(application, text));
    // The item's folder comes before the path, and with neither the address is left unchanged.
    if (m_pItem)
        host->SetAddressPath(this, m_pItem->GetFolder());
    else if (!m_strPath.isEmpty())
        host->SetAddressPath(this, QFileInfo(m_strPath).absolutePath());
}

QIcon CImageWnd::TabIconOf(const CxImage* picture) {
    if (!picture || !picture->IsValid())
        return QIcon();
    const QImage& pixels = picture->GetQImage();
    QSize fitted = pixels.size();
    // Pictures are only shrunk, never enlarged: 400 x 300 becomes 16 x 12, drawn two pixels down,
    // while a 10 x 10 picture keeps its size in the middle.
    if (fitted.width() > 16 || fitted.height() > 16)
        fitted.scale(16, 16, Qt::KeepAspectRatio);
    // The icon has no alpha channel, so transparent parts of the picture show the white fill.
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A very long picture can lose a side to rounding: 3200 x 100 fits to 16 x 0, and the minimum
    // of one pixel keeps it visible as a line.
    const QRect target(QPoint((16 - fitted.width()) / 2, (16 - fitted.height()) / 2),
                       fitted.expandedTo(QSize(1, 1)));
    painter.drawImage(target, pixels);
    painter.end();
    return QIcon(QPixmap::fromImage(icon));
}

// Falls back in the same order as the frame caption but starts from the item's label. Without a
// valid picture the tab gets an empty icon.
void CImageWnd::UpdateTabTitle() {
    QString text;
    if (m_pItem)
        text = m_pItem->GetLabel();
    if (text.isEmpty() && !m_strPath.isEmpty())
        text = QFileInfo(m_strPath).fileName();
    if (text.isEmpty())
        text = NoImagesText();
    GetImageWndHost()->SetTabTitle(this, text, TabIconOf(m_pImage));
}

void CImageWnd::RefreshImagePanels() {
    GetImageWndHost()->RefreshImagePanels();
}
