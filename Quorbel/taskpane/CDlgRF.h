#pragma once
// The rotate and flip panel (template 363). Rotation is live, as in the colour panels: the panel
// keeps one angle of -180..180 degrees, set by the slider, the number field, its arrows, the
// quarter turns and the reset, and every completed change sends a free rotation by that angle
// with the chosen background for the uncovered corners (none: transparent). The worker replaces a
// target's last step when it is a free rotation too, so the angle is always the turn of the
// picture as it was before the rotation step. The flips add a step each. A refresh shows the
// targets' agreed last angle, or 0, and keeps the background. User-interface thread only.
#include "Quorbel/taskpane/CAdjustPanelDlg.h"

class CColorPickerButton;
class CTaskButton;

class CDlgRF : public CAdjustPanelDlg {
    Q_OBJECT
public:
    // The links, in the order of the panel.
    enum Link { kRotateLeft, kRotateRight, kRotate180, kFlipHorizontal, kFlipVertical, kLinkCount };

    CDlgRF();

    CTaskButton* TurnLink(Link link) const { return m_links.value(link); }
    CColorPickerButton* ColorButton() const { return m_pColor; }
    // The background of the uncovered corners; CColorPickerButton::kNoColor for none.
    COLORREF GetBackgroundColor() const { return m_crBackground; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    QList<int> ValuesOf(const ImageCmd& command) const override;
    void EnableControls(bool enable) override;
    void ApplyAdjustment() override;
    void OnEditChanged(int row) override;

private:
    void BuildControls();
    // The angle turned by degrees, kept within -180..180, shown and applied.
    void Turn(int degrees);
    void Flip(qint32 code);
    void OnColorPicked();

    COLORREF m_crBackground;
    QList<CTaskButton*> m_links;
    CQBSeparator* m_pFlipHeader = nullptr;
    CColorPickerButton* m_pColor = nullptr;
};
