/*
 * Runs the task panel that sets a new size for the selected pictures, entered as pixels, percent,
 * a print size or a preset. UpdateFromSelection takes the sizes from the selection, and edits are
 * read into members, turned into a size rule by BuildSizeSpec and worked out against the first
 * picture for the "new size" text. Changing the mode re-expresses that last worked-out size in the
 * new terms, so it has to be current when the mode changes. m_bUpdating marks text the panel
 * writes itself, which the edit handlers must ignore. OnOK checks the resulting size and hands the
 * rule, the method and the aspect setting to the work view.
 */
#include "Quorbel/taskpane/CDlgResize.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <utility>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ResizeRules.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/taskpane/SizePanelParts.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"

namespace {

// A radio button's control identifier and the text it is created with.
struct ModeEntry {
    UINT id;
    const char* text;
};
// The row number is the mode number: BuildControls passes it to OnModeClicked, and the buttons are
// indexed by kPixels and its fellows. Reordering the rows means reordering those constants too.
constexpr ModeEntry kModes[CDlgResize::kModeCount] = {
    {1015, "Pixels"}, {1095, "Percent"}, {1096, "Print Size"}, {1098, "Standard"}};

// The id travels as the combo entry's data and is what ApplyResample receives; the row number has
// no meaning outside the list.
struct MethodEntry {
    const char* text;
    quint8 id;
};
constexpr MethodEntry kMethods[] = {{"Bicubic", 5}, {"Bilinear", 19}, {"Box", 7},       {"B-spline", 3},
                                    {"Hermite", 8}, {"Lanczos", 6},   {"Mitchell", 15}, {"NN", 1}};
// A row of kMethods, not a method id: row 5 is Lanczos, whose id is 6.
constexpr int kStartMethod = 5;
constexpr int kListLeft = PanelColumn::kMargin + 100;
constexpr int kListHeight = 24;

// The other side of a value by the aspect ratio (width / height): width to height when divide,
// height to width otherwise; rounded; the value itself stays without a ratio.
int BySideRatio(double value, float aspect, bool divide) {
    // A ratio of 0 stands for an original without height, so there is nothing to divide by.
    if (aspect <= 0.0f)
        return ClampToInt(value);
    // The value is made whole first, so the other side follows from the number a whole-number
    // field can hold. With a ratio of 1.5, a width of 1000 gives 666.67 and so a height of 667.
    const double whole = ClampToInt(value);
    return ClampToInt((divide ? whole / aspect : whole * aspect) + 0.5);
}

} // namespace

CDlgResize::CDlgResize() : CTaskPanelDlg(364) {
    // LoadLangTexts and the preset names in FillLists look their texts up under this section.
    m_strLangSection = QStringLiteral("DLG_RESIZE");
    BuildControls();
}

// --- Controls ---

