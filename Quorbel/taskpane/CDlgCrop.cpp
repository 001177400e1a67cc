/*
 * Builds the crop panel's controls and keeps one crop size, m_nCropWidth by m_nCropHeight in
 * pixels, in step with the fields, the ratio, the orientation and the selection in the picture
 * window. Typed sizes arrive in OnSizeEdited, selection changes in SetSelectionRect, ratio choices
 * in OnRatioChosen or OnRatioEdited, and OnOK hands the result to the work view. The fields show
 * m_dWidth and m_dHeight, the same size as pixels or as a print length, depending on m_nSizeMode.
 * SetupSizeSpins derives the fields' limits from m_largest, the ratio, the unit and the
 * resolution, so it must run again when one of these changes.
 */
#include "Quorbel/taskpane/CDlgCrop.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>
#include <cstdlib>
#include <utility>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ResizeRules.h"
#include "Quorbel/picture/CDrawObj.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "Quorbel/taskpane/SizePanelParts.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "platform/Controls.h"

namespace {

// A ratio offered ready-made in the list. OnRatioChosen copies the two sides into the ratio fields
// unreduced, so 10:8 shows as 10 and 8.
struct FixedRatio {
    const char* text;
    int width;
    int height;
};
// No entry is taller than wide: OnRatioChosen turns the sides for portrait, so 4:3 becomes 3:4
// there. The list shows the entries in this order, starting at index kFirstFixedRatio.
constexpr FixedRatio kFixedRatios[] = {{"1:1", 1, 1}, {"3:2", 3, 2},   {"4:3", 4, 3},  {"5:3", 5, 3},
                                       {"7:5", 7, 5}, {"10:8", 10, 8}, {"16:9", 16, 9}};

struct ButtonEntry {
    UINT id;
    const char* text;
    int left;
};
constexpr int kIndent = PanelColumn::kMargin + 8;
constexpr int kSecondColumn = PanelColumn::kMargin + 100;
// An entry's index is its Orientation value, because BuildControls passes the loop index on to
// OnOrientationClicked.
constexpr ButtonEntry kOrientations[] = {{1015, "Landscape", kIndent}, {1101, "Portrait", kSecondColumn}};
// Indexed by SizeMode in the same way, so the order must follow that enum.
constexpr ButtonEntry kModes[] = {{1016, "Pixels", kIndent}, {1096, "Print Size", kSecondColumn}};
constexpr int kRatioFieldWidth = 52;
constexpr int kRowHeight = 22;

// Upper limits for the size fields while no selected picture has a usable size. Without them the
// range would shrink to 0.
constexpr double kNoSelectionPixels = 2147483647.0;
constexpr double kNoSelectionPrint = 32767.0;

// A ratio side as typed: a side below 1 (or none) counts as 1, one past int as the largest.
int RatioSide(const QLineEdit* edit) {
    bool ok = false;
    // Parsed in 64 bits so that a number just past int is still read and can be cut: 3000000000
    // gives 2147483647.
    const qlonglong side = edit->text().trimmed().toLongLong(&ok);
    if (!ok || side < 1)
        return 1;
    return side > INT_MAX ? INT_MAX : int(side);
}

// A value limited to 0 .. largest.
int Limited(int value, int largest) {
    // std::clamp needs its upper bound to be no lower than its lower one, so a negative largest
    // counts as 0 and the result is 0.
    return std::clamp(value, 0, std::max(largest, 0));
}

// Creates a CQBRadioButton but returns it under its base type, which is what makes the casts back
// in BuildControls valid. The panel owns the button as its Qt parent.
QRadioButton* MakeRadio(QWidget* panel, const ButtonEntry& entry, int top) {
    auto* button = new CQBRadioButton(QLatin1String(entry.text), panel);
    SetDlgCtrlID(button, int(entry.id));
    // The panel checks them itself.
    button->setAutoExclusive(false);
    button->move(entry.left, top);
    button->resize(button->sizeHint());
    return button;
}

} // namespace

CDlgCrop::CDlgCrop() : CTaskPanelDlg(366) {
    m_strLangSection = QStringLiteral("DLG_CROP");
    BuildControls();
}

// --- Controls ---

