#pragma once
// The capture options: the frame shape of the current capture type, its size label, line width
// and corner size, the colour that replaces what a cut leaves out, the capture sound and the helper
// panel. The caller fills the fields, runs the dialog and, on IDOK, reads them back; Cancel
// leaves them as they were.
#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

#include "platform/WinTypes.h"

class CCtrColor;
class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QSpinBox;

// What the options dialog asks of the capture that opened it.
class COptionsDlgOwner {
public:
    virtual ~COptionsDlgOwner() = default;
    // Shows the helper panel when hidden and hides it when shown, and writes "ShowHelper".
    virtual void ToggleHelper() = 0;
};

class COptionsDlg : public QDialog {
public:
    // Control numbers.
    enum {
        IDC_PLAY_SOUND = 1006,
        IDC_SHOW_POS = 1008,
        IDC_ELLIPSE = 1010,
        IDC_RECTANGLE = 1012,
        IDC_ROUND_RECTANGLE = 1013,
        IDC_ROUND_SPIN = 1014,
        IDC_PEN_SPIN = 1015,
        IDC_SHOW_HELPER = 1018,
        IDC_BACK_COLOR = 1019,
        IDC_CHOOSE_COLOR = 1020,
    };

    explicit COptionsDlg(QWidget* parent = nullptr);

    // Runs the dialog modally: IDOK after Apply, IDCANCEL otherwise.
    int DoModal();

    // The colour dialog opened by "...": the chosen colour, or none when cancelled. Tests answer
    // it with a hook; an empty hook puts the system's dialog back.
    using ColorDialogHook = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;
    static void SetColorDialogHook(ColorDialogHook hook);

    CCtrColor* m_pBackColor;
    QSpinBox* m_pRoundSpin;
    QSpinBox* m_pPenSpin;
    int m_bPlaySound = 1;
    int m_bShowPos = 1;
    int m_nDrawMode = 0; // CDrawUtil::Shape
    int m_bShowHelper = 0;
    COptionsDlgOwner* m_pOwner = nullptr; // not owned
    int m_nRoundWidth = 50;
    int m_nPenWidth = 1;
    COLORREF m_crBackColor = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnChooseColor();
    void OnToggleHelper();

    QCheckBox* m_pPlaySound;
    QCheckBox* m_pShowPos;
    QRadioButton* m_pShapes[3];
    QCheckBox* m_pShowHelper;
    bool m_bInitialised = false;
};