void CDlgResize::BuildControls() {
    // The column keeps the current vertical position, so the order of the calls below is the order
    // of the rows on the panel.
    PanelColumn column(this);
    AddOutputSizeRows(column, this, m_pCaption, m_pHeaders[0], m_pOriginalText, m_pNewText);
    m_pHeaders[1] = column.AddHeader(1038, "Adjust Size");
    for (int mode = 0; mode < kModeCount; ++mode) {
        m_pModes[mode] = new CQBRadioButton(QLatin1String(kModes[mode].text), this);
        SetDlgCtrlID(m_pModes[mode], int(kModes[mode].id));
        // Each one a group of its own: the panel checks them.
        m_pModes[mode]->setAutoExclusive(false);
        // Two buttons share a row: even modes go left, odd ones right, and only an odd one moves
        // the column down. An odd number of modes would leave the last row without its step.
        m_pModes[mode]->move(mode % 2 == 0 ? PanelColumn::kMargin + 8 : kListLeft, column.Top());
        m_pModes[mode]->resize(m_pModes[mode]->sizeHint());
        if (mode % 2 == 1)
            column.Skip(22);
        // The clicked signal comes from the user, not from setChecked, so SetMode can set the
        // buttons without coming back here.
        connect(m_pModes[mode], &QAbstractButton::clicked, this, [this, mode] { OnModeClicked(mode); });
    }
    column.Skip(4);
    m_pWidth = AddValueField(column, this, 1090, "Width:");
    m_pHeight = AddValueField(column, this, 1021, "Height:");
    m_pKeep = new CQBCheckButton(QStringLiteral("Maintain aspect ratio"), this);
    SetDlgCtrlID(m_pKeep, 1094);
    m_pKeep->move(PanelColumn::kMargin + 8, column.Top());
    m_pKeep->resize(m_pKeep->sizeHint());
    column.Skip(24);
    m_pUnit = AddListRow(column, this, 1024, "Unit:");
    FillUnitList(m_pUnit);
    m_pResolution = AddListRow(column, this, 1097, "Resolution:");
    m_pResolution->setEditable(true);
    m_pPreset = AddListRow(column, this, 1008, "Size:");
    m_pHeaders[2] = column.AddHeader(1039, "Resample Method");
    m_pMethod = new QComboBox(this);
    SetDlgCtrlID(m_pMethod, 1004);
    m_pMethod->setGeometry(PanelColumn::kMargin + 8, column.Top(), 212, kListHeight);
    column.Skip(kListHeight);
    m_pOK = AddOkButton(column, this);
    resize(PanelColumn::kMargin + 220 + 10, column.Top());

    connect(m_pKeep, &QAbstractButton::clicked, this, &CDlgResize::OnKeepAspectClicked);
    // Unlike clicked and activated, textChanged also fires when the program sets the text, which
    // is why these two handlers test m_bUpdating.
    connect(FieldEdit(m_pWidth), &QLineEdit::textChanged, this, &CDlgResize::OnWidthChanged);
    connect(FieldEdit(m_pHeight), &QLineEdit::textChanged, this, &CDlgResize::OnHeightChanged);
    connect(m_pUnit, &QComboBox::activated, this, &CDlgResize::OnUnitChosen);
    connect(m_pPreset, &QComboBox::activated, this, &CDlgResize::OnPresetChosen);
    // A chosen entry writes its number into the text, as typing does.
    connect(m_pResolution, &QComboBox::editTextChanged, this, [this] {
        if (IsInitialized() && !m_bUpdating)
            ShowNewSizeText();
    });
    connect(m_pOK, &QPushButton::clicked, this, &CDlgResize::OnOK);
}

QLineEdit* CDlgResize::WidthEdit() const {
    return FieldEdit(m_pWidth);
}

QLineEdit* CDlgResize::HeightEdit() const {
    return FieldEdit(m_pHeight);
}

bool CDlgResize::OnInitDialog() {
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    // The former value is put back at the end instead of false, so that a block nested in another
    // one does not lift the outer guard too early.
    const bool updating = std::exchange(m_bUpdating, true);
    m_pKeep->SetCheckImages();
    m_pKeep->setChecked(m_bKeepAspect);
    for (CQBRadioButton* button : m_pModes) {
        button->SetRadioImages();
        button->setChecked(false);
    }
    m_nSizeMode = kPixels;
    m_pModes[kPixels]->setChecked(true);
    SetupSizeSpins(m_nSizeMode);
    m_pUnit->setCurrentIndex(0);
    FillLists();
    m_bUpdating = updating;
    return true;
}

void CDlgResize::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // The standard button takes its text from the identifier section, which may have none.
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
    // The buttons were sized for their built-in texts, and a translation may be longer.
    for (CQBRadioButton* button : m_pModes)
        button->resize(button->sizeHint());
    m_pKeep->resize(m_pKeep->sizeHint());
}

