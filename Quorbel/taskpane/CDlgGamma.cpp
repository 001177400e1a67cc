/*
 * Lets the user set one gamma for all channels or one each for red, green and blue, and sends the
 * result to the active work view. A slider move or an edited field updates its counterpart in the
 * same row, then ApplyAdjustment reads all the controls again and sends one command for the
 * checked mode. m_bUpdating is set while the code itself writes the fields, so that OnEditChanged
 * ignores those writes. UpdateFromSelection runs the other way, from the selected items' last
 * commands into m_values, m_positions and the controls. m_nChannelMode must be current before
 * EnableControls, which picks the usable rows by it.
 */
#include "Quorbel/taskpane/CDlgGamma.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CAdjustPanelDlg.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

// One row's control numbers. The label is null for the linked row, which gets no QLabel.
struct GammaRow {
    UINT sliderId, editId, resetId;
    const char* label;
};
constexpr GammaRow kRowIds[CDlgGamma::kRows] = {{1119, 1120, 1038, nullptr},
                                                {1077, 1080, 1039, "Red:"},
                                                {1078, 1081, 1041, "Green:"},
                                                {1082, 1083, 1042, "Blue:"}};
constexpr UINT kLinkedId = 1015;
constexpr UINT kIndependentId = 1121;
constexpr UINT kResetId = 1036;
constexpr int kMargin = 7;
// The rows stand indented under their radio buttons.
constexpr int kIndent = 12;

// A slider position for a value: the value times 100, truncated.
int PositionOf(float value) {
    // Truncation drops further decimals: 2.2 gives 220 and a typed 1.239 gives 123.
    return int(double(value) * 100.0);
}

// The leading number of a field's text, as the float exchange reads it; false for none.
bool ReadFloat(const QString& text, float& value) {
    // Nothing anchors the pattern at the end, so text after the number is ignored: "1.5x" reads as
    // 1.5. An empty field or "abc" does not match, and value then stays as it was.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return false;
    // The C locale takes the point as decimal separator whatever the user's language.
    value = QLocale::c().toFloat(match.captured(0).trimmed());
    return true;
}

} // namespace

CDlgGamma::CDlgGamma() : CTaskPanelDlg(400) {
    m_strLangSection = QStringLiteral("DLG_GAMMA");
    BuildControls();
}

void CDlgGamma::BuildControls() {
    m_pHeader = new CQBSeparator(QStringLiteral("Gamma Correction"), this);
    SetDlgCtrlID(m_pHeader, 1037);
    m_pHeader->move(kMargin, kMargin);
    m_pCaption = new QLabel(this);
    SetDlgCtrlID(m_pCaption, 1040);
    m_pCaption->setGeometry(kMargin, kMargin + 22, 220, 16);
    m_pLinked = new CQBRadioButton(QStringLiteral("Linked channel"), this);
    SetDlgCtrlID(m_pLinked, int(kLinkedId));
    m_pIndependent = new CQBRadioButton(QStringLiteral("Independent channel"), this);
    SetDlgCtrlID(m_pIndependent, int(kIndependentId));
    // y runs down the panel: the linked button stands at 51 and its row at 73, the independent
    // button at 125, the channel rows at 147, 199 and 251, and the Reset button at 303.
    int y = kMargin + 44;
    for (int row = 0; row < kRows; ++row) {
        if (row == 0) {
            m_pLinked->move(kMargin, y);
            y += 22;
        } else if (row == 1) {
            m_pIndependent->move(kMargin, y);
            y += 22;
        }
        QLabel* label = nullptr;
        if (row > 0) {
            label = new QLabel(QLatin1String(kRowIds[row].label), this);
            SetDlgCtrlID(label, int(CAdjustPanelDlg::kFirstLabelId) + row);
            label->move(kMargin + kIndent, y + 3);
        }
        auto* spin = new CNumSpinCtrl(this);
        SetDlgCtrlID(spin, int(kRowIds[row].editId));
        spin->setGeometry(kMargin + 130, y, 62, 21);
        auto* reset = new QPushButton(this);
        SetDlgCtrlID(reset, int(kRowIds[row].resetId));
        reset->move(kMargin + 196, y);
        auto* slider = new CTaskSliderCtrl(Qt::Horizontal, this);
        SetDlgCtrlID(slider, int(kRowIds[row].sliderId));
        slider->setGeometry(kMargin + kIndent, y + 23, 220 - kIndent, 22);
        QLineEdit* edit = spin->findChild<QLineEdit*>();
        connect(edit, &QLineEdit::textChanged, this, [this, row] { OnEditChanged(row); });
        connect(reset, &QPushButton::clicked, this, [this, row] { OnRowReset(row); });
        // The lists are indexed by row, so the linked row adds its null label too; without it the
        // red label would be found at index 0.
        m_labels << label;
        m_sliders << slider;
        m_spins << spin;
        m_rowResets << reset;
        y += 52;
    }
    m_pReset = new QPushButton(QStringLiteral("Reset"), this);
    SetDlgCtrlID(m_pReset, int(kResetId));
    m_pReset->setGeometry(kMargin + 140, y, kButtonWidth, 24);
    connect(m_pReset, &QPushButton::clicked, this, &CDlgGamma::OnReset);
    connect(m_pLinked, &QRadioButton::clicked, this, &CDlgGamma::OnChannelModeClicked);
    connect(m_pIndependent, &QRadioButton::clicked, this, &CDlgGamma::OnChannelModeClicked);
}

