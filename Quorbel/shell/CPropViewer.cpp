/*
 * Each of the three option pages moves its values in two stages, with its own data members in the
 * middle. DoDataExchange carries them between the members and the controls, outward with save
 * false and back with save true, while LoadSettings and SaveSettings carry them between the
 * members and the ini keys. Saving also refreshes theSettings, so code that reads it gets the
 * choice without going back to the keys. The controls have to exist before the first exchange,
 * since it reaches the check boxes by their position in m_checks.
 */
#include "Quorbel/shell/CPropViewer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "platform/Controls.h"

// --- General ---

CPropViewer::CPropViewer()
    : CQBMFCPropertyPage(408, QStringLiteral("General"), QStringLiteral("DLG_VIEWER"),
                         QStringLiteral("Viewer")) {}

void CPropViewer::MakeControls() {
    AddSeparator(QStringLiteral("General"));
    QGroupBox* zoom = AddGroup(1266, QStringLiteral("Zoom options"));
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(1267, QStringLiteral("Auto image size: "), zoom));
    m_pSize = new QComboBox(zoom);
    SetDlgCtrlID(m_pSize, kSizeList);
    // The picture window's zoom modes 0 to 5.
    m_pSize->addItems({QStringLiteral("Fixed zoom"), QStringLiteral("Fit to window"),
                       QStringLiteral("Fit width"), QStringLiteral("Fit height"),
                       QStringLiteral("Stretch to window"), QStringLiteral("Actual size")});
    row->addWidget(m_pSize, 1);
    ColumnOf(zoom)->addLayout(row);
    // DoDataExchange finds these by position, 0 the new tab box and 1 the full-screen box, so a
    // further box belongs at the end.
    m_checks << MakeCheck(kNewTab, QStringLiteral("View in new tab always"), zoom)
             << MakeCheck(kFullScreen, QStringLiteral("Full-screen"), zoom);
    for (QAbstractButton* check : m_checks)
        ColumnOf(zoom)->addWidget(check);
}

bool CPropViewer::DoDataExchange(bool save) {
    // The list position is the stored mode itself: Fit width, third in the list, is 2 in the
    // member, in theSettings and under SizeMode. Reordering the items would change what saved
    // values mean.
    if (save)
        m_nSizeMode = m_pSize->currentIndex();
    else
        m_pSize->setCurrentIndex(m_nSizeMode);
    DDX_Check(save, m_checks[0], m_nNewTab);
    DDX_Check(save, m_checks[1], m_nFullScreen);
    return true;
}

void CPropViewer::LoadSettings() {
    m_nSizeMode = GetIniInt(QStringLiteral("SizeMode"), kDefSizeMode);
    m_nNewTab = GetIniInt(QStringLiteral("NewTab"), kDefNewTab);
    m_nFullScreen = GetIniInt(QStringLiteral("FullScreen"), kDefFullScreen);
}

void CPropViewer::SaveSettings() {
    theSettings.m_nViewerSizeMode = m_nSizeMode;
    theSettings.m_nViewerNewTab = m_nNewTab;
    theSettings.m_nViewerFullScreen = m_nFullScreen;
    WriteIniInt(QStringLiteral("SizeMode"), m_nSizeMode);
    WriteIniInt(QStringLiteral("NewTab"), m_nNewTab);
    WriteIniInt(QStringLiteral("FullScreen"), m_nFullScreen);
}

// Changes the members alone. The controls show the defaults after an exchange with save false, and
// the keys and theSettings take them at the next SaveSettings.
void CPropViewer::ResetSettings() {
    m_nSizeMode = kDefSizeMode;
    m_nNewTab = kDefNewTab;
    m_nFullScreen = kDefFullScreen;
}

// --- Full Screen ---

CPropFullScreen::CPropFullScreen()
    : CQBMFCPropertyPage(414, QStringLiteral("Full Screen"), QStringLiteral("DLG_FULLSCREEN"),
                         QStringLiteral("FullScreen")) {}

void CPropFullScreen::MakeControls() {
    AddSeparator(QStringLiteral("Full Screen"));
    m_checks << MakeCheck(1176, QStringLiteral("Hide mouse cursor"))
             << MakeCheck(1177, QStringLiteral("Show file name"));
    for (QAbstractButton* check : m_checks)
        Column()->addWidget(check);
}

bool CPropFullScreen::DoDataExchange(bool save) {
    // The positions follow the order in MakeControls; swapping the boxes there alone would store
    // the cursor choice as the file name choice.
    DDX_Check(save, m_checks[0], m_nHideCursor);
    DDX_Check(save, m_checks[1], m_nShowFileName);
    return true;
}

void CPropFullScreen::LoadSettings() {
    m_nHideCursor = GetIniInt(QStringLiteral("HideCursor"), kDefHideCursor);
    m_nShowFileName = GetIniInt(QStringLiteral("ShowFileName"), kDefShowFileName);
}