void CDlgCrop::BuildControls() {
    // The column hands out vertical positions from top to bottom, so the order of these calls is
    // the order on screen. Rows placed by hand at column.Top() need a Skip afterwards, or the next
    // row would land on them.
    PanelColumn column(this);
    AddOutputSizeRows(column, this, m_pCaption, m_pHeaders[0], m_pOriginalText, m_pNewText);

    m_pHeaders[1] = column.AddHeader(1038, "Set Ratio");
    m_pRatio = AddListRow(column, this, 1004, "Ratio:");
    m_pRatioWidth = AddValueFieldAt(this, 1091, "Custom:", QPoint(kIndent, column.Top()), kSecondColumn,
                                    kRatioFieldWidth);
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->move(kSecondColumn + kRatioFieldWidth + 4, column.Top() + 3);
    // The second ratio field shares the row of the first and has an empty label, since the colon
    // already separates them.
    m_pRatioHeight =
        AddValueFieldAt(this, 1023, "", QPoint(kSecondColumn + kRatioFieldWidth + 8, column.Top()),
                        kSecondColumn + kRatioFieldWidth + 12, kRatioFieldWidth);
    column.Skip(kRowHeight + 4);
    for (int orientation = 0; orientation < 2; ++orientation) {
        m_pOrientations[orientation] =
            static_cast<CQBRadioButton*>(MakeRadio(this, kOrientations[orientation], column.Top()));
        // The loop index is captured by value, so each button reports its own orientation after
        // the loop has ended.
        connect(m_pOrientations[orientation], &QAbstractButton::clicked, this,
                [this, orientation] { OnOrientationClicked(orientation); });
    }
    column.Skip(kRowHeight + 2);

    m_pHeaders[2] = column.AddHeader(1039, "Set Size");
    for (int mode = 0; mode < 2; ++mode) {
        m_pModes[mode] = static_cast<CQBRadioButton*>(MakeRadio(this, kModes[mode], column.Top()));
        connect(m_pModes[mode], &QAbstractButton::clicked, this, [this, mode] { OnModeClicked(mode); });
    }
    column.Skip(kRowHeight + 4);
    m_pWidth = AddValueField(column, this, 1090, "Width:");
    m_pHeight = AddValueField(column, this, 1021, "Height:");
    m_pUnit = AddListRow(column, this, 1024, "Unit:");
    m_pResolution = AddListRow(column, this, 1097, "Resolution:");
    m_pOK = AddOkButton(column, this);
    resize(PanelColumn::kMargin + 220 + 10, column.Top());

    for (CNumSpinCtrl* ratio : {m_pRatioWidth, m_pRatioHeight}) {
        // A minimum of 1 matches RatioSide, which never returns less, so Ratio always has a
        // divisor of at least 1.
        ratio->m_dMinimum = 1.0;
        ratio->m_dMaximum = 2147483647.0;
        ratio->m_nPrecision = 0;
        ratio->m_strFormat = QStringLiteral("%.0f");
        // textChanged also fires when the program sets the text, not just when the user types.
        // That is why ShowRatio raises m_nSettingSize before it writes.
        connect(FieldEdit(ratio), &QLineEdit::textChanged, this, &CDlgCrop::OnRatioEdited);
    }
    connect(WidthEdit(), &QLineEdit::textChanged, this, [this] { OnSizeEdited(true); });
    connect(HeightEdit(), &QLineEdit::textChanged, this, [this] { OnSizeEdited(false); });
    // activated fires for the user's choices alone, so filling a list or setting its index from
    // code does not run these handlers.
    connect(m_pRatio, &QComboBox::activated, this, &CDlgCrop::OnRatioChosen);
    connect(m_pUnit, &QComboBox::activated, this, &CDlgCrop::OnUnitChosen);
    // The resolution can be typed as well as picked, so the handler follows the edit text instead
    // of the chosen index.
    connect(m_pResolution, &QComboBox::editTextChanged, this, &CDlgCrop::OnResolutionChanged);
    connect(m_pOK, &QPushButton::clicked, this, &CDlgCrop::OnOK);
}

QLineEdit* CDlgCrop::RatioWidthEdit() const {
    return FieldEdit(m_pRatioWidth);
}

QLineEdit* CDlgCrop::RatioHeightEdit() const {
    return FieldEdit(m_pRatioHeight);
}