QLineEdit* CDlgGamma::Edit(int row) const {
    return m_spins[row]->findChild<QLineEdit*>();
}

bool CDlgGamma::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    m_pLinked->SetRadioImages();
    m_pIndependent->SetRadioImages();
    m_nChannelMode = 0;
    SetChannelMode(m_nChannelMode);
    // The old flag is kept and put back instead of plain false, so a call made while an outer one
    // holds the flag does not release it early.
    const bool updating = std::exchange(m_bUpdating, true);
    for (int row = 0; row < kRows; ++row) {
        // Slider and spin show the same scale: position 100 is 1.0 and 500 is 5.0, though the
        // slider goes down to 0 and the spin only to 0.01.
        m_sliders[row]->setRange(0, 500);
        m_sliders[row]->setValue(100);
        CNumSpinCtrl* spin = m_spins[row];
        spin->m_dMinimum = 0.01;
        spin->m_dMaximum = 5.0;
        spin->m_dStep = 0.01;
        spin->m_nPrecision = 2;
        spin->m_bTrimZeros = false;
        spin->ApplyRange();
        spin->SetValue(1.0);
        ShowResetPicture(m_rowResets[row]);
    }
    m_bUpdating = updating;
    FitTexts();
    return true;
}

void CDlgGamma::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // New texts have new widths, so an initialized panel is measured and laid out again.
    if (IsInitialized())
        FitTexts();
}

void CDlgGamma::FitTexts() {
    FitLabels(m_labels + QList<QLabel*>{m_pHeader, m_pCaption});
    m_pLinked->resize(m_pLinked->sizeHint());
    m_pIndependent->resize(m_pIndependent->sizeHint());
    FitButton(m_pReset);
    int width = std::max({WidthToShow(m_pHeader), WidthToShow(m_pCaption), WidthToShow(m_pLinked),
                          WidthToShow(m_pIndependent), kMargin + m_pReset->width() + kPanelRightMargin});
    // Each row needs room for its spin and reset button, first after the indent alone and then
    // after its label; the widest need of all becomes the panel's minimum.
    for (int row = 0; row < kRows; ++row) {
        const int fields = RowFieldsWidth(m_spins[row], nullptr, m_rowResets[row]);
        width = std::max({width, kMargin + kIndent + fields + kPanelRightMargin,
                          WidthToShow(m_labels[row], kLabelGap + fields)});
    }
    setMinimumWidth(width);
    PlaceControls();
}

