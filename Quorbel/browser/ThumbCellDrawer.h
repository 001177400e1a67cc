#pragma once
// The cells of the file list as the user sees them in every view mode: frames and selection fill,
// the picture on its white mat with a drop shadow, the fan of a stack, the corner badge, the
// rating and colour-label balls, the tagged box, the fact icons, the information line, a drive's
// usage bar and the label (bold while the picture has unsaved edits).
//
// Positions come from the rectangles of item 0 (CellParts), moved to each cell; nothing is asked
// per item but its state. Pictures are the items' ready thumbnails. While drawing, the rectangle
// of each part of a thumbnail cell is stored in its item (CItemFile::SetPartRect), where the
// item's hit test reads it back.
//
// User-interface thread only.
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QVector>

#include "Quorbel/browser/ListCellDrawer.h"

class CItemFile;
class QFont;

// Indexes of the parts of a cell stored in its item.
enum CellPart {
    kPartCell = 0,
    kPartPicture = 1,
    kPartLabel = 2,
    kPartStackNavigator = 3,
    kPartBadge = 6,
    kPartTagged = 7,
    kPartRating = 8,
    kPartColor = 9,
    kPartEdited = 10,
    kPartHasTags = 11,
    kPartCategorised = 12,
    kPartFrames = 13,
    kPartGps = 14,
};

// The rectangles of item 0 of a mode, relative to its bounds' top left corner.
struct CellParts {
    QRect bounds;
    QRect icon;
    QRect label;
};

class ThumbCellDrawer : public ListCellDrawer {
public:
    explicit ThumbCellDrawer(CShellListCtrl* list);

    void DrawThumbnailCell(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawIconCell(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawTile(QPainter& painter, int index, bool hot, const QRect& bounds, bool thumbnail) override;
    void DrawListRow(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawDetailsRow(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawThumbnailRow(QPainter& painter, int index, bool hot, const QRect& bounds) override;

    // The picture area of the thumbnail modes; returns the reference rectangle of the marks.
    QRect DrawPictureArea(QPainter& painter, CItemFile* item, bool hot, const QRect& area);
    // The usage bar of a drive: percent of the rectangle narrowed by 5 on every side.
    static void DrawDriveUsageBar(QPainter& painter, const QRect& rect, int percent);
    // The used share of a drive, 0 to 100, truncated; -1 when nothing can be shown (no total).
    static int UsedPercent(quint64 total, quint64 free);
    // The item's format colour (none: invalid).
    static QColor GetItemFormatColor(CItemFile* item);
    // The colour of a report cell: the format colour, darkened to 97 % in the sorted column (the
    // list's background when the item has none); invalid when neither applies.
    QColor CellBackgroundColor(CItemFile* item, bool sortedColumn) const;

    // Item 0's rectangles in the list's current mode.
    CellParts MeasureFirstItem() const;

private:
    struct State {
        bool selected = false;
        bool focused = false;
    };
    State StateOf(int index) const;
    int FirstColumnWidth() const;
    // The frame and fill of a highlighted or hot cell.
    void DrawFrame(QPainter& painter, const QRect& rect, bool hot, bool selected, bool fill) const;
    void DrawMark(QPainter& painter, const QVector<QPixmap>& strip, int cell, const QRect& place) const;
    void DrawSinglePicture(QPainter& painter, CItemFile* item, const QRect& area, QRect& reference,
                           bool& large);
    void DrawStackFan(QPainter& painter, CItemFile* stack, bool hot, const QRect& area);
    void DrawMarks(QPainter& painter, CItemFile* item, bool hot, const QRect& reference);
    void DrawBadge(QPainter& painter, CItemFile* item, const QRect& place);
    void DrawInfoLine(QPainter& painter, CItemFile* item, const QRect& line);
    void DrawShellIcon(QPainter& painter, CItemFile* item, const QRect& rect, int size);
    // The icons of up to three members of a stack, each 2 pixels left and down of the one before.
    void DrawStackIcons(QPainter& painter, CItemFile* stack, QPoint place, int size);
    void DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text, const QFont& font,
                  const QColor& color) const;
    // The name, size, type and date lines of the tile modes.
    void DrawTileText(QPainter& painter, CItemFile* item, const QRect& block, bool selected, bool spaced);
    void DrawFocus(QPainter& painter, const QRect& rect) const;
    void DrawReportRow(QPainter& painter, int index, bool hot, const QRect& bounds, bool thumbnails);
    void LoadStrips();

    CShellListCtrl* m_pList;
    QVector<QPixmap> m_rating, m_color, m_tagged, m_stack, m_facts, m_badges;
};
