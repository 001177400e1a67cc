/*
 * Collects four margins and a fill colour, previews the resulting size and sends the request to
 * the work view. Typed text passes through ReadControls into m_margins, BuildCanvasSpec packs
 * these with the mode into m_spec, and UpdateNewSizeText derives the size text from that;
 * ShowValues writes the stored values back to the controls. m_bUpdating marks writes made by the
 * panel itself, so that OnMarginChanged ignores them. The controls exist from the constructor on,
 * but refreshes and typing have no effect until the dialog is initialized.
 */
#include "Quorbel/taskpane/CDlgCanvasSize.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/taskpane/SizePanelParts.h"
#include "Quorbel/ui/CColorPickerButton.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

// The entries of kMargins stand in the order of the Side enum, because BuildControls uses the side
// as the index; Right, for example, is entry 2 and lands one row, 26 pixels, below Top.
struct MarginEntry {
    UINT id;
    const char* text;
    int labelLeft; // the field follows the label
    int fieldLeft;
    int row;
};
// The cross: top above, left and right side by side, bottom below.
constexpr MarginEntry kMargins[CDlgCanvasSize::kSideCount] = {
    {1099, "Top:", 56, 95, 0},
    {1021, "Left:", 15, 50, 1},
    {1026, "Right:", 122, 160, 1},
    {1027, "Bottom:", 46, 95, 2},
};
constexpr int kMarginWidth = 66;
constexpr int kMarginRowHeight = 26;
constexpr UINT kColorButtonId = 1031;

// The field's text as a whole number; false for none.
bool ReadInteger(const QLineEdit* edit, int& value) {
    // toInt also fails on a fraction such as 12.5 and on a number beyond the int range, and value
    // is then left as it was.
    bool ok = false;
    const int number = edit->text().trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

// A field left empty or holding a lone sign while the user types: no number yet.
bool IsUnfinished(const QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+");
}

} // namespace

CDlgCanvasSize::CDlgCanvasSize() : CTaskPanelDlg(365), m_crBackground(CColorPickerButton::kNoColor) {
    m_strLangSection = QStringLiteral("DLG_CANVASRESIZE");
    BuildControls();
}

// --- Controls ---

void CDlgCanvasSize::BuildControls() {
    PanelColumn column(this);
    AddOutputSizeRows(column, this, m_pCaption, m_pHeaders[0], m_pOriginalText, m_pNewText);
    m_pHeaders[1] = column.AddHeader(1038, "Extend Canvas");
    const struct {
        UINT id;
        const char* text;
        int left;
    } modes[] = {{1015, "Pixels", PanelColumn::kMargin + 8}, {1095, "Percent", PanelColumn::kMargin + 100}};
    for (int mode = 0; mode < 2; ++mode) {
        m_pModes[mode] = new CQBRadioButton(QLatin1String(modes[mode].text), this);
        SetDlgCtrlID(m_pModes[mode], int(modes[mode].id));
        // With automatic exclusion off, a click can also uncheck the active button; OnModeClicked
        // sets both states itself.
        m_pModes[mode]->setAutoExclusive(false);
        m_pModes[mode]->move(modes[mode].left, column.Top());
        m_pModes[mode]->resize(m_pModes[mode]->sizeHint());
        connect(m_pModes[mode], &QAbstractButton::clicked, this, [this, mode] { OnModeClicked(mode); });
    }
    column.Skip(26);
    for (int side = 0; side < kSideCount; ++side) {
        const MarginEntry& entry = kMargins[side];
        m_pMargins[side] = AddValueFieldAt(
            this, entry.id, entry.text, QPoint(entry.labelLeft, column.Top() + entry.row * kMarginRowHeight),
            entry.fieldLeft, kMarginWidth);
        connect(MarginEdit(side), &QLineEdit::textChanged, this, &CDlgCanvasSize::OnMarginChanged);
    }
    column.Skip(3 * kMarginRowHeight + 4);
    auto* background = new QLabel(QStringLiteral("Background:"), this);
    background->move(PanelColumn::kMargin + 8, column.Top() + 4);
    background->resize(background->sizeHint());
    m_pColor = new CColorPickerButton(this);
    SetDlgCtrlID(m_pColor, int(kColorButtonId));
    m_pColor->move(PanelColumn::kMargin + 100, column.Top());
    connect(m_pColor, &CColorPickerButton::colorPicked, this, &CDlgCanvasSize::OnColorPicked);
    column.Skip(m_pColor->sizeHint().height());
    m_pOK = AddOkButton(column, this);
    resize(PanelColumn::kMargin + 220 + 10, column.Top());
    connect(m_pOK, &QPushButton::clicked, this, &CDlgCanvasSize::OnOK);
}

