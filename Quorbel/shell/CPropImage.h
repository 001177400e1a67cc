#pragma once
// The "Image Format" category's pages: how JPEG, TIFF, GIF and PNG files are encoded when the
// program saves them. Each page writes its keys on OK and has theSettings read that format's codec
// options again, so the next save uses them. User-interface thread only.
#include "Quorbel/shell/CQBMFCPropertyPage.h"

class CSettings;

class CPropImageJPEG : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    enum : int { kSlider = 1196, kEdit = 1197, kSpin = 1012, kProgressive = 1198, kOptimize = 1199 };
    static constexpr int kDefQuality = 90, kDefProgressive = 0, kDefOptimize = 0, kDefSubSampling = 0;

    CPropImageJPEG();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    const SliderNumber& Quality() const { return m_quality; }

    int m_nQuality = kDefQuality; // the slider's
    int m_nQualityEdit = kDefQuality;
    int m_nProgressive = kDefProgressive;
    int m_nOptimize = kDefOptimize;
    int m_nSubSampling = kDefSubSampling;
    bool m_bInitialized = false;

protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    SliderNumber m_quality;
    QList<QAbstractButton*> m_checks;
    QList<QAbstractButton*> m_sampling;
};

// A page of one radio group stored as the index of its choice in one key (TIFF and GIF).
class CPropImageChoice : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    struct Choice {
        int id;
        const char* text;
    };

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    int m_nCompression;

protected:
    CPropImageChoice(UINT templateId, const QString& caption, const QString& langSection,
                     const QString& iniSection, QList<Choice> choices, int pageDefault,
                     void (CSettings::*reload)());
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QList<Choice> m_choices;
    int m_nDefault;
    void (CSettings::*m_reload)();
    QList<QAbstractButton*> m_radios;
};

class CPropImageTIFF : public CPropImageChoice {
    Q_OBJECT
public:
    CPropImageTIFF();
};

// "None" for a missing key, where the settings read LZW.
class CPropImageGIF : public CPropImageChoice {
    Q_OBJECT
public:
    CPropImageGIF();
};

class CPropImagePNG : public CQBMFCPropertyPage {
    Q_OBJECT
public:
    // Interlaced for a missing key, where the settings read it off.
    static constexpr int kDefInterlaced = 1;

    CPropImagePNG();

    void LoadSettings() override;
    void SaveSettings() override;
    void ResetSettings() override;

    int m_nInterlaced = kDefInterlaced;

protected:
    void MakeControls() override;
    bool DoDataExchange(bool save) override;

private:
    QAbstractButton* m_pInterlaced = nullptr;
};
