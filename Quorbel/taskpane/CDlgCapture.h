#pragma once
// The Screen Capture panel (template 324): what the capture hot key captures (the capture types
// 0 Desktop to 4 Object), where the picture goes (0 the clipboard, 1 a new picture saved at once,
// 2 a new picture) and which key combination is the hot key. OK registers the key with the main
// frame, hands it the two choices and keeps all four in "WinCapture" of the profile, which the
// frame reads again at the next start.
//
// A key that cannot be registered leaves none behind, so the stored key is registered again:
// the key the settings name is the key that works. User-interface thread only.
#include <QList>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBMFCAcceleratorKeyAssignCtrl;
class CQBRadioButton;
class CQBSeparator;
class QButtonGroup;
class QPushButton;

class CDlgCapture : public CTaskPanelDlg {
    Q_OBJECT
public:
    static constexpr int kCaptureTypes = 5;
    static constexpr int kSaveTypes = 3;
    static constexpr UINT kHotKeyId = 1142;

    CDlgCapture();

    void LoadLangTexts() override;

    int CaptureType() const { return m_nCaptureType; }
    int SaveType() const { return m_nSaveType; }
    // The radio buttons of a capture type and of a destination.
    CQBRadioButton* SourceButton(int captureType) const { return m_sources.value(captureType); }
    CQBRadioButton* DestinationButton(int saveType) const { return m_destinations.value(saveType); }
    CQBMFCAcceleratorKeyAssignCtrl* HotKeyField() const { return m_pHotKey; }
    QPushButton* OKButton() const { return m_pOK; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

    // The main frame's registration of the capture key in place of its old one, and whether the
    // key it took works on the whole desktop (else only while the program has the focus).
    virtual bool RegisterCaptureKey(int accelFlag, int accelKey);
    virtual bool IsCaptureKeyGlobal() const;

private:
    void LoadSettings();
    bool SaveSettings(int accelFlag, int accelKey) const;

    int m_nCaptureType = 3;
    int m_nSaveType = 2;
    QList<CQBSeparator*> m_headers;
    QList<CQBRadioButton*> m_sources;
    QList<CQBRadioButton*> m_destinations;
    QButtonGroup* m_pSourceGroup = nullptr;
    QButtonGroup* m_pDestinationGroup = nullptr;
    CQBMFCAcceleratorKeyAssignCtrl* m_pHotKey = nullptr;
    QPushButton* m_pOK = nullptr;
    // The key taken only for the program's own windows has been told of.
    bool m_bToldAppOnly = false;
};