void CPropFullScreen::SaveSettings() {
    WriteIniInt(QStringLiteral("HideCursor"), m_nHideCursor);
    WriteIniInt(QStringLiteral("ShowFileName"), m_nShowFileName);
    theSettings.m_nHideCursor = m_nHideCursor;
    theSettings.m_nShowFileName = m_nShowFileName;
}

void CPropFullScreen::ResetSettings() {
    m_nHideCursor = kDefHideCursor;
    m_nShowFileName = kDefShowFileName;
}

// --- Slide Show ---

CPropSlide::CPropSlide()
    : CQBMFCPropertyPage(440, QStringLiteral("Slide Show"), QStringLiteral("DLG_SLIDE"),
                         QStringLiteral("Slide")) {}

void CPropSlide::MakeControls() {
    AddSeparator(QStringLiteral("Slide Show"));
    QGroupBox* sequence = AddGroup(1268, QStringLiteral("Sequence"));
    // DDX_Radio gets this list with the single number m_nSequence, so the order of the buttons is
    // part of what the stored value means.
    m_order << MakeRadio(1015, QStringLiteral("Forward"), sequence)
            << MakeRadio(1212, QStringLiteral("Reverse"), sequence)
            << MakeRadio(1213, QStringLiteral("Random"), sequence);
    for (QAbstractButton* radio : m_order)
        ColumnOf(sequence)->addWidget(radio);
    // Repeat has to be added first: the exchange takes it as m_checks[0], and the full-screen box,
    // which stands outside both groups, as m_checks[1].
    m_checks << MakeCheck(kRepeat, QStringLiteral("Repeat"), sequence);
    ColumnOf(sequence)->addWidget(m_checks[0]);
    QGroupBox* delay = AddGroup(1269, QStringLiteral("Delay"));
    auto* row = new QHBoxLayout;
    m_delay = MakeSliderNumber(delay, row, kSlider, kEdit, kSpin);
    row->addWidget(MakeLabel(1217, QStringLiteral("seconds"), delay));
    ColumnOf(delay)->addLayout(row);
    m_checks << MakeCheck(kFullScreen, QStringLiteral("Full-screen"));
    Column()->addWidget(m_checks[1]);
    KeepInStep(m_delay, m_bInitialized);
}

void CPropSlide::OnInitDialog() {
    CQBMFCPropertyPage::OnInitDialog();
    // Raised after the base class's part, so on the first opening whatever that part does to the
    // slider or the number box happens with the flag still false.
    m_bInitialized = true;
    SetSliderRange(m_delay, 0, kMaxDelay);
}

bool CPropSlide::DoDataExchange(bool save) {
    DDX_Radio(save, m_order, m_nSequence);
    DDX_Check(save, m_checks[0], m_nRepeat);
    DDX_Check(save, m_checks[1], m_nFullScreen);
    if (save)
        m_nDelay = m_delay.slider->value();
    else
        m_delay.slider->setValue(m_nDelay);
    // The number box decides the page's result; the other two pages return true in any case. By
    // now the remaining members, m_nDelay among them, already hold their new values.
    return DDX_Number(save, m_delay.edit, m_nDelayEdit);
}

void CPropSlide::LoadSettings() {
    // Unlike the other pages, this one touches a control while loading, so MakeControls must have
    // run. The range comes before the value because a slider clamps what it is given: a stored
    // delay of 90 shows as 60.
    m_delay.slider->setRange(0, kMaxDelay);
    m_nSequence = GetIniInt(QStringLiteral("Sequence"), kDefSequence);
    m_nRepeat = GetIniInt(QStringLiteral("Repeat"), kDefRepeat);
    // The slider and the number box have a member each, and both start from the one key.
    // SaveSettings writes the slider's.
    m_nDelay = m_nDelayEdit = GetIniInt(QStringLiteral("Delay"), kDefDelay);
    m_nFullScreen = GetIniInt(QStringLiteral("Fullscreen"), kDefFullScreen);
}

void CPropSlide::SaveSettings() {
    theSettings.m_nSlideSequence = m_nSequence;
    theSettings.m_nSlideRepeat = m_nRepeat;
    theSettings.m_nSlideDelay = m_nDelay;
    theSettings.m_nSlideFullScreen = m_nFullScreen;
    WriteIniInt(QStringLiteral("Sequence"), m_nSequence);
    WriteIniInt(QStringLiteral("Repeat"), m_nRepeat);
    WriteIniInt(QStringLiteral("Delay"), m_nDelay);
    // Keys match without case: this is the "FullScreen" the settings read.
    WriteIniInt(QStringLiteral("Fullscreen"), m_nFullScreen);
}

void CPropSlide::ResetSettings() {
    m_nSequence = kDefSequence;
    m_nRepeat = kDefRepeat;
    m_nDelay = m_nDelayEdit = kDefDelay;
    m_nFullScreen = kDefFullScreen;
}
