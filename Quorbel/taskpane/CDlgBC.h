#pragma once
// The brightness and contrast panel (template 360): two rows of -100..100 sending a CmdBC. User-interface
// thread only.
#include "Quorbel/taskpane/CAdjustPanelDlg.h"

class CDlgBC : public CAdjustPanelDlg {
    Q_OBJECT
public:
    CDlgBC();

protected:
    std::unique_ptr<ImageCmd> BuildCommand(const QList<int>& positions) const override;
    QList<int> ValuesOf(const ImageCmd& command) const override;
};
