/*
 * Runs a panel of slider rows in which a slider and a number field mirror each other and a
 * completed change becomes one command. A slider arrives as a message in OnMessage, while typing
 * and arrow clicks arrive as the field's textChanged; both paths end in ApplyAdjustment, which
 * builds the command from the slider positions alone. The control lists are parallel to m_rows, so
 * one row index serves them all. Controls exist from the constructor on, but get their ranges only
 * in OnInitDialog, and edits before that are ignored. m_bUpdating mutes the field's signal while
 * the panel writes its own controls.
 */
#include "Quorbel/taskpane/CAdjustPanelDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Controls.h"

namespace {

constexpr int kMargin = 7;
// Field 21, gap 2 and slider 22 take 45 pixels, which leaves 7 before the next row.
constexpr int kRowHeight = 52;
constexpr int kEditWidth = 44;
constexpr int kSpinWidth = 18;
constexpr int kFieldHeight = 21;
// The gap between a row's arrows and its R button.
constexpr int kFieldGap = 4;
// The picture of the rows' reset buttons.
constexpr int kResetPicture = 442;

// The integer a number field holds; false for a text that is none.
bool ReadInt(const QString& text, int& value) {
    bool ok = false;
    // On a text that is no number toInt gives 0, so value is overwritten even when the result is
    // false.
    value = text.toInt(&ok);
    return ok;
}

} // namespace

// With the inner line edit hidden and focus refused, only the two arrows remain; the number is
// shown by the buddy field.
CSpinArrows::CSpinArrows(QWidget* parent) : QAbstractSpinBox(parent) {
    setFixedWidth(kSpinWidth);
    lineEdit()->setReadOnly(true);
    lineEdit()->hide();
    setFocusPolicy(Qt::NoFocus);
}

// Pulls the position into the new range but leaves the field's text as it is until the next
// SetPos.
void CSpinArrows::SetRange(int nMin, int nMax) {
    m_nMin = nMin;
    m_nMax = nMax;
    m_nPosition = qBound(m_nMin, m_nPosition, m_nMax);
}

// Changing the buddy's text emits its textChanged, so unless m_bUpdating is set this leads on to
// OnEditChanged and a command.
void CSpinArrows::SetPos(int position) {
    m_nPosition = qBound(m_nMin, position, m_nMax);
    if (m_pBuddy)
        m_pBuddy->setText(QString::number(m_nPosition));
}

int CSpinArrows::ShownPosition() const {
    // The arrows count from the number the field shows, typed or not.
    int shown = 0;
    // With 37 typed over a position of 10, the up arrow goes to 38, not 11. A field that is empty
    // or holds a lone minus falls back to the stored position.
    return m_pBuddy && ReadInt(m_pBuddy->text(), shown) ? qBound(m_nMin, shown, m_nMax) : m_nPosition;
}

// At a limit nothing is written: 100 in the range 0 to 100 stays 100 on a step up, the text does
// not change and no command follows.
void CSpinArrows::stepBy(int steps) {
    m_nPosition = ShownPosition();
    const int position = qBound(m_nMin, m_nPosition + steps, m_nMax);
    if (position != m_nPosition)
        SetPos(position);
}

QAbstractSpinBox::StepEnabled CSpinArrows::stepEnabled() const {
    StepEnabled enabled = StepNone;
    const int position = ShownPosition();
    if (position < m_nMax)
        enabled |= StepUpEnabled;
    if (position > m_nMin)
        enabled |= StepDownEnabled;
    return enabled;
}

CAdjustPanelDlg::CAdjustPanelDlg(UINT templateId, const char* section, const char* header, QList<Row> rows,
                                 UINT resetId)
    : CTaskPanelDlg(templateId), m_rows(std::move(rows)), m_nResetId(resetId) {
    m_strLangSection = QLatin1String(section);
    // One entry per row is made here because later code assigns by index and never appends.
    for (int row = 0; row < RowCount(); ++row) {
        m_sliderValues << 0;
        m_editValues << 0;
    }
    BuildControls(header);
}

CAdjustPanelDlg::~CAdjustPanelDlg() = default;