void CDlgGamma::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    PlaceControls();
}

void CDlgGamma::PlaceControls() {
    StretchToRight(m_pHeader, this);
    StretchToRight(m_pCaption, this);
    for (int row = 0; row < kRows; ++row) {
        PlaceRowAtRight(m_spins[row], nullptr, m_rowResets[row], this);
        StretchToRight(m_sliders[row], this);
    }
    MoveToRight(m_pReset, this);
}

// QRadioButton emits clicked for user clicks and not for setChecked, so setting the mode here does
// not run OnChannelModeClicked.
void CDlgGamma::SetChannelMode(int mode) {
    m_pLinked->setChecked(mode == 0);
    m_pIndependent->setChecked(mode != 0);
}

int CDlgGamma::GetChannelMode() const {
    return m_pIndependent->isChecked() ? 1 : 0;
}

void CDlgGamma::EnableControls(bool enable) {
    m_bEnabled = enable;
    m_pLinked->setEnabled(enable);
    m_pIndependent->setEnabled(enable);
    m_pReset->setEnabled(enable);
    for (int row = 0; row < kRows; ++row) {
        // True for row 0 in linked mode and for rows 1 to 3 in independent mode; with enable
        // false, no row is usable.
        const bool on = enable && (row == 0) == (m_nChannelMode == 0);
        m_sliders[row]->setEnabled(on);
        m_spins[row]->setEnabled(on);
        m_rowResets[row]->setEnabled(on);
    }
}

void CDlgGamma::UpdateFromSelection() {
    QList<CItemFile*> targets;
    const int count = GetSelectedImages(targets);
    m_pCaption->setText(GetLangText(QStringLiteral("ID_IMG_SELECTED"), QStringLiteral("TASKPANE"))
                            .replace(QLatin1String("%d"), QString::number(count)));
    FitTexts();
    // Holds the first target's gamma command while all targets seen so far agree with it. It stays
    // empty when there are no targets.
    std::unique_ptr<ImageCmd> agreed;
    for (CItemFile* item : targets) {
        if (!item)
            continue;
        std::unique_ptr<ImageCmd> last = item->CopyCommand();
        // The code is tested before the cast, because only a command with this code may be read as
        // a CmdGamma.
        const auto* gamma =
            last && last->code == IMAGE_CMD_GAMMA ? static_cast<const CmdGamma*>(last.get()) : nullptr;
        const auto* first = static_cast<const CmdGamma*>(agreed.get());
        // One target whose last command is not a gamma, or whose mode or any value differs, ends
        // the search with nothing agreed. Two pictures at 1.5 and 1.8 therefore show the neutral
        // values, not the first one's.
        if (!gamma ||
            (first && (gamma->perChannel != first->perChannel || gamma->gamma != first->gamma ||
                       gamma->redGamma != first->redGamma || gamma->greenGamma != first->greenGamma ||
                       gamma->blueGamma != first->blueGamma))) {
            agreed.reset();
            break;
        }
        if (!agreed)
            agreed = std::move(last);
    }
    // shown points into agreed or at neutral, so both must live until the values are copied below.
    const auto* shown = static_cast<const CmdGamma*>(agreed.get());
    const CmdGamma neutral;
    if (!shown)
        shown = &neutral;
    m_nChannelMode = shown->perChannel ? 1 : 0;
    const float values[kRows] = {shown->gamma, shown->redGamma, shown->greenGamma, shown->blueGamma};
    for (int row = 0; row < kRows; ++row) {
        m_values[row] = values[row];
        m_positions[row] = PositionOf(values[row]);
    }
    if (IsInitialized())
        SetChannelMode(m_nChannelMode);
    ShowValues();
    EnableControls(count > 0);
}

void CDlgGamma::ShowValues() {
    const bool updating = std::exchange(m_bUpdating, true);
    for (int row = 0; row < kRows; ++row) {
        m_sliders[row]->setValue(m_positions[row]);
        m_spins[row]->SetValue(m_values[row]);
    }
    m_bUpdating = updating;
}

