// What the picture window's selection asks of its work view, the main frame and the task pane.
#include "Quorbel/picture/ImageWndHost.h"

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"

bool ImageWndHost::ApplyCrop(QWidget* window, const QBRect& rect) {
    for (QWidget* widget = window; widget; widget = widget->parentWidget())
        if (auto* view = qobject_cast<CWorkView*>(widget))
            return view->ApplyCrop(rect, 0);
    return false;
}

bool ImageWndHost::OpenImageObject(std::unique_ptr<CxImage> picture) {
    return g_pMainFrame && g_pMainFrame->OpenImageObject(std::move(picture));
}

// The task pane has no crop page yet: nobody takes the rectangle.
void ImageWndHost::SetCropPanelSelection(QWidget*, const QBRect&, const QBRect&) {}

// The task pane has no text panel yet.
bool ImageWndHost::GetTextPanelSettings(TextPanelSettings&) {
    return false;
}
