/*
 * Builds the shared rows of the size panels and does their arithmetic. The row helpers put a label
 * and its control at the column's current position and only then move the column on, so both land
 * on one line and the call order sets the layout. The unit and resolution lists supply the numbers
 * with which PrintSizePixels and PrintSizeValue convert between print sizes and pixels.
 * ReadSelectionSizes reduces the selected items to one common size or a mixed state.
 */
#include "Quorbel/taskpane/SizePanelParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ResizeRules.h"
#include "Quorbel/taskpane/PanelColumn.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kIndent = 8;
// Where the values start, right of their labels.
constexpr int kValueLeft = PanelColumn::kMargin + 100;
constexpr int kRowHeight = 18;
constexpr int kFieldHeight = 22;
constexpr int kListHeight = 24;
constexpr double kCentimetersPerInch = 2.54;
constexpr const char* kResolutions[] = {"72", "96", "120", "300", "600"};
// An index into kResolutions, here the entry 300; it has to follow any change to that list.
constexpr int kStartResolution = 3;

QLabel* AddLabel(QWidget* panel, const char* text, int left, int top) {
    auto* label = new QLabel(QLatin1String(text), panel);
    label->move(left, top);
    // The label is in no layout, so it must be given its size here.
    label->resize(label->sizeHint());
    return label;
}

} // namespace

SelectionSizes ReadSelectionSizes(const QList<CItemFile*>& items) {
    SelectionSizes sizes;
    bool found = false;
    for (CItemFile* item : items) {
        // Items whose size cannot be read are passed over and don't make the selection mixed. If
        // none can be read, the result keeps its initial values.
        if (!item->EnsureImageSize())
            continue;
        const QSize size(int(item->GetWidth()), int(item->GetHeight()));
        if (!found) {
            sizes.first = size;
            found = true;
        } else if (size != sizes.first) {
            sizes.allSame = false;
            // One differing size settles the answer, which spares reading the remaining items.
            break;
        }
    }
    return sizes;
}

