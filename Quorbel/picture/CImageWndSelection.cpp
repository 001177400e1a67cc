// The picture window's selection: its size, aspect and geometry at the zoom, the commands on the
// selected part, the selection list of the tools and the tools' mouse input.
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>

#include <cmath>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/picture/CDrawTool.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "platform/image/CxImage.h"

namespace {

// Keeps the selection in two forms, picture pixels in m_rcImage and zoomed content pixels in
// m_position, and rebuilds the second from the first when the geometry is updated. Sizing
// requests, select-all and clearing among them, meet in SetSelectionSize, which fits them into the
// picture. The crop commands read the picture form, while zooming, repainting and hit tests work
// on the content form. A mouse press picks a drawing tool; moves and releases find it again
// through the tools' shared state. The selection list decides which objects are repainted with
// room for their handles.
int RoundHalfUp(double value) {
    // floor keeps negative values right: -2.7 gives -3, where casting -2.2 to int would give -2.
    return int(std::floor(value + 0.5));
}

} // namespace

// --- Size, aspect and geometry --------------------------------------------------------------

void CImageWnd::SetSelectionSize(const QSize* size, bool centre, bool ellipse) {
    // The size is in picture pixels, and the selection keeps its top left corner unless it has to
    // move to fit. A null size changes nothing.
    if (!size)
        return;
    const QSize picture = GetImageSize();
    const double zoom = m_dZoom > 0 ? m_dZoom : 1.0;
    const QBRect place = m_selection.NormalizedRect();
    const double w = size->width(), h = size->height();
    // Dividing by the zoom brings the corner back to picture pixels, where the limits below apply.
    double left = place.left / zoom, top = place.top / zoom;
    double right = left + w, bottom = top + h;
    bool tooBig = false;
    // An overhang first slides the rectangle back and cuts it only if it is larger than the
    // picture. In a picture 1000 wide, left 800 with width 300 becomes 700 to 1000.
    if (right > picture.width()) {
        right = picture.width();
        left = right - w;
        if (left < 0) {
            left = 0;
            tooBig = true;
        }
    }
    if (bottom > picture.height()) {
        bottom = picture.height();
        top = bottom - h;
        if (top < 0) {
            top = 0;
            tooBig = true;
        }
    }
    // A size larger than the picture keeps the aspect it was asked with inside the picture.
    if (tooBig && w > 0 && h > 0 && bottom > top) {
        // Asking 2000 by 1000 of a 1000 by 800 picture first leaves 1000 by 800, an aspect of
        // 1.25. That is below 2, so the height drops to 500.
        const double aspect = w / h;
        if ((right - left) / (bottom - top) < aspect)
            bottom = top + (right - left) / aspect;
        else
            right = left + (bottom - top) * aspect;
    }
    QBRect rect(RoundHalfUp(left * zoom), RoundHalfUp(top * zoom), RoundHalfUp(right * zoom),
                RoundHalfUp(bottom * zoom));
    // Centring replaces the corner found above but keeps the size already fitted.
    if (centre) {
        const QSize content = GetContentSize();
        rect.OffsetRect((content.width() - rect.Width()) / 2 - rect.left,
                        (content.height() - rect.Height()) / 2 - rect.top);
    }
    m_selection.m_nShape = ellipse ? CDrawRect::kEllipse : CDrawRect::kRectangle;
    m_selection.MoveTo(rect, this);
    // This also holds for an empty size, so a cleared selection stays on the list.
    if (!IsSelected(&m_selection))
        Select(&m_selection, false);
    if (m_bTextOverlay)
        UpdateTextFont();
}

void CImageWnd::SetSelectionAspect(double ratio, bool apply) {
    // Stored before the checks, so the ratio is kept even when nothing is resized now.
    m_selection.m_dAspect = ratio;
    const QBRect picture = CDrawObj::Normalized(m_selection.m_rcImage);
    if (!apply || ratio <= 0 || picture.IsRectEmpty())
        return;
    int w = picture.Width(), h = picture.Height();
    // The side that is too short grows: 400 by 300 becomes 400 by 400 at ratio 1, and 600 by 300
    // at ratio 2. SetSelectionSize then brings the result back inside the picture if needed.
    if (double(w) / h > ratio)
        h = int(w / ratio);
    else
        w = int(h * ratio);
    const QSize size(w, h);
    SetSelectionSize(&size, false, m_selection.m_nShape == CDrawRect::kEllipse);
}