QLineEdit* CDlgCanvasSize::MarginEdit(int side) const {
    return FieldEdit(m_pMargins[side]);
}

bool CDlgCanvasSize::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    // Setting up the spins can change their text, so the flag is raised first; its former value is
    // put back at the end, which lets ShowValues nest inside this.
    const bool updating = std::exchange(m_bUpdating, true);
    for (int mode = 0; mode < 2; ++mode) {
        m_pModes[mode]->SetRadioImages();
        m_pModes[mode]->setChecked(mode == m_nMode);
    }
    m_pColor->EnableAutomaticButton(
        GetLangText(QStringLiteral("ID_AUTOMATIC"), m_strLangSection, QStringLiteral("Automatic")));
    // The automatic colour fills the new margins with white.
    m_pColor->SetAutomaticColor(CColorPickerButton::kNoColor, RGB(0xFF, 0xFF, 0xFF));
    m_pColor->EnableOtherButton(
        GetLangText(QStringLiteral("ID_OTHER"), m_strLangSection, QStringLiteral("Other...")));
    m_pColor->SetColor(m_crBackground);
    for (CNumSpinCtrl* spin : m_pMargins) {
        spin->m_dMinimum = 0.0;
        spin->m_dMaximum = 2147483647.0;
        spin->m_dStep = 1.0;
        spin->m_nPrecision = 0;
        spin->m_strFormat = QStringLiteral("%.0f");
        spin->ApplyRange();
    }
    ShowValues();
    m_bUpdating = updating;
    return true;
}

void CDlgCanvasSize::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
    for (CQBRadioButton* button : m_pModes)
        button->resize(button->sizeHint());
}

void CDlgCanvasSize::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    for (CQBSeparator* header : m_pHeaders)
        StretchToRight(header, this);
    MoveToRight(m_pOK, this);
}

// The two mode buttons are left alone, so the unit can still be switched with nothing selected.
void CDlgCanvasSize::EnableControls(bool enable) {
    for (CNumSpinCtrl* spin : m_pMargins)
        spin->setEnabled(enable);
    m_pColor->setEnabled(enable);
    m_pOK->setEnabled(enable);
}

// --- Values ---

bool CDlgCanvasSize::ReadControls(bool typing) {
    // The numbers gather in a local array and reach m_margins only when all four parse, so a bad
    // field leaves the former margins whole.
    int values[kSideCount] = {};
    for (int side = 0; side < kSideCount; ++side) {
        if (ReadInteger(MarginEdit(side), values[side]))
            continue;
        // The first bad field ends the read, so at most one box appears. While typing, an empty
        // field or a lone minus returns false silently; on OK the same field brings the box.
        if (!typing || !IsUnfinished(MarginEdit(side)))
            QBAfxMessageBox(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION, this);
        return false;
    }
    std::copy(std::begin(values), std::end(values), std::begin(m_margins));
    return true;
}

void CDlgCanvasSize::ShowValues() {
    const bool updating = std::exchange(m_bUpdating, true);
    for (int side = 0; side < kSideCount; ++side)
        m_pMargins[side]->SetValue(m_margins[side]);
    m_pOriginalText->setText(m_strOriginalSize);
    m_pNewText->setText(m_strNewSize);
    m_bUpdating = updating;
}

// The spec takes left, top, right, bottom, while m_margins is indexed top, left, right, bottom,
// hence the named indexes. The result is the member itself and is rewritten by the next call.
const CanvasSpec& CDlgCanvasSize::BuildCanvasSpec() {
    m_spec = {m_nMode == kPercent ? 2 : 1, m_margins[kLeft], m_margins[kTop], m_margins[kRight],
              m_margins[kBottom]};
    return m_spec;
}