QLineEdit* CDlgCrop::WidthEdit() const {
    return FieldEdit(m_pWidth);
}

QLineEdit* CDlgCrop::HeightEdit() const {
    return FieldEdit(m_pHeight);
}

bool CDlgCrop::OnInitDialog() {
    // If the base class fails, nothing below runs and the lists stay empty.
    if (!CTaskPanelDlg::OnInitDialog())
        return false;
    CFlagMonitor setting(&m_nSettingSize);
    for (int i = 0; i < 2; ++i) {
        m_pModes[i]->SetRadioImages();
        // Both pairs are checked by hand from the stored mode and orientation, because the buttons
        // do not exclude each other.
        m_pModes[i]->setChecked(i == m_nSizeMode);
        m_pOrientations[i]->SetRadioImages();
        m_pOrientations[i]->setChecked(i == m_nOrientation);
    }
    for (CNumSpinCtrl* ratio : {m_pRatioWidth, m_pRatioHeight})
        ratio->ApplyRange();
    ShowRatio(m_nRatioWidth, m_nRatioHeight);
    FillRatioList();
    // The unit and resolution lists are filled before SetupSizeSpins, which reads both of them in
    // print size mode.
    FillUnitList(m_pUnit);
    FillResolutionList(m_pResolution);
    SetupSizeSpins();
    return true;
}

void CDlgCrop::LoadLangTexts() {
    LoadLangText(this, m_strLangSection);
    // A language without a text for the button would leave it blank, so it falls back to OK.
    if (m_pOK->text().isEmpty())
        m_pOK->setText(QStringLiteral("OK"));
    // Translated texts differ in length, so each radio button is sized again to fit its new text.
    for (CQBRadioButton* button : {m_pModes[0], m_pModes[1], m_pOrientations[0], m_pOrientations[1]})
        button->resize(button->sizeHint());
}

void CDlgCrop::FillRatioList() {
    // The order of the entries must match RatioPreset: free, custom and original at 0 to 2, then
    // the fixed ratios. OnRatioChosen takes the list index as the preset without translating it.
    m_pRatio->clear();
    m_pRatio->addItem(GetLangText(QStringLiteral("ID_FREE"), m_strLangSection, QStringLiteral("Free")));
    m_pRatio->addItem(GetLangText(QStringLiteral("ID_CUSTOM"), m_strLangSection, QStringLiteral("Custom")));
    m_pRatio->addItem(
        GetLangText(QStringLiteral("ID_ORIGINAL"), m_strLangSection, QStringLiteral("Same as image")));
    for (const FixedRatio& ratio : kFixedRatios)
        m_pRatio->addItem(QLatin1String(ratio.text));
    // Clearing the list lost its current entry, so the stored preset is selected again. This does
    // not count as a user's choice and leaves the crop size alone.
    m_pRatio->setCurrentIndex(m_nPreset);
}

void CDlgCrop::resizeEvent(QResizeEvent* event) {
    CTaskPanelDlg::resizeEvent(event);
    // The headers and the OK button depend on the panel's width, so they are placed again after
    // the base class has handled the resize.
    for (CQBSeparator* header : m_pHeaders)
        StretchToRight(header, this);
    MoveToRight(m_pOK, this);
}

void CDlgCrop::EnableControls(bool enable) {
    // The OK button's enabled state also records whether the panel as a whole is enabled:
    // OnRatioChosen and OnModeClicked ask it before they enable a control of their own.
    for (QWidget* control : {static_cast<QWidget*>(m_pRatio), static_cast<QWidget*>(m_pWidth),
                             static_cast<QWidget*>(m_pHeight), static_cast<QWidget*>(m_pOK)})
        control->setEnabled(enable);
    for (CQBRadioButton* button : {m_pModes[0], m_pModes[1], m_pOrientations[0], m_pOrientations[1]})
        button->setEnabled(enable);
    // The ratio fields can be typed in with the custom preset alone; with other presets they just
    // display the ratio in use.
    m_pRatioWidth->setEnabled(enable && m_nPreset == kCustom);
    m_pRatioHeight->setEnabled(enable && m_nPreset == kCustom);
    m_pUnit->setEnabled(enable && m_nSizeMode == kPrintSize);
    m_pResolution->setEnabled(enable && m_nSizeMode == kPrintSize);
}