void CImageWnd::SelectAll() {
    if (m_nInteractionMode != kModeSelect || !IsValidPicture(m_pImage))
        return;
    // The old corner does not matter: a full-size request overhangs from wherever it starts and
    // slides back to 0, 0.
    const QSize picture = GetImageSize();
    SetSelectionSize(&picture, false, m_selection.m_nShape == CDrawRect::kEllipse);
}

// Empties the rectangle where it stands and leaves its shape and stored aspect as they were.
void CImageWnd::ClearSelection() {
    const QSize none(0, 0);
    SetSelectionSize(&none, false, m_selection.m_nShape == CDrawRect::kEllipse);
}

void CImageWnd::UpdateSelectionGeometry(bool centreOnSelection) {
    // Lowered on each call, also when there is no selection, so a request raised by
    // ZoomToSelection is not served twice.
    m_bCentreOnSelection = false;
    if (CDrawObj::Normalized(m_selection.m_rcImage).IsRectEmpty())
        return;
    // Starting from the picture rectangle keeps rounding errors from adding up over repeated
    // zooming.
    m_selection.m_position = ZoomRect(CDrawObj::Normalized(m_selection.m_rcImage));
    if (centreOnSelection) {
        const QSize content = GetContentSize();
        const QBRect& sel = m_selection.m_position;
        // With content 2000 and window 800, a selection at 900 of width 200 gives 900 - 300 = 600,
        // putting its middle at the window's middle. Content of 500 gives -150: a negative scroll
        // centres content smaller than the window.
        const auto place = [](int start, int extent, int contentExtent, int client) {
            if (contentExtent > client)
                return qBound(0, start - (client - extent) / 2, contentExtent - client);
            return (contentExtent - client) / 2;
        };
        const QPoint scroll(place(sel.left, sel.Width(), content.width(), width()),
                            place(sel.top, sel.Height(), content.height(), height()));
        SetScrollSizeAtPoint(content.width(), content.height(), scroll, QPoint(), true);
        // Must follow the scrolling, since sel refers to the very rectangle that is emptied here.
        ClearSelection();
    }
    if (m_bTextOverlay)
        UpdateTextFont();
}

void CImageWnd::PlaceTextOverlaySelection() {
    if (!m_bTextOverlay)
        return;
    // This is the size NotifySelectionChanged last recorded, in picture pixels. If either side is
    // zero, both are replaced by the default.
    QSize size = m_lastSelectionSize;
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(300, 100);
    SetSelectionSize(&size, true, false);
}

bool CImageWnd::GetTextPanelSettings(TextPanelSettings& settings) const {
    return GetImageWndHost()->GetTextPanelSettings(settings);
}

// Scales the panel's font to the zoom, so it has to run again after the zoom changes. Without
// panel settings the previous font stays.
void CImageWnd::UpdateTextFont() {
    TextPanelSettings settings;
    if (!GetTextPanelSettings(settings))
        return;
    m_textFont = settings.font;
    // A font given in points has the pixel height the screen gives it.
    const int height =
        settings.font.pixelSize() > 0 ? settings.font.pixelSize() : QFontInfo(settings.font).pixelSize();
    // Qt refuses a pixel size of zero, which a small zoom could reach: 10 at 0.04 rounds to 0 and
    // becomes 1.
    m_textFont.setPixelSize(qMax(1, RoundHalfUp(height * m_dZoom)));
}

// --- Commands on the selected part ----------------------------------------------------------

void CImageWnd::ZoomToSelection() {
    const QBRect sel = m_selection.NormalizedRect();
    if (sel.IsRectEmpty() || !IsValidPicture(m_pImage))
        return;
    // The selection is already zoomed, so the factor multiplies the present zoom. At 0.5, a 200 by
    // 100 selection in an 800 by 600 window allows 4 and 6; the smaller makes the zoom 2.0.
    const double factor = qMin(double(width()) / sel.Width(), double(height()) / sel.Height());
    m_dZoom *= factor;
    m_bFitActive = false;
    // These members are set before RecalcLayout, so the new layout is worked out with them in
    // place.
    m_bCentreOnSelection = true;
    m_zoomAnchor.reset();
    m_bManualZoom = true;
    if (!IsDisplayImageSufficient(m_pItem))
        RequestDisplayImage();
    RecalcLayout(true, true, false);
}

