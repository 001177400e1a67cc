// The tooltip's item picture: shrunk to fit and centred, never enlarged.
#include <QImage>
#include <gtest/gtest.h>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/ui/CQBTooltipCtrl.h"
#include "platform/image/CxImage.h"

namespace {

// The box of the pixels of the colour.
QRect Extent(const QImage& image, const QColor& color) {
    // A null rectangle united with a pixel's box is just that box, so a colour that does not occur
    // leaves the result null.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(CQBTooltipCtrl, ThumbnailsAreShrunkToFitButNeverEnlarged) {
    // In the 96 x 96 box, 40 x 30 keeps its size and starts at (96 - 40) / 2 = 28 and (96 - 30) /
    // 2 = 33; 192 x 96 is halved to 96 x 48 and starts (96 - 48) / 2 = 24 down.
    const struct {
        QSize thumbnail;
        QRect drawn;
    } cases[] = {{QSize(40, 30), QRect(28, 33, 40, 30)}, {QSize(192, 96), QRect(0, 24, 96, 48)}};
    for (const auto& c : cases) {
        CItemFile item;
        QImage pixels(c.thumbnail, QImage::Format_RGB32);
        pixels.fill(QColor(200, 30, 30));
        item.SetThumbnail(new CxImage(pixels, 24), true);
        CQBTooltipCtrl tooltip;
        tooltip.SetItem(&item);
        tooltip.SetIconSize(QSize(96, 96));
        tooltip.ShowTip(QPoint(100, 100), QStringLiteral("a.jpg"), nullptr, QRect());
        const QImage picture = tooltip.Picture().toImage();
        EXPECT_EQ(Extent(picture, QColor(200, 30, 30)), c.drawn) << c.thumbnail.width();
        tooltip.HideTip();
    }
}

} // namespace
