/*
 * Edits the encoding options of four image formats and hands them to the codecs through the ini
 * keys. Each page loads its keys into int members, exchanges these with its controls, and on
 * saving writes the keys first and then has theSettings load that format's options again. That
 * order matters, since a reload before the writes would pick up the old values. TIFF and GIF share
 * one radio page and differ in their choices, default and reload function, which their
 * constructors pass in.
 */
#include "Quorbel/shell/CPropImage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBRadioButton.h"

// --- JPEG ---

CPropImageJPEG::CPropImageJPEG()
    : CQBMFCPropertyPage(409, QStringLiteral("JPEG"), QStringLiteral("DLG_JPEG"),
                         QStringLiteral("Image_JPEG")) {}

void CPropImageJPEG::MakeControls() {
    AddSeparator(QStringLiteral("JPEG"));
    QGroupBox* quality = AddGroup(1270, QStringLiteral("Image Quality"));
    auto* row = new QHBoxLayout;
    // Slider, field and spin button act as one number, held in m_quality; LoadSettings and
    // DoDataExchange use its parts, so the controls must be made before either runs.
    m_quality = MakeSliderNumber(quality, row, kSlider, kEdit, kSpin);
    ColumnOf(quality)->addLayout(row);
    auto* ends = new QHBoxLayout;
    ends->addWidget(MakeLabel(1271, QStringLiteral("Best compression"), quality));
    // The stretch pushes the two labels apart, to the ends of the row.
    ends->addStretch(1);
    ends->addWidget(MakeLabel(1272, QStringLiteral("Best quality"), quality));
    // "Best quality" ends under the slider's right end, not under the field.
    ends->addSpacing(m_quality.edit->width() + 40);
    ColumnOf(quality)->addLayout(ends);
    QGroupBox* encoding = AddGroup(1273, QStringLiteral("Encoding"));
    m_checks << MakeCheck(kProgressive, QStringLiteral("Progressive"), encoding)
             << MakeCheck(kOptimize, QStringLiteral("Optimize"), encoding);
    for (QAbstractButton* check : m_checks)
        ColumnOf(encoding)->addWidget(check);
    QGroupBox* sampling = AddGroup(1274, QStringLiteral("Sub Sampling"));
    m_sampling << MakeRadio(1015, QStringLiteral("High"), sampling)
               << MakeRadio(1200, QStringLiteral("Medium"), sampling)
               << MakeRadio(1201, QStringLiteral("None"), sampling);
    for (QAbstractButton* radio : m_sampling)
        ColumnOf(sampling)->addWidget(radio);
    // The link is given the flag that OnInitDialog raises, which is still false while the controls
    // are being made.
    KeepInStep(m_quality, m_bInitialized);
}

// The base class sets the page up first, while m_bInitialized is still false; the flag is raised
// before the range is set.
void CPropImageJPEG::OnInitDialog() {
    CQBMFCPropertyPage::OnInitDialog();
    m_bInitialized = true;
    SetSliderRange(m_quality, 0, 100);
}

bool CPropImageJPEG::DoDataExchange(bool save) {
    DDX_Check(save, m_checks[0], m_nProgressive);
    DDX_Check(save, m_checks[1], m_nOptimize);
    DDX_Radio(save, m_sampling, m_nSubSampling);
    // The slider supplies the quality that is saved, while the field has a member of its own. The
    // checks and radios have no way to fail here, so the result of the page is that of the number
    // field.
    if (save)
        m_nQuality = m_quality.slider->value();
    else
        m_quality.slider->setValue(m_nQuality);
    return DDX_Number(save, m_quality.edit, m_nQualityEdit);
}

void CPropImageJPEG::LoadSettings() {
    // Needed before the value reaches the slider: QSlider clamps to its range, and with Qt's
    // default of 0 to 99 a stored quality of 100 would become 99.
    m_quality.slider->setRange(0, 100);
    // Both members start from the same key, so that slider and field show the same number.
    m_nQuality = m_nQualityEdit = GetIniInt(QStringLiteral("Quality"), kDefQuality);
    m_nProgressive = GetIniInt(QStringLiteral("Progressive"), kDefProgressive);
    m_nOptimize = GetIniInt(QStringLiteral("Optimize"), kDefOptimize);
    m_nSubSampling = GetIniInt(QStringLiteral("SubSampling"), kDefSubSampling);
}

void CPropImageJPEG::SaveSettings() {
    WriteIniInt(QStringLiteral("Progressive"), m_nProgressive);
    WriteIniInt(QStringLiteral("Optimize"), m_nOptimize);
    WriteIniInt(QStringLiteral("SubSampling"), m_nSubSampling);
    // m_nQualityEdit is not stored; the slider's value is the one that counts.
    WriteIniInt(QStringLiteral("Quality"), m_nQuality);
    theSettings.LoadCodecJPEG();
}

