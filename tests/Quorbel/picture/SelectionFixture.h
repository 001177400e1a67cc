#pragma once
// A picture window in selection mode whose host records the crops, the new tabs, the crop panel's
// rectangles and answers the text panel's settings.
#include <QMouseEvent>
#include <QTest>

#include "ImageWndFixture.h"
#include "Quorbel/picture/CDrawTool.h"

namespace imagewnd {

class SelectionHost : public RecordingHost {
public:
    bool ApplyCrop(QWidget*, const QBRect& rect) override {
        crops.append(rect);
        return true;
    }
    bool OpenImageObject(std::unique_ptr<CxImage> picture) override {
        newTabs.push_back(std::move(picture));
        return true;
    }
    void SetCropPanelSelection(QWidget*, const QBRect& rect, const QBRect& bounds) override {
        cropPanel.append({rect, bounds});
    }
    bool GetTextPanelSettings(TextPanelSettings& settings) override {
        if (!hasTextPanel)
            return false;
        settings = text;
        return true;
    }

    QList<QBRect> crops;
    std::vector<std::unique_ptr<CxImage>> newTabs;
    QList<QPair<QBRect, QBRect>> cropPanel;
    bool hasTextPanel = false;
    TextPanelSettings text;
};

class SelectionTest : public ImageWndTest {
protected:
    void SetUp() override {
        ImageWndTest::SetUp();
        SetImageWndHost(&selectionHost);
    }
    void TearDown() override {
        // A test that ends inside a drag must not leave the next one dragging.
        CDrawTool::Shared() = CDrawTool::State();
        ImageWndTest::TearDown();
    }
    // A 400 x 400 picture at 100 % in a 600 x 500 window: content (0, 0) is client (100, 50).
    CImageWnd* SelectingWindow(int pictureWidth = 400, int pictureHeight = 400) {
        CImageWnd* wnd = Window(600, 500, CImageWnd::kZoomFixed);
        EXPECT_TRUE(wnd->ShowItem(FullItem(pictureWidth, pictureHeight, qRgb(210, 210, 210))));
        wnd->SetInteractionMode(CImageWnd::kModeSelect);
        return wnd;
    }
    static QPoint Client(CImageWnd* wnd, QPoint content) { return wnd->DocToClient(content); }
    static void Move(CImageWnd* wnd, QPoint client, Qt::MouseButtons buttons = Qt::LeftButton,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, QPointF(client), QPointF(wnd->mapToGlobal(client)), Qt::NoButton,
                         buttons, modifiers);
        QApplication::sendEvent(wnd, &move);
    }
    // A left drag in content coordinates, through the moves between.
    static void Drag(CImageWnd* wnd, QPoint from, QPoint to, int steps = 4) {
        QTest::mousePress(wnd, Qt::LeftButton, Qt::NoModifier, Client(wnd, from));
        for (int i = 1; i <= steps; ++i)
            Move(wnd, Client(wnd, from + (to - from) * i / steps));
        QTest::mouseRelease(wnd, Qt::LeftButton, Qt::NoModifier, Client(wnd, to));
    }

    SelectionHost selectionHost;
};

} // namespace imagewnd
