/*
 * Paints one entry of the file list in each of its view modes. A cell function fetches the item,
 * takes the layout measured on entry 0, shifts it to the entry's own bounds, and draws frame,
 * picture or shell icon, text and, last, the focus outline. The thumbnail modes go through
 * DrawPictureArea, which loads the mark strips on first use, draws a single picture or the fan of
 * a stack, and then hangs the marks on the rectangle the picture took. While painting, the
 * rectangles of picture and marks are stored on the item, or for a stack's members on the members
 * themselves.
 */
#include "Quorbel/browser/ThumbCellDrawer.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QTransform>
#include <cmath>

#include "QBCommon/Fitting.h"
#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/ui/CQBVisualManager.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Side in pixels of one mark: the strips are cut in steps of it, and the shortcut overlay is drawn
// at this size.
constexpr int kMark = 16;
constexpr int kTaggedBox = 18;
// Distance from one fact icon to the next; two pixels stay free between the 16-pixel icons.
constexpr int kFactStep = 18;
// Metadata bits of the fact icons.
constexpr int kMetaGps = 16;
constexpr int kMetaFrames = 64;
// Marks an extension without a colour of its own. Its top byte is set, which a plain
// red-green-blue COLORREF leaves zero, so it cannot clash with black.
constexpr COLORREF kNoFormatColor = 0xFF000000;
// The text beside the icon of the tile modes and the icon column of the report rows.
constexpr int kTileIconPad = 8;
// Matches the insets DrawTile applies on each side of a thumbnail tile, 7 for the cell and 6 for
// the picture: 2 * (7 + 6) = 26, so the picture area comes out exactly as wide as a thumbnail.
constexpr int kThumbTileIconPad = 26;

QColor Color(COLORREF color) {
    return CShellListCtrl::ColorOf(color);
}

// Exclusive right and bottom edges, as the cell geometry is written.
int Right(const QRect& r) {
    // QRect::right() is one less than this: for left 10 and width 5 it answers 14, this 15. Mixing
    // the two shifts marks and frames by a pixel.
    return r.left() + r.width();
}
int Bottom(const QRect& r) {
    return r.top() + r.height();
}

// Fits a picture's size into box through the QBRect helpers; rightTop picks the variant that the
// stack fan uses for thumbnails.
QRect Fit(const QRect& box, const QSize& picture, bool rightTop) {
    QBRect rc = QBRect::FromQRect(box);
    if (rightTop)
        RatioRightRect(rc, picture.width(), picture.height());
    else
        RatioRect(rc, picture.width(), picture.height());
    return rc.ToQRect();
}

QVector<QPixmap> Cells(const QImage& strip, int resourceId) {
    // The resource is loaded only when the strip handed in is null.
    const QImage source = strip.isNull() ? ResourceManager::LoadBitmap(resourceId) : strip;
    QVector<QPixmap> cells;
    // Counts whole cells only: a strip 100 pixels wide gives 6, and the last 4 pixels are dropped.
    for (int i = 0; (i + 1) * kMark <= source.width(); ++i)
        cells.append(ResourceManager::StripCell(source, i));
    return cells;
}

// The short names of the badge strip's formats, by format id - 1.
const char* const kBadgeNames[] = {"BMP", "GIF", "JPG", "PNG", "ICO", "TIF", "TGA", "PCX", "WBM", "WMF",
                                   "J2K", "JPC", "PGX", "PNM", "RAS", "JBG", "MNG", "SKA", "RAW", "PSD"};

// Each badge with its format's short name in white, made once.
void LabelBadges(QVector<QPixmap>& badges) {
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(6);
    font.setBold(true);
    // 20 is the length of kBadgeNames; further cells of the strip stay without a name. A new
    // format needs both its name and this limit changed.
    for (int i = 0; i < badges.size() && i < 20; ++i) {
        QPainter painter(&badges[i]);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 4, kMark, 8), Qt::AlignCenter, QString::fromLatin1(kBadgeNames[i]));
    }
}

// The shortcut overlay: a white square with a dark frame and a bent arrow.
QPixmap ShortcutOverlay() {
    QPixmap overlay(kMark, kMark);
    // A new pixmap has undefined contents, so it must be cleared before the overlay is drawn on
    // it.
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(2, 6, 9, 9), Qt::white);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    // Half-pixel coordinates put the one-pixel line on pixel centres, which keeps it sharp under
    // antialiasing.
    painter.drawRect(QRectF(2.5, 6.5, 8, 8));
    painter.setPen(QPen(QColor(0, 90, 200), 1.6));
    QPainterPath arrow(QPointF(4.5, 13));
    arrow.cubicTo(QPointF(4.5, 9), QPointF(6.5, 9), QPointF(9.5, 9));
    painter.drawPath(arrow);
    painter.drawLine(QPointF(9.5, 9), QPointF(7.5, 7));
    painter.drawLine(QPointF(9.5, 9), QPointF(7.5, 11));
    return overlay;
}

const QPixmap& Overlay() {
    // Made at the first call and not at program start, since a QPixmap needs the running
    // application object.
    static const QPixmap overlay = ShortcutOverlay();
    return overlay;
}

// A drop shadow of the given depth on the right and bottom of rect, fading outwards.
void DrawShadow(QPainter& painter, const QRect& rect, int depth) {
    const int right = Right(rect);
    const int bottom = Bottom(rect);
    // One-pixel lines: the raster engine's rectangle fills of translucent colours cost far more.
    for (int i = 0; i < depth; ++i) {
        // The opacity falls with the distance: a depth of 3 gives alpha 90, 64 and 37.
        painter.setPen(QColor(0, 0, 0, 90 - i * 80 / depth));
        // Both lines start depth pixels in, which makes the shadow look offset, and stop one pixel
        // short of their common corner. So no pixel is blended twice, which would show as a darker
        // spot.
        painter.drawLine(right + i, rect.top() + depth, right + i, bottom + i - 1);
        painter.drawLine(rect.left() + depth, bottom + i, right + i - 1, bottom + i);
    }
}

void StorePart(CItemFile* item, int part, const QRect& rect) {
    item->SetPartRect(part, QBRect::FromQRect(rect));
}

