// What the file list shows of an item beside its cell: the texts of its columns by column key,
// the shortened names of the picture modes, and the hot item under the mouse.
#include <QEvent>
#include <QMouseEvent>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListDisplayText.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ExifTexts.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

QString YesNo(bool yes) {
    return yes ? g_oResourceManager.m_strYes : g_oResourceManager.m_strNo;
}

// Expects a key from 3000 to 3014, the range ItemDisplayText checks before calling. The caller has
// also ruled out a null record, so the reference is always valid here.
QString ExifText(const ExifInfo& exif, int key) {
    switch (key) {
    case 3000:
        return GetExifVersionText(exif);
    case 3001:
        return GetExifMakeText(exif);
    case 3002:
        return GetExifModelText(exif);
    case 3003:
        return GetExifDateTimeText(exif);
    case 3004:
        return FormatExifExposure(exif);
    case 3005:
        return FormatExifFNumber(exif);
    case 3006:
        return FormatExifIso(exif);
    case 3007:
        return FormatExifFocalLength(exif);
    case 3008:
        return FormatExifExposureProgram(exif);
    case 3009:
        return FormatExifExposureBias(exif);
    case 3010:
        return FormatExifMeteringMode(exif);
    case 3011:
        return FormatExifWhiteBalance(exif);
    case 3012:
        return FormatExifFlash(exif);
    case 3013:
        return FormatExifOrientation(exif);
    // This key ignores the record and gives the same text whatever the Exif data holds.
    case 3014:
        return GetEmptyExifText();
    default:
        return QString();
    }
}

// An item that is not an image yields an empty text, so its picture columns stay blank instead of
// showing zeros.
QString PictureText(CItemFile* item, int key) {
    if (!item->IsImage())
        return QString();
    const int width = int(item->GetWidth());
    const int height = int(item->GetHeight());
    const int bpp = item->GetBpp();
    switch (key) {
    case 1001:
        return QString::number(width);
    case 1002:
        return QString::number(height);
    case 1003:
        return QString::number(bpp);
    case 1004:
        // A picture 1920 wide and 1080 high gives "1920 x 1080"; the next key appends the depth,
        // so at 24 bits it gives "1920 x 1080 x 24".
        return QStringLiteral("%1 x %2").arg(width).arg(height);
    case 1005:
        return QStringLiteral("%1 x %2 x %3").arg(width).arg(height).arg(bpp);
    case 1006:
        return QString::number(item->GetFrameCount());
    default:
        return QString();
    }
}

} // namespace

// Key ranges that need extra data go to their own helpers first, and the switch handles the rest
// from the item itself. An unknown key gives an empty text, not an error. The item is dereferenced
// without a check, so callers must pass a non-null one, as GetSubItemText does.
QString ItemDisplayText(CItemFile* item, int key) {
    if (key >= 1001 && key <= 1006)
        return PictureText(item, key);
    if (key >= 3000 && key <= 3014) {
        // Exif data is requested only for Exif columns; an item without it shows an empty cell.
        const ExifInfo* exif = item->ReadExif();
        return exif ? ExifText(*exif, key) : QString();
    }
    switch (key) {
    case 1:
        return item->GetDisplayName();
    case 2:
        return item->GetSizeText();
    case 3:
        return item->GetTypeName();
    case 4:
        return item->GetModifiedText();
    case 5:
        return item->GetCreatedText();
    case 6:
        return item->GetAccessedText();
    case 7:
        return item->GetFolder();
    case 8:
        return YesNo(item->IsHidden());
    case 9:
        return YesNo(item->IsReadOnly());
    case 10:
        return item->GetExt();
    case 11:
        return YesNo(item->IsStack());
    case 1000:
        return GetImageFormatName(item->GetImageType());
    case 2000:
        return item->GetCatalogueDateText();
    case 2001:
        return item->GetCaption();
    case 2002:
        return item->GetNotes();
    case 2003:
        return item->GetAuthor();
    case 2004:
        return YesNo(item->GetTagged() != 0);
    case 2005: {
        const int rating = item->GetRating();
        // Ratings 1 to 5 map to array slots 0 to 4, so rating 3 reads slot 2. The range check
        // keeps any other value, such as 0, from indexing outside the names and leaves the cell
        // blank.
        return rating >= 1 && rating <= 5 ? g_oResourceManager.m_strRatingNames[rating - 1] : QString();
    }
    case 2006: {
        const int color = item->GetColor();
        // Same shift by one as for the rating: color 1 reads slot 0, and values outside 1 to 5
        // give no text.
        return color >= 1 && color <= 5 ? g_oResourceManager.m_strColorNames[color - 1] : QString();
    }
    case 2007:
        return item->GetTagText();
    default:
        return QString();
    }
}

