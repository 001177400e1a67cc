/*
 * Holds the button's colour and its automatic colour and draws the swatches and check marks of
 * button and drop-down from them. A click on a cell or on the automatic entry goes straight to
 * Pick, which closes the popup, stores the colour through SetColor and emits colorPicked. The
 * entry for other colours runs the colour dialog first and joins the same path when that is
 * accepted. Setting either colour ends in ShowColor, the one place where the stored colours become
 * visible.
 */
#include "Quorbel/ui/CColorPickerButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "Quorbel/ui/ModalDialog.h"
#include "Quorbel/ui/SchemeColor.h"

namespace {

struct Cell {
    const char* name;
    COLORREF color;
};

// The usual colours of a colour drop-down, row by row.
constexpr Cell kCells[CColorPickerButton::kCellCount] = {
    {"Black", RGB(0x00, 0x00, 0x00)},
    {"Brown", RGB(0x99, 0x33, 0x00)},
    {"Olive Green", RGB(0x33, 0x33, 0x00)},
    {"Dark Green", RGB(0x00, 0x33, 0x00)},
    {"Dark Teal", RGB(0x00, 0x33, 0x66)},
    {"Dark Blue", RGB(0x00, 0x00, 0x80)},
    {"Indigo", RGB(0x33, 0x33, 0x99)},
    {"Gray-80%", RGB(0x33, 0x33, 0x33)},
    {"Dark Red", RGB(0x80, 0x00, 0x00)},
    {"Orange", RGB(0xFF, 0x66, 0x00)},
    {"Dark Yellow", RGB(0x80, 0x80, 0x00)},
    {"Green", RGB(0x00, 0x80, 0x00)},
    {"Teal", RGB(0x00, 0x80, 0x80)},
    {"Blue", RGB(0x00, 0x00, 0xFF)},
    {"Blue-Gray", RGB(0x66, 0x66, 0x99)},
    {"Gray-50%", RGB(0x80, 0x80, 0x80)},
    {"Red", RGB(0xFF, 0x00, 0x00)},
    {"Light Orange", RGB(0xFF, 0x99, 0x00)},
    {"Lime", RGB(0x99, 0xCC, 0x00)},
    {"Sea Green", RGB(0x33, 0x99, 0x66)},
    {"Aqua", RGB(0x33, 0xCC, 0xCC)},
    {"Light Blue", RGB(0x33, 0x66, 0xFF)},
    {"Violet", RGB(0x80, 0x00, 0x80)},
    {"Gray-40%", RGB(0x96, 0x96, 0x96)},
    {"Pink", RGB(0xFF, 0x00, 0xFF)},
    {"Gold", RGB(0xFF, 0xCC, 0x00)},
    {"Yellow", RGB(0xFF, 0xFF, 0x00)},
    {"Bright Green", RGB(0x00, 0xFF, 0x00)},
    {"Turquoise", RGB(0x00, 0xFF, 0xFF)},
    {"Sky Blue", RGB(0x00, 0xCC, 0xFF)},
    {"Plum", RGB(0x99, 0x33, 0x66)},
    {"Gray-25%", RGB(0xC0, 0xC0, 0xC0)},
    {"Rose", RGB(0xFF, 0x99, 0xCC)},
    {"Tan", RGB(0xFF, 0xCC, 0x99)},
    {"Light Yellow", RGB(0xFF, 0xFF, 0x99)},
    {"Light Green", RGB(0xCC, 0xFF, 0xCC)},
    {"Light Turquoise", RGB(0xCC, 0xFF, 0xFF)},
    {"Pale Blue", RGB(0x99, 0xCC, 0xFF)},
    {"Lavender", RGB(0xCC, 0x99, 0xFF)},
    {"White", RGB(0xFF, 0xFF, 0xFF)},
};

constexpr int kCellsPerRow = 8;
constexpr QSize kCellSwatch(14, 14);
constexpr QSize kButtonSwatch(40, 14);

// A colour with bits above the blue byte names none.
bool IsColor(COLORREF color) {
    // RGB leaves the top byte zero, so the cells' colours pass, while kNoColor has 0xFF there and
    // fails.
    return (color & 0xFF000000) == 0;
}

// The colour framed in grey; no colour as a chequered grey and white.
QPixmap Swatch(COLORREF color, QSize size) {
    QPixmap swatch(size);
    QPainter dc(&swatch);
    if (IsColor(color)) {
        swatch.fill(SchemeColor(color));
    } else {
        swatch.fill(Qt::white);
        const int square = 4;
        // Every other row of squares starts one square further right: at y = 4 x begins at 4, at y
        // = 8 at 0 again. The last squares stick out of a 14-pixel side (12 + 4 = 16) and are
        // clipped by the pixmap.
        for (int y = 0; y < size.height(); y += square)
            for (int x = (y / square % 2) * square; x < size.width(); x += 2 * square)
                dc.fillRect(x, y, square, square, Qt::lightGray);
    }
    dc.setPen(Qt::darkGray);
    // A one-pixel pen covers one pixel more than the rectangle's size, so 13 x 13 puts the frame
    // on the outermost pixels of a 14 x 14 swatch.
    dc.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return swatch;
}

QToolButton* MakeEntry(QWidget* parent) {
    auto* entry = new QToolButton(parent);
    entry->setAutoRaise(true);
    // A click toggles a checkable button before clicked is sent. ShowColor, reached through Pick,
    // sets the checks anew, so picking the colour already held does not leave its cell unchecked.
    entry->setCheckable(true);
    entry->setFocusPolicy(Qt::TabFocus);
    return entry;
}

} // namespace

