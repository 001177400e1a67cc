#pragma once
// The window finder of the Object capture: a snapshot of the visible windows and their visible
// child windows, taken once when the capture starts, answering which window lies under a point.
#include <QPoint>

#include <vector>

#include "KestrinHelper/WindowSource.h"
#include "platform/Rect.h"

class CWindowHelper {
public:
    struct stWINDOW_INFO;
    using WindowList = std::vector<stWINDOW_INFO>;

    struct stWINDOW_INFO {
        WindowId hWnd = 0;
        QBRect rect;         // screen coordinates, as listed
        WindowList children; // visible direct children, ordered by SortChildList
    };

    CWindowHelper() = default;
    virtual ~CWindowHelper() = default;

    // Replaces the snapshot with the visible windows of the source.
    void ListWindows(WindowSource& source);
    const WindowList& Windows() const { return m_windows; }
    // The rectangle of the innermost listed window under the point, or the empty rectangle.
    QBRect WindowRectFromPoint(QPoint point) const { return WindowRectFromPoint(m_windows, point); }

    // One top-level window of the enumeration: a visible one is appended to the list with its
    // children. Always true, so the enumeration goes on.
    static bool EnumWindowsProc(WindowSource& source, WindowId window, WindowList& list);
    // One child window of the parent entry's window, appended to its child list when visible and
    // a direct child.
    static bool EnumChildProc(WindowSource& source, WindowId window, stWINDOW_INFO& parent);
    // Puts every entry after the entries that lie strictly inside it; entries of which none lies
    // inside another end up in reverse order.
    static void SortChildList(WindowList& list);
    static QBRect WindowRectFromPoint(const WindowList& list, QPoint point);
    static void FreeList(WindowList& list);

private:
    // Steps 2 to 4 of listing one visible window: its entry with its ordered children.
    static stWINDOW_INFO MakeEntry(WindowSource& source, WindowId window);

    WindowList m_windows;
};
