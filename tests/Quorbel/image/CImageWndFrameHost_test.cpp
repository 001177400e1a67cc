// The picture window in a tab's work view, with the frame's own host.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/CImageWnd.h"
#include "Quorbel/image/ImageWndHost.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"

namespace {

TEST(ImageWndFrameHost, TheZoomToolsCommandsReachTheWorkViewAfterTheClick) {
    // The test installs no host of its own; one must already be in place, or the clicks would have
    // nobody to hand their commands to.
    ASSERT_NE(GetImageWndHost(), nullptr);
    CWorkView view;
    QList<UINT> received;
    view.MapCommand(CImageWnd::ID_ZOOM_IN, [&](UINT id) { received.append(id); });
    view.MapCommand(CImageWnd::ID_ZOOM_OUT, [&](UINT id) { received.append(id); });
    view.resize(400, 300);
    // As a child of the work view the window has that view as the receiver of its commands.
    auto* wnd = new CImageWnd(&view);
    wnd->resize(400, 300);
    CItemFile item;
    item.SetWidth(200);
    item.SetHeight(100);
    QImage pixels(200, 100, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    item.SetWorkImage(new CxImage(pixels), true);
    ASSERT_TRUE(wnd->ShowItem(&item));
    wnd->SetInteractionMode(CImageWnd::kModeZoom);
    QTest::mouseClick(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseClick(wnd, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_TRUE(received.isEmpty()) << "posted, not run inside the click";
    // The right click comes back from the gesture tracker first, then posts its command.
    QTest::qWait(20);
    EXPECT_EQ(received, (QList<UINT>{CImageWnd::ID_ZOOM_IN, CImageWnd::ID_ZOOM_OUT}));
    EXPECT_EQ(wnd->objectName(), "ImageWnd");
    // The item was declared after the view and so is destroyed before it. Left to the view, the
    // window would outlive the picture it shows.
    delete wnd;
    EXPECT_EQ(item.GetImageMode(), 0);
}

} // namespace