void ClearMarkParts(CItemFile* item) {
    // Empties the rectangles an earlier paint stored. A fact icon's rectangle is stored only while
    // the fact holds, so without this a fact since removed would keep its old place. The cell,
    // label and picture rectangles are not touched.
    for (int part : {kPartStackNavigator, kPartBadge, kPartTagged, kPartRating, kPartColor, kPartEdited,
                     kPartHasTags, kPartCategorised, kPartFrames, kPartGps})
        item->SetPartRect(part, QBRect());
}

// The pixmap a single item shows for its picture: its thumbnail's bitmap at the fitted size.
const QPixmap* PictureOf(CItemFile* item) {
    CxImage* picture = item->GetListImage();
    if (!picture)
        return nullptr;
    // The prepared bitmap belongs to the thumbnail, so it is used only when the list image is that
    // thumbnail. On null, DrawSinglePicture draws the CxImage itself, while DrawStackFan leaves
    // the member out.
    if (picture == item->GetThumbnailImage())
        return item->GetThumbBitmap(SHIL_LARGE);
    return nullptr;
}

// Width, height and bits per pixel, as in "1920x1080x24".
QString DimensionText(CItemFile* item) {
    return QStringLiteral("%1x%2x%3").arg(item->GetWidth()).arg(item->GetHeight()).arg(item->GetBpp());
}

// The stack index counts from 0, so index 2 of 7 members reads "3/7".
QString StackText(CItemFile* stack) {
    return QStringLiteral("%1/%2").arg(stack->GetStackIndex() + 1).arg(stack->GetMemberCount());
}

} // namespace

ThumbCellDrawer::ThumbCellDrawer(CShellListCtrl* list) : m_pList(list) {}

void ThumbCellDrawer::LoadStrips() {
    // The rating strip stands for all six: once it has cells, nothing is loaded again.
    if (!m_rating.isEmpty())
        return;
    m_rating = Cells(g_oResourceManager.m_bmpRating, 482);
    m_color = Cells(g_oResourceManager.m_bmpColor, 483);
    m_tagged = Cells(g_oResourceManager.m_bmpMarks, 484);
    m_stack = Cells(g_oResourceManager.m_stripStack, 485);
    m_facts = Cells(g_oResourceManager.m_stripKinds, 509);
    m_badges = Cells(g_oResourceManager.m_bmpBadges, 513);
    // Writes into the pixmaps themselves, so it must run once, after the badge cells are cut.
    LabelBadges(m_badges);
}

// --- Geometry ---

CellParts ThumbCellDrawer::MeasureFirstItem() const {
    // Lays the parts out from (0, 0) with the size of entry 0; callers translate them to the top
    // left of their own bounds. This holds as long as the entries of a mode share one size.
    CellParts parts;
    const QRect first = m_pList->ItemRect(0);
    parts.bounds = QRect(QPoint(0, 0), first.size());
    const int w = first.width();
    const int h = first.height();
    switch (m_pList->GetViewMode()) {
    case CShellListCtrl::kIcons:
        parts.icon = QRect(0, 0, w, 44);
        parts.label = QRect(0, 46, w, h - 46);
        break;
    case CShellListCtrl::kTiles: {
        const int side = m_pList->GetImageListSize().width() + kTileIconPad;
        parts.icon = QRect(0, 0, side, h);
        parts.label = QRect(side, 0, w - side, h);
        break;
    }
    case CShellListCtrl::kThumbnailsTiles: {
        const int side = m_pList->GetThumbnailWidth() + kThumbTileIconPad;
        parts.icon = QRect(0, 0, side, h);
        parts.label = QRect(side, 0, w - side, h);
        break;
    }
    case CShellListCtrl::kList:
    case CShellListCtrl::kDetails:
        // The icon takes pixels 2 to 19 and the label starts at 22. In the details mode the label
        // ends with the first column, and qMax keeps its width from going negative when that
        // column is narrower than 22.
        parts.icon = QRect(2, 0, 18, h);
        parts.label = QRect(22, 0, qMax(0, FirstColumnWidth() - 22), h);
        // The list mode does not follow the header, so its label takes the rest of the entry.
        if (m_pList->GetViewMode() == CShellListCtrl::kList)
            parts.label.setWidth(w - 22);
        break;
    case CShellListCtrl::kThumbnailsDetails: {
        // The picture keeps inside a first column narrower than the thumbnails.
        const int side = qMin(m_pList->GetThumbnailWidth() + 8, FirstColumnWidth());
        parts.icon = QRect(0, 0, side, h);
        parts.label = QRect(side, 0, qMax(0, FirstColumnWidth() - side), h);
        break;
    }
    default: // Thumbnails and Filestrip: the picture above (the balls above its mat), the label below
        // The three bands add up to the height: an entry 200 pixels high has 6 above, 174 for the
        // picture and 20 for the label.
        parts.icon = QRect(0, 6, w, h - 26);
        parts.label = QRect(0, h - 20, w, 20);
        break;
    }
    return parts;
}

// Width of the column that stands first in the display order, whatever its logical index; 0 while
// the header has no columns.
int ThumbCellDrawer::FirstColumnWidth() const {
    QHeaderView* header = m_pList->ReportView()->header();
    return header->count() > 0 ? header->sectionSize(header->logicalIndex(0)) : 0;
}

ThumbCellDrawer::State ThumbCellDrawer::StateOf(int index) const {
    State state;
    // The target of a drag over the list is drawn as selected.
    state.selected = m_pList->IsPositionSelected(index) || index == m_pList->GetDropHighlight();
    const QWidget* view = m_pList->ActiveView();
    // The focus outline shows only while the active view has the keyboard, so it goes when another
    // window takes the focus.
    state.focused = m_pList->GetFocusedPosition() == index && view && view->hasFocus();
    return state;
}

// --- Pieces ---

