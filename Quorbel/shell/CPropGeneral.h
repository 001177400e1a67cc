#pragma once
// The "General" category's first two pages: General Operations (single instance, start at login,
// exit confirmation, EXIF rotation, the tray) and Tabs Bar (the document tabs' position, close
// button, menu and style). User-interface thread only.
#include "Quorbel/shell/CQBMFCPropertyPage.h"

class CPropGeneral : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    CPropGeneral();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    // The login entry this page reads and writes (the user's autostart file).
    static QString StartupFile();

    // Page defaults, then the current values.
    static constexpr int kDefOneInstance = 1, kDefConfirmExit = 1, kDefAutoRotate = 1, kDefShowTray = 1,
                         kDefMinimizeTray = 0, kDefCloseTray = 0, kDefAutoRun = 0, kDefSilent = 1;
    int m_nOneInstance = kDefOneInstance;
    int m_nAutoRun = kDefAutoRun;
    int m_nConfirmExit = kDefConfirmExit;
    int m_nAutoRotate = kDefAutoRotate;
    int m_nShowTray = kDefShowTray;
    int m_nMinimizeTray = kDefMinimizeTray;
    int m_nCloseTray = kDefCloseTray;
    int m_nSilent = kDefSilent;
    // The login entry's states as read, so it is written only when one changed.
    bool m_bAutoRunRead = false;
    bool m_bSilentRead = true;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    void SaveStartupEntry();

    QList<QAbstractButton*> m_checks;
};

class CPropTab : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    CPropTab();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    // The page shows 3D tabs for a missing "TabStyle", while the program itself starts with VS2005.
    static constexpr int kDefOnTop = 0, kDefShowClose = 1, kDefShowMenu = 1, kDefTabStyle = 0;
    int m_nOnTop = kDefOnTop;
    int m_nShowClose = kDefShowClose;
    int m_nShowMenu = kDefShowMenu;
    int m_nTabStyle = kDefTabStyle;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QList<QAbstractButton*> m_checks;
    QList<QAbstractButton*> m_styles;
};