// --- Values ---

int CDlgCrop::Resolution() const {
    return ResolutionOf(m_pResolution);
}

double CDlgCrop::Ratio() const {
    // Both sides are at least 1, because RatioSide and ShowRatio raise smaller ones. The division
    // is done in double, so 4:3 gives 1.333 and not 1.
    return double(m_nRatioWidth) / double(m_nRatioHeight);
}

int CDlgCrop::ValuePixels(double value) const {
    // In pixel mode the value already is the pixel count. In print size mode the result depends on
    // the unit and resolution currently chosen, so the same value means other pixels once either
    // changes.
    if (m_nSizeMode == kPixels)
        return ClampToInt(value);
    return ClampToInt(PrintSizePixels(value, m_pUnit->currentIndex(), Resolution()));
}

double CDlgCrop::PixelsValue(int pixels) const {
    // The reverse of ValuePixels, with the same dependence on mode, unit and resolution.
    if (m_nSizeMode == kPixels)
        return pixels;
    return PrintSizeValue(pixels, m_pUnit->currentIndex(), Resolution());
}

void CDlgCrop::ReadRatio() {
    // Reads the sides without writing them back, so a field the user has just emptied stays empty
    // while its side counts as 1.
    m_nRatioWidth = RatioSide(RatioWidthEdit());
    m_nRatioHeight = RatioSide(RatioHeightEdit());
}

void CDlgCrop::ShowRatio(int width, int height) {
    // Setting the texts fires textChanged at once. With the flag up OnRatioEdited returns early;
    // otherwise it would read the ratio after the first field was set and before the second.
    CFlagMonitor setting(&m_nSettingSize);
    // A picture size of 0 x 0, as with an empty selection, becomes the ratio 1:1.
    m_nRatioWidth = std::max(width, 1);
    m_nRatioHeight = std::max(height, 1);
    RatioWidthEdit()->setText(QString::number(m_nRatioWidth));
    RatioHeightEdit()->setText(QString::number(m_nRatioHeight));
}

void CDlgCrop::ShowSizeValues() {
    // The flag keeps OnSizeEdited from taking these writes for typing and recomputing the other
    // side from them.
    CFlagMonitor setting(&m_nSettingSize);
    m_pWidth->SetValue(m_dWidth);
    m_pHeight->SetValue(m_dHeight);
}

void CDlgCrop::ConvertValues() {
    // The pixel size is the master here and the shown values follow from it, so changing the mode
    // or unit leaves the crop itself as it was.
    m_dWidth = PixelsValue(m_nCropWidth);
    m_dHeight = PixelsValue(m_nCropHeight);
}

void CDlgCrop::ShowOrientation() {
    // A square crop counts as landscape, and so does the empty 0 x 0.
    m_nOrientation = m_nCropWidth < m_nCropHeight ? kPortrait : kLandscape;
    for (int i = 0; i < 2; ++i)
        m_pOrientations[i]->setChecked(i == m_nOrientation);
}

void CDlgCrop::ShowNewSizeText() {
    m_strNewSize = SizeText(CropSize());
    m_pNewText->setText(m_strNewSize);
}

