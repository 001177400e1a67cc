/*
 * Checks the conversion of double coordinates to whole ones and the small helpers for window
 * rectangles and busy flags.
 */
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "QBUtils/DoubleGeometry.h"
#include "QBUtils/ScopeGuards.h"

TEST(DoubleGeometry, RoundsHalfUpThenTruncates) {
    // Half is added and the fraction cut towards zero: 1.49 becomes 1.99 and then 1, while -1.7
    // becomes -1.2 and then -1, not -2.
    const struct {
        double in;
        int out;
    } cases[] = {{1.5, 2}, {1.49, 1}, {-1.7, -1}, {-0.6, 0}, {0.0, 0}, {2.5, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundCoordinate(c.in), c.out) << c.in;
}

TEST(DoubleGeometry, NormalizeSwapsReversedEdges) {
    CDoubleRect rect(QBRect(10, 20, 5, 8));
    rect.NormalizeRect();
    EXPECT_EQ(rect.CreateRect(), QBRect(5, 8, 10, 20));
    EXPECT_DOUBLE_EQ(rect.Width(), 5);
    EXPECT_DOUBLE_EQ(rect.Height(), 12);
}

TEST(DoubleGeometry, CreateRectRoundsEachEdge) {
    const CDoubleRect rect(0.5, 1.49, -0.6, 2.5);
    EXPECT_EQ(rect.CreateRect(), QBRect(1, 1, 0, 3));
    QBRect copy;
    rect.CopyTo(copy);
    EXPECT_EQ(copy, QBRect(1, 1, 0, 3));
    EXPECT_EQ(CDoublePoint(-1.7, 1.5).CreatePoint(), QPoint(-1, 2));
}

TEST(ScopeGuards, ClientRectOfLiveAndDestroyedWindow) {
    auto* window = new QWidget;
    window->resize(120, 80);
    QPointer<QWidget> guard(window);
    EXPECT_EQ(CClientRect(guard), QBRect(0, 0, 120, 80));
    // Deleting the widget sets the QPointer to null, so the next call sees no window.
    delete window;
    EXPECT_EQ(CClientRect(guard), QBRect(0, 0, 0, 0));
    EXPECT_EQ(CClientRect(static_cast<QWidget*>(nullptr)), QBRect());
}

TEST(ScopeGuards, NestedFlagGuardsClearOnInnerEnd) {
    int flag = 0;
    {
        CQBFlag outer(flag);
        EXPECT_EQ(flag, 1);
        {
            CQBFlag inner(flag);
            EXPECT_EQ(flag, 1);
        }
        // The flag is not a counter: the inner guard's end clears it while the outer one is still
        // alive.
        EXPECT_EQ(flag, 0);
    }
    EXPECT_EQ(flag, 0);
}
