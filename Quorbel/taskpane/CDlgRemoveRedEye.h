#pragma once
// The red-eye reduction panel (template 371): one intensity row of 0..100 (80 before the first
// refresh and after its R button) and no Reset. On a picture shown in image mode the picture
// window's selection tool takes a square elliptic selection that marks the eye: the one of the
// picture's last red-eye command, else a new centred one of the window's last selection size.
// A command treats that selection, or the whole picture in browse mode. User-interface thread only.
#include "Quorbel/taskpane/CAdjustPanelDlg.h"

struct QBRect;

class CDlgRemoveRedEye : public CAdjustPanelDlg {
    Q_OBJECT
public:
    // The intensity a new panel holds and its R button sets.
    static constexpr int kDefaultIntensity = 80;

    CDlgRemoveRedEye();
    void UpdateFromSelection() override;

protected:
    std::unique_ptr<ImageCmd> BuildCommand(const QList<int>& positions) const override;
    QList<int> ValuesOf(const ImageCmd& command) const override;
    int NeutralValue(int /*row*/) const override { return kDefaultIntensity; }
    void EnableControls(bool enable) override;
    void OnOK() override { ApplyAdjustment(); }

private:
    // The picture window's square selection: the earlier command's ellipse, else a new one.
    void ShowEyeSelection(const ImageCmd* last);
    // The selection's picture rectangle in image mode when it covers an area; else empty.
    QBRect TreatedRect() const;
};