void CDlgCrop::SetupSizeSpins() {
    // One missing side is enough to treat the selection as having no usable size.
    const bool none = m_largest.width() <= 0 || m_largest.height() <= 0;
    const bool print = m_nSizeMode == kPrintSize;
    double maxWidth = none ? kNoSelectionPixels : m_largest.width();
    double maxHeight = none ? kNoSelectionPixels : m_largest.height();
    double step = 1.0;
    if (print) {
        const int d = Resolution();
        // Units per inch, indexed by the unit list: inches, centimetres, millimetres. The steps
        // below use the same index.
        const double perInch[] = {1.0, 2.54, 25.4};
        const double steps[] = {0.01, 0.1, 1.0};
        const int unit = std::clamp(m_pUnit->currentIndex(), 0, 2);
        // Length of one pixel in the chosen unit. At 300 pixels per inch in centimetres it is 2.54
        // / 300, so 4000 pixels allow 33.87. A resolution of 0 gives a scale of 0 and limits of 0
        // instead of a division by 0.
        const double scale = d > 0 ? perInch[unit] / d : 0.0;
        maxWidth = none ? kNoSelectionPrint : maxWidth * scale;
        maxHeight = none ? kNoSelectionPrint : maxHeight * scale;
        step = none ? 0.01 : steps[unit];
    }
    // The ratio's products in double, saturated back: a ratio of 2147483647:1 stays in range.
    if (m_nPreset != kFree && !none) {
        // Each side is also limited by what the other side allows. With a largest crop of 4000 x
        // 3000 and 16:9, the height would allow a width of 5333, so 4000 stays, while the width
        // allows a height of just 2250, which replaces 3000.
        const double r = Ratio();
        const double byHeight = print ? maxHeight * r : ClampToInt(maxHeight * r + 0.5);
        const double byWidth = print ? maxWidth / r : ClampToInt(maxWidth / r + 0.5);
        maxWidth = std::min(maxWidth, byHeight);
        maxHeight = std::min(maxHeight, byWidth);
    }
    // OnSizeEdited cuts typed values to these limits, so they are kept in the unit the fields
    // show.
    m_dMaxWidth = maxWidth;
    m_dMaxHeight = maxHeight;
    // Applying a new range may change a field's text, which must not be handled as typing.
    const CFlagMonitor setting(&m_nSettingSize);
    for (auto [spin, largest] : {std::pair{m_pWidth, maxWidth}, std::pair{m_pHeight, maxHeight}}) {
        spin->m_dMinimum = 0.0;
        spin->m_dMaximum = largest;
        spin->m_dStep = step;
        spin->m_nPrecision = print ? 2 : 0;
        spin->m_bTrimZeros = !print;
        spin->m_strFormat = print ? QStringLiteral("%.2f") : QStringLiteral("%.0f");
        spin->ApplyRange();
    }
}

// --- The crop size ---

void CDlgCrop::SetSelectionRect(int x1, int y1, int x2, int y2, int a, int b, int c, int d) {
    // This report is the echo of a reshape the panel started itself; taking it would overwrite the
    // size just set.
    if (m_nUpdating)
        return;
    // The corners may come in any order, for instance after a drag to the upper left, so the
    // absolute differences are taken.
    SetCropSize(std::abs(x2 - x1), std::abs(y2 - y1), a, b, c, d);
}

void CDlgCrop::SetCropSize(int width, int height, int a, int b, int c, int d) {
    if (!IsInitialized())
        return;
    {
        const CFlagMonitor setting(&m_nSettingSize);
        // The bounds let an exact width survive a coarser report: with a width of 105 and bounds
        // of 100 and 110, a reported 104 is ignored, while a current width of 100 or 110 would be
        // replaced.
        if ((a < 0 && c < 0) || m_nCropWidth <= a || m_nCropWidth >= c)
            m_nCropWidth = width;
        if ((b < 0 && d < 0) || m_nCropHeight <= b || m_nCropHeight >= d)
            m_nCropHeight = height;
        m_nCropWidth = Limited(m_nCropWidth, m_largest.width());
        m_nCropHeight = Limited(m_nCropHeight, m_largest.height());
        ConvertValues();
        m_pWidth->SetValue(m_dWidth);
        m_pHeight->SetValue(m_dHeight);
    }
    // With the free preset the ratio fields mirror the crop. This stands after the scope above
    // because ShowRatio raises and clears the same flag itself.
    if (m_nPreset == kFree)
        ShowRatio(m_nCropWidth, m_nCropHeight);
    ShowOrientation();
    ShowNewSizeText();
}

void CDlgCrop::ReshapeSelection() {
    // Outside image mode there is no selection to reshape, and the pixel members alone carry the
    // size.
    CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr;
    if (!window)
        return;
    // The window may report the new selection through SetSelectionRect while this runs, and the
    // flag makes that call return.
    const CFlagMonitor updating(&m_nUpdating);
    const QSize size = CropSize();
    window->SetSelectionSize(&size, false, false);
    window->update();
}