// Only the heights set here last; PlaceControls later shifts the fields, buttons and right labels
// to the panel's right edge. The first row starts at 7 + 44 = 51, the next at 103, or at 119 if
// the first has a right label.
void CAdjustPanelDlg::BuildControls(const char* header) {
    m_pHeader = new CQBSeparator(QLatin1String(header), this);
    SetDlgCtrlID(m_pHeader, int(kHeaderId));
    m_pHeader->move(kMargin, kMargin);
    m_pCaption = new QLabel(this);
    SetDlgCtrlID(m_pCaption, int(kCaptionId));
    m_pCaption->setGeometry(kMargin, kMargin + 22, 220, 16);
    int y = kMargin + 44;
    for (int row = 0; row < RowCount(); ++row) {
        const Row& entry = m_rows[row];
        auto* label = new QLabel(QLatin1String(entry.label), this);
        SetDlgCtrlID(label, int(kFirstLabelId) + row);
        label->move(kMargin, y + 3);
        auto* edit = new CQBNumEdit(this);
        SetDlgCtrlID(edit, int(entry.editId));
        edit->setGeometry(kMargin + 130, y, kEditWidth, kFieldHeight);
        auto* spin = new CSpinArrows(this);
        SetDlgCtrlID(spin, int(entry.spinId));
        spin->setGeometry(kMargin + 130 + kEditWidth, y, kSpinWidth, kFieldHeight);
        spin->SetBuddy(edit);
        auto* reset = new QPushButton(this);
        SetDlgCtrlID(reset, int(entry.resetId));
        reset->move(kMargin + 130 + kEditWidth + kSpinWidth + kFieldGap, y);
        auto* slider = new CTaskSliderCtrl(Qt::Horizontal, this);
        SetDlgCtrlID(slider, int(entry.sliderId));
        slider->setGeometry(kMargin, y + kFieldHeight + 2, 220, 22);
        QLabel* right = nullptr;
        // The slider ends 45 pixels below y, so both end labels go just under it, and the row
        // grows by 16 to hold them.
        if (entry.rightLabel) {
            right = new QLabel(QLatin1String(entry.rightLabel), this);
            SetDlgCtrlID(right, int(kFirstRightLabelId) + row);
            right->move(kMargin + 120, y + kFieldHeight + 24);
            label->move(kMargin, y + kFieldHeight + 24);
        }
        // A text the field corrects at once (clamped, refused) comes back with the corrected one:
        // only the text the field keeps counts.
        connect(edit, &QLineEdit::textChanged, this, [this, row, edit](const QString& text) {
            if (text == edit->text())
                OnEditChanged(row);
        });
        connect(reset, &QPushButton::clicked, this, [this, row] { OnRowReset(row); });
        m_labels << label;
        // A null is appended too, so that the index still equals the row.
        m_rightLabels << right;
        m_sliders << slider;
        m_edits << edit;
        m_spins << spin;
        m_rowResets << reset;
        y += kRowHeight + (entry.rightLabel ? 16 : 0);
    }
    // Without a reset number m_pReset stays null, which is why its other uses test it.
    if (!m_nResetId)
        return;
    m_pReset = new QPushButton(QStringLiteral("Reset"), this);
    SetDlgCtrlID(m_pReset, int(m_nResetId));
    m_pReset->setGeometry(kMargin + 140, y, kButtonWidth, 24);
    connect(m_pReset, &QPushButton::clicked, this, &CAdjustPanelDlg::OnReset);
}

bool CAdjustPanelDlg::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    for (int row = 0; row < RowCount(); ++row) {
        const Row& entry = m_rows[row];
        m_sliders[row]->setRange(entry.nMin, entry.nMax);
        m_spins[row]->SetRange(entry.nMin, entry.nMax);
        m_edits[row]->SetRange(entry.nMin, entry.nMax);
        ShowResetPicture(m_rowResets[row]);
    }
    // This must follow ShowResetPicture, which fixes the button widths that the row widths are
    // summed from.
    FitTexts();
    return true;
}

void CAdjustPanelDlg::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    if (IsInitialized())
        FitTexts();
}

// The labels are resized first because the right label's width is read below. With a reset button
// 24 wide, the fields take 44 + 18 + 4 + 24 = 90 and the row needs at least 7 + 90 + 10 = 107.
void CAdjustPanelDlg::FitTexts() {
    FitLabels(m_labels + m_rightLabels + QList<QLabel*>{m_pHeader, m_pCaption});
    int width = qMax(WidthToShow(m_pHeader), WidthToShow(m_pCaption));
    for (int row = 0; row < RowCount(); ++row) {
        const int fields = RowFieldsWidth(m_edits[row], m_spins[row], m_rowResets[row]);
        width = qMax(width, kMargin + fields + kPanelRightMargin);
        // The label stands beside the fields, or with the other one under the slider's ends.
        const QLabel* right = m_rightLabels[row];
        width = qMax(width, WidthToShow(m_labels[row], kLabelGap + (right ? right->width() : fields)));
    }
    if (m_pReset) {
        FitButton(m_pReset);
        width = qMax(width, kMargin + m_pReset->width() + kPanelRightMargin);
    }
    setMinimumWidth(width);
    // A minimum that leaves the panel's width unchanged brings no resize event, so the controls
    // are placed here directly.
    PlaceControls();
}