// Rows are read from the top and reading stops at the first field without a number. Rows above it
// have then taken their new values, while m_values of that row and those below keep the old ones,
// so callers that go on to send a command must stop on false.
bool CDlgGamma::ReadControls() {
    for (int row = 0; row < kRows; ++row) {
        m_positions[row] = m_sliders[row]->value();
        if (!ReadFloat(Edit(row)->text(), m_values[row])) {
            ShowMessageBox(this, QStringLiteral("Please enter a number."),
                           QCoreApplication::applicationName(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

LRESULT CDlgGamma::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == UM_SLIDER_CHANGED) {
        OnSliderChanged(UINT(wParam), lParam != 0);
        return 1;
    }
    return CTaskPanelDlg::OnMessage(code, wParam, lParam);
}

// Position 150 writes 1.5 into the row's field. The flag stays set during the write, so
// OnEditChanged sends nothing, and a command goes out only when the move is final.
void CDlgGamma::OnSliderChanged(UINT id, bool final) {
    if (!ReadControls())
        return;
    const bool updating = std::exchange(m_bUpdating, true);
    for (int row = 0; row < kRows; ++row) {
        if (kRowIds[row].sliderId == id)
            m_spins[row]->SetValue(m_sliders[row]->value() * 0.01);
    }
    // ApplyAdjustment reads the fields afresh, which brings the value just written into m_values;
    // the read at the top still saw the old text.
    if (final)
        ApplyAdjustment();
    m_bUpdating = updating;
}

void CDlgGamma::OnEditChanged(int row) {
    if (!IsInitialized() || m_bUpdating)
        return;
    if (!ReadControls())
        return;
    // The slider follows the typed value before the command is sent: 0.5 moves it to 50.
    m_sliders[row]->setValue(PositionOf(m_values[row]));
    ApplyAdjustment();
}

// The row shows 1.0 and the button applies it once itself, also when 1.0 was shown already.
void CDlgGamma::OnRowReset(int row) {
    // Without the flag, a field changing to 1.0 would send a command of its own through
    // OnEditChanged, besides the one below.
    const bool updating = std::exchange(m_bUpdating, true);
    m_spins[row]->SetValue(1.0);
    m_bUpdating = updating;
    m_sliders[row]->setValue(100);
    ApplyAdjustment();
}

void CDlgGamma::OnReset() {
    if (GetChannelMode() == 0) {
        OnRowReset(0);
        return;
    }
    // The three fields change under the flag so that one command carries all of them; otherwise
    // each changed field would send one, the first with the other channels still at their old
    // values.
    const bool updating = std::exchange(m_bUpdating, true);
    for (int row = 1; row < kRows; ++row)
        m_spins[row]->SetValue(1.0);
    m_bUpdating = updating;
    if (!ReadControls())
        return;
    for (int row = 1; row < kRows; ++row)
        m_sliders[row]->setValue(PositionOf(m_values[row]));
    ApplyAdjustment();
}

void CDlgGamma::OnChannelModeClicked() {
    ReadControls();
    const int mode = GetChannelMode();
    // A click on the button already checked also arrives here and changes nothing.
    if (mode == m_nChannelMode)
        return;
    m_nChannelMode = mode;
    // Passes on the enabled state of the last refresh, so only the choice of rows changes and a
    // panel without a selection stays disabled.
    EnableControls(m_bEnabled);
}

void CDlgGamma::ApplyAdjustment() {
    if (!ReadControls())
        return;
    // The view is looked up at each send, so the command goes to the tab active now; with none,
    // nothing is sent.
    m_pWorkView = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    if (!m_pWorkView)
        return;
    if (GetChannelMode() == 0)
        m_pWorkView->ApplyGamma(m_values[0]);
    else
        m_pWorkView->ApplyGammaRGB(m_values[1], m_values[2], m_values[3]);
}
