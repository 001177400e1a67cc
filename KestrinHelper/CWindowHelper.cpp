/*
 * Builds a tree of visible windows and answers point queries from that tree alone, without asking
 * the source again. ListWindows starts at the top-level windows; MakeEntry and EnumChildProc then
 * call each other, one level of children per round. Sibling order decides the answer, because the
 * lookup takes the first rectangle that holds the point.
 */
#include "KestrinHelper/CWindowHelper.h"

#include <utility>

namespace {

bool LiesStrictlyInside(const QBRect& inner, const QBRect& outer) {
    return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right &&
           inner.bottom < outer.bottom;
}

} // namespace

void CWindowHelper::ListWindows(WindowSource& source) {
    FreeList(m_windows);
    for (WindowId window : source.TopLevelWindows())
        EnumWindowsProc(source, window, m_windows);
}

CWindowHelper::stWINDOW_INFO CWindowHelper::MakeEntry(WindowSource& source, WindowId window) {
    stWINDOW_INFO entry;
    entry.hWnd = window;
    entry.rect = source.WindowRect(window);
    for (WindowId child : source.ChildWindows(window))
        EnumChildProc(source, child, entry);
    // Must follow the loop, since sorting needs all siblings; top-level windows are not sorted and
    // keep the source's order.
    SortChildList(entry.children);
    return entry;
}

bool CWindowHelper::EnumWindowsProc(WindowSource& source, WindowId window, WindowList& list) {
    if (source.IsWindowVisible(window))
        list.push_back(MakeEntry(source, window));
    return true;
}

bool CWindowHelper::EnumChildProc(WindowSource& source, WindowId window, stWINDOW_INFO& parent) {
    // Deeper descendants are listed by the recursion under their own parent.
    if (source.Parent(window) != parent.hWnd)
        return true;
    // A hidden window is dropped with its whole subtree, because its children are never asked for.
    if (source.IsWindowVisible(window))
        parent.children.push_back(MakeEntry(source, window));
    return true;
}

void CWindowHelper::SortChildList(WindowList& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        stWINDOW_INFO entry = std::move(list[i]);
        size_t j = i;
        // The entry moves forward until its predecessor has the same rectangle or lies strictly
        // inside it. With A spanning 0 to 100 and B 10 to 20 on both axes, A, B becomes B, A, so a
        // point at 15 finds B first.
        while (j > 0 &&
               !(list[j - 1].rect == entry.rect || LiesStrictlyInside(list[j - 1].rect, entry.rect))) {
            list[j] = std::move(list[j - 1]);
            --j;
        }
        list[j] = std::move(entry);
    }
}

QBRect CWindowHelper::WindowRectFromPoint(const WindowList& list, QPoint point) {
    for (const stWINDOW_INFO& entry : list) {
        if (!entry.rect.PtInRect(point.x(), point.y()))
            continue;
        // Only the first window containing the point counts; below it, its innermost child.
        const QBRect inner = WindowRectFromPoint(entry.children, point);
        // A null rectangle means that no child holds the point, so the window itself is the
        // answer.
        return inner.IsRectNull() ? entry.rect : inner;
    }
    return QBRect();
}

void CWindowHelper::FreeList(WindowList& list) {
    list.clear();
}