// Refills the lists from scratch, so calling it again does not double the presets or methods. Both
// selections go back to their starting rows.
void CDlgResize::FillLists() {
    FillResolutionList(m_pResolution);
    m_pPreset->clear();
    for (int row = 0; row < kPresetRows; ++row) {
        const tagSizeType& size = g_sizeTypes[row];
        QString text;
        switch (size.type) {
        case 0:
            text = GetLangText(QStringLiteral("ID_SIZE_ORIGIAL"), m_strLangSection,
                               QStringLiteral("Original Size"));
            break;
        case 3:
            text = GetLangText(QStringLiteral("ID_SIZE_SCREEN"), m_strLangSection,
                               QStringLiteral("Screen Size"));
            break;
        case 1:
            text = SizeText(QSize(size.width, size.height));
            break;
        default:
            // The remaining type is a percentage, and its name shows the width alone: a width of
            // 50 reads "50%".
            text = QStringLiteral("%1%").arg(size.width);
            break;
        }
        // The entry carries the address of its table row, which SelectedPreset casts back. The
        // rows must therefore stay in place as long as the list does.
        m_pPreset->addItem(text, QVariant::fromValue(quintptr(&size)));
    }
    m_pPreset->setCurrentIndex(0);
    m_pMethod->clear();
    for (const MethodEntry& method : kMethods)
        m_pMethod->addItem(QLatin1String(method.text), int(method.id));
    m_pMethod->setCurrentIndex(kStartMethod);
}

// Gives both fields the range and format of a mode: 0.01 to 32767 with two decimals for print
// sizes, whole numbers from 1 for the others. It sets no value; converting the numbers is left to
// ConvertValues.
void CDlgResize::SetupSizeSpins(int mode) {
    const bool print = mode == kPrintSize;
    for (CNumSpinCtrl* spin : {m_pWidth, m_pHeight}) {
        spin->m_dMinimum = print ? 0.01 : 1.0;
        spin->m_dMaximum = print ? 32767.0 : 2147483647.0;
        spin->m_dStep = print ? 0.01 : 1.0;
        spin->m_nPrecision = print ? 2 : 0;
        spin->m_bTrimZeros = !print;
        // Whole numbers in full, never in exponent form.
        spin->m_strFormat = print ? QStringLiteral("%.2f") : QStringLiteral("%.0f");
        spin->ApplyRange();
    }
}

void CDlgResize::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    for (CQBSeparator* header : m_pHeaders)
        StretchToRight(header, this);
    for (QComboBox* combo : {m_pUnit, m_pResolution, m_pPreset, m_pMethod})
        StretchToRight(combo, this);
    MoveToRight(m_pOK, this);
}

// The enabled state of the OK button also serves as the record that pictures are selected: SetMode
// and OnOK ask it. Unit and resolution need print size mode as well.
void CDlgResize::EnableControls(bool enable) {
    for (QWidget* control :
         {static_cast<QWidget*>(m_pKeep), static_cast<QWidget*>(m_pWidth), static_cast<QWidget*>(m_pHeight),
          static_cast<QWidget*>(m_pPreset), static_cast<QWidget*>(m_pMethod), static_cast<QWidget*>(m_pOK)})
        control->setEnabled(enable);
    for (CQBRadioButton* button : m_pModes)
        button->setEnabled(enable);
    m_pUnit->setEnabled(enable && m_nSizeMode == kPrintSize);
    m_pResolution->setEnabled(enable && m_nSizeMode == kPrintSize);
}

// --- Values ---

void CDlgResize::ReadControls() {
    m_dWidth = m_pWidth->GetValue();
    m_dHeight = m_pHeight->GetValue();
    m_bKeepAspect = m_pKeep->isChecked();
}

