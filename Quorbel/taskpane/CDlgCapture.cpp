/*
 * Lets the user choose a capture source, a destination and a hot key, and applies them together.
 * The constructor reads the two choices from the profile and builds the controls, OnInitDialog
 * marks the choices and loads the key, and OnOK does the rest in a fixed order: it registers the
 * key, passes the choices to the main frame and then writes the profile. A refused key stops it
 * before the last two steps. The profile therefore still holds the former key, which OnOK reads
 * back to register it again.
 */
#include "Quorbel/taskpane/CDlgCapture.h"

#include <QButtonGroup>
#include <QPushButton>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/ui/CQBMFCAcceleratorKeyAssignCtrl.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"

namespace {

struct Choice {
    UINT id;
    const char* text;
};

// A row's position is the number stored as CaptureType and the button's id in its group, so
// reordering the rows changes what saved settings mean.
constexpr Choice kSources[CDlgCapture::kCaptureTypes] = {
    {1015, "Desktop"}, {1138, "Window"}, {1139, "Window - Client area"}, {1140, "Region"}, {1134, "Object"},
};
constexpr Choice kDestinations[CDlgCapture::kSaveTypes] = {
    {1135, "Clipboard"}, {1136, "File"}, {1137, "Viewer"}};

// An index into kSources: 3 is Region. The save default below, 2, is Viewer in kDestinations.
constexpr int kDefaultCaptureType = 3;
constexpr int kDefaultSaveType = 2;
// Control, Alt and P, used when the profile has no AccelFlag or AccelKey.
constexpr int kDefaultAccelFlag = FCONTROL | FALT;
constexpr int kDefaultAccelKey = 'P';
constexpr int kRadioIndent = 4;
constexpr int kRadioHeight = 20;
constexpr int kFieldWidth = 150;
constexpr int kFieldHeight = 22;

QString CaptureSection() {
    return theApp.ProfileSection(QStringLiteral("WinCapture"));
}

int ReadSetting(const char* key, int defaultValue) {
    return GetPrivateProfileInt(CaptureSection(), QLatin1String(key), defaultValue, theApp.ProfileFile());
}

// A value out of its range (an edited profile) counts as missing.
int ReadChoice(const char* key, int defaultValue, int count) {
    const int value = ReadSetting(key, defaultValue);
    // The results index the button lists in OnInitDialog, so a number outside them must not pass:
    // for SaveType with its count of 3, a stored 7 gives the default 2.
    return value >= 0 && value < count ? value : defaultValue;
}

QString ErrorText(const char* key, const char* text) {
    return GetLangText(QLatin1String(key), QStringLiteral("ERR"), QLatin1String(text));
}

// The group's radio buttons one under another, their group's index as the id.
QList<CQBRadioButton*> AddChoices(PanelColumn& column, QWidget* panel, QButtonGroup* group,
                                  const Choice* choices, int count) {
    QList<CQBRadioButton*> buttons;
    for (int index = 0; index < count; ++index) {
        auto* button = new CQBRadioButton(QLatin1String(choices[index].text), panel);
        SetDlgCtrlID(button, int(choices[index].id));
        button->move(PanelColumn::kMargin + kRadioIndent, column.Top());
        column.Skip(kRadioHeight);
        group->addButton(button, index);
        buttons << button;
    }
    return buttons;
}

} // namespace

CDlgCapture::CDlgCapture() : CTaskPanelDlg(324) {
    m_strLangSection = QStringLiteral("DLG_CAPTURE_TASK");
    LoadSettings();
    // The two groups are siblings: each needs its own group to stay exclusive on its own.
    m_pSourceGroup = new QButtonGroup(this);
    m_pDestinationGroup = new QButtonGroup(this);
    PanelColumn column(this);
    m_headers << column.AddHeader(1037, "Source");
    m_sources = AddChoices(column, this, m_pSourceGroup, kSources, kCaptureTypes);
    m_headers << column.AddHeader(1038, "Destination");
    m_destinations = AddChoices(column, this, m_pDestinationGroup, kDestinations, kSaveTypes);
    m_headers << column.AddHeader(1039, "Capture method");
    m_pHotKey = new CQBMFCAcceleratorKeyAssignCtrl(this);
    SetDlgCtrlID(m_pHotKey, int(kHotKeyId));
    m_pHotKey->setGeometry(PanelColumn::kMargin + kRadioIndent, column.Top(), kFieldWidth, kFieldHeight);
    column.Skip(kFieldHeight + 8);
    m_pOK = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(m_pOK, IDOK);
    m_pOK->move(PanelColumn::kMargin + kRadioIndent, column.Top());
    connect(m_pOK, &QPushButton::clicked, this, &CDlgCapture::OnOK);
}