// The limit is a width in pixels under the given metrics, not a character count. A name exactly as
// wide as the limit is kept whole.
QString ShortenListName(const QString& name, const QFontMetrics& metrics, int limit) {
    if (metrics.horizontalAdvance(name) <= limit)
        return name;
    return ShortenTabText(name, metrics, limit);
}

QString CShellListCtrl::GetSubItemText(int index, int subItem) {
    CItemFile* item = GetItemAt(index);
    const int key = GetColumnKey(subItem);
    // A negative key means the column has no text to offer, and an index without an item is
    // answered the same way.
    if (!item || key < 0)
        return QString();
    if (key == 1 && (m_nViewMode == kThumbnails || m_nViewMode == kFilestrip || m_nViewMode == kIcons)) {
        // The name may run 38 pixels wider than the picture: 70 in icon mode (32 + 38), or 158 for
        // thumbnails 120 wide.
        const int limit = (m_nViewMode == kIcons ? 32 : m_thumbSize.width()) + 38;
        return ShortenListName(item->GetDisplayName(), QFontMetrics(m_normalFont), limit);
    }
    return ItemDisplayText(item, key);
}

// --- Hot item ---

void CShellListCtrl::SetHotItem(int index) {
    // Moving the mouse within one item repeats the same index, so this avoids repainting for every
    // move.
    if (index == m_nHotItem)
        return;
    // The new index is stored before any repaint is requested, while the old one is kept so that
    // its highlight can be erased.
    const int old = std::exchange(m_nHotItem, index);
    QAbstractItemView* view =
        ActiveView() == m_pReport ? static_cast<QAbstractItemView*>(m_pReport) : m_pGrid;
    // Going from item 4 to item 7 repaints both. A negative index stands for no hot item and is
    // skipped, as is an old index that now lies past the end of a shortened list.
    for (int changed : {old, index}) {
        if (changed < 0 || changed >= GetItemCount())
            continue;
        const QModelIndex cell = view->model() ? view->model()->index(changed, 0) : QModelIndex();
        // The report needs its whole row repainted, whereas the visual rectangle of the index
        // covers only the cell in column 0.
        if (view == m_pReport)
            view->viewport()->update(m_pReport->RowBounds(changed));
        else if (cell.isValid())
            view->viewport()->update(view->visualRect(cell));
    }
}

// Watches the viewports of the grid and the report, so both views must exist by the time events
// arrive. Returning true keeps an event from the view; moves and leaves are noted here but still
// reach it.
bool CShellListCtrl::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* view = watched == m_pGrid->viewport()     ? static_cast<QAbstractItemView*>(m_pGrid)
                              : watched == m_pReport->viewport() ? static_cast<QAbstractItemView*>(m_pReport)
                                                                 : nullptr;
    if (view) {
        const QEvent::Type type = event->type();
        // Stays null for other event types, so each branch below tests the type before using it.
        auto* mouse = type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                              type == QEvent::MouseButtonRelease
                          ? static_cast<QMouseEvent*>(event)
                          : nullptr;
        if (type == QEvent::MouseMove) {
            OnMouseMove(mouse->position().toPoint());
        } else if (type == QEvent::Leave) {
            OnMouseLeave();
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // Stored before OnLButtonDown runs, so the point is already current during that call.
            m_pressPoint = mouse->position().toPoint();
            // When the handler takes the press, the view does not see it and cannot apply its own
            // selection or drag handling.
            if (OnLButtonDown(mouse->buttons(), mouse->modifiers(), mouse->position().toPoint()))
                return true;
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
                   std::exchange(m_bPressTaken, false)) {
            // The flag is read and cleared in one step, so it swallows a single release. It is
            // tested last in the condition, so releasing another button leaves it set for the left
            // one.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
