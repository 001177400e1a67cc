#pragma once
// What the resize, canvas and crop panels share: the sizes of the selection, their texts, the
// caption with the rows of the original and the new size, the value fields, the print-size lists
// and conversions, and the refusal of a size that cannot be made.
// User-interface thread only.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/WinTypes.h"

class CItemFile;
class CNumSpinCtrl;
class CQBSeparator;
class PanelColumn;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct SelectionSizes {
    // The first picture whose size is known; 0 x 0 when none is.
    QSize first{0, 0};
    // False once a picture of another size was seen.
    bool allSame = true;
};
SelectionSizes ReadSelectionSizes(const QList<CItemFile*>& items);

// "width x height".
QString SizeText(const QSize& size);
// The text shown for the size of pictures of different sizes.
QString MixedSizesText();

// A row of the column: a label with the text and, to its right, the value label numbered id.
QLabel* AddSizeRow(PanelColumn& column, QWidget* panel, UINT id, const char* text);
// The head of a size panel, stored in the panel's members: the selection caption (1040), the
// "Output Size" header (1037) and the value labels of the original (1092) and the new size (1093).
void AddOutputSizeRows(PanelColumn& column, QWidget* panel, QLabel*& caption, CQBSeparator*& header,
                       QLabel*& originalText, QLabel*& newText);
// A list numbered id with its label at the column's row, from where the values start.
QComboBox* AddListRow(PanelColumn& column, QWidget* panel, UINT id, const char* text);

// Print sizes: the unit list (inches, centimetres, millimetres, by index) and the editable
// resolution list (dots per inch, "300" chosen).
enum PrintUnit { kPrintInches, kPrintCentimeters, kPrintMillimeters };
void FillUnitList(QComboBox* list);
void FillResolutionList(QComboBox* list);
// The resolution a list's text names: its leading whole number, 0 for none.
int ResolutionOf(const QComboBox* list);
// A value rounded to two decimals, as "%4.2f" writes it.
double TwoDecimals(double value);
// Pixels of a print-size value in the unit at the resolution; 0 at a resolution of 0.
double PrintSizePixels(double value, int unit, int resolution);
// The print-size value of pixels in the unit, to two decimals; 0 at a resolution of 0.
double PrintSizeValue(int pixels, int unit, int resolution);
// A value field numbered id with its label at the column's row; the column moves on.
CNumSpinCtrl* AddValueField(PanelColumn& column, QWidget* panel, UINT id, const char* text);
// The same with the label at a point and the field from fieldLeft on the label's row.
CNumSpinCtrl* AddValueFieldAt(QWidget* panel, UINT id, const char* text, const QPoint& at, int fieldLeft,
                              int fieldWidth);
// The field's own text box.
QLineEdit* FieldEdit(const CNumSpinCtrl* field);
// The panel's OK button, below the column.
QPushButton* AddOkButton(PanelColumn& column, QWidget* panel);

// The refusal of OK for a size that is empty or too large to make, once.
void ShowSizeRefusal(QWidget* owner);
