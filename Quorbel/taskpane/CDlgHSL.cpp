/*
 * Turns the three row positions into a CmdHSL and reads such a command back into row values. Both
 * directions keep the order hue, saturation, lightness, so a value returns to the row it came
 * from.
 */
#include "Quorbel/taskpane/CDlgHSL.h"

#include "Quorbel/image/ImageCmd.h"

CDlgHSL::CDlgHSL()
    : CAdjustPanelDlg(362, "DLG_HSL", "Hue / Saturation / Lightness",
                      {{1085, 1086, 1012, 1112, "Hue:", nullptr, -180, 180},
                       {1087, 1021, 1022, 1030, "Saturation:", nullptr, -100, 100},
                       {1088, 1026, 1033, 1031, "Lightness:", nullptr, -100, 100}},
                      1036) {}

std::unique_ptr<ImageCmd> CDlgHSL::BuildCommand(const QList<int>& positions) const {
    return std::make_unique<CmdHSL>(positions[0], positions[1], positions[2]);
}

QList<int> CDlgHSL::ValuesOf(const ImageCmd& command) const {
    // static_cast checks nothing, so the code must match first.
    if (command.code != IMAGE_CMD_HSL)
        return {};
    const auto& hsl = static_cast<const CmdHSL&>(command);
    return {hsl.hue, hsl.saturation, hsl.lightness};
}
