/*
 * Checks drawing through CMemDCEx onto images and a PDF page. On an image it is a memory target
 * limited to the clip box or a given rectangle, filled first with a background colour; a print
 * target is drawn on directly. Each dc lives in an inner block, and the results are checked after
 * it has ended.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "Quorbel/picture/CMemDCEx.h"

namespace {

QImage Canvas() {
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

TEST(CMemDCEx, FillsAndDrawsOnlyInsideTheClipBoxWithTheTargetsBackground) {
    QImage canvas = Canvas();
    {
        QPainter painter(&canvas);
        painter.setBackground(QColor(0, 0, 200));
        painter.setClipRect(QRect(10, 10, 10, 5));
        CMemDCEx dc(&painter);
        EXPECT_TRUE(dc.IsMemory());
        EXPECT_EQ(dc.GetRect(), QRect(10, 10, 10, 5));
        // The fill ends at row 11 while the clip box reaches row 14, so (15, 14) keeps the
        // background and (15, 11) turns red.
        dc->fillRect(QRect(0, 0, 40, 12), Qt::red); // partly outside the invalidated part
    }
    EXPECT_EQ(canvas.pixel(15, 14), qRgb(0, 0, 200));
    EXPECT_EQ(canvas.pixel(15, 11), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255)) << "drawing outside the clip box is discarded";
    EXPECT_EQ(canvas.pixel(25, 11), qRgb(255, 255, 255));
}

TEST(CMemDCEx, ACellDrawnInItsOwnColourLeavesThePainterAsItWas) {
    QImage canvas = Canvas();
    QPainter painter(&canvas);
    {
        CMemDCEx dc(&painter, QRect(2, 2, 6, 6), 0x0000FF00u); // COLORREF green
        dc->fillRect(QRect(30, 20, 5, 5), Qt::black);
    }
    EXPECT_FALSE(painter.hasClipping());
    // Lies outside the 6x6 cell, so it only arrives if the dc left no clip behind.
    painter.fillRect(QRect(30, 20, 5, 5), Qt::black);
    painter.end();
    EXPECT_EQ(canvas.pixel(4, 4), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(31, 21), qRgb(0, 0, 0));
}

TEST(CMemDCEx, PrintTargetsAreDrawnDirectly) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    {
        CMemDCEx dc(&painter);
        EXPECT_FALSE(dc.IsMemory());
        EXPECT_FALSE(painter.hasClipping()) << "nothing clipped on paper";
        dc->drawLine(0, 0, 100, 100);
    }
    // The painter belongs to the caller, so the dc must not end it.
    EXPECT_TRUE(painter.isActive());
    painter.end();
    EXPECT_GT(buffer.size(), 0);
}