QBRect CImageWnd::ShownPictureRect(const QBRect& rect) const {
    const QSize full = GetImageSize();
    if (!IsValidPicture(m_pImage) || full.isEmpty())
        return rect;
    // For a 4000 by 3000 item shown as 1000 by 750, the edges 401 and 803 become 100 and 201. A
    // very thin rectangle can come out empty, which CropSelectedPart tests for.
    const double sx = double(m_pImage->GetWidth()) / full.width();
    const double sy = double(m_pImage->GetHeight()) / full.height();
    return QBRect(int(rect.left * sx + 0.5), int(rect.top * sy + 0.5), int(rect.right * sx + 0.5),
                  int(rect.bottom * sy + 0.5));
}

// Returns null without a selection or valid picture, or when the crop fails; copying and opening
// in a tab then do nothing.
std::unique_ptr<CxImage> CImageWnd::CropSelectedPart() const {
    if (m_selection.IsEmpty() || !IsValidPicture(m_pImage))
        return nullptr;
    // The selection is in the item's pixels; the shown picture may be a reduced display picture.
    const QBRect area = ShownPictureRect(CDrawObj::Normalized(m_selection.m_rcImage));
    auto part = std::make_unique<CxImage>();
    if (area.IsRectEmpty() || !m_pImage->Crop(area, part.get()) || !part->IsValid())
        return nullptr;
    return part;
}

void CImageWnd::CopySelection() {
    WaitCursor wait;
    if (std::unique_ptr<CxImage> part = CropSelectedPart())
        QApplication::clipboard()->setImage(part->GetQImage());
}

void CImageWnd::CropToSelection() {
    const QBRect area = CDrawObj::Normalized(m_selection.m_rcImage);
    if (m_selection.IsEmpty() || area.IsRectEmpty() || !IsValidPicture(m_pImage))
        return;
    // The host gets the area in the item's own pixels, not mapped by ShownPictureRect. The
    // selection is emptied afterwards because it described the picture before the crop.
    GetImageWndHost()->ApplyCrop(this, area);
    ClearSelection();
}

void CImageWnd::OpenSelectionInNewTab() {
    // The part is moved to the host, which owns it from then on.
    if (std::unique_ptr<CxImage> part = CropSelectedPart())
        GetImageWndHost()->OpenImageObject(std::move(part));
}

void CImageWnd::NotifySelectionChanged() {
    const QBRect area = CDrawObj::Normalized(m_selection.m_rcImage);
    GetImageWndHost()->SetCropPanelSelection(this, area, m_selection.m_rcSizeBounds);
    // An empty selection is recorded too, which makes the next text overlay start at its default
    // size.
    m_lastSelectionSize = QSize(area.Width(), area.Height());
}

// --- The selection list ---------------------------------------------------------------------

QBRect CImageWnd::ClientToDoc(const QBRect& rect) const {
    const QPoint a = ClientToDoc(QPoint(rect.left, rect.top)),
                 b = ClientToDoc(QPoint(rect.right, rect.bottom));
    // The two corners are converted separately and put in order again, so callers get left and top
    // as the smaller values.
    return CDrawObj::Normalized(QBRect(a.x(), a.y(), b.x(), b.y()));
}

QBRect CImageWnd::DocToClient(const QBRect& rect) const {
    const QPoint a = DocToClient(QPoint(rect.left, rect.top)),
                 b = DocToClient(QPoint(rect.right, rect.bottom));
    return CDrawObj::Normalized(QBRect(a.x(), a.y(), b.x(), b.y()));
}

bool CImageWnd::IsSelected(const CDrawObj* obj) const {
    return m_selectionList.contains(const_cast<CDrawObj*>(obj));
}

