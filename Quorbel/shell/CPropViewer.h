#pragma once
// The "Viewer" category's pages: General (how an opened picture is sized, full screen, new tab),
// Full Screen (cursor, file name) and Slide Show (order, repetition, delay, full screen). They
// store into theSettings and write their keys on every OK; the picture window, full screen and the
// slide show read the settings when they start. User-interface thread only.
#include "Quorbel/shell/CQBMFCPropertyPage.h"

class QComboBox;

class CPropViewer : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    enum : int { kSizeList = 1004, kNewTab = 1127, kFullScreen = 1203 };
    // Fit to window, where the settings themselves start with fixed zoom.
    static constexpr int kDefSizeMode = 1, kDefNewTab = 0, kDefFullScreen = 0;

    CPropViewer();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    QComboBox* SizeList() const { return m_pSize; }

    int m_nSizeMode = kDefSizeMode;
    int m_nNewTab = kDefNewTab;
    int m_nFullScreen = kDefFullScreen;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QComboBox* m_pSize = nullptr;
    QList<QAbstractButton*> m_checks;
};

class CPropFullScreen : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    static constexpr int kDefHideCursor = 0, kDefShowFileName = 1;

    CPropFullScreen();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    int m_nHideCursor = kDefHideCursor;
    int m_nShowFileName = kDefShowFileName;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QList<QAbstractButton*> m_checks;
};

class CPropSlide : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    enum : int { kSlider = 1215, kEdit = 1216, kSpin = 1012, kRepeat = 1214, kFullScreen = 1203 };
    static constexpr int kDefSequence = 0, kDefRepeat = 1, kDefDelay = 3, kDefFullScreen = 0, kMaxDelay = 60;

    CPropSlide();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    const SliderNumber& Delay() const { return m_delay; }

    int m_nSequence = kDefSequence;
    int m_nRepeat = kDefRepeat;
    int m_nDelay = kDefDelay; // the slider's
    int m_nDelayEdit = kDefDelay;
    int m_nFullScreen = kDefFullScreen;
    bool m_bInitialized = false;

protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    QList<QAbstractButton*> m_order;
    QList<QAbstractButton*> m_checks;
    SliderNumber m_delay;
};