CColorPickerButton::CColorPickerButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(kButtonSwatch);
    // Has to precede ShowColor, which uses the automatic entry and the cells made here without
    // testing for null.
    BuildPopup();
    setMenu(m_pPopup);
    ShowColor();
}

void CColorPickerButton::BuildPopup() {
    m_pPopup = new QMenu(this);
    auto* palette = new QWidget(m_pPopup);
    auto* column = new QVBoxLayout(palette);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* automatic = MakeEntry(palette);
    automatic->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    automatic->setIconSize(kCellSwatch);
    automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden explicitly, the entry stays out when the popup opens, and ShowColor takes isHidden as
    // the sign that no automatic entry is offered. After show() isHidden is false even while the
    // popup is closed.
    automatic->hide();
    // Reads m_automatic at the click, so a later SetAutomaticColor counts without connecting
    // again.
    connect(automatic, &QToolButton::clicked, this, [this] { Pick(m_automatic); });
    column->addWidget(automatic);
    m_pAutomaticEntry = automatic;

    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    for (int index = 0; index < kCellCount; ++index) {
        auto* cell = MakeEntry(palette);
        cell->setIcon(Swatch(kCells[index].color, kCellSwatch));
        cell->setIconSize(kCellSwatch);
        cell->setFixedSize(kCellSwatch + QSize(6, 6));
        cell->setToolTip(CellName(index));
        const COLORREF color = kCells[index].color;
        connect(cell, &QToolButton::clicked, this, [this, color] { Pick(color); });
        // The index runs along the rows: cell 11 goes to row 1, column 3. ColorCell and ShowColor
        // rely on m_cells having the order of kCells.
        grid->addWidget(cell, index / kCellsPerRow, index % kCellsPerRow);
        m_cells << cell;
    }
    column->addLayout(grid);

    auto* other = MakeEntry(palette);
    // Not checkable, as ShowColor sets no mark here: a colour from the dialog that matches no cell
    // shows on the button's swatch alone.
    other->setCheckable(false);
    other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    other->hide();
    connect(other, &QToolButton::clicked, this, &CColorPickerButton::PickOther);
    column->addWidget(other);
    m_pOtherEntry = other;

    auto* action = new QWidgetAction(m_pPopup);
    // The action takes ownership of the palette and itself belongs to the popup, so the entries
    // live as long as the popup does.
    action->setDefaultWidget(palette);
    m_pPopup->addAction(action);
}

QAbstractButton* CColorPickerButton::ColorCell(int index) const {
    // QList::value gives null for an index outside the list.
    return m_cells.value(index);
}

COLORREF CColorPickerButton::CellColor(int index) {
    // An index outside 0 to 39 gives kNoColor, which no cell holds.
    return index >= 0 && index < kCellCount ? kCells[index].color : kNoColor;
}

QString CColorPickerButton::CellName(int index) {
    return index >= 0 && index < kCellCount ? QLatin1String(kCells[index].name) : QString();
}

void CColorPickerButton::SetColor(COLORREF color) {
    m_color = color;
    ShowColor();
}

// The entry counts as offered from the next ShowColor on, which SetColor or SetAutomaticColor
// brings.
void CColorPickerButton::EnableAutomaticButton(const QString& text) {
    m_pAutomaticEntry->setText(text);
    m_pAutomaticEntry->show();
}

// Leaves m_color alone: a button that held the former automatic colour keeps that value and is no
// longer automatic if the new one differs.
void CColorPickerButton::SetAutomaticColor(COLORREF color, COLORREF shown) {
    m_automatic = color;
    m_automaticShown = shown;
    ShowColor();
}

void CColorPickerButton::EnableOtherButton(const QString& text) {
    m_pOtherEntry->setText(text);
    m_pOtherEntry->show();
}

void CColorPickerButton::ShowColor() {
    // The automatic entry goes before the cells: with black as the automatic colour and black
    // held, that entry is checked and the Black cell is not.
    const bool automatic = !m_pAutomaticEntry->isHidden() && m_color == m_automatic;
    setIcon(Swatch(automatic ? m_automaticShown : m_color, kButtonSwatch));
    setToolTip(automatic ? m_pAutomaticEntry->text() : SchemeColor(m_color).name());
    m_pAutomaticEntry->setIcon(Swatch(m_automaticShown, kCellSwatch));
    m_pAutomaticEntry->setChecked(automatic);
    // The table's colours all differ, so at most one cell gets the check.
    for (int index = 0; index < kCellCount; ++index)
        m_cells[index]->setChecked(!automatic && kCells[index].color == m_color);
}

void CColorPickerButton::Pick(COLORREF color) {
    // A click on a widget inside a QWidgetAction does not close the menu by itself.
    m_pPopup->hide();
    SetColor(color);
    // Sent after the colour is stored, so a slot that calls GetColor gets the new one.
    emit colorPicked();
}

void CColorPickerButton::PickOther() {
    m_pPopup->hide();
    // The dialog starts at white when the held colour is none.
    QColorDialog dialog(IsColor(m_color) ? SchemeColor(m_color) : QColor(Qt::white), window());
    // Works on a copy of the text, since remove changes the string in place: "More..." becomes the
    // title "More".
    dialog.setWindowTitle(QString(m_pOtherEntry->text()).remove(QLatin1String("...")));
    if (RunModalDialog(&dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    // RGB leaves the top byte zero, so a colour from the dialog is never kNoColor. A cancelled
    // dialog does not get here: the colour stays and nothing is emitted.
    Pick(RGB(chosen.red(), chosen.green(), chosen.blue()));
}
