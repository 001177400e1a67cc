#pragma once
// The exit confirmation (section "DLG_EXIT"): what to open at the next start (General/StartMode:
// 0 no tab, 1 the Home folder, 2 the tabs open at exit) and "Don't show this dialog again".
// User-interface thread only.
#include <QDialog>

class QCheckBox;
class QComboBox;

class CDlgExit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStartModeId = 1004;
    static constexpr int kDontShowId = 1131;

    explicit CDlgExit(QWidget* parent = nullptr);

    void SetStartMode(int mode);
    int StartMode() const;
    bool DontShowAgain() const;

private:
    QComboBox* m_pStartMode;
    QCheckBox* m_pDontShow;
};
