/*
 * Builds red-eye commands from one intensity row and the picture window's elliptic selection.
 * UpdateFromSelection refreshes the row from the first target's last command and has
 * ShowEyeSelection place the selection. BuildCommand later turns the row into a strength and takes
 * the area from TreatedRect. The row holds percent and the command a fraction, so BuildCommand and
 * ValuesOf convert in opposite directions.
 */
#include "Quorbel/taskpane/CDlgRemoveRedEye.h"

#include <QSlider>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/ui/CQBNumEdit.h"

namespace {

// The size of a new selection when the window has had none (a cleared one reads as negative).
constexpr int kNewSelectionSide = 50;

} // namespace

CDlgRemoveRedEye::CDlgRemoveRedEye()
    : CAdjustPanelDlg(371, "DLG_REMOVEREDEYE", "Red eye reduction",
                      {{1102, 1104, 1012, 1038, "Intensity:", nullptr, 0, 100}}, 0) {
    m_sliderValues[0] = kDefaultIntensity;
    m_editValues[0] = kDefaultIntensity;
}

void CDlgRemoveRedEye::UpdateFromSelection() {
    QList<CItemFile*> targets;
    const int count = GetSelectedImages(targets);
    ShowCaption(count);
    // The intensity drops to 0 unless the first target's last command was a red-eye one.
    m_sliderValues[0] = 0;
    m_editValues[0] = 0;
    if (count > 0 && TabMode() == 2 && ImageWnd()) {
        const std::unique_ptr<ImageCmd> last = targets[0] ? targets[0]->CopyCommand() : nullptr;
        const QList<int> earlier = last ? ValuesOf(*last) : QList<int>();
        // A filled list proves that the command is a red-eye one, which ShowEyeSelection relies on
        // for its cast.
        ShowEyeSelection(earlier.isEmpty() ? nullptr : last.get());
        if (!earlier.isEmpty()) {
            m_sliderValues[0] = earlier[0];
            m_editValues[0] = earlier[0];
        }
    }
    ShowValues();
    EnableControls(count > 0);
}

void CDlgRemoveRedEye::ShowEyeSelection(const ImageCmd* last) {
    CImageWnd* window = ImageWnd();
    window->SetInteractionMode(CImageWnd::kModeSelect);
    window->SetEllipticSelection(true);
    window->SetSelectionAspect(1.0, false);
    if (last) {
        const QBRect& ellipse = static_cast<const CmdRemoveRedEye*>(last)->ellipse;
        // The stored ellipse is in picture coordinates, so ZoomRect converts it before the
        // selection moves there.
        window->SelectionRect().MoveTo(window->ZoomRect(ellipse), window);
        const QSize size(ellipse.Width(), ellipse.Height());
        window->SetSelectionSize(&size, false, true);
    } else {
        QSize size = window->GetLastSelectionSize();
        if (size.width() <= 0 || size.height() <= 0)
            size = QSize(kNewSelectionSide, kNewSelectionSide);
        window->SetSelectionSize(&size, true, true);
    }
    window->repaint();
}

// Handles the slider and the number field itself, without calling the base class.
void CDlgRemoveRedEye::EnableControls(bool enable) {
    Slider(0)->setEnabled(enable);
    Edit(0)->setEnabled(enable);
}

QBRect CDlgRemoveRedEye::TreatedRect() const {
    if (TabMode() != 2 || !ImageWnd())
        return {};
    CDrawRect& selection = ImageWnd()->SelectionRect();
    const QBRect place = selection.NormalizedRect();
    // The window rectangle decides whether an area is covered, but the picture rectangle is what
    // gets returned.
    if (place.Width() == 0 || place.Height() == 0)
        return {};
    return CDrawObj::Normalized(selection.m_rcImage);
}

std::unique_ptr<ImageCmd> CDlgRemoveRedEye::BuildCommand(const QList<int>& positions) const {
    // A position of 80 becomes a strength of 0.8.
    return BuildRedEyeCmd(float(positions[0]) * 0.01f, TreatedRect());
}

QList<int> CDlgRemoveRedEye::ValuesOf(const ImageCmd& command) const {
    if (command.code != IMAGE_CMD_REMOVE_RED_EYE)
        return {};
    return {int(static_cast<const CmdRemoveRedEye&>(command).strength * 100)};
}
