#pragma once
// The RGB panel (template 361): three rows of -255..255, each named by the colour removed at its slider's
// left end and the colour added at its right end, sending a CmdRGB. User-interface thread only.
#include "Quorbel/taskpane/CAdjustPanelDlg.h"

class CDlgRGB : public CAdjustPanelDlg {
    Q_OBJECT
public:
    CDlgRGB();

protected:
    std::unique_ptr<ImageCmd> BuildCommand(const QList<int>& positions) const override;
    QList<int> ValuesOf(const ImageCmd& command) const override;
};