// Writes the members back to the controls under the guard. Callers run ReadControls first, or
// entries not yet read would be overwritten.
void CDlgResize::ShowValues() {
    const bool updating = std::exchange(m_bUpdating, true);
    m_pWidth->SetValue(m_dWidth);
    m_pHeight->SetValue(m_dHeight);
    m_pKeep->setChecked(m_bKeepAspect);
    m_pOriginalText->setText(m_strOriginalSize);
    m_pNewText->setText(m_strNewSize);
    m_bUpdating = updating;
}

int CDlgResize::Resolution() const {
    return ResolutionOf(m_pResolution);
}

double CDlgResize::PrintPixels(double value) const {
    return PrintSizePixels(value, m_pUnit->currentIndex(), Resolution());
}

double CDlgResize::PrintValue(int pixels) const {
    return PrintSizeValue(pixels, m_pUnit->currentIndex(), Resolution());
}

// Null when no entry is current, as in an empty list.
const tagSizeType* CDlgResize::SelectedPreset() const {
    const int entry = m_pPreset->currentIndex();
    return entry < 0 ? nullptr
                     : reinterpret_cast<const tagSizeType*>(m_pPreset->itemData(entry).value<quintptr>());
}

// Turns the mode and the values into a rule. The reference returned is to m_sizeSpec, which the
// next call overwrites, so a caller that needs the rule for longer must copy it.
const tagSizeType& CDlgResize::BuildSizeSpec() {
    switch (m_nSizeMode) {
    case kPixels:
        m_sizeSpec = {1, ClampToInt(m_dWidth), ClampToInt(m_dHeight), 0};
        break;
    case kPercent:
        m_sizeSpec = {2, ClampToInt(m_dWidth), ClampToInt(m_dHeight), 0};
        break;
    case kPrintSize:
        // A print size becomes a pixel rule here, and it is the one entered size that carries a
        // resolution; pixels and percent pass 0.
        m_sizeSpec = {1, ClampToInt(PrintPixels(m_dWidth)), ClampToInt(PrintPixels(m_dHeight)), Resolution()};
        break;
    default: {
        const tagSizeType* preset = SelectedPreset();
        // Without a preset the rule asks for 0 by 0 pixels.
        m_sizeSpec = preset ? *preset : tagSizeType{1, 0, 0, 0};
        break;
    }
    }
    return m_sizeSpec;
}

void CDlgResize::UpdateNewSizeText() {
    const tagSizeType& rule = BuildSizeSpec();
    // The size is worked out for the first picture only; the next line decides whether it speaks
    // for all of them.
    m_newSize = CalcResampleSize(&rule, m_bKeepAspect, m_firstSize.width(), m_firstSize.height());
    const bool absolute = rule.type == 1 || rule.type == 3;
    // One size can be shown if the pictures are equal, or if an absolute rule applies without the
    // aspect ratio. For mixed pictures, 800 by 600 without the ratio is one size, while 50 percent
    // gives different ones.
    m_strNewSize = m_bAllSameSize || (!m_bKeepAspect && absolute) ? SizeText(m_newSize) : MixedSizesText();
}

// Refreshes the result text alone and leaves the fields untouched, so it can run while the user is
// typing in one.
void CDlgResize::ShowNewSizeText() {
    ReadControls();
    UpdateNewSizeText();
    m_pNewText->setText(m_strNewSize);
}

// --- Refresh ---

void CDlgResize::UpdateFromSelection() {
    if (!IsInitialized())
        return;
    QList<CItemFile*> items;
    const int count = GetSelectedImages(items);
    m_pCaption->setText(SelectedImagesText(count));
    EnableControls(count > 0);
    // The fields are read before ShowValues writes them back, so what was entered survives a
    // change of selection.
    ReadControls();
    if (count > 0) {
        const SelectionSizes sizes = ReadSelectionSizes(items);
        m_bAllSameSize = sizes.allSame;
        m_firstSize = sizes.first;
        m_originalSize = sizes.first;
        // A height of 0 gives the ratio 0, which the side calculations take as "no ratio".
        m_fAspect = m_originalSize.height() > 0
                        ? float(m_originalSize.width()) / float(m_originalSize.height())
                        : 0.0f;
        m_strOriginalSize = m_bAllSameSize ? SizeText(m_originalSize) : MixedSizesText();
        // Two zeros count as not filled in yet, and the fields then start from the first picture's
        // size. Other values are kept when the selection changes.
        if (m_dWidth == 0.0 && m_dHeight == 0.0) {
            m_dWidth = m_originalSize.width();
            m_dHeight = m_originalSize.height();
            m_newSize = m_originalSize;
        }
    }
    UpdateNewSizeText();
    ShowValues();
}