void CDlgCrop::FitCropToRatio() {
    // An empty crop has no side to derive the other from, so it stays as it is.
    if (m_nPreset == kFree || m_nCropWidth == 0 || m_nCropHeight == 0)
        return;
    const double r = Ratio();
    int width = m_nCropWidth, height = m_nCropHeight;
    // The side that goes past the largest crop is cut to it and the other follows the ratio from
    // the cut side, so that the result keeps the ratio.
    if (r >= 1.0) {
        // The longer side of the ratio is kept and the shorter follows, rounded by adding 0.5.
        // With 4:3 and a crop width of 3000 the height becomes 2250; if the largest crop is 1000
        // high, the height is cut to 1000 and the width becomes 1333.
        height = ClampToInt(width / r + 0.5);
        if (height > m_largest.height()) {
            height = m_largest.height();
            width = ClampToInt(r * height + 0.5);
        }
    } else {
        width = ClampToInt(height * r + 0.5);
        if (width > m_largest.width()) {
            width = m_largest.width();
            height = ClampToInt(width / r + 0.5);
        }
    }
    // Bounds of -1 make SetCropSize take both sides whatever the current ones are.
    SetCropSize(width, height, -1, -1, -1, -1);
}

// --- Refresh ---

void CDlgCrop::UpdateFromSelection() {
    if (!IsInitialized())
        return;
    QList<CItemFile*> items;
    const int count = GetSelectedImages(items);
    m_pCaption->setText(SelectedImagesText(count));
    EnableControls(count > 0);

    bool found = false;
    m_bAllSameSize = 1;
    QSize first;
    m_smallest = QSize(0, 0);
    for (CItemFile* item : std::as_const(items)) {
        // Pictures whose size cannot be determined do not take part in the smallest size.
        if (!item->EnsureImageSize())
            continue;
        const QSize size(int(item->GetWidth()), int(item->GetHeight()));
        if (!found) {
            first = m_smallest = size;
            found = true;
            continue;
        }
        if (size != first)
            m_bAllSameSize = 0;
        // The minimum is taken for each side separately, so 4000 x 3000 and 3000 x 4000 give 3000
        // x 3000, a size neither picture has but both can hold.
        m_smallest = m_smallest.boundedTo(size);
    }
    m_largest = m_smallest;
    m_dAspect = m_smallest.height() > 0 ? double(m_smallest.width()) / m_smallest.height() : -1.0;
    m_strOriginalSize = m_bAllSameSize
                            ? SizeText(m_smallest)
                            : QStringLiteral("%1 (%2)").arg(MixedSizesText(), SizeText(m_smallest));
    m_pOriginalText->setText(m_strOriginalSize);
    // The crop from the previous selection is kept as far as it fits the new one. With no usable
    // picture both sides drop to 0, which OnOK refuses.
    m_nCropWidth = Limited(m_nCropWidth, m_largest.width());
    m_nCropHeight = Limited(m_nCropHeight, m_largest.height());

    CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr;
    if (window && count > 0) {
        window->SetCropOverlay(true);
        window->SetInteractionMode(CImageWnd::kModeSelect);
        {
            // The report of this selection is ignored under the flag, so the panel takes the half
            // size through its own SetCropSize call. m_largest must already be set, because that
            // call limits the size to it.
            const CFlagMonitor updating(&m_nUpdating);
            const QSize half = window->GetImageSize() / 2;
            window->SetSelectionSize(&half, true, false);
            SetCropSize(half.width(), half.height(), -1, -1, -1, -1);
        }
        if (window->IsEllipticSelection()) {
            window->SetEllipticSelection(false);
            window->SetSelectionAspect(-1.0, false);
        }
        window->repaint();
    }
    // The picture's own ratio changes with the selection, and SetupSizeSpins below needs the new
    // one for its limits.
    if (m_nPreset == kOriginal)
        ShowRatio(m_smallest.width(), m_smallest.height());
    SetupSizeSpins();
    ConvertValues();
    ShowSizeValues();
    ShowNewSizeText();
}

// --- Handlers ---