void CAdjustPanelDlg::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    PlaceControls();
}

void CAdjustPanelDlg::PlaceControls() {
    StretchToRight(m_pHeader, this);
    StretchToRight(m_pCaption, this);
    // Each row's field, arrows and R button keep to the right edge, its slider reaches it.
    for (int row = 0; row < RowCount(); ++row) {
        PlaceRowAtRight(m_edits[row], m_spins[row], m_rowResets[row], this);
        StretchToRight(m_sliders[row], this);
        if (m_rightLabels[row])
            MoveToRight(m_rightLabels[row], this);
    }
    if (m_pReset)
        MoveToRight(m_pReset, this);
}

// Works from right to left, each control measured from the one placed before. With the reset
// button at 200, arrows 18 wide go to 178 and a field 44 wide to 134; without arrows the field
// goes to 152.
void PlaceRowAtRight(QWidget* edit, QWidget* spin, QWidget* reset, QWidget* panel) {
    MoveToRight(reset, panel);
    int left = reset->x() - kFieldGap;
    if (spin) {
        spin->move(left - spin->width(), spin->y());
        left = spin->x();
    }
    edit->move(left - edit->width(), edit->y());
}

int RowFieldsWidth(const QWidget* edit, const QWidget* spin, const QWidget* reset) {
    return edit->width() + (spin ? spin->width() : 0) + kFieldGap + reset->width();
}

// Takes the size hint, the width the text itself needs, not the control's present width. A label
// at 7 with a hint of 60 and 96 beside it needs 7 + 60 + 96 + 10 = 173.
int WidthToShow(const QWidget* text, int beside) {
    if (!text)
        return 0;
    return text->x() + text->sizeHint().width() + beside + kPanelRightMargin;
}

void FitLabels(const QList<QLabel*>& labels) {
    for (QLabel* label : labels)
        if (label)
            label->resize(label->sizeHint());
}

void ShowResetPicture(QPushButton* reset) {
    reset->setText(QString());
    reset->setIcon(QIcon(ResourceManager::LoadPicture(kResetPicture)));
    reset->setIconSize(QSize(16, 16));
    // The hint depends on text and icon, so it is read only after both are set.
    reset->setFixedSize(reset->sizeHint().width(), kFieldHeight);
}

void FitButton(QPushButton* button) {
    button->resize(qMax(kButtonWidth, button->sizeHint().width()), button->height());
}

// QList::value gives null for a row out of range, where indexing would not be allowed; the
// accessors below do the same.
CTaskSliderCtrl* CAdjustPanelDlg::Slider(int row) const {
    return m_sliders.value(row);
}

QLabel* CAdjustPanelDlg::Label(int row) const {
    return m_labels.value(row);
}

QLabel* CAdjustPanelDlg::RightLabel(int row) const {
    return m_rightLabels.value(row);
}

CQBNumEdit* CAdjustPanelDlg::Edit(int row) const {
    return m_edits.value(row);
}

CSpinArrows* CAdjustPanelDlg::Spin(int row) const {
    return m_spins.value(row);
}

QPushButton* CAdjustPanelDlg::RowResetButton(int row) const {
    return m_rowResets.value(row);
}

// Null targets are skipped, but one target without a command, or with one of another kind, empties
// the result. Targets holding 10, 5 and 10, 5 agree; 10, 5 and 10, 6 do not.
QList<int> CAdjustPanelDlg::AgreedValues(const QList<CItemFile*>& targets) const {
    QList<int> agreed;
    for (CItemFile* item : targets) {
        if (!item)
            continue;
        const std::unique_ptr<ImageCmd> last = item->CopyCommand();
        const QList<int> values = last ? ValuesOf(*last) : QList<int>();
        if (values.isEmpty() || (!agreed.isEmpty() && values != agreed))
            return {};
        agreed = values;
    }
    return agreed;
}

