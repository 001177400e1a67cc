/*
 * Turns the three row positions into a CmdRGB and reads such a command back into row values, both
 * in the order red, green, blue, which is the order of the rows.
 */
#include "Quorbel/taskpane/CDlgRGB.h"

#include "Quorbel/image/ImageCmd.h"

CDlgRGB::CDlgRGB()
    : CAdjustPanelDlg(361, "DLG_RGB", "RGB",
                      {{1081, 1084, 1012, 1111, "Cyan", "Red", -255, 255},
                       {1082, 1021, 1022, 1030, "Magenta", "Green", -255, 255},
                       {1083, 1026, 1033, 1031, "Yellow", "Blue", -255, 255}},
                      1036) {}

std::unique_ptr<ImageCmd> CDlgRGB::BuildCommand(const QList<int>& positions) const {
    return std::make_unique<CmdRGB>(positions[0], positions[1], positions[2]);
}

QList<int> CDlgRGB::ValuesOf(const ImageCmd& command) const {
    // Another kind of command yields an empty list and must not reach the unchecked cast.
    if (command.code != IMAGE_CMD_RGB)
        return {};
    const auto& rgb = static_cast<const CmdRGB&>(command);
    return {rgb.red, rgb.green, rgb.blue};
}