void CDlgCrop::OnSizeEdited(bool width) {
    if (!IsInitialized() || m_nSettingSize)
        return;
    CNumSpinCtrl* own = width ? m_pWidth : m_pHeight;
    CNumSpinCtrl* other = width ? m_pHeight : m_pWidth;
    const double largestValue = width ? m_dMaxWidth : m_dMaxHeight;
    const int largestPixels = width ? m_largest.width() : m_largest.height();
    const int otherLargest = width ? m_largest.height() : m_largest.width();
    double value = own->GetValue();
    const bool cut = value > largestValue;
    // The value is cut before it is converted, so both the pixels and the other side derive from a
    // size that is allowed.
    if (cut)
        value = largestValue;
    const int pixels = Limited(ValuePixels(value), largestPixels);
    (width ? m_nCropWidth : m_nCropHeight) = pixels;
    (width ? m_dWidth : m_dHeight) = value;
    // The field being typed in is written back only when its value was cut; otherwise its text
    // stays as the user typed it.
    if (cut) {
        const CFlagMonitor setting(&m_nSettingSize);
        own->SetValue(m_nSizeMode == kPixels ? double(pixels) : value);
    }
    if (m_nPreset != kFree) {
        // width / r or height x r, the ratio's products saturated into int.
        const double r = width ? Ratio() : 1.0 / Ratio();
        // One division serves both directions because r is inverted for a typed height. With 16:9
        // a width of 1920 gives a height of 1080, and a height of 1080 gives a width of 1920.
        int otherPixels = 0;
        double otherValue = 0.0;
        if (m_nSizeMode == kPixels) {
            otherPixels = ClampToInt(double(ClampToInt(value)) / r + 0.5);
            otherValue = otherPixels;
        } else {
            // In print size mode the other side is rounded to the two decimals its field shows,
            // and its pixels come from that rounded value, so the field and the crop agree.
            otherValue = TwoDecimals(value / r);
            otherPixels = ValuePixels(otherValue);
        }
        otherPixels = Limited(otherPixels, otherLargest);
        (width ? m_nCropHeight : m_nCropWidth) = otherPixels;
        (width ? m_dHeight : m_dWidth) = otherValue;
        const CFlagMonitor setting(&m_nSettingSize);
        other->SetValue(m_nSizeMode == kPixels ? double(otherPixels) : otherValue);
    }
    ReshapeSelection();
    ShowNewSizeText();
    if (m_nPreset == kFree)
        ShowRatio(m_nCropWidth, m_nCropHeight);
    ShowOrientation();
}

void CDlgCrop::OnRatioChosen(int index) {
    // Stored first, since FitCropToRatio and SetupSizeSpins below decide by the preset.
    m_nPreset = index;
    if (index == kOriginal)
        ShowRatio(m_smallest.width(), m_smallest.height());
    else if (index >= kFirstFixedRatio && index - kFirstFixedRatio < int(std::size(kFixedRatios)))
        ShowRatio(kFixedRatios[index - kFirstFixedRatio].width,
                  kFixedRatios[index - kFirstFixedRatio].height);
    // The custom preset sets no ratio of its own, so the sides are taken from what the fields
    // hold.
    ReadRatio();
    // Keeps a portrait crop in portrait: choosing 16:9 gives 9:16. Custom sides are turned as well
    // when the first is not the smaller one.
    if (m_nOrientation == kPortrait && m_nRatioWidth >= m_nRatioHeight && index != kFree)
        ShowRatio(m_nRatioHeight, m_nRatioWidth);
    // The window reshapes its selection to the ratio and reports it back into the fields.
    if (CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr) {
        // An aspect of -1 frees the selection. m_nUpdating is not raised here, unlike in
        // ReshapeSelection, so the window's report can get through SetSelectionRect.
        window->SetSelectionAspect(index == kFree ? -1.0 : Ratio(), true);
        window->update();
    } else {
        FitCropToRatio();
    }
    m_pRatioWidth->setEnabled(m_pOK->isEnabled() && index == kCustom);
    m_pRatioHeight->setEnabled(m_pOK->isEnabled() && index == kCustom);
    SetupSizeSpins();
}

void CDlgCrop::OnRatioEdited() {
    if (!IsInitialized() || m_nUpdating || m_nSettingSize)
        return;
    // Runs on each keystroke, so a half-typed ratio already takes effect: on the way to 16:9 the
    // first side is 1 for a moment.
    ReadRatio();
    if (CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr) {
        window->SetSelectionAspect(Ratio(), true);
        window->update();
    } else {
        FitCropToRatio();
    }
    SetupSizeSpins();
}