void CImageWnd::Select(CDrawObj* obj, bool add) {
    if (!add) {
        // Must come before the list is cleared: InvalObj adds the room for handles only while an
        // object is listed, and old handles would otherwise stay on the screen.
        OnUpdate(nullptr, 2, nullptr, nullptr);
        m_selectionList.clear();
    }
    if (obj && !IsSelected(obj)) {
        // Appended first for the same reason, so that the new handles are inside the repainted
        // area. A null object without add simply empties the list.
        m_selectionList.append(obj);
        InvalObj(obj);
    }
}

void CImageWnd::InvalObj(CDrawObj* obj) {
    QBRect area = DocToClient(obj->m_position);
    if (m_bShowHandles && IsSelected(obj)) {
        // The tracker squares reach 3 pixels out of the rectangle and 4 past its exclusive edges.
        area.left -= 4;
        area.top -= 5;
        area.right += 5;
        area.bottom += 4;
    }
    // With handles, a client rectangle of 100, 100, 200, 150 ends up as 95, 94, 206, 155; without
    // them it is 99, 99, 201, 151.
    area = QBRect(area.left - 1, area.top - 1, area.right + 1, area.bottom + 1);
    update(area.ToQRect());
}

void CImageWnd::OnUpdate(QWidget*, LPARAM hint, CDrawObj* object, const QList<CDrawObj*>* objects) {
    switch (hint) {
    case 0:
        update();
        break;
    case 1:
        if (object)
            InvalObj(object);
        break;
    case 2:
        // Without a list of its own, the hint repaints the present selection.
        for (CDrawObj* obj : objects ? *objects : m_selectionList)
            InvalObj(obj);
        break;
    case 3:
        if (objects)
            for (CDrawObj* obj : *objects) {
                // The order matters, as removal takes away the room for handles. The objects must
                // still exist, and the list passed in must not be m_selectionList itself, which
                // changes during the loop.
                InvalObj(obj);
                m_selectionList.removeAll(obj);
            }
        break;
    default:
        break;
    }
}

// --- The tools' mouse input -----------------------------------------------------------------

void CImageWnd::OnToolLButtonDown(UINT flags, QPoint point, bool* handled) {
    // Outside the content the press is left to the caller, with handled untouched.
    if (!IsPointInContent(point))
        return;
    const QPoint content = ClientToDoc(point);
    CDrawTool* tool = nullptr;
    const bool onHandle =
        m_selectionList.size() == 1 && m_selectionList.first()->HitTest(content, this, true) != 0;
    // Handles are tested first because they reach past the rectangle, where the next test would
    // miss them. Elsewhere a press inside the selection moves on to the same tool, and a press
    // beside it starts a new rectangle. In text overlay mode a press beside it picks no tool but
    // still counts as handled.
    if (onHandle) {
        tool = CDrawTool::FindTool(CDrawTool::kSelection);
    } else if (!m_selection.IsEmpty() &&
               m_selection.Intersects(QBRect(content.x(), content.y(), content.x() + 1, content.y() + 1))) {
        if (!IsSelected(&m_selection))
            Select(&m_selection, (flags & CDrawTool::kShiftKey) != 0);
        tool = CDrawTool::FindTool(CDrawTool::kSelection);
    } else if (!m_bTextOverlay) {
        if (!(flags & CDrawTool::kShiftKey))
            Select(nullptr, false);
        tool = CDrawTool::FindTool(CDrawTool::kRectangle);
    }
    // The tool gets the point in window coordinates, not the converted one used for the tests.
    if (tool)
        tool->OnLButtonDown(this, flags, point);
    *handled = true;
}

bool CImageWnd::OnToolMouseMove(UINT flags, QPoint point) {
    // Moves are passed on without a captured mouse too, and the result tells whether the tool has
    // set the cursor.
    CDrawTool* tool = CDrawTool::FindTool(CDrawTool::Shared().drawShape);
    if (!tool)
        return false;
    bool cursorSet = false;
    tool->OnMouseMove(this, flags, point, &cursorSet);
    return cursorSet;
}

bool CImageWnd::OnToolLButtonUp(UINT flags, QPoint point) {
    // A release with no capture is not the tools' and is reported as unhandled. A captured one
    // counts as handled even if no tool is found.
    if (!CDrawTool::Shared().captured)
        return false;
    if (CDrawTool* tool = CDrawTool::FindTool(CDrawTool::Shared().drawShape))
        tool->OnLButtonUp(this, flags, point);
    return true;
}