// --- Handlers ---

void CDlgResize::SetMode(int mode) {
    m_nSizeMode = mode;
    const bool updating = std::exchange(m_bUpdating, true);
    for (int other = 0; other < kModeCount; ++other)
        m_pModes[other]->setChecked(other == mode);
    m_bUpdating = updating;
    m_pUnit->setEnabled(m_pOK->isEnabled() && mode == kPrintSize);
    m_pResolution->setEnabled(m_pOK->isEnabled() && mode == kPrintSize);
    SetupSizeSpins(mode);
}

void CDlgResize::OnModeClicked(int mode) {
    // Since the buttons are not exclusive, clicking the checked one unchecks it; it is checked
    // again and nothing else changes.
    if (mode == m_nSizeMode) {
        m_pModes[mode]->setChecked(true);
        return;
    }
    ReadControls();
    SetMode(mode);
    // ConvertValues works from m_newSize, still the result of the old mode. It must run before
    // UpdateNewSizeText, which recalculates that size from the converted values.
    ConvertValues(mode);
    UpdateNewSizeText();
    ShowValues();
}

void CDlgResize::ConvertValues(int mode) {
    const int nx = m_newSize.width(), ny = m_newSize.height();
    const int w0 = m_originalSize.width(), h0 = m_originalSize.height();
    switch (mode) {
    case kPixels:
        m_dWidth = nx;
        m_dHeight = ny;
        break;
    case kPercent:
        // New size against original: 960 of 1920 pixels gives 50. An original side of 0 gives 0
        // instead of a division by zero.
        m_dWidth = w0 > 0 ? ClampToInt(double(nx) / w0 * 100) : 0;
        m_dHeight = h0 > 0 ? ClampToInt(double(ny) / h0 * 100) : 0;
        break;
    case kPrintSize:
        m_dWidth = PrintValue(nx);
        m_dHeight = PrintValue(ny);
        break;
    default: {
        const QSize size =
            CalcResampleSize(SelectedPreset(), m_bKeepAspect, m_firstSize.width(), m_firstSize.height());
        // An empty result leaves the last new size standing, so the fields do not drop to 0.
        if (size.width() > 0 && size.height() > 0)
            m_newSize = size;
        m_dWidth = m_newSize.width();
        m_dHeight = m_newSize.height();
        break;
    }
    }
}

void CDlgResize::OnWidthChanged() {
    if (!IsInitialized() || m_bUpdating)
        return;
    ReadControls();
    // One ratio cannot hold for pictures of different sizes, so a mixed selection links the fields
    // in percent mode only, where both sides simply take the same number.
    if (m_bKeepAspect && (m_bAllSameSize || m_nSizeMode == kPercent)) {
        if (m_nSizeMode == kPercent)
            m_dHeight = m_dWidth;
        else if (m_nSizeMode == kPrintSize)
            m_dHeight = m_fAspect > 0.0f ? TwoDecimals(m_dWidth / m_fAspect) : m_dHeight;
        else
            m_dHeight = BySideRatio(m_dWidth, m_fAspect, true);
        // Without the guard, the new height would set off OnHeightChanged and change the width
        // being typed: at a ratio of 1.5, 1000 gives 667, and 667 would give back 1001.
        const bool updating = std::exchange(m_bUpdating, true);
        m_pHeight->SetValue(m_dHeight);
        m_bUpdating = updating;
    }
    // This reads the fields again, so the calculated height has to be in its field by now or the
    // old one would replace it.
    ShowNewSizeText();
}

