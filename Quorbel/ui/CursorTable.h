#pragma once
// The program's mouse cursors by a small number, shared by the picture windows and the scrolling
// window base. The process-wide table is made on first use and lives until the process ends.
//
// Ids: 1 the arrow, 2 the four-way size cursor, then the program's own 32 x 32 cursor pictures
// (":/res/<number>.png"): 3 open hand (486), 4 closed hand (487), 5 and 6 large right arrows (489,
// 490), 7 and 8 large left arrows (491, 492), 12 crosshair with a dashed frame (499), 13 small
// crosshair (500), 9 magnifier (495), 10 magnifier with plus (498), 11 magnifier with minus (496).
// Any other id selects none, which shows the arrow; so does a picture that is missing.
//
// User-interface thread only.
#include <QCursor>
#include <QPixmap>

#include <array>
#include <functional>
#include <optional>

class QWidget;

enum CursorId {
    kCursorArrow = 1,
    kCursorSizeAll = 2,
    kCursorHandOpen = 3,
    kCursorHandClosed = 4,
    kCursorRight1 = 5,
    kCursorRight2 = 6,
    kCursorLeft1 = 7,
    kCursorLeft2 = 8,
    kCursorZoom = 9,
    kCursorZoomIn = 10,
    kCursorZoomOut = 11,
    kCursorSelect = 12,
    kCursorCross = 13,
};

class CursorTable {
public:
    static constexpr int kCount = 13;
    // Resource numbers of ids 3 to 13, in id order.
    static constexpr std::array<int, 11> kResources = {486, 487, 489, 490, 491, 492, 495, 498, 496, 499, 500};

    // Loads the pictures through load (a null pixmap for a missing one).
    using PictureLoader = std::function<QPixmap(int resourceId)>;
    explicit CursorTable(const PictureLoader& load);

    // Makes the process-wide table from the program's resources; true when it was made now.
    static bool Create();
    // The process-wide table, or null before Create.
    static CursorTable* Instance();

    // The hot spot of a resource cursor: (16, 16) but for the hands and the magnifier.
    static QPoint HotSpotOf(int resourceId);

    void Select(int id);
    // The selected cursor, or the default arrow when none is selected.
    QCursor Current() const;
    // The cursor of an id; empty for an unknown id or a missing picture.
    const std::optional<QCursor>& CursorOf(int id) const;

private:
    std::array<std::optional<QCursor>, kCount> m_cursors;
    QCursor m_default;
    const QCursor* m_selected = nullptr;
};

// Makes the table when missing, selects the id and gives the window the selected cursor (the
// arrow when none is selected), unless the window shows that cursor already.
void SetAppCursor(QWidget* window, int id);
