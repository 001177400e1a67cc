#pragma once
// A window system given as a table, for tests of the window finder. Like the system the finder
// was written against, it lists every descendant as a child window (depth first), and a window
// is visible only when it and all its ancestors are shown.
#include <algorithm>
#include <vector>

#include "KestrinHelper/WindowSource.h"

struct TableWindow {
    WindowId id = 0;
    WindowId parent = 0; // 0: a top-level window
    QBRect rect;
    bool shown = true;
};

class TableWindowSource : public WindowSource {
public:
    // Siblings come in Z order, the top first.
    explicit TableWindowSource(std::vector<TableWindow> rows) : m_rows(std::move(rows)) {}

    std::vector<WindowId> TopLevelWindows() override { return ChildrenOf(0); }

    std::vector<WindowId> ChildWindows(WindowId window) override {
        std::vector<WindowId> all;
        for (WindowId child : ChildrenOf(window)) {
            all.push_back(child);
            const std::vector<WindowId> deeper = ChildWindows(child);
            all.insert(all.end(), deeper.begin(), deeper.end());
        }
        return all;
    }

    WindowId Parent(WindowId window) override { return Row(window).parent; }

    bool IsWindowVisible(WindowId window) override {
        for (WindowId w = window; w != 0; w = Row(w).parent) {
            if (!Row(w).shown)
                return false;
        }
        return true;
    }

    QBRect WindowRect(WindowId window) override { return Row(window).rect; }

private:
    std::vector<WindowId> ChildrenOf(WindowId parent) const {
        std::vector<WindowId> ids;
        for (const TableWindow& row : m_rows) {
            if (row.parent == parent)
                ids.push_back(row.id);
        }
        return ids;
    }

    const TableWindow& Row(WindowId window) const {
        return *std::find_if(m_rows.begin(), m_rows.end(),
                             [&](const TableWindow& r) { return r.id == window; });
    }

    std::vector<TableWindow> m_rows;
};