void CDlgCapture::LoadSettings() {
    m_nCaptureType = ReadChoice("CaptureType", kDefaultCaptureType, kCaptureTypes);
    m_nSaveType = ReadChoice("SaveType", kDefaultSaveType, kSaveTypes);
}

bool CDlgCapture::SaveSettings(int accelFlag, int accelKey) const {
    const QString section = CaptureSection();
    const QString file = theApp.ProfileFile();
    bool written = true;
    const std::pair<const char*, int> values[] = {{"CaptureType", m_nCaptureType},
                                                  {"SaveType", m_nSaveType},
                                                  {"AccelFlag", accelFlag},
                                                  {"AccelKey", accelKey}};
    // The write stands to the left of &&, so the remaining keys are still written after one fails,
    // while a single failure makes the result false.
    for (const auto& [key, value] : values)
        written =
            WritePrivateProfileString(section, QLatin1String(key), QString::number(value), file) && written;
    return written;
}

bool CDlgCapture::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    for (CQBRadioButton* button : m_sources + m_destinations)
        button->SetRadioImages();
    m_sources[m_nCaptureType]->setChecked(true);
    m_destinations[m_nSaveType]->setChecked(true);
    // The key has no member of its own: it is read from the profile here and again in OnOK when a
    // new key is refused.
    m_pHotKey->SetAccel(WORD(ReadSetting("AccelKey", kDefaultAccelKey)),
                        BYTE(ReadSetting("AccelFlag", kDefaultAccelFlag)));
    m_pOK->adjustSize();
    return true;
}

void CDlgCapture::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
}

void CDlgCapture::OnOK() {
    WaitCursor wait;
    // checkedId is -1 when no button is checked, and the former choice then stays.
    if (m_pSourceGroup->checkedId() >= 0)
        m_nCaptureType = m_pSourceGroup->checkedId();
    if (m_pDestinationGroup->checkedId() >= 0)
        m_nSaveType = m_pDestinationGroup->checkedId();
    // Without a key nothing is registered or saved.
    if (!m_pHotKey->IsKeyDefined())
        return;
    // Only the modifiers are stored, as the frame reads them.
    const int accelFlag = m_pHotKey->GetAccel().fVirt & (FALT | FCONTROL | FSHIFT);
    const int accelKey = m_pHotKey->GetAccel().key;
    if (!RegisterCaptureKey(accelFlag, accelKey)) {
        // The refused key took the old one with it: the stored key is taken again.
        RegisterCaptureKey(ReadSetting("AccelFlag", kDefaultAccelFlag),
                           ReadSetting("AccelKey", kDefaultAccelKey));
        QBAfxMessageBox(ErrorText("ID_REGISTER_KEY", "Failed to Register hot key, please try another one."),
                        MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    // The base RegisterCaptureKey already fails without a frame, so this test matters to an
    // override that succeeds without one.
    if (g_pMainFrame) {
        g_pMainFrame->OnHideOrShow();
        g_pMainFrame->SetCaptureChoices(m_nCaptureType, m_nSaveType);
    }
    // A failed save only brings a box: the registered key and the choices handed to the frame are
    // not taken back.
    if (!SaveSettings(accelFlag, accelKey))
        QBAfxMessageBox(
            ErrorText("ID_SAVE_CAPTURE_SETTINGS",
                      "The capture settings could not be saved: they hold until the program ends."),
            MB_OK | MB_ICONEXCLAMATION, this);
    // The flag limits this notice to one per panel object, however often OK is pressed.
    if (!IsCaptureKeyGlobal() && !m_bToldAppOnly) {
        m_bToldAppOnly = true;
        QBAfxMessageBox(ErrorText("ID_HOTKEY_APP_ONLY",
                                  "This desktop lets no program take a key for itself: the "
                                  "capture key works only while this program has the focus."),
                        MB_OK | MB_ICONINFORMATION, this);
    }
}

// No frame counts as a refusal, so OnOK shows the failure box and saves nothing.
bool CDlgCapture::RegisterCaptureKey(int accelFlag, int accelKey) {
    return g_pMainFrame && g_pMainFrame->RegisterCaptureKey(accelFlag, accelKey);
}

bool CDlgCapture::IsCaptureKeyGlobal() const {
    return g_pMainFrame && g_pMainFrame->IsCaptureKeyGlobal();
}

void CDlgCapture::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    // as_const keeps the range loop from detaching a shared list.
    for (CQBSeparator* header : std::as_const(m_headers))
        StretchToRight(header, this);
}