void CPropImageJPEG::ResetSettings() {
    // Slider and field members are reset together, both to 90, or the next exchange would give the
    // two controls different numbers.
    m_nQuality = m_nQualityEdit = kDefQuality;
    m_nProgressive = kDefProgressive;
    m_nOptimize = kDefOptimize;
    m_nSubSampling = kDefSubSampling;
}

// --- One choice in one key ---

CPropImageChoice::CPropImageChoice(UINT templateId, const QString& caption, const QString& langSection,
                                   const QString& iniSection, QList<Choice> choices, int pageDefault,
                                   void (CSettings::*reload)())
    : CQBMFCPropertyPage(templateId, caption, langSection, iniSection), m_nCompression(pageDefault),
      m_choices(std::move(choices)), m_nDefault(pageDefault), m_reload(reload) {}

void CPropImageChoice::MakeControls() {
    AddSeparator(Caption());
    QGroupBox* group = AddGroup(1275, QStringLiteral("Compression"));
    // Buttons are added in the order of m_choices, so the index of a button equals the index of
    // its choice, and that index is what the key stores.
    for (const Choice& choice : m_choices) {
        m_radios << MakeRadio(choice.id, QString::fromLatin1(choice.text), group);
        ColumnOf(group)->addWidget(m_radios.last());
    }
}

bool CPropImageChoice::DoDataExchange(bool save) {
    DDX_Radio(save, m_radios, m_nCompression);
    return true;
}

void CPropImageChoice::LoadSettings() {
    // The fallback is the index given to the constructor, so it has to be a valid position in the
    // choice list.
    m_nCompression = GetIniInt(QStringLiteral("Compression"), m_nDefault);
}

void CPropImageChoice::SaveSettings() {
    WriteIniInt(QStringLiteral("Compression"), m_nCompression);
    (theSettings.*m_reload)();
}

void CPropImageChoice::ResetSettings() {
    m_nCompression = m_nDefault;
}

// The position in this list is the stored value: 0 is Auto, 5 is LZW, 6 is JPEG. A new choice
// belongs at the end; one put in the middle would shift the meaning of the keys users already
// have.
CPropImageTIFF::CPropImageTIFF()
    : CPropImageChoice(410, QStringLiteral("TIFF"), QStringLiteral("DLG_TIFF"), QStringLiteral("Image_TIFF"),
                       {{1188, "Auto"},
                        {1189, "None"},
                        {1190, "CCITT Group 3"},
                        {1191, "CCITT Group 4"},
                        {1192, "Packbits"},
                        {1193, "LZW"},
                        {1194, "JPEG"}},
                       0, &CSettings::LoadCodecTIFF) {}

// Here LZW is 0, RLE is 1 and None is 2, which is the default passed. LZW has the same control
// number as on the TIFF page but another stored value, since the number is never written to the
// key.
CPropImageGIF::CPropImageGIF()
    : CPropImageChoice(411, QStringLiteral("GIF"), QStringLiteral("DLG_GIF"), QStringLiteral("Image_GIF"),
                       {{1193, "LZW"}, {1195, "RLE"}, {1015, "None"}}, 2, &CSettings::LoadCodecGIF) {}

// --- PNG ---

CPropImagePNG::CPropImagePNG()
    : CQBMFCPropertyPage(412, QStringLiteral("PNG"), QStringLiteral("DLG_PNG"), QStringLiteral("Image_PNG")) {
}

void CPropImagePNG::MakeControls() {
    AddSeparator(QStringLiteral("PNG"));
    QGroupBox* group = AddGroup(1273, QStringLiteral("Encoding Options"));
    m_pInterlaced = MakeCheck(1187, QStringLiteral("Interlaced"), group);
    ColumnOf(group)->addWidget(m_pInterlaced);
}

bool CPropImagePNG::DoDataExchange(bool save) {
    DDX_Check(save, m_pInterlaced, m_nInterlaced);
    return true;
}

void CPropImagePNG::LoadSettings() {
    m_nInterlaced = GetIniInt(QStringLiteral("Interlaced"), kDefInterlaced);
}

// Writes the key before the reload for the same reason as the other formats: LoadCodecPNG takes no
// value from the page.
void CPropImagePNG::SaveSettings() {
    WriteIniInt(QStringLiteral("Interlaced"), m_nInterlaced);
    theSettings.LoadCodecPNG();
}

void CPropImagePNG::ResetSettings() {
    m_nInterlaced = kDefInterlaced;
}