void CAdjustPanelDlg::UpdateFromSelection() {
    QList<CItemFile*> targets;
    const int count = GetSelectedImages(targets);
    ShowCaption(count);
    const QList<int> agreed = count > 0 ? AgreedValues(targets) : QList<int>();
    for (int row = 0; row < RowCount(); ++row) {
        // Indexing by row requires ValuesOf to return a value for each row whenever it returns
        // any.
        const int value = agreed.isEmpty() ? RefreshNeutralValue(row) : agreed[row];
        m_sliderValues[row] = value;
        m_editValues[row] = value;
    }
    ShowValues();
    EnableControls(count > 0);
}

void CAdjustPanelDlg::ShowCaption(int count) {
    m_pCaption->setText(SelectedImagesText(count));
    // A longer or shorter caption can change the minimum width, so the layout is redone.
    FitTexts();
}

void CAdjustPanelDlg::EnableControls(bool enable) {
    for (int row = 0; row < RowCount(); ++row) {
        m_sliders[row]->setEnabled(enable);
        m_edits[row]->setEnabled(enable);
        m_spins[row]->setEnabled(enable);
        m_rowResets[row]->setEnabled(enable);
    }
    if (m_pReset)
        m_pReset->setEnabled(enable);
}

// Stops at the first field without a number: that row's edit value becomes 0 and later rows keep
// their old values. OnEditChanged stops on false; the other callers carry on.
bool CAdjustPanelDlg::ReadControls() {
    for (int row = 0; row < RowCount(); ++row) {
        m_sliderValues[row] = m_sliders[row]->value();
        if (!ReadInt(m_edits[row]->GetWindowText(), m_editValues[row]))
            return false;
    }
    return true;
}

void CAdjustPanelDlg::ShowValues() {
    // The former flag is put back at the end instead of false, so a call made inside another muted
    // section does not unmute it.
    const bool updating = std::exchange(m_bUpdating, true);
    for (int row = 0; row < RowCount(); ++row) {
        m_sliders[row]->setValue(m_sliderValues[row]);
        m_spins[row]->SetPos(m_editValues[row]);
    }
    m_bUpdating = updating;
}

LRESULT CAdjustPanelDlg::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == UM_SLIDER_CHANGED) {
        OnSliderChanged(UINT(wParam), lParam != 0);
        return 1;
    }
    return CTaskPanelDlg::OnMessage(code, wParam, lParam);
}

// While dragging only the number is rewritten, muted so that it sends nothing. The final position
// calls ApplyAdjustment, which does not look at m_bUpdating and reads the controls again.
void CAdjustPanelDlg::OnSliderChanged(UINT id, bool final) {
    ReadControls();
    const bool updating = std::exchange(m_bUpdating, true);
    for (int row = 0; row < RowCount(); ++row) {
        if (m_rows[row].sliderId == id)
            m_spins[row]->SetPos(m_sliders[row]->value());
    }
    if (final)
        ApplyAdjustment();
    m_bUpdating = updating;
}

void CAdjustPanelDlg::OnEditChanged(int row) {
    if (!IsInitialized() || m_bUpdating)
        return;
    const QString text = m_edits[row]->GetWindowText();
    // A half-typed number sends no command: on the way to -15, the minus only puts the slider at
    // 0.
    if (text.isEmpty() || text == QLatin1String("-")) {
        m_sliderValues[row] = 0;
        m_sliders[row]->setValue(0);
        return;
    }
    if (!ReadControls())
        return;
    // The slider must take the typed number first, since the command is built from slider
    // positions.
    m_sliders[row]->setValue(m_editValues[row]);
    ApplyAdjustment();
}

void CAdjustPanelDlg::OnRowReset(int row) {
    m_sliderValues[row] = NeutralValue(row);
    m_editValues[row] = NeutralValue(row);
    // ShowValues mutes the field's signal, so the command has to be sent explicitly.
    ShowValues();
    ApplyAdjustment();
}

// All rows are set before anything is sent, so a reset of several rows makes one command.
void CAdjustPanelDlg::OnReset() {
    for (int row = 0; row < RowCount(); ++row) {
        m_sliderValues[row] = NeutralValue(row);
        m_editValues[row] = NeutralValue(row);
    }
    ShowValues();
    ApplyAdjustment();
}

CWorkView* CAdjustPanelDlg::ActiveWorkView() {
    // Looked up anew on each call, and null overwrites the former view as well.
    m_pWorkView = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    return m_pWorkView;
}

void CAdjustPanelDlg::ApplyAdjustment() {
    ReadControls();
    CWorkView* view = ActiveWorkView();
    if (!view)
        return;
    QList<int> positions;
    for (const CTaskSliderCtrl* slider : m_sliders)
        positions << slider->value();
    view->PostAdjustCmd(BuildCommand(positions));
}
