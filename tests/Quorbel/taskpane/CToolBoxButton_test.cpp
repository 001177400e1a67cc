/*
 * Checks that a tool box button takes and drops a preview picture and posts a redraw message with
 * its index to its tool box for both changes.
 */
#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "Quorbel/taskpane/CToolBoxButton.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

namespace {

// A tool box that keeps the indexes of the buttons that asked to be redrawn.
class RecordingToolBox : public QObject, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM) override {
        if (code == UM_TOOLBOX_PREVIEW)
            redrawn.append(int(wParam));
        return 0;
    }
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    QList<int> redrawn;
};

} // namespace

TEST(ToolBoxButton, APreviewIsTakenOverAndTheToolBoxRedrawsTheButton) {
    RecordingToolBox toolBox;
    CToolBoxButton button(33210, 4, &toolBox);
    // Handed over to the button, so the test must not delete it.
    auto* picture = new CxImage(QImage(32, 32, QImage::Format_RGB32));
    button.SetPreviewImage(picture);
    EXPECT_EQ(button.GetPreviewImage(), picture);
    button.SetPreviewImage(nullptr);
    EXPECT_EQ(button.GetPreviewImage(), nullptr);
    QCoreApplication::sendPostedEvents();
    // Setting and clearing give one message each with the button's index 4; they are posted, so
    // none is recorded before sendPostedEvents.
    EXPECT_EQ(toolBox.redrawn, (QList<int>{4, 4}));
}