void ThumbCellDrawer::DrawFrame(QPainter& painter, const QRect& rect, bool hot, bool selected,
                                bool fill) const {
    if (!selected && !hot)
        return;
    painter.setBrush(Qt::NoBrush);
    // Hover wins over selection for the outline; the fill below depends on the selection alone, so
    // a selected entry under the pointer shows both.
    painter.setPen(hot ? m_pList->GetDrawObjects().hoverOuterBoundPen
                       : m_pList->GetDrawObjects().hiliOuterBoundPen);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // hence the -1 that keeps the outline inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (selected && fill)
        painter.fillRect(rect.adjusted(2, 2, -1, -1), m_pList->GetDrawObjects().hiliBackgroundBrush);
}

void ThumbCellDrawer::DrawMark(QPainter& painter, const QVector<QPixmap>& strip, int cell,
                               const QRect& place) const {
    // A cell outside the strip, or a strip that has no cells, draws nothing, so callers need not
    // test either.
    if (cell < 0 || cell >= strip.size())
        return;
    const QPixmap& mark = strip[cell];
    // Centres the mark: a 16-pixel mark in the 18-pixel tag box gets one pixel on each side.
    painter.drawPixmap(place.left() + (place.width() - mark.width()) / 2,
                       place.top() + (place.height() - mark.height()) / 2, mark);
}

void ThumbCellDrawer::DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                               const QFont& font, const QColor& color) const {
    painter.setFont(font);
    painter.setPen(color);
    QString shown = text;
    // Only a single line is shortened with an ellipsis. Wrapped text goes on whole, and drawText
    // clips what does not fit into rect.
    if (!(flags & Qt::TextWordWrap))
        shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, flags, shown);
}