// Besides the text this refreshes m_spec, from which OnModeClicked converts the margins, so it
// must run after a change of margins or mode. With mixed sizes the new size is still worked out
// from the first picture, but the mixed text is shown.
void CDlgCanvasSize::UpdateNewSizeText() {
    m_newSize = CanvasResultSize(&BuildCanvasSpec(), m_originalSize.width(), m_originalSize.height());
    m_strNewSize = m_bAllSameSize ? SizeText(m_newSize) : MixedSizesText();
}

// --- Refresh ---

void CDlgCanvasSize::UpdateFromSelection() {
    if (!IsInitialized())
        return;
    QList<CItemFile*> items;
    const int count = GetSelectedImages(items);
    m_pCaption->setText(SelectedImagesText(count));
    EnableControls(count > 0);
    if (count > 0) {
        const SelectionSizes sizes = ReadSelectionSizes(items);
        m_bAllSameSize = sizes.allSame;
        m_firstSize = sizes.first;
        m_originalSize = sizes.first;
        m_strOriginalSize = m_bAllSameSize ? SizeText(m_originalSize) : MixedSizesText();
    }
    UpdateNewSizeText();
    ShowValues();
}

// --- Handlers ---

void CDlgCanvasSize::OnMarginChanged() {
    // Unfinished or refused input stops here, so the new size keeps showing the last good margins.
    if (!IsInitialized() || m_bUpdating || !ReadControls(true))
        return;
    UpdateNewSizeText();
    m_pNewText->setText(m_strNewSize);
}

void CDlgCanvasSize::OnModeClicked(int mode) {
    const bool updating = std::exchange(m_bUpdating, true);
    // This comes before the test for an unchanged mode because a click on the active button may
    // just have unchecked it, and the loop checks it again.
    for (int other = 0; other < 2; ++other)
        m_pModes[other]->setChecked(other == mode);
    m_bUpdating = updating;
    if (mode == m_nMode)
        return;
    // The margins of the request last built, in pixels of the first picture.
    const QBRect r = GetCanvasRect(&m_spec, m_firstSize.width(), m_firstSize.height());
    // The rectangle above had to be taken first: m_spec still describes the margins in the old
    // unit, and UpdateNewSizeText below rebuilds it in the new one.
    m_nMode = mode;
    if (mode == kPixels) {
        m_margins[kLeft] = r.left;
        m_margins[kTop] = r.top;
        m_margins[kRight] = r.right;
        m_margins[kBottom] = r.bottom;
    } else {
        // A left margin of 50 pixels on a picture 200 wide gives 50 / 200 * 100 = 25 percent; an
        // empty size gives 0 and avoids the division.
        const auto percent = [](int margin, int size) {
            return size > 0 ? ClampToInt(double(float(margin) / float(size) * 100.0f)) : 0;
        };
        m_margins[kLeft] = percent(r.left, m_originalSize.width());
        m_margins[kRight] = percent(r.right, m_originalSize.width());
        m_margins[kTop] = percent(r.top, m_originalSize.height());
        m_margins[kBottom] = percent(r.bottom, m_originalSize.height());
    }
    UpdateNewSizeText();
    ShowValues();
}

void CDlgCanvasSize::OnColorPicked() {
    const COLORREF color = m_pColor->GetColor();
    if (color == m_crBackground)
        return;
    m_crBackground = color == CColorPickerButton::kNoColor ? m_pColor->GetAutomaticColor() : color;
}

void CDlgCanvasSize::OnOK() {
    // Apply reaches this without the button, so the enabled state is tested here too.
    if (!m_pOK->isEnabled() || !ReadControls(false))
        return;
    const CanvasSpec& rule = BuildCanvasSpec();
    const QBRect margins = GetCanvasRect(&rule, m_firstSize.width(), m_firstSize.height());
    // Both the entered numbers and the pixel margins are tested, so a negative percentage is
    // refused even where its pixel margin comes to 0.
    const bool negative = rule.left < 0 || rule.top < 0 || rule.right < 0 || rule.bottom < 0 ||
                          margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0;
    if (negative ||
        !IsMakeablePictureSize(CanvasResultSize(&rule, m_firstSize.width(), m_firstSize.height()))) {
        ShowSizeRefusal(this);
        return;
    }
    GetSelectedImageCount();
    if (CWorkView* view = WorkView())
        view->ApplyCanvasSize(rule, m_crBackground);
}