void CDlgResize::OnHeightChanged() {
    if (!IsInitialized() || m_bUpdating)
        return;
    ReadControls();
    if (m_bKeepAspect && (m_bAllSameSize || m_nSizeMode == kPercent)) {
        if (m_nSizeMode == kPercent)
            m_dWidth = m_dHeight;
        else if (m_nSizeMode == kPrintSize)
            m_dWidth = TwoDecimals(m_fAspect * m_dHeight);
        else
            m_dWidth = BySideRatio(m_dHeight, m_fAspect, false);
        const bool updating = std::exchange(m_bUpdating, true);
        m_pWidth->SetValue(m_dWidth);
        m_bUpdating = updating;
    }
    ShowNewSizeText();
}

void CDlgResize::OnKeepAspectClicked() {
    ReadControls();
    if (m_bKeepAspect && (m_bAllSameSize || m_nSizeMode == kPercent)) {
        // Compares the entered ratio with the picture's and keeps the side that makes the result
        // fit inside the entry. At 1.5, an entry of 900 by 900 keeps its width and becomes 900 by
        // 600; 1200 by 600 keeps its height and becomes 900 by 600.
        const double r = m_dHeight != 0.0 ? m_dWidth / m_dHeight : 0.0;
        const bool widthLeads = m_fAspect > r;
        if (m_nSizeMode == kPercent) {
            // Equal percentages keep the ratio, and the smaller one again stays within what was
            // entered.
            m_dWidth = m_dHeight = std::min(m_dWidth, m_dHeight);
        } else if (m_nSizeMode == kPrintSize) {
            if (!widthLeads)
                m_dWidth = TwoDecimals(m_fAspect * m_dHeight);
            else if (m_fAspect > 0.0f)
                m_dHeight = TwoDecimals(m_dWidth / m_fAspect);
        } else if (widthLeads) {
            m_dHeight = BySideRatio(m_dWidth, m_fAspect, true);
        } else {
            m_dWidth = BySideRatio(m_dHeight, m_fAspect, false);
        }
    }
    UpdateNewSizeText();
    ShowValues();
}

void CDlgResize::OnUnitChosen() {
    // In print size mode the numbers stay and are read in the unit now chosen, so the pixel size
    // changes and the entry does not.
    ReadControls();
    if (m_nSizeMode != kPrintSize)
        SetMode(kPrintSize);
    UpdateNewSizeText();
    ShowValues();
}

void CDlgResize::OnPresetChosen() {
    ReadControls();
    if (m_nSizeMode != kStandard)
        SetMode(kStandard);
    // The values show the preset's size, as the switch to the mode does: a print size left in
    // them would read as a size of its own.
    ConvertValues(kStandard);
    UpdateNewSizeText();
    ShowValues();
}

void CDlgResize::OnOK() {
    // A call that does not come from a click on the button is stopped here as well when nothing is
    // selected.
    if (!m_pOK->isEnabled())
        return;
    ReadControls();
    // A copy, so that a later BuildSizeSpec cannot change the rule in use.
    const tagSizeType rule = BuildSizeSpec();
    const QSize result = CalcResampleSize(&rule, m_bKeepAspect, m_firstSize.width(), m_firstSize.height());
    // The test covers the first picture's result; a refusal leaves the panel as it is, so the
    // entry can be corrected.
    if (!IsMakeablePictureSize(result)) {
        ShowSizeRefusal(this);
        return;
    }
    GetSelectedImageCount();
    // The view gets the rule, not the size worked out for the first picture. Without a view
    // nothing happens.
    if (CWorkView* view = WorkView())
        view->ApplyResample(rule, quint8(m_pMethod->currentData().toInt()), m_bKeepAspect);
}