QString SizeText(const QSize& size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString MixedSizesText() {
    return GetLangText(QStringLiteral("ID_MIXED_SELECTION"), QStringLiteral("TASKPANE"),
                       QStringLiteral("Mixed sizes"));
}

QLabel* AddSizeRow(PanelColumn& column, QWidget* panel, UINT id, const char* text) {
    AddLabel(panel, text, PanelColumn::kMargin + kIndent, column.Top());
    auto* value = new QLabel(panel);
    SetDlgCtrlID(value, int(id));
    value->setGeometry(kValueLeft, column.Top(), 120, kRowHeight);
    column.Skip(kRowHeight + 2);
    return value;
}

void AddOutputSizeRows(PanelColumn& column, QWidget* panel, QLabel*& caption, CQBSeparator*& header,
                       QLabel*& originalText, QLabel*& newText) {
    // The ids are fixed here, so a panel can use these rows once without having two controls of
    // the same number.
    caption = column.AddCaption(1040);
    header = column.AddHeader(1037, "Output Size");
    originalText = AddSizeRow(column, panel, 1092, "Original size:");
    newText = AddSizeRow(column, panel, 1093, "New size:");
}

QComboBox* AddListRow(PanelColumn& column, QWidget* panel, UINT id, const char* text) {
    // Lowered by 4 so that the text lines up with that of the taller list.
    AddLabel(panel, text, PanelColumn::kMargin + kIndent, column.Top() + 4);
    auto* list = new QComboBox(panel);
    SetDlgCtrlID(list, int(id));
    list->setGeometry(kValueLeft, column.Top(), 120, kListHeight);
    column.Skip(kListHeight + 3);
    return list;
}

void FillUnitList(QComboBox* list) {
    list->clear();
    list->addItems({QStringLiteral("inches"), QStringLiteral("centimeters"), QStringLiteral("millimeters")});
    // The unit constant serves as the list index, so the texts must stay in the order of the
    // constants.
    list->setCurrentIndex(kPrintInches);
}

void FillResolutionList(QComboBox* list) {
    // Editable, so the user can also type a resolution that is not listed; ResolutionOf therefore
    // reads the text and not the index.
    list->setEditable(true);
    list->clear();
    for (const char* resolution : kResolutions)
        list->addItem(QLatin1String(resolution));
    list->setCurrentIndex(kStartResolution);
}

int ResolutionOf(const QComboBox* list) {
    const QString trimmed = list->currentText().trimmed();
    qsizetype end = 0;
    // Takes the leading digits only: " 300 dpi" gives 300 and "12.5" gives 12, while text that
    // starts with no digit gives 0.
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    // Going through double lets a digit string too long for an int be clamped instead of failing
    // to convert.
    return ClampToInt(trimmed.left(end).toDouble());
}

double TwoDecimals(double value) {
    // Rounds by way of the printed text: 8.4667 becomes "8.47" and then 8.47.
    return QString::asprintf("%4.2f", value).trimmed().toDouble();
}

// At 300 per inch, 4 inches, 10.16 centimetres and 101.6 millimetres each come to 1200 pixels. The
// result is not rounded to whole pixels.
double PrintSizePixels(double value, int unit, int resolution) {
    const double d = resolution;
    switch (unit) {
    case kPrintInches:
        return value * d;
    case kPrintCentimeters:
        return value * d / kCentimetersPerInch;
    case kPrintMillimeters:
        return value * d / kCentimetersPerInch / 10;
    default:
        // An unknown unit, such as the -1 of a list with no selection, gives an empty size.
        return 0.0;
    }
}

double PrintSizeValue(int pixels, int unit, int resolution) {
    // ResolutionOf returns 0 for text without leading digits, and that must not reach the
    // divisions.
    if (resolution == 0)
        return 0.0;
    switch (unit) {
    case kPrintCentimeters:
        return TwoDecimals(pixels * kCentimetersPerInch / resolution);
    case kPrintMillimeters:
        return TwoDecimals(pixels * 10 * kCentimetersPerInch / resolution);
    // Any other unit counts as inches here, whereas PrintSizePixels returns 0 for it.
    default:
        return TwoDecimals(double(pixels) / resolution);
    }
}

CNumSpinCtrl* AddValueFieldAt(QWidget* panel, UINT id, const char* text, const QPoint& at, int fieldLeft,
                              int fieldWidth) {
    AddLabel(panel, text, at.x(), at.y() + 3);
    auto* field = new CNumSpinCtrl(panel);
    SetDlgCtrlID(field, int(id));
    field->setGeometry(fieldLeft, at.y(), fieldWidth, kFieldHeight);
    return field;
}

CNumSpinCtrl* AddValueField(PanelColumn& column, QWidget* panel, UINT id, const char* text) {
    CNumSpinCtrl* field = AddValueFieldAt(
        panel, id, text, QPoint(PanelColumn::kMargin + kIndent, column.Top()), kValueLeft, 90);
    column.Skip(kFieldHeight + 4);
    return field;
}

QLineEdit* FieldEdit(const CNumSpinCtrl* field) {
    // Finds the edit by its type among the field's children; null if there is none.
    return field->findChild<QLineEdit*>();
}

QPushButton* AddOkButton(PanelColumn& column, QWidget* panel) {
    auto* ok = new QPushButton(QStringLiteral("OK"), panel);
    SetDlgCtrlID(ok, IDOK);
    // In a dialog, an auto-default button could be pressed by Enter typed in one of the fields.
    ok->setAutoDefault(false);
    column.Skip(6);
    // Right-aligned in the column: 7 + 220 - 80 = 147, so it ends at 227 like the headers. The 220
    // repeats PanelColumn's width and must change with it.
    ok->setGeometry(PanelColumn::kMargin + 220 - 80, column.Top(), 80, 24);
    // Adds the margin below the button, so the column's Top() is then the full height of the
    // panel.
    column.Skip(24 + PanelColumn::kMargin);
    return ok;
}

void ShowSizeRefusal(QWidget* owner) {
    QBAfxMessageBox(GetLangText(QStringLiteral("ID_SIZE_REFUSED"), QStringLiteral("ERR"),
                                QStringLiteral("The new size is empty or too large.")),
                    MB_OK | MB_ICONSTOP, owner);
}