void ThumbCellDrawer::DrawFocus(QPainter& painter, const QRect& rect) const {
    QPen pen(Color(theSettings.m_crText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void ThumbCellDrawer::DrawShellIcon(QPainter& painter, CItemFile* item, const QRect& rect, int size) {
    ShellImageList* icons = ShellImageList::Get(ShellImageListSize(size));
    // A missing image list or a null icon leaves the place blank; the rest of the cell is still
    // drawn.
    if (!icons)
        return;
    const QPixmap icon = icons->Pixmap(item->GetIconIndex());
    if (icon.isNull())
        return;
    const QPoint place(rect.left() + (rect.width() - icon.width()) / 2,
                       rect.top() + (rect.height() - icon.height()) / 2);
    painter.drawPixmap(place, icon);
    // The overlay sits in the icon's bottom left corner: 16 pixels down on a 32-pixel icon, over
    // the whole of a 16-pixel one.
    if (item->IsLink())
        painter.drawPixmap(place.x(), place.y() + icon.height() - kMark, Overlay());
}

void ThumbCellDrawer::DrawStackIcons(QPainter& painter, CItemFile* stack, QPoint place, int size) {
    const int count = stack->GetMemberCount();
    const int top = stack->GetStackIndex();
    const int side = ShellImageList::Get(ShellImageListSize(size))->IconSize().width();
    // The backmost icon is furthest to the upper right. With three members and top 0, members 2, 1
    // and 0 are drawn at (+4, -4), (+2, -2) and (0, 0) from place.
    place += QPoint(4, -4);
    // Counts down so that the top member is painted last and lies in front.
    for (int step = 2; step >= 0; --step) {
        const int member = count > 0 ? (top + step) % count : 0;
        // In a stack of one or two members the modulo comes round to the top member again; it is
        // skipped here because step 0 draws it.
        if (step > 0 && member == top)
            continue;
        if (CItemFile* item = stack->GetMember(member))
            DrawShellIcon(painter, item, QRect(place, QSize(side, side)), size);
        place += QPoint(-2, 2);
    }
}

// --- Picture area of the thumbnail modes ---

QRect ThumbCellDrawer::DrawPictureArea(QPainter& painter, CItemFile* item, bool hot, const QRect& area) {
    // Must come before the first mark is drawn, since DrawMark passes over an unloaded strip
    // without a word.
    LoadStrips();
    const bool folder = item->IsFolder();
    const bool drive = item->IsDrive();
    const bool stack = item->IsStack();
    const bool link = item->IsLink();
    // The rectangles are cleared before the code below stores new ones; afterwards it would wipe
    // them.
    ClearMarkParts(item);
    // The rectangle the marks hang on. It stays the whole area for a stack, while
    // DrawSinglePicture narrows it to what it drew.
    QRect reference = area;
    bool large = false;
    bool hasPicture = false;
    if (stack) {
        DrawStackFan(painter, item, hot, area);
    } else {
        hasPicture = item->GetListImage() != nullptr;
        DrawSinglePicture(painter, item, area, reference, large);
    }
    StorePart(item, kPartPicture, reference);
    // Links and files without a picture get the badge at any size; a picture gets it only from 32
    // by 32 pixels on.
    if (!stack && !folder && !drive && (link || !hasPicture || large))
        DrawBadge(painter, item, QRect(Right(reference) - 18, reference.top() + 3, kMark, kMark));
    if (!stack && !folder && !drive)
        DrawMarks(painter, item, hot, reference);
    if (stack) {
        // Leaves 4 pixels to the right edge of the area. The rectangle is stored on each paint of
        // a stack, though the navigator and the count are drawn only under the pointer.
        const QRect navigator(Right(area) - 20, Bottom(area) - 16, kMark, kMark);
        StorePart(item, kPartStackNavigator, navigator);
        if (hot) {
            DrawMark(painter, m_stack, 0, navigator);
            DrawText(painter, QRect(area.left() + 4, Bottom(area) - 16, 32, 18),
                     int(Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine), StackText(item),
                     m_pList->NormalFont(), m_pList->GetDrawObjects().infoText);
        }
    }
    return reference;
}

// Draws the item's picture, or its shell icon when there is none. reference answers the rectangle
// for shadow and marks; large answers whether the picture is big enough for a badge and stays as
// the caller set it when there is no picture.
void ThumbCellDrawer::DrawSinglePicture(QPainter& painter, CItemFile* item, const QRect& area,
                                        QRect& reference, bool& large) {
    const bool folderLike = item->IsLinkToFolder();
    const QPixmap* picture = item->GetListImage() ? PictureOf(item) : nullptr;
    CxImage* image = item->GetListImage();
    if (image) {
        const QSize size = picture ? picture->size() : QSize(image->GetWidth(), image->GetHeight());
        const QRect fitted = Fit(area, size, false);
        if (!folderLike) {
            // The mat reaches 4 pixels past the picture on every side, so a 100 by 80 picture gets
            // one of 108 by 88. The four strips below meet without overlapping.
            const QRect mat = fitted.adjusted(-4, -4, 4, 4);
            // Only the border the picture leaves: the raster engine hands large fills to its
            // thread pool, which costs more than the fill on every cell of every paint.
            for (const QRect& strip : {QRect(mat.left(), mat.top(), mat.width(), 4),
                                       QRect(mat.left(), fitted.bottom() + 1, mat.width(), 4),
                                       QRect(mat.left(), fitted.top(), 4, fitted.height()),
                                       QRect(fitted.right() + 1, fitted.top(), 4, fitted.height())})
                painter.fillRect(strip, Qt::white);
            // The mat lies under a picture that is transparent in places, as it does under the
            // picture's row in the thumbnail database.
            if (picture ? picture->hasAlphaChannel() : image->AlphaIsValid())
                painter.fillRect(fitted, Qt::white);
            painter.setPen(m_pList->GetDrawObjects().innerBoundPen);
            painter.setBrush(Qt::NoBrush);
            // Drawn after the strips, whose white would otherwise cover it.
            painter.drawRect(mat.adjusted(0, 0, -1, -1));
            reference = mat.adjusted(-2, -2, 0, 0);
        } else {
            // A link to a folder has no mat; its reference starts 7 pixels below the top of the
            // picture, so the shadow on the right starts lower as well.
            reference = fitted.adjusted(-2, 7, 0, 0);
        }
        // At its own size the picture is copied, not scaled.
        if (picture && picture->size() == fitted.size())
            painter.drawPixmap(fitted.topLeft(), *picture);
        else if (picture)
            painter.drawPixmap(fitted, *picture);
        else
            painter.drawImage(fitted, image->GetQImage());
        large = fitted.width() >= 32 && fitted.height() >= 32;
        // The shadow's lines start 3 pixels in, so on a smaller rectangle they would run
        // backwards.
        if (reference.width() >= 3 && reference.height() >= 3)
            DrawShadow(painter, reference, 3);
        return;
    }
    if (!folderLike) {
        // Without a picture a white page stands in for it, 12 pixels in at the sides and 4 at top
        // and bottom; the shell icon is centred on that page.
        reference = area.adjusted(12, 4, -12, -4);
        painter.fillRect(reference, Qt::white);
        painter.setPen(m_pList->GetDrawObjects().innerBoundPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(reference.adjusted(0, 0, -1, -1));
    } else {
        reference = area;
    }
    // Measured after the inset: an area of 72 by 56 leaves a page of 48 by 48, the smallest that
    // takes the extra large icon.
    const bool big = reference.width() >= 48 && reference.height() >= 48;
    DrawShellIcon(painter, item, reference, big ? SHIL_EXTRALARGE : SHIL_LARGE);
}

// The order of the tests matters: a link to a picture shows the shortcut arrow and not a format
// badge, and only what is neither link nor picture falls back to its small shell icon.
void ThumbCellDrawer::DrawBadge(QPainter& painter, CItemFile* item, const QRect& place) {
    StorePart(item, kPartBadge, place);
    if (item->IsLink()) {
        painter.drawPixmap(place.topLeft(), Overlay());
    } else if (item->IsImage()) {
        const int format = item->GetImageType();
        // Format ids count from 1 while BadgeIndexFromKind is given them from 0. A picture with an
        // id outside 1 to 20 shows no badge, though its rectangle is stored.
        if (format >= 1 && format <= 20)
            DrawMark(painter, m_badges, BadgeIndexFromKind(format - 1), place);
    } else {
        DrawShellIcon(painter, item, place, SHIL_SMALL);
    }
}

void ThumbCellDrawer::DrawMarks(QPainter& painter, CItemFile* item, bool hot, const QRect& r) {
    const int centre = r.left() + r.width() / 2;
    const int rating = item->GetRating();
    const int color = item->GetColor();
    const bool tagged = item->GetTagged() != 0;
    // The two balls leave 4 pixels between them around the centre: on a picture 100 wide at x 0
    // they take 32 to 47 and 52 to 67. Both rectangles are stored whether or not a ball is drawn.
    const QRect ratingBall(centre - 18, r.top() - 8, kMark, kMark);
    const QRect colorBall(centre + 2, r.top() - 8, kMark, kMark);
    StorePart(item, kPartRating, ratingBall);
    StorePart(item, kPartColor, colorBall);
    // Under the pointer an item without a rating shows cell 0 as an empty ball. Otherwise only the
    // values 1 to 5 are drawn, and the same holds for the colour below.
    if (hot || (rating >= 1 && rating <= 5))
        DrawMark(painter, m_rating, rating >= 1 && rating <= 5 ? rating : 0, ratingBall);
    if (hot || (color >= 1 && color <= 5))
        DrawMark(painter, m_color, color >= 1 && color <= 5 ? color : 0, colorBall);
    // On a small picture the tag box would hide most of it, so it moves to the side: at a width of
    // 30 it starts at x 31, not at 12.
    const bool small = r.width() < 36 && r.height() < 36;
    const QRect box = small ? QRect(centre + 16, Bottom(r) - 9, kTaggedBox, kTaggedBox)
                            : QRect(Right(r) - 18, Bottom(r) - 18, kTaggedBox, kTaggedBox);
    StorePart(item, kPartTagged, box);
    if (hot || tagged)
        DrawMark(painter, m_tagged, tagged ? 1 : 0, box);
    // The order is fixed twice over: the index is the icon's cell in the facts strip and also its
    // distance from kPartEdited. A new fact has to fit both.
    const bool facts[] = {item->GetImageEdited() != 0, item->GetHasTags() != 0, item->GetIsCategorised() != 0,
                          (item->GetMetadataFlags() & kMetaFrames) != 0,
                          (item->GetMetadataFlags() & kMetaGps) != 0};
    int x = r.left() + 4;
    for (int i = 0; i < 5; ++i) {
        // A fact that does not hold takes no room, so the icons close up: with only the first and
        // the last set, they stand at 4 and 22 from the left.
        if (!facts[i])
            continue;
        const QRect place(x, Bottom(r) - 6, kMark, kMark);
        StorePart(item, kPartEdited + i, place);
        DrawMark(painter, m_facts, i, place);
        x += kFactStep;
    }
}

// Draws up to three members as overlapping, slanted pictures, from the back to the top member, and
// stores each member's rectangles on the member, so its marks can be told apart from those of the
// others.
void ThumbCellDrawer::DrawStackFan(QPainter& painter, CItemFile* stack, bool hot, const QRect& area) {
    const int count = stack->GetMemberCount();
    const int top = stack->GetStackIndex();
    const int d = area.width() / 8;
    const int e = area.height() / 10;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int p = 2; p >= 0; --p) {
        // p counts from the top member backwards and q the other way, so the front picture has p 0
        // and q 2.
        const int q = 2 - p;
        // Wraps past the end: with five members and top 3 the fan shows 0, 4 and 3, back to front.
        // An empty stack asks for member 0 and relies on the null test below.
        const int memberIndex = count > 0 ? (top + p) % count : 0;
        if (p > 0 && memberIndex == top)
            continue;
        CItemFile* member = stack->GetMember(memberIndex);
        if (!member)
            continue;
        // The three boxes have the same size and step down to the left. In an area of 160 by 100,
        // d is 20 and e is 10: each box is 100 by 80, at (50, 0) for the back, (30, 10) for the
        // middle and (10, 20) for the front.
        const QRect box(QPoint(area.left() + p * d + d / 2, area.top() + q * e),
                        QPoint(Right(area) - q * d - d / 2 - 1, Bottom(area) - p * e - 1));
        const bool thumbnail = member->GetListImage() != nullptr;
        // A member without a list image is shown by its shell icon's bitmap; one with neither
        // bitmap is left out of the fan.
        const QPixmap* picture = thumbnail ? PictureOf(member) : member->GetShellIconBitmap(true);
        if (!picture || picture->isNull())
            continue;
        // How far the right edge drops: 5 pixels at the back, 10 in the middle, 15 in front.
        const int s = 5 + 5 * q;
        QRect fitted = Fit(box, picture->size(), thumbnail);
        // Makes room for the drop by cutting the height. With the area ending at 100, a drop of 15
        // and a picture ending at 100, the picture is squeezed to end at 85, so its lowered corner
        // lands on 100.
        if (Bottom(fitted) + s > Bottom(area))
            fitted.setBottom(Bottom(area) - s - 1);
        // Cutting the height can leave nothing to draw; a width of zero would also divide by zero
        // below.
        if (fitted.width() <= 0 || fitted.height() <= 0)
            continue;
        const double slope = double(s) / fitted.width();
        painter.save();
        // A vertical shear about the picture's left edge: y grows by slope * (x - left), which is
        // 0 at the left and s at the right. Passing true adds it to the painter's present
        // transform instead of replacing that.
        painter.setTransform(QTransform(1, slope, 0, 1, 0, -slope * fitted.left()), true);
        painter.drawPixmap(fitted, *picture);
        // The outline and marks below are placed with the drop already worked into their
        // coordinates, so the shear must be off again.
        painter.restore();
        const bool heavy = thumbnail && (member->IsFolder() || member->IsDrive());
        painter.setPen(QPen(heavy ? QColor(0xC5, 0x8C, 0x00) : QColor(0x80, 0x80, 0x80), heavy ? 4.0 : 2.0));
        painter.setBrush(Qt::NoBrush);
        const QPolygon outline({fitted.topLeft(), QPoint(Right(fitted), fitted.top() + s),
                                QPoint(Right(fitted), Bottom(fitted) + s),
                                QPoint(fitted.left(), Bottom(fitted))});
        painter.drawPolygon(outline);
        // The member's marks, moved down with the sheared picture.
        auto shear = [&](int x, int y) {
            // floor, because x can lie left of the picture: at a width of 30 with a drop of 5 the
            // rating ball starts 3 pixels outside, -0.5 becomes -1, and a plain cast would give 0.
            return QPoint(x, y + int(std::floor((x - fitted.left()) * slope)));
        };
        // DrawPictureArea cleared the marks of the stack item only; the members keep their own and
        // need the same before new ones are stored.
        ClearMarkParts(member);
        StorePart(member, kPartPicture, fitted);
        const bool plain = !member->IsFolder() && !member->IsDrive();
        const int centre = fitted.left() + fitted.width() / 2;
        if (plain) {
            const int rating = member->GetRating();
            const int color = member->GetColor();
            const bool tagged = member->GetTagged() != 0;
            const QRect ratingBall(shear(centre - 18, fitted.top()), QSize(kMark, kMark));
            const QRect colorBall(shear(centre + 2, fitted.top()), QSize(kMark, kMark));
            // Sits in the lowered bottom right corner, hence the full drop s in its height.
            const QRect box(QPoint(Right(fitted) - kMark, Bottom(fitted) + s - kMark), QSize(kMark, kMark));
            StorePart(member, kPartRating, ratingBall);
            StorePart(member, kPartColor, colorBall);
            StorePart(member, kPartTagged, box);
            if (hot || (rating >= 1 && rating <= 5))
                DrawMark(painter, m_rating, rating >= 1 && rating <= 5 ? rating : 0, ratingBall);
            if (hot || (color >= 1 && color <= 5))
                DrawMark(painter, m_color, color >= 1 && color <= 5 ? color : 0, colorBall);
            if (hot || tagged)
                DrawMark(painter, m_tagged, tagged ? 1 : 0, box);
        }
        // Stands outside the test for plain members, so a folder or drive in the stack that
        // carries such a fact shows it too.
        const bool facts[] = {
            member->GetImageEdited() != 0, member->GetHasTags() != 0, member->GetIsCategorised() != 0,
            (member->GetMetadataFlags() & kMetaFrames) != 0, (member->GetMetadataFlags() & kMetaGps) != 0};
        int x = fitted.left() + 2;
        for (int i = 0; i < 5; ++i) {
            if (!facts[i])
                continue;
            const QPoint onEdge = shear(x, Bottom(fitted));
            // The icon stands on the slanted bottom edge: its height follows the edge at its own
            // x, so icons further right sit lower.
            const QRect place(onEdge.x(), onEdge.y() - kMark, kMark, kMark);
            StorePart(member, kPartEdited + i, place);
            DrawMark(painter, m_facts, i, place);
            x += kFactStep;
        }
        const bool largeMember = fitted.width() >= 32 && fitted.height() >= 32;
        if (member->IsLink() || !thumbnail || largeMember)
            DrawBadge(painter, member, QRect(shear(Right(fitted) - 17, fitted.top()), QSize(kMark, kMark)));
    }
    painter.restore();
}

// --- Information line and usage bar ---

int ThumbCellDrawer::UsedPercent(quint64 total, quint64 free) {
    // A volume may report no blocks at all (some pseudo and network file systems).
    if (total == 0)
        return -1;
    // A volume that reports more free than total space counts as unused; the unsigned subtraction
    // would wrap to a huge number.
    const quint64 used = free >= total ? 0 : total - free;
    // Rounds down, so 999 used of 1000 shows 99 and only a full volume reaches 100.
    return int(used * 100 / total);
}

// Draws the bar 5 pixels inside rect on all sides; a rectangle of 10 pixels or less either way
// leaves no bar.
void ThumbCellDrawer::DrawDriveUsageBar(QPainter& painter, const QRect& rect, int percent) {
    const QRect bar = rect.adjusted(5, 5, -5, -5);
    if (bar.width() <= 0 || bar.height() <= 0)
        return;
    percent = qBound(0, percent, 100);
    // Whole pixels, rounded down: a bar 90 wide at 33 percent is filled for 29.
    const QRect filled(bar.left(), bar.top(), bar.width() * percent / 100, bar.height());
    CQBVisualManager::DrawUsageBar(percent, painter, bar, filled);
}

void ThumbCellDrawer::DrawInfoLine(QPainter& painter, CItemFile* item, const QRect& line) {
    QString text;
    // A picture file whose list image is not there falls to the next branch and shows its size
    // alone. Folders other than fixed drives end with an empty text and draw nothing.
    if (item->GetListImage() && item->IsImage()) {
        text = QStringLiteral("%1(%2)").arg(DimensionText(item), item->GetSizeTextEx());
    } else if (!item->IsFolder()) {
        text = item->GetSizeTextEx();
    } else if (item->IsFixedDrive()) {
        const QString root = item->GetPath();
        QString label;
        quint64 total = 0;
        quint64 free = 0;
        // When the volume cannot be queried, neither text nor bar appears, since both need its
        // numbers.
        if (!GetDriveVolumeInfo(root, label, nullptr, &total, &free))
            return;
        QString fileSystem;
        int type = 0;
        text = GetDriveTypeInfo(root, fileSystem, &type) && !fileSystem.isEmpty()
                   ? QStringLiteral("%1/%2 (%3)")
                         .arg(FormatFileSizeEx(free), FormatFileSizeEx(total), fileSystem)
                   : QStringLiteral("%1/%2").arg(FormatFileSizeEx(free), FormatFileSizeEx(total));
        const int percent = UsedPercent(total, free);
        if (percent >= 0)
            DrawDriveUsageBar(painter, line.translated(0, -line.height() + 2), percent);
    }
    if (text.isEmpty())
        return;
    DrawText(painter, line, int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine), text,
             m_pList->NormalFont(), m_pList->GetDrawObjects().infoText);
}

// --- Format colours ---

QColor ThumbCellDrawer::GetItemFormatColor(CItemFile* item) {
    // An invalid QColor means no colour, which callers must test before filling. Folders get none,
    // even when their name ends like a file's.
    const QString extension = item->GetExt();
    if (extension.isEmpty() || item->IsFolder())
        return QColor();
    // The setting is looked up by the extension in capitals, so "jpg" and "JPG" share a colour.
    const COLORREF color = theSettings.GetFormatColor(extension.toUpper());
    return color == kNoFormatColor ? QColor() : Color(color);
}

// Answers the format colour as it is, possibly invalid, for an ordinary column. The sorted column
// always gets a valid colour, made from the list's background when the format has none.
QColor ThumbCellDrawer::CellBackgroundColor(CItemFile* item, bool sortedColumn) const {
    QColor color = GetItemFormatColor(item);
    if (!sortedColumn)
        return color;
    if (!color.isValid())
        color = m_pList->BackgroundColor();
    // Three percent darker, rounded down: white 255 becomes 247.
    return QColor(int(color.red() * 0.97), int(color.green() * 0.97), int(color.blue() * 0.97));
}

// --- Cells of each mode ---

void ThumbCellDrawer::DrawThumbnailCell(QPainter& painter, int index, bool hot, const QRect& bounds) {
    CItemFile* item = m_pList->GetItemAt(index);
    if (!item)
        return;
    const CellParts parts = MeasureFirstItem();
    const QPoint offset = bounds.topLeft();
    // This inset leaves a gap between neighbouring cells; the icon part takes the same one so that
    // the picture stays inside the frame.
    const QRect cell = bounds.adjusted(7, 1, -7, -1);
    const QRect icon = parts.icon.translated(offset).adjusted(7, 1, -7, -1);
    const QRect label = parts.label.translated(offset);
    const State state = StateOf(index);
    StorePart(item, kPartCell, cell);
    DrawFrame(painter, cell, hot, state.selected, true);
    DrawPictureArea(painter, item, hot, icon.adjusted(4, 6, -4, -22));
    // Ends 4 pixels above the label's top, exactly where the name's rectangle begins, so the two
    // lines meet without overlapping.
    DrawInfoLine(painter, item, QRect(cell.left() + 9, label.top() - 4 - 16, cell.width() - 18, 16));
    const QRect text = label.adjusted(9, -4, -9, -3);
    StorePart(item, kPartLabel, text);
    // The name is bold while the item has something to undo.
    DrawText(painter, text, int(Qt::AlignCenter | Qt::TextSingleLine), item->GetLabel(),
             item->CanUndo() ? m_pList->BoldFont() : m_pList->NormalFont(),
             Color(state.selected ? theSettings.m_crHiliText : theSettings.m_crText));
    if (state.focused)
        DrawFocus(painter, text);
}

void ThumbCellDrawer::DrawIconCell(QPainter& painter, int index, bool hot, const QRect& bounds) {
    CItemFile* item = m_pList->GetItemAt(index);
    if (!item)
        return;
    const CellParts parts = MeasureFirstItem();
    const QRect cell = bounds.adjusted(2, 2, -2, 0);
    const State state = StateOf(index);
    DrawFrame(painter, cell, hot, state.selected, true);
    const QRect icon = parts.icon.translated(bounds.topLeft()).adjusted(2, 2, -2, -2);
    // DrawShellIcon centres its icon itself, but DrawStackIcons takes the top left corner of the
    // front icon, so the 32-pixel square is centred here.
    if (item->IsStack())
        DrawStackIcons(painter, item,
                       QPoint(icon.left() + (icon.width() - 32) / 2, icon.top() + (icon.height() - 32) / 2),
                       SHIL_LARGE);
    else
        DrawShellIcon(painter, item, icon, SHIL_LARGE);
    const QRect label = parts.label.translated(bounds.topLeft()).adjusted(4, -4, -4, -2);
    const QColor format = GetItemFormatColor(item);
    // Left out on a selected entry, where it would paint over the selection fill that DrawFrame
    // has just drawn.
    if (!state.selected && format.isValid())
        painter.fillRect(label, format);
    DrawText(painter, label, int(Qt::AlignCenter | Qt::TextSingleLine), item->GetDisplayName(),
             m_pList->NormalFont(), Color(state.selected ? theSettings.m_crHiliText : theSettings.m_crText));
    if (state.focused)
        DrawFocus(painter, label);
}

// Writes a folder's name centred in the block, or a file's name followed by as many lines of facts
// as fit.
void ThumbCellDrawer::DrawTileText(QPainter& painter, CItemFile* item, const QRect& block, bool selected,
                                   bool spaced) {
    const QFont& font = m_pList->NormalFont();
    const int line = QFontMetrics(font).height();
    const QColor nameColor = Color(selected ? theSettings.m_crHiliText : theSettings.m_crText);
    const QColor infoColor = m_pList->GetDrawObjects().infoText;
    const int wrap = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    const QString name = item->GetDisplayName();
    if (item->IsFolder()) {
        const QRect bound = QFontMetrics(font).boundingRect(block, wrap, name);
        // At most two lines of a long name are shown; the stack's count follows only when a whole
        // line is left under them.
        const int height = qMin(bound.height(), 2 * line);
        const int top = block.top() + qMax(0, (block.height() - height) / 2);
        DrawText(painter, QRect(block.left(), top, block.width(), height), wrap, name, font, nameColor);
        if (item->IsStack() && top + height + 2 + line <= Bottom(block))
            DrawText(painter, QRect(block.left(), top + height + 2, block.width(), line),
                     int(Qt::AlignLeft | Qt::TextSingleLine), StackText(item), font, infoColor);
        return;
    }
    // Two lines are kept for the name even when it needs one, so the facts begin at the same
    // height in tiles of the same size.
    int y = block.top() + line / 2;
    DrawText(painter, QRect(block.left(), y, block.width(), 2 * line), wrap, name, font, nameColor);
    y += 2 * line;
    const int gap = spaced ? 2 : 0;
    auto next = [&](const QString& text) {
        // Refuses a line that would not fit whole, and the caller stops there. With 16-pixel
        // lines, a gap of 2 and a block 80 high, the facts start at 40: two fit, ending at 76, and
        // the third is refused.
        if (y + gap + line > Bottom(block))
            return false;
        y += gap;
        DrawText(painter, QRect(block.left(), y, block.width(), line),
                 int(Qt::AlignLeft | Qt::TextSingleLine), text, font, infoColor);
        y += line;
        return true;
    };
    if (item->IsImage() && !next(DimensionText(item)))
        return;
    // The count of a stack comes after the dimensions for a picture and after the size for
    // anything else; the closer layout of the thumbnail tiles leaves it out.
    if (spaced && item->IsStack() && item->IsImage() && !next(StackText(item)))
        return;
    if (!next(item->GetSizeText()))
        return;
    if (spaced && item->IsStack() && !item->IsImage() && !next(StackText(item)))
        return;
    if (next(item->GetTypeName()))
        next(item->GetModifiedText());
}

void ThumbCellDrawer::DrawTile(QPainter& painter, int index, bool hot, const QRect& bounds, bool thumbnail) {
    CItemFile* item = m_pList->GetItemAt(index);
    if (!item)
        return;
    const CellParts parts = MeasureFirstItem();
    const State state = StateOf(index);
    QRect label = parts.label.translated(bounds.topLeft());
    if (thumbnail) {
        const QRect cell = bounds.adjusted(7, 2, -7, -2);
        StorePart(item, kPartCell, cell);
        if (state.selected || hot) {
            painter.setPen(m_pList->GetDrawObjects().hiliOuterBoundPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        if (state.selected)
            painter.fillRect(cell.adjusted(2, 2, -1, -1), m_pList->GetDrawObjects().hiliBackgroundBrush);
        const QRect icon = parts.icon.translated(bounds.topLeft()).adjusted(7, 2, -7, -2);
        DrawPictureArea(painter, item, hot, icon.adjusted(6, 6, -6, -6));
    } else {
        // hot is passed as false because the hover outline is drawn further down, after the icon,
        // which could otherwise cover it.
        DrawFrame(painter, bounds, false, state.selected, true);
        const QRect icon = parts.icon.translated(bounds.topLeft());
        const ShellImageList* extra = ShellImageList::Get(SHIL_EXTRALARGE);
        // The extra large icons need both their image list and a place of at least 48 by 48
        // pixels.
        const int size = extra && icon.width() >= 48 && icon.height() >= 48 ? SHIL_EXTRALARGE : SHIL_LARGE;
        const int side = ShellImageList::Get(ShellImageListSize(size))->IconSize().width();
        if (item->IsStack())
            DrawStackIcons(
                painter, item,
                QPoint(icon.left() + (icon.width() - side) / 2, icon.top() + (icon.height() - side) / 2),
                size);
        else
            DrawShellIcon(painter, item, icon, size);
        if (hot) {
            painter.setPen(m_pList->GetDrawObjects().hoverOuterBoundPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(bounds.adjusted(0, 0, -1, -1));
        }
    }
    const QRect block = label.adjusted(4, 0, -4, 0);
    const QColor format = GetItemFormatColor(item);
    if (!thumbnail && !state.selected && format.isValid())
        painter.fillRect(label.adjusted(2, 3, -2, -2), format);
    DrawTileText(painter, item, block, state.selected, !thumbnail);
    if (state.focused)
        DrawFocus(painter, block.adjusted(-2, 2, 2, -2));
}

void ThumbCellDrawer::DrawListRow(QPainter& painter, int index, bool hot, const QRect& bounds) {
    CItemFile* item = m_pList->GetItemAt(index);
    if (!item)
        return;
    const CellParts parts = MeasureFirstItem();
    const State state = StateOf(index);
    painter.fillRect(bounds, m_pList->BackgroundColor());
    const QRect label = parts.label.translated(bounds.topLeft());
    const QString name = item->GetDisplayName();
    const int nameWidth = QFontMetrics(m_pList->NormalFont()).horizontalAdvance(name);
    // Selection and format colour cover the name and not the whole entry: a name 50 pixels wide
    // gets a box of 56, cut off at the entry's right edge.
    const QRect box(label.left(), label.top(), qMin(nameWidth + 6, Right(bounds) - label.left()),
                    label.height());
    const QColor format = GetItemFormatColor(item);
    if (!state.selected && format.isValid())
        painter.fillRect(box, format);
    // Comes after the format colour so that the outline stays visible on it.
    DrawFrame(painter, box, hot, state.selected, true);
    const QRect icon = parts.icon.translated(bounds.topLeft());
    if (item->IsStack())
        DrawStackIcons(painter, item,
                       QPoint(icon.left() + (icon.width() - 16) / 2, icon.top() + (icon.height() - 16) / 2),
                       SHIL_SMALL);
    else
        DrawShellIcon(painter, item, icon, SHIL_SMALL);
    DrawText(painter, box.adjusted(2, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
             name, m_pList->NormalFont(),
             Color(state.selected ? theSettings.m_crHiliText : theSettings.m_crText));
    if (state.focused)
        DrawFocus(painter, box);
}

// Draws one row of either report mode: the whole row's background first, then the frame around the
// first column, then the columns from left to right.
void ThumbCellDrawer::DrawReportRow(QPainter& painter, int index, bool hot, const QRect& bounds,
                                    bool thumbnails) {
    CItemFile* item = m_pList->GetItemAt(index);
    if (!item)
        return;
    const CellParts parts = MeasureFirstItem();
    const State state = StateOf(index);
    const QColor format = GetItemFormatColor(item);
    painter.fillRect(bounds, format.isValid() ? format : m_pList->BackgroundColor());
    const QRect box(bounds.left(), bounds.top(), FirstColumnWidth(), bounds.height());
    DrawFrame(painter, box, hot, state.selected, true);
    const bool highlighted = state.selected || hot;
    const QColor textColor = Color(state.selected ? theSettings.m_crHiliText : theSettings.m_crText);
    const QFont& font = m_pList->NormalFont();
    const int blank = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    QHeaderView* header = m_pList->ReportView()->header();
    int x = bounds.left();
    // Walks the columns in display order, so moved columns are drawn where the header shows them.
    // A hidden one is passed before x advances and leaves no gap.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const QRect cell(x, bounds.top(), header->sectionSize(logical), bounds.height());
        x += cell.width();
        // The cell fills come after the frame and would paint over it, so a selected or hovered
        // row goes without the shading of the sorted column.
        if (!highlighted) {
            const QColor background = CellBackgroundColor(item, logical == m_pList->GetSortColumn());
            if (background.isValid() || format.isValid())
                painter.fillRect(cell, background.isValid() ? background : m_pList->BackgroundColor());
        }
        // Logical column 0 holds icon and name wherever it stands; the others are plain text with
        // two blanks' width free on either side.
        if (logical != 0) {
            DrawText(painter, cell.adjusted(2 * blank, 0, -2 * blank, 0),
                     int(m_pList->GetColumnAlignment(logical) | Qt::AlignVCenter | Qt::TextSingleLine),
                     m_pList->GetSubItemText(index, logical), font, textColor);
            continue;
        }
        const QPoint offset(cell.left(), bounds.top());
        const QRect icon = parts.icon.translated(offset);
        const QRect label = parts.label.translated(offset);
        if (thumbnails) {
            DrawPictureArea(painter, item, hot, icon.adjusted(4, 4, -4, -4));
            const QRect text = label.adjusted(2, 0, -2, 0);
            const int wrap = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            const QRect bound = QFontMetrics(font).boundingRect(text, wrap, item->GetDisplayName());
            // A name that wraps to more than the row's height is cut at the bottom; a shorter one
            // is centred vertically.
            const int height = qMin(bound.height(), text.height());
            DrawText(painter,
                     QRect(text.left(), text.top() + (text.height() - height) / 2, text.width(), height),
                     wrap, item->GetDisplayName(), font, textColor);
        } else {
            DrawShellIcon(painter, item, icon, SHIL_SMALL);
            DrawText(painter, label.adjusted(2 + blank, 0, -2 - blank, 0),
                     int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), item->GetDisplayName(), font,
                     textColor);
        }
    }
    if (state.focused)
        DrawFocus(painter, box.adjusted(2, 2, -2, -2));
}

void ThumbCellDrawer::DrawDetailsRow(QPainter& painter, int index, bool hot, const QRect& bounds) {
    DrawReportRow(painter, index, hot, bounds, false);
}

void ThumbCellDrawer::DrawThumbnailRow(QPainter& painter, int index, bool hot, const QRect& bounds) {
    DrawReportRow(painter, index, hot, bounds, true);
}
