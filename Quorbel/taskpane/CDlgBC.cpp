/*
 * Turns the positions of the panel's two rows into a brightness and contrast command and reads
 * them back from one.
 */
#include "Quorbel/taskpane/CDlgBC.h"

#include "Quorbel/image/ImageCmd.h"

CDlgBC::CDlgBC()
    : CAdjustPanelDlg(360, "DLG_BC", "Brightness and Contrast",
                      {{1076, 1079, 1012, 1036, "Brightness:", nullptr, -100, 100},
                       {1077, 1021, 1022, 1110, "Contrast:", nullptr, -100, 100}},
                      1030) {}

std::unique_ptr<ImageCmd> CDlgBC::BuildCommand(const QList<int>& positions) const {
    return std::make_unique<CmdBC>(positions[0], positions[1]);
}

QList<int> CDlgBC::ValuesOf(const ImageCmd& command) const {
    // The code must match before the cast below; another command gives an empty list.
    if (command.code != IMAGE_CMD_BRIGHTNESS_CONTRAST)
        return {};
    const auto& bc = static_cast<const CmdBC&>(command);
    return {bc.brightness, bc.contrast};
}
