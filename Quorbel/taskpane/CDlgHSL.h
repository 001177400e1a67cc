#pragma once
// The hue, saturation and lightness panel (template 362): hue -180..180, saturation and lightness -100..100,
// sending a CmdHSL. User-interface thread only.
#include "Quorbel/taskpane/CAdjustPanelDlg.h"

class CDlgHSL : public CAdjustPanelDlg {
    Q_OBJECT
public:
    CDlgHSL();

protected:
    std::unique_ptr<ImageCmd> BuildCommand(const QList<int>& positions) const override;
    QList<int> ValuesOf(const ImageCmd& command) const override;
};