void CDlgCrop::OnOrientationClicked(int orientation) {
    // Nothing needs turning when the crop already has the wanted orientation or is square; then
    // just the buttons are set.
    const bool swap = (orientation == kLandscape && m_nCropWidth < m_nCropHeight) ||
                      (orientation == kPortrait && m_nCropWidth > m_nCropHeight);
    m_nOrientation = orientation;
    for (int i = 0; i < 2; ++i)
        m_pOrientations[i]->setChecked(i == orientation);
    if (!swap)
        return;
    std::swap(m_nCropWidth, m_nCropHeight);
    ReshapeSelection();
    if (m_nPreset != kFree) {
        // The ratio turns together with the crop, 16:9 into 9:16, or the next typed size would be
        // fitted to the old orientation.
        ShowRatio(m_nRatioHeight, m_nRatioWidth);
        if (CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr) {
            const CFlagMonitor updating(&m_nUpdating);
            window->SetSelectionAspect(Ratio(), false);
        }
    }
    // The limits follow the turned ratio before SetCropSize writes the turned size into the
    // fields. That call also cuts each side to the largest crop, which a turned side may exceed.
    SetupSizeSpins();
    SetCropSize(m_nCropWidth, m_nCropHeight, -1, -1, -1, -1);
}

void CDlgCrop::OnModeClicked(int mode) {
    if (mode == m_nSizeMode) {
        // The buttons do not exclude each other, so a click on the checked one unchecks it; it is
        // checked again here.
        m_pModes[mode]->setChecked(true);
        return;
    }
    m_nSizeMode = mode;
    for (int i = 0; i < 2; ++i)
        m_pModes[i]->setChecked(i == mode);
    m_pUnit->setEnabled(m_pOK->isEnabled() && mode == kPrintSize);
    m_pResolution->setEnabled(m_pOK->isEnabled() && mode == kPrintSize);
    // The limits, step and decimals are switched before the values are converted and shown, so the
    // fields receive each value under the format it belongs to.
    SetupSizeSpins();
    ConvertValues();
    ShowSizeValues();
}

void CDlgCrop::OnUnitChosen() {
    // The crop keeps its pixels, and just the numbers change: a width of 1 inch reads 2.54 in
    // centimetres.
    SetupSizeSpins();
    ConvertValues();
    ShowSizeValues();
}

void CDlgCrop::OnResolutionChanged() {
    if (!IsInitialized() || m_nSettingSize || m_nSizeMode != kPrintSize)
        return;
    // Here the print size is the fixed part and the pixels follow. Two inches are 600 pixels at
    // 300 per inch but 300 at 150, unlike a change of unit, which keeps the pixels.
    m_dWidth = m_pWidth->GetValue();
    m_dHeight = m_pHeight->GetValue();
    // A resolution of 0 makes sizes of 0, which OK refuses.
    m_nCropWidth = Limited(ValuePixels(m_dWidth), m_largest.width());
    m_nCropHeight = Limited(ValuePixels(m_dHeight), m_largest.height());
    ReshapeSelection();
    SetupSizeSpins();
    ShowNewSizeText();
}

void CDlgCrop::OnOK() {
    // Refuses an empty crop, which arises without a usable picture, from a typed 0 or from a
    // resolution of 0.
    if (m_nCropWidth <= 0 || m_nCropHeight <= 0)
        return;
    GetSelectedImageCount();
    CWorkView* view = WorkView();
    if (!view)
        return;
    // A crop in pixels passes 0, so a resolution goes along only when the size was given as a
    // print size.
    const qint32 resolution = m_nSizeMode == kPrintSize ? Resolution() : 0;
    if (CImageWnd* window = m_nTabMode == 2 ? ImageWnd() : nullptr) {
        // The selection gives just the position, after its corners are put in order. The extent
        // comes from the panel's own size, so exactly the size shown in the panel is cut.
        const QBRect selection = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
        const QBRect rect(selection.left, selection.top, selection.left + m_nCropWidth,
                          selection.top + m_nCropHeight);
        view->ApplyCrop(rect, resolution);
        window->ClearSelection();
        return;
    }
    // The crop centred in each picture.
    view->ApplyCrop(QBRect(m_nCropWidth, m_nCropHeight, -1, -1), resolution);
}
