#pragma once
// What the resize and canvas panels share: the sizes of the selection, their texts, the rows of
// the original and the new size, the value fields and the refusal of a size that cannot be made.
// User-interface thread only.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/WinTypes.h"

class CItemFile;
class CNumSpinCtrl;
class PanelColumn;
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
